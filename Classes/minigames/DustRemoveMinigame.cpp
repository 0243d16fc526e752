#include "minigames/DustRemoveMinigame.h"

#include <cstdio>
#include <string>

#include "kit/Picture.h"
#include "kit/Sound.h"

using namespace pe;

namespace {

constexpr Vec2 kParked(2000, -2000);
constexpr float kBinY = 158;
constexpr int kBlinkTag = 31;
constexpr int kThrobTag = 32;

MinigameFrame::Style dustRemoveStyle() {
  MinigameFrame::Style style;
  style.background = "minigame5Bg.png";
  style.openingSound = "jurms.mp3";
  style.countdownAtSetUp = false;  // asked for between the first germ and the bin's moves
  return style;
}

// `factor` times the design space's scale on each axis.
ScaleTo* scaleToDesign(float duration, float factor) {
  Vec2 s = Picture::designScale();
  return ScaleTo::create(duration, factor * s.x, factor * s.y);
}

}  // namespace

DustRemoveMinigame::DustRemoveMinigame() : SceneLayer(dustRemoveStyle()) {}

// ---- Building ----

void DustRemoveMinigame::buildPlayField() {
  spawnCount_ = binCount_ = heldGerm_ = 0;
  isHolding_ = heldDropped_ = false;

  scheduleOnce(&DustRemoveMinigame::PooRandmPosition, 1.0f);
  startCountdown();
  schedule(&DustRemoveMinigame::Movebin, 5.0f);

  for (Germ& germ : germs_) {
    germ.sprite = Picture::place(this, "pooEyeOpen1.png", kParked);
    germ.sprite->setScale(0);
  }
  bin_ = Picture::place(this, "dustbin.png", Vec2(860, kBinY));
  Vec2 s = Picture::designScale();
  bin_->setScale(0.7f * s.x, 0.7f * s.y);
  Sprite* panel = Picture::place(this, "pannle.png", Vec2(513, 74));
  panel->setScale(1.19f * s.x, s.y);  // a little wider than the screen
}

// ---- Germs ----

void DustRemoveMinigame::PooRandmPosition() {
  ++spawnCount_;
  int x = static_cast<int>(random32() % 950);
  int y = static_cast<int>(random32() % 550);
  const int k = static_cast<int>(random32() % kGermCount);
  if (y < 270) y = 270;
  if (x < 100) x = 100;
  if (spawnCount_ >= kGermCount) return;  // from the hundredth spawn on, none is shown

  spawnList_[spawnCount_] = k;
  Germ& germ = germs_[k];
  // A germ taken again leaves whatever it was doing (falling into the bin, bursting) behind, and
  // a finger still on its old self holds that old self only.
  germ.sprite->stopAllActions();
  germ.dragMark = 1;
  ++germ.life;
  germ.sprite->runAction(EaseBackOut::create(ScaleTo::create(0.2f, 0.7f * fittedScale())));
  Action* blink = RepeatForever::create(
      Animate::create(Animation::create({"pooEyeOpen2.png", "pooEyeOpen3.png"}, 0.4f)));
  blink->setTag(kBlinkTag);
  germ.sprite->runAction(blink);
  germ.sprite->setPosition(Picture::designPoint(Vec2(float(x), float(y))));
}

void DustRemoveMinigame::blastPoo() {
  if (spawnCount_ >= kGermCount || spawnCount_ < 2) return;
  Sprite* germ = germs_[spawnList_[spawnCount_ - 1]].sprite;  // the one before the newest
  germ->stopActionByTag(kBlinkTag);
  germ->setTexture("Poo_blast.png");
  germ->runAction(ScaleTo::create(0.1f, 0));
}

void DustRemoveMinigame::Movebin() {
  const unsigned r = random32() & 3;
  if (r == 0) return;
  bin_->setPosition(Picture::designPoint(Vec2(kBinXs[r - 1], kBinY)));
}

void DustRemoveMinigame::everySecond(int secondsLeft) {
  std::optional<Rates> rates = bandFor(secondsLeft, kRates);
  if (!rates) return;
  schedule(&DustRemoveMinigame::PooRandmPosition, rates->spawn);
  schedule(&DustRemoveMinigame::blastPoo, rates->burst);
}

void DustRemoveMinigame::onRoundOver() {
  unschedule(&DustRemoveMinigame::PooRandmPosition);
  unschedule(&DustRemoveMinigame::blastPoo);
}

// The bin keeps its own throbbing and bobbing: the board stops them too.
void DustRemoveMinigame::freezeWithBoard(bool frozen) {
  if (frozen) {
    bin_->pause();
  } else {
    bin_->resume();
  }
}

// ---- Touches ----

void DustRemoveMinigame::touchBegan(Vec2 at) {
  isHolding_ = false;
  heldDropped_ = false;
  for (int n = 0; n < kGermCount; ++n) {
    Germ& germ = germs_[n];
    // A germ on its way into the bin is the bin's.
    if (germ.dragMark == 0 || !germ.sprite->getBoundingBox().containsPoint(at)) continue;
    Sound::play("touch tap.mp3");
    bin_->stopActionByTag(kThrobTag);
    Action* throb = RepeatForever::create(
        Sequence::create({scaleToDesign(0.2f, 0.8f), scaleToDesign(0.2f, 0.7f),
                          scaleToDesign(0.2f, 0.8f), scaleToDesign(0.2f, 0.7f)}));
    throb->setTag(kThrobTag);
    bin_->runAction(throb);
    germ.sprite->setTexture("pooEye_close.png");
    heldGerm_ = n;  // of overlapping germs, the highest number ends up held
    heldLife_ = germ.life;
    isHolding_ = true;
  }
}

void DustRemoveMinigame::touchMoved(Vec2 at) {
  if (!isHolding_) return;
  Germ& germ = germs_[heldGerm_];
  if (germ.dragMark != 1 || germ.life != heldLife_) return;
  germ.sprite->setPosition(at);
  germ.sprite->stopActionByTag(kBlinkTag);
  germ.sprite->setTexture("pooEye_close.png");
  Rect bin = bin_->getBoundingBox();
  if (germ.sprite->getBoundingBox().intersectsRect(Rect(bin.getMidX(), bin.getMaxY(), 1, 1))) {
    dropIntoBin(germ);
  }
}

void DustRemoveMinigame::dropIntoBin(Germ& germ) {
  Sound::play("dust bin.mp3");
  Vec2 s = Picture::designScale();
  bin_->runAction(Sequence::create(
      {MoveBy::create(0.1f, Vec2(0, -20 * s.y)), MoveBy::create(0.1f, Vec2(0, 20 * s.y))}));
  Sprite* sprite = germ.sprite;
  sprite->runAction(RotateTo::create(0.5f, 1080));
  Vec2 into(bin_->getPositionX() + 30, 200 * s.y);
  sprite->runAction(EaseOut::create(MoveTo::create(1.0f, into), 1));
  sprite->runAction(ScaleTo::create(0.5f, 0));
  germ.dragMark = 0;
  heldDropped_ = true;
}

// A germ counts once, when the finger lets it go in the bin: over the bin, or after it fell in
// (also once it has shrunk away inside).
void DustRemoveMinigame::touchEnded(Vec2) {
  if (!isHolding_) return;
  isHolding_ = false;
  Germ& germ = germs_[heldGerm_];
  // Spawned again meanwhile, the sprite shows a new germ: only a fall in still counts.
  const bool sameLife = germ.life == heldLife_;
  const bool inBin =
      heldDropped_ ||
      (sameLife && germ.sprite->getBoundingBox().intersectsRect(bin_->getBoundingBox()));
  if (!inBin || germ.scoredLife == heldLife_) return;
  germ.scoredLife = heldLife_;
  addPoint();
  log("scoreNo: %d", score());
  ++binCount_;
  if (binCount_ % 3 == 0) {
    playCorrectSound();
  }
}
