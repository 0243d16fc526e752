#include "minigames/FlipCardMinigame.h"

#include <string>

#include "kit/ParticleEffect.h"
#include "kit/Picture.h"
#include "kit/Sound.h"

using namespace pe;

namespace {

constexpr Vec2 kOffScreen(2000, 2000);  // faces wait here until they are dealt
constexpr float kTurn = 0.2f;           // half a turn: edge-on, or back to full width

const MinigameFrame::Style kStyle{.background = "minigame6background.png",
                                  .openingSound = "diffrent_first.mp3"};

// A card turned edge-on (x scale 0) or flat (the design space's scale).
FiniteTimeAction* edgeOn() { return ScaleTo::create(kTurn, 0, Picture::designScale().y); }
FiniteTimeAction* flat() {
  Vec2 s = Picture::designScale();
  return ScaleTo::create(kTurn, s.x, s.y);
}

}  // namespace

FlipCardMinigame::FlipCardMinigame() : SceneLayer(kStyle) {}

Vec2 FlipCardMinigame::slot(int k) {
  static const float xs[kCardCount / 2] = {115, 277, 439, 601, 761, 921};
  if (k < 0 || k >= kCardCount) k = 0;
  return Vec2(xs[k % 6], k < 6 ? 448 : 258);
}

// ---- Dealing ----

void FlipCardMinigame::buildPlayField() {
  openCount_ = 0;
  canSelect_ = true;
  isWon_ = false;
  isFaceUp_.fill(false);

  for (int k = 0; k < kCardCount; ++k) {
    Sprite* back = Picture::place(this, "MiniGame6card.png", slot(k));
    // A wobble once the cards have settled: a hint that they turn.
    back->runAction(
        Sequence::create({DelayTime::create(1.0f), edgeOn(), flat(), edgeOn(), flat()}));
    backs_[k] = back;
  }
  RND_NO_GENERATOR();
  for (int f = 0; f < kCardCount; ++f) {
    Sprite* face =
        Picture::place(this, Picture::numbered("fruitcard%d.png", faceValue(f)), kOffScreen, 5);
    face->setScaleX(0);
    face->setVisible(false);
    face->setTag(kFaceTag + f / 2);
    faces_[f] = face;
    Sprite* slotHit = Picture::place(this, "SC_Card_Image_Hide.png", slot(f));
    slotHit->setScale(fittedScale());
    slotHits_[f] = slotHit;
    Sprite* faceHit = Picture::place(this, "SC_Card_Image_Hide.png", kOffScreen);
    faceHit->setScale(fittedScale());
    faceHits_[f] = faceHit;
  }
  RND_CARD_POSITION();
}

// Six fruit values, a random order of 1..6: draws until every value has come up once.
void FlipCardMinigame::RND_NO_GENERATOR() {
  std::array<bool, kPairCount + 1> used{};
  for (int listed = 0; listed < kPairCount;) {
    int value = static_cast<int>(random32() % kPairCount) + 1;
    if (used[value]) continue;
    used[value] = true;
    pairValues_[listed++] = value;
  }
}

// Faces onto slots 0, 1, 2, ... in the order they are drawn, each face once.
void FlipCardMinigame::RND_CARD_POSITION() {
  std::array<bool, kCardCount> dealt{};
  for (int next = 0; next < kCardCount;) {
    int f = static_cast<int>(random32() % kCardCount);
    if (dealt[f]) continue;
    dealt[f] = true;
    faceSlot_[f] = next;
    faces_[f]->setPosition(Picture::designPoint(slot(next)));
    faceHits_[f]->setPosition(faces_[f]->getPosition());
    ++next;
  }
}

// ---- A try ----

void FlipCardMinigame::touchBegan(Vec2 at) {
  if (!canSelect_) return;
  int k = -1, f = -1;
  for (int n = 0; n < kCardCount && k < 0; ++n) {
    if (slotHits_[n]->getBoundingBox().containsPoint(at)) k = n;
  }
  for (int n = 0; n < kCardCount && f < 0; ++n) {
    if (faceHits_[n]->getBoundingBox().containsPoint(at)) f = n;
  }
  if (k < 0 || f < 0 || isFaceUp_[f]) return;

  backs_[k]->stopAllActions();  // the opening wobble gives way to the turn
  backs_[k]->runAction(Sequence::create({edgeOn(), Hide::create()}));
  faces_[f]->runAction(Sequence::create({DelayTime::create(kTurn), Show::create(), flat()}));
  isFaceUp_[f] = true;
  Sound::play("flipCard.mp3");

  if (openCount_ == 0) {
    firstFace_ = f;
    firstSlot_ = k;
    firstTag_ = faces_[f]->getTag();
    openCount_ = 1;
  } else if (openCount_ == 1) {
    secondFace_ = f;
    secondSlot_ = k;
    secondTag_ = faces_[f]->getTag();
    openCount_ = 2;
    canSelect_ = false;
  }
}

void FlipCardMinigame::touchEnded(Vec2) {
  if (openCount_ == 2) judgeTry();
  bool allUp = true;
  for (bool up : isFaceUp_) allUp = allUp && up;
  if (allUp && !isWon_) {
    // Every pair found before the countdown: the round ends here, with the click (the pair's
    // cheer has just played).
    unscheduleAllCallbacks();
    stopAllActions();
    isWon_ = true;
    endRound(false);
  }
}

void FlipCardMinigame::judgeTry() {
  openCount_ = 0;
  if (firstTag_ == secondTag_) {
    Sound::stopAll();
    Sound::play("win sparitcle.mp3");
    playCorrectSound();
    addPoint();
    ParticleEffect::add(this, "MagicFruitParticles.plist", slot(firstSlot_), 10);
    ParticleEffect::add(this, "MagicFruitParticles.plist", slot(secondSlot_), 10);
  } else {
    Sound::play("wrong indecation.mp3");
    playIncorrectSound();
    turnBack(firstFace_, firstSlot_);
    turnBack(secondFace_, secondSlot_);
  }
  scheduleOnce(&FlipCardMinigame::CardSelectionAllow, 1.5f);
}

// A face that was no pair turns away after a look, and its card's back turns up again.
void FlipCardMinigame::turnBack(int face, int slotNo) {
  faces_[face]->runAction(Sequence::create({DelayTime::create(1.2f), edgeOn(), Hide::create()}));
  backs_[slotNo]->runAction(
      Sequence::create({DelayTime::create(1.2f + kTurn), Show::create(), flat()}));
  isFaceUp_[face] = false;
}

void FlipCardMinigame::CardSelectionAllow() { canSelect_ = true; }
