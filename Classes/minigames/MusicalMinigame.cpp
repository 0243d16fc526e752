#include "minigames/MusicalMinigame.h"

#include <cstdio>
#include <string>
#include <vector>

#include "kit/ParticleEffect.h"
#include "kit/Picture.h"
#include "kit/Sound.h"

using namespace pe;

namespace {

constexpr int kTunes[4][MusicalMinigame::kNotes] = {
    {1, 1, 2, 3, 1, 1, 4, 3},
    {2, 3, 2, 1, 4, 4, 4, 3},
    {3, 4, 1, 2, 3, 3, 1, 4},
    {4, 4, 4, 2, 3, 3, 2, 1},
};

struct Place {
  Vec2 character, shadow, ring, hand, cross;
  float idleDelay;
};
constexpr Place kPlaces[MusicalMinigame::kCharacters] = {
    {{214, 490}, {214, 471}, {214, 479}, {285, 449}, {214, 472}, 3.0f},
    {{778, 490}, {778, 490}, {778, 480}, {859, 463}, {785, 481}, 4.0f},
    {{202, 200}, {202, 200}, {202, 200}, {281, 159}, {207, 166}, 5.0f},
    {{778, 200}, {778, 200}, {778, 200}, {845, 157}, {766, 173}, 4.5f},
};
constexpr float kNoteXs[MusicalMinigame::kNotes] = {254, 339, 424, 512, 601, 667, 733, 820};
constexpr float kNoteY = 718;
constexpr int kHandTag = 41;

MinigameFrame::Style musicalStyle() {
  MinigameFrame::Style style;
  style.background = "minigame3_background.png";
  style.scoreBoardAt = Vec2(89, 730);  // no timer beside it
  style.timerAt.reset();               // no countdown: the game ends after round 8
  style.pay = MinigameFrame::Pay::OnLeaving;
  return style;
}

// The character's note: its note frame, then its own picture, half a second each.
Animate* noteFrames(int c) {
  return Animate::create(Animation::create(
      {Picture::numbered("char%d_1.png", c), Picture::numbered("character_%d.png", c)}, 0.5f));
}

}  // namespace

MusicalMinigame::MusicalMinigame() : SceneLayer(musicalStyle()) {}

int MusicalMinigame::tuneNote(int sequenceNo, int k) {
  if (sequenceNo < 1 || sequenceNo > 4 || k < 1 || k > kNotes) return 0;
  return kTunes[sequenceNo - 1][k - 1];
}

// ---- Building ----

// The tune is drawn first, then one of the two opening voices, right after the background.
void MusicalMinigame::buildBackdrop() {
  isLevelOver_ = false;
  sequenceNo_ = static_cast<int>(random32() & 3) + 1;
  roundLength_ = tapIndex_ = 0;
  Sound::play(Picture::numbered("ANIMAL_VICE_%d.mp3", static_cast<int>(random32() & 1) + 1));
}

void MusicalMinigame::buildPlayField() {
  Picture::place(this, "music-line.png", Vec2(507, kNoteY - 1));
  for (int k = 0; k < kNotes; ++k) {
    Sprite* note = Picture::place(this, "Music.png", Vec2(kNoteXs[k], kNoteY));
    note->setColor(Color3B{65, 105, 225});
    note->setScale(0);
    notes_[k] = note;
  }
  for (int c = 1; c <= kCharacters; ++c) {
    Sprite* ring = Picture::place(this, Picture::numbered("round%d.png", c), kPlaces[c - 1].ring);
    ring->setScale(1.3f);
    ring->setOpacity(0);
    rings_[c - 1] = ring;
  }
  for (int c = 1; c <= kCharacters; ++c) {
    characters_[c - 1] =
        Picture::place(this, Picture::numbered("character_%d.png", c), kPlaces[c - 1].character, 2);
  }
  for (int c = 1; c <= kCharacters; ++c) {
    Picture::place(this, "Charactershadow.png", kPlaces[c - 1].shadow, 1);
  }
  for (int c = 1; c <= kCharacters; ++c) {
    const std::string idle1 = Picture::numbered("char%d_2.png", c),
                      idle2 = Picture::numbered("char%d_3.png", c);
    Animate* idle = Animate::create(
        Animation::create({idle1, idle2, idle1, Picture::numbered("character_%d.png", c)}, 0.1f));
    character(c)->runAction(RepeatForever::create(
        Sequence::create({DelayTime::create(kPlaces[c - 1].idleDelay), idle})));
  }
  for (int c = 1; c <= kCharacters; ++c) {
    Sprite* hand = Picture::place(this, "minigame_hand1.png", kPlaces[c - 1].hand, 3);
    hand->setVisible(false);
    hands_[c - 1] = hand;
  }
  for (int c = 1; c <= kCharacters; ++c) {
    Sprite* cross = Picture::place(this, "cancelCharacter.png", kPlaces[c - 1].cross, 3);
    cross->setScale(0.3f * fittedScale());
    cross->setOpacity(0);
    crosses_[c - 1] = cross;
  }
  scheduleRoundStart(1.5f);
}

// ---- Rounds ----

void MusicalMinigame::scheduleRoundStart(float delay) {
  switch (sequenceNo_) {
    case 1:
      scheduleOnce(&MusicalMinigame::music_Sequence_Call, delay);
      break;
    case 2:
      scheduleOnce(&MusicalMinigame::music_Sequence_Call2, delay);
      break;
    case 3:
      scheduleOnce(&MusicalMinigame::music_Sequence_Call3, delay);
      break;
    default:
      scheduleOnce(&MusicalMinigame::music_Sequence_Call4, delay);
      break;
  }
}

// The tune's first L notes, 0.6 s apart, played on the layer (so the board stops them); touches
// come on as the last one sounds.
void MusicalMinigame::startRound() {
  tapIndex_ = 0;
  if (roundLength_ >= kNotes) return;
  const int length = roundLength_ + 1;
  std::vector<FiniteTimeAction*> tune;
  for (int k = 1; k <= length; ++k) {
    if (k > 1) tune.push_back(DelayTime::create(0.6f));
    const int c = tuneNote(sequenceNo_, k);
    tune.push_back(CallFunc::create([this, c] { CharacterAnimatation(c); }));
  }
  runAction(Sequence::create(tune));
  scheduleOnce(&MusicalMinigame::setTouchOn, 0.6f * static_cast<float>(length));
  roundLength_ = length;
}

void MusicalMinigame::setTouchOn() { setTouchEnabled(true); }

void MusicalMinigame::CharacterAnimatation(int c) {
  Sound::play(Picture::numbered("animal %d.mp3", c));
  character(c)->runAction(noteFrames(c));
  rings_[c - 1]->runAction(
      Sequence::create({FadeIn::create(0.1f), RotateTo::create(0.5f, 720), FadeOut::create(0.1f)}));
}

void MusicalMinigame::TapCharacterAnimatation(int c) {
  Sound::play(Picture::numbered("animal %d.mp3", c));
  character(c)->runAction(noteFrames(c));
  const float s = fittedScale();
  character(c)->runAction(
      Sequence::create({ScaleTo::create(0.2f, 1.2f * s), ScaleTo::create(0.2f, s)}));
}

// ---- Taps ----

void MusicalMinigame::touchBegan(Vec2 at) {
  FiniteTimeAction* crossFlash =
      Sequence::create({FadeIn::create(0.1f), DelayTime::create(0.5f), FadeOut::create(0.1f)});
  for (Sprite* hand : hands_) hand->setVisible(false);
  int c = 1;
  while (c <= kCharacters && !character(c)->getBoundingBox().containsPoint(at)) ++c;
  if (c > kCharacters || roundLength_ == 0) return;  // beside the animals, or in the intro

  const int due = tuneNote(sequenceNo_, tapIndex_ + 1);
  if (c == due) {
    runAction(CallFunc::create([this, c] { TapCharacterAnimatation(c); }));
    if (tapIndex_ + 1 < roundLength_) {
      ++tapIndex_;
      return;
    }
    roundComplete();
    return;
  }
  crosses_[c - 1]->runAction(crossFlash);
  Sprite* hand = hands_[due - 1];
  hand->setVisible(true);
  hand->setOpacity(255);  // seen at once, then it points twice
  HandIndicatorAnimatation();
  // The child tries the note that was due again: the tune is not played again.
  setTouchEnabled(false);
  scheduleOnce(&MusicalMinigame::setTouchOn, 0.6f);
}

void MusicalMinigame::roundComplete() {
  const int k = roundLength_;
  notes_[k - 1]->runAction(EaseBackOut::create(ScaleTo::create(0.2f, fittedScale())));
  if (k == kNotes) isLevelOver_ = true;
  ParticleEffect::add(this, "MagicFruitParticles.plist", Vec2(kNoteXs[k - 1], kNoteY));
  addPoint();
  playCorrectSound();
  tapIndex_ = roundLength_;
  // Off until the next round has played: round 1, done while its note sounds, still has its
  // touch-on pending, and the same round would count again in the rest.
  setTouchEnabled(false);
  unschedule(&MusicalMinigame::setTouchOn);
  if (k < kNotes) {
    scheduleRoundStart(2.0f);
  } else {
    endGame();
  }
}

// The eighth round: the next minigame opens now, the board a second later, silent and without
// resume. Coins wait for the board's menu or replay button.
void MusicalMinigame::endGame() {
  markRoundOver();
  unlock();
  setTouchEnabled(false);
  pauseButtonMenu()->setVisible(false);
  resumeButtonMenu()->setVisible(false);
  scheduleOnce(&MusicalMinigame::openEndBoard, 1.0f);
}

void MusicalMinigame::HandIndicatorAnimatation() {
  playIncorrectSound();
  Animation* pointing = Animation::create({"minigame_hand2.png", "minigame_hand1.png"}, 0.5f);
  for (Sprite* hand : hands_) {
    hand->stopActionByTag(kHandTag);  // a second slip starts the pointing afresh
    Action* point =
        Repeat::create(Sequence::create({DelayTime::create(1.0f), FadeIn::create(0.1f),
                                         Animate::create(pointing), FadeOut::create(0.1f)}),
                       2);
    point->setTag(kHandTag);
    hand->runAction(point);
  }
}

void MusicalMinigame::playIncorrectSound() {
  Sound::stopAll();
  MinigameFrame::playIncorrectSound();
}

// ---- The board ----

void MusicalMinigame::callPause() { pause(score()); }

// The click unless the game is over (then silent, no cheer); the pause button stays live.
void MusicalMinigame::pause(int score) {
  openBoard(isLevelOver_ ? BoardSound::Silent : BoardSound::Click,
            {.offerResume = score < kNotes, .lockPauseButton = false});
}
