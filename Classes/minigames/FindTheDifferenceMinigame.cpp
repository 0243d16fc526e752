/*
 * Deals sets of cards, dresses one in the odd variant and judges the tap that answers. All ten
 * cards are built once with their accessories hidden, so a new set just moves cards and switches
 * pictures on. A tap goes to rightAnswer or wrongAnswer; both close the set by clearing canTap_,
 * setType_ and oddCard_, then schedule Create_New_Game, which deals again and lets taps back in
 * shortly after. The stage number carries the difficulty from one set to the next.
 */
#include "minigames/FindTheDifferenceMinigame.h"

#include <string>

#include "kit/ParticleEffect.h"
#include "kit/Picture.h"
#include "kit/Sound.h"

using namespace pe;

namespace {

constexpr Vec2 kParked(520, 2000);  // above the screen, where a card waits between sets
constexpr int kCardZ = 2;
constexpr int kMarkZ = 15;         // the tick and the cross, over the cards
constexpr int kSparkles = 7;       // bursts (and ticks) for a right answer
constexpr float kEightShift = 70;  // a set of eight stands this far right of the others' places

const MinigameFrame::Style kStyle{.background = "minigame9_BACKGROUND.png",
                                  .openingSound = "oddin.mp3"};

}  // namespace

FindTheDifferenceMinigame::FindTheDifferenceMinigame() : SceneLayer(kStyle) {}

// The order lets a smaller set use the first cards: 1 to 6 fill the three middle columns, 7 and 8
// add one on the left, 9 and 10 one on the right. A number outside 1 to 10 gets the first place.
Vec2 FindTheDifferenceMinigame::place(int card) {
  static const Vec2 places[kCardCount] = {{354, 460}, {525, 460}, {691, 460}, {356, 280},
                                          {527, 280}, {693, 280}, {187, 460}, {187, 280},
                                          {857, 460}, {862, 280}};
  return places[(card >= 1 && card <= kCardCount) ? card - 1 : 0];
}

int FindTheDifferenceMinigame::cardsOf(int setType) {
  return setType == 2 ? 6 : setType == 4 ? 8 : 10;
}

int FindTheDifferenceMinigame::setTypeFor(int stageNo) {
  if (stageNo <= 4) return 2;
  if (stageNo <= 8) return 4;
  return 5;
}

// ---- Building ----

void FindTheDifferenceMinigame::buildPlayField() {
  for (int n = 1; n <= kCardCount; ++n) {
    Card& c = cards_[n - 1];
    c.sprite = Picture::place(this, "Minigame9CARD.png", kParked, kCardZ);
    Size size = c.sprite->getContentSize();
    // Measured in the card's own coordinates, so the accessories move, turn and scale with it.
    Vec2 middle(size.width / 2, size.height / 2);
    for (int t = 1; t <= kKindCount; ++t) {
      for (bool odd : {false, true}) {
        Sprite* a =
            Picture::create(Picture::numbered(odd ? "acessorieOdd%d.png" : "acessorie%d.png", t));
        a->setPosition(middle);
        a->setVisible(false);
        c.sprite->addChild(a);
        (odd ? c.odd : c.normal)[t - 1] = a;
      }
    }
  }
  stageNo_ = 1;
  New_Game(2);
  canTap_ = true;
}

// ---- Sets ----

void FindTheDifferenceMinigame::New_Game(int type) {
  setType_ = type;
  for (Card& c : cards_) {
    c.sprite->stopAllActions();
    // All ten go back up, not just those dealt, so the cards beyond n stay out of sight and out of
    // reach of taps.
    c.sprite->setPosition(Picture::designPoint(kParked));
  }
  const int n = cardsOf(type);
  // Eight cards span columns 187 to 691, centred on 439; the shift moves that to 509, close to the
  // six-card centre of about 522.
  const Vec2 shift(type == 4 ? kEightShift : 0, 0);
  for (int k = 1; k <= n; ++k) {
    Vec2 to = Picture::designPoint(place(k) + shift);
    card(k)->runAction(EaseOut::create(MoveTo::create(0.5f, to), 1));  // they drop in from above
  }
  Generate_Random_Character(n);
}

// The odd card first, then the accessory; from the sixth stage on a first draw decides whether
// the seventh accessory can come up at all.
void FindTheDifferenceMinigame::Generate_Random_Character(int n) {
  for (Card& c : cards_) {
    for (int t = 0; t < kKindCount; ++t) {
      c.normal[t]->setVisible(false);
      c.odd[t]->setVisible(false);
    }
  }
  const uint32_t count = static_cast<uint32_t>(n);
  if (stageNo_ < 6) {
    oddCard_ = static_cast<int>(random32() % count) + 1;
    kind_ = static_cast<int>(random32() % 7) + 1;
  } else {
    // r runs from 0 to 20. Ten of the 21 values draw from all seven accessories, the other eleven
    // from the first six, so the seventh comes up with chance 10/21 * 1/7, about 7% instead of
    // 14%.
    uint32_t r = random32() % 21;
    oddCard_ = static_cast<int>(random32() % count) + 1;
    kind_ = static_cast<int>(r <= 9 ? random32() % 7 : random32() % 6) + 1;
  }
  for (int k = 1; k <= n; ++k) cards_[k - 1].normal[kind_ - 1]->setVisible(k != oddCard_);
  cards_[oddCard_ - 1].odd[kind_ - 1]->setVisible(true);
}

void FindTheDifferenceMinigame::Create_New_Game() {
  // The delay runs on the layer, so New_Game's stopAllActions on the cards does not cancel it.
  runAction(Sequence::create(
      {DelayTime::create(0.3f), CallFunc::create(this, &FindTheDifferenceMinigame::Start_Touch)}));
  New_Game(setTypeFor(stageNo_));
}

void FindTheDifferenceMinigame::Start_Touch() { canTap_ = true; }

// ---- Taps ----

void FindTheDifferenceMinigame::touchBegan(Vec2 at) {
  // The setType_ test also guards the index: while no set is open oddCard_ is 0, and card(0) would
  // read before the array.
  if (setType_ == 0 || !canTap_) return;
  if (card(oddCard_)->getBoundingBox().containsPoint(at)) {
    rightAnswer();
    return;
  }
  for (int k = 1; k <= kCardCount; ++k) {
    if (card(k)->getBoundingBox().containsPoint(at)) {
      wrongAnswer(k);
      return;
    }
  }
}

void FindTheDifferenceMinigame::rightAnswer() {
  canTap_ = false;
  addPoint();
  Sound::play("OTHER  BUTTON.mp3");
  Sound::play(Picture::numbered("diffrent_right_%d.mp3", (random32() & 1) + 1));
  Vec2 at = card(oddCard_)->getPosition();
  for (int k = 0; k < kSparkles; ++k) {
    ParticleEffect::add(this, "MagicFruitParticles.plist", at, 0);
    popMark("right.png", at);
  }
  scheduleOnce(&FindTheDifferenceMinigame::Create_New_Game, 0.8f);
  ++stageNo_;
  setType_ = 0;
  oddCard_ = 0;
}

void FindTheDifferenceMinigame::wrongAnswer(int tapped) {
  canTap_ = false;
  popMark("cancel.png", card(tapped)->getPosition());
  Sound::play(Picture::numbered("diffrent_wrong_%d.mp3", (random32() & 1) + 1));
  // The wobble takes 0.6 s and ends upright at scale s, ahead of the next deal at 0.8 s; cutting
  // it short would leave cards tilted.
  const float s = fittedScale();
  for (Card& c : cards_) {
    c.sprite->runAction(Spawn::create(
        {Sequence::create({RotateTo::create(0.3f, 8), RotateTo::create(0.3f, 0)}),
         Sequence::create({ScaleTo::create(0.3f, 0.9f * s), ScaleTo::create(0.3f, s)})}));
  }
  scheduleOnce(&FindTheDifferenceMinigame::Create_New_Game, 0.8f);
  setType_ = 0;
  oddCard_ = 0;
}

// A tick or a cross growing on a card for half a second, then gone.
void FindTheDifferenceMinigame::popMark(const char* file, Vec2 at) {
  Sprite* mark = Picture::place(this, file, at, kMarkZ);
  mark->setScale(0);
  mark->runAction(Sequence::create({ScaleTo::create(0.5f, fittedScale()), RemoveSelf::create()}));
}
