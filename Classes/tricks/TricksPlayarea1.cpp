#include "tricks/TricksPlayarea1.h"

#include <cmath>

#include "bridge/demoClass.h"
#include "kit/Globals.h"
#include "kit/ParticleEffect.h"
#include "kit/Picture.h"
#include "kit/Sound.h"
#include "panda/Panda.h"
#include "tricks/SwipeGestureRecognizer.h"
#include "tricks/SwipeInfo.h"
#include "tricks/TapGestureRecognizer.h"
#include "tricks/TapInfo.h"
#include "tricks/Tricks.h"

using namespace pe;

namespace {

constexpr Vec2 kPandaAbove(498, 1200);  // out of sight until it drops in
constexpr Vec2 kPandaSeat(536, 150);
constexpr float kPandaScale = 1.35f;
constexpr Vec2 kHearts(518, 450);
constexpr int kHeartsZ = 1;
// How far a finger may drift and still count as resting: a still tap, or no move yet.
bool resting(Vec2 d) { return std::abs(d.x) <= 10 && std::abs(d.y) <= 10; }

// What each trick of this room differs in: its hint, the panda's voice when it is right, and how
// long the panda waits after a right and after a wrong answer; after a wrong one the hint shows
// at once, again a second later (every second while the 3 s cycle still runs), or both.
struct TrickRow {
  int trick;
  TricksFrame::HandHint hint;
  const char* voice;
  float readyAfterRight, readyAfterWrong;
  bool hintAtOnce, hintEverySecond;
};

using Hint = TricksFrame::HandHint;
const TrickRow kRows[] = {
    {1, Hint{"Hand1finger.png", {555, 250}, {425, 250}}, "View 1  emotion.mp3", 3, 4, true, true},
    {2, Hint{"Hand1finger.png", {550, 321}, {550, 321}, true}, "View 2  emotion.mp3", 4, 2, false,
     true},
    {3,
     Hint{
         "lefthand.png", {475, 300}, {605, 300}, false, "Denotion level3", "After Denotion level3"},
     "View 3  emotion.mp3", 2.5f, 2, false, true},
    {4, Hint{"Hand1finger.png", {530, 321}, {530, 321}, true}, "View 5  emotion.mp3", 4.5f, 3, true,
     false},
    {6, Hint{"Hand2fingers.png", {539, 322}, {539, 205}}, "View 7  emotion.mp3", 2, 2, false, true},
};

const TrickRow* rowFor(int trick) {
  for (const TrickRow& row : kRows) {
    if (row.trick == trick) return &row;
  }
  return &kRows[0];
}

}  // namespace

TricksFrame::Room TricksPlayarea1::room() {
  int trick = levelNo;
  if (trick < 1 || trick > Tricks::kTrickCount || Tricks::isWholeBodyTrick(trick)) {
    log("Trick %d is not taught here: Close Eyes instead", trick);
    trick = 1;
  }
  const TrickRow& row = *rowFor(trick);
  const Room room{.id = SceneId::TricksPlayarea1,
                  .screenName = "Kiwozi_TricksPlayarea1",
                  .trick = trick,
                  .board = {502, 762},
                  .tapMarker = {530, 390},
                  .twoFingerMarker = {530, 390},
                  .hint = row.hint};
  return room;
}

void TricksPlayarea1::buildPanda() {
  panda = Panda::create();
  addChild(panda);
  panda->setPosition(Picture::designPoint(kPandaAbove));
  panda->setScale(kPandaScale);
  panda->setVisible(false);
  panda->runAction(Sequence::create(
      {DelayTime::create(2),
       EaseBounceOut::create(JumpTo::create(0.8f, Picture::designPoint(kPandaSeat), 30, 3))}));

  schedule(&TricksPlayarea1::playExpretion, 3);
}

void TricksPlayarea1::buildTrick() {
  const int trick = this->trick();
  demoClass::setMultiTouchOn(true);
  panda->setVisible(true);
  if (trick == 2) panda->lipsSprite->setTexture("lips_1.png");
  if (trick == 3) panda->lipsSprite->setTexture("lips_6.png");
  if (trick == 4) {
    demoClass::setMultiTouchOn(true);
    doubleTap = TapGestureRecognizer::create();
    doubleTap->setTarget(this, &TricksPlayarea1::didTap);
    doubleTap->setNumberOfTapsRequired(2);
    doubleTap->setCancelsTouchesInView(true);
    addChild(doubleTap);
  }
  if (trick == 6) {
    swipeDown = SwipeGestureRecognizer::create();
    swipeDown->setTarget(this, &TricksPlayarea1::didSwipeDown);
    swipeDown->setDirection(SwipeGestureRecognizer::SwipeDown);
    swipeDown->setCancelsTouchesInView(true);
    addChild(swipeDown);
  }

  demoClass::setMultiTouchOn(true);
  setTouchEnabled(true);
}

void TricksPlayarea1::playExpretion() {
  log("Inside Play Expression");
  if (panda->isReadyForIdle) panda->Idel_Expression();
}

void TricksPlayarea1::beforeReady() { panda->Normal_Expression(); }

void TricksPlayarea1::PandaNoSignAnim() { stopAllActions(); }

void TricksPlayarea1::didTap(Ref* info) {
  if (auto* tap = dynamic_cast<TapInfo*>(info)) {
    log("x pos: %f, y pos: %f", tap->location.x, tap->location.y);
  }
}

void TricksPlayarea1::didSwipeUp(Ref*) { log("swiped Up"); }

void TricksPlayarea1::didSwipeDown(Ref*) { log("swiped Down"); }

// ---- Judging ----

void TricksPlayarea1::logTouch(const char* phase) {
  log("%s", phase);
  log("x:%3.0f  y:%3.0f", touchPoint.x, touchPoint.y);
}

void TricksPlayarea1::onTouchesBegan(const TouchSet& touches) {
  noteStart(touches);
  log("TOTAL TOUCH %d", int(touches.count()));
  log("Began");
  if (trick() != 4 || !isPandaReady) return;
  // Rotate: one finger landing; two landing together are wrong.
  if (touches.count() == 1) {
    rightAnswer();
  } else {
    wrongAnswer();
  }
}

void TricksPlayarea1::onTouchesMoved(const TouchSet& touches) {
  Vec2 d = travel(touches);
  logTouch("Moved");
  if (trick() != 6 || !isPandaReady) return;
  // A finger resting alone never lies still, and the second lands a moment after it: its jitter
  // is no answer until it has gone further than a still tap may.
  if (touches.count() == 1 && resting(d)) return;
  // Play Dead: two fingers sliding down, any amount, any drift; any other move is wrong at once.
  if (touches.count() == 2 && d.y < 0) {
    rightAnswer();
  } else {
    wrongAnswer();
  }
}

void TricksPlayarea1::onTouchesEnded(const TouchSet& touches) {
  Vec2 d = travel(touches);
  logTouch("Ended");
  if (!isPandaReady) return;
  bool one = touches.count() == 1;
  switch (trick()) {
    case 1:  // a swipe left, level
      one&& d.x < 0 && level(d) ? rightAnswer() : wrongAnswer();
      break;
    case 2:  // a still tap
      one&& resting(d) ? rightAnswer() : wrongAnswer();
      break;
    case 3:  // a swipe right, level
      one&& d.x > 0 && level(d) ? rightAnswer() : wrongAnswer();
      break;
    default:  // Rotate and Play Dead are judged as the fingers land and move
      break;
  }
}

void TricksPlayarea1::rightAnswer() {
  const TrickRow& row = *rowFor(trick());
  switch (trick()) {
    case 1:
      Sound::play(row.voice);
      for (Sprite* lid : {panda->leftEyelid, panda->rightEyelid}) {
        lid->stopAllActions();
        lid->setVisible(false);
      }
      unschedule(&TricksPlayarea1::playExpretion);
      panda->EyeBlink();
      break;
    case 2:
      Sound::play(row.voice);
      ParticleEffect::add(this, "MagicHearts.plist", kHearts, kHeartsZ);
      if ((random32() & 1) == 0) {
        panda->Happy_Expression_Right();
      } else {
        panda->Happy_Expression_Left();
      }
      break;
    case 3:
      log("Level3");
      Sound::play(row.voice);
      unschedule(&TricksPlayarea1::playExpretion);
      panda->lipsSprite->stopAllActions();
      panda->EyeBlink1();
      break;
    case 4:
      Sound::play(row.voice);
      if ((random32() & 1) == 0) {
        panda->RotateRight();
      } else {
        panda->RotateLeft();
      }
      break;
    default:
      Sound::play(row.voice);
      panda->playDead();
      break;
  }
  readyAfter(row.readyAfterRight);
  judgedRight();
}

void TricksPlayarea1::wrongAnswer() {
  const TrickRow& row = *rowFor(trick());
  judgedWrong();
  panda->HurtExpression();
  if (row.hintAtOnce) DisplayHandNotation();
  if (row.hintEverySecond) hintAgainAfter(1);
  readyAfter(row.readyAfterWrong);
}
