/*
 * Builds a figure from separate pictures hung on three invisible frames and moves it by running
 * timed actions on those parts. Building records where the parts stand and starts a repeating idle
 * timer. A typical expression silences the timers, starts several movements side by side, then
 * asks for a reset and an idle restart after a set time. The reset stops parts that are still
 * moving and puts them back at the recorded places, so a movement may be longer than its
 * expression. A shared ready flag is cleared by the idle routine and the reset, and set again by a
 * repeating timer that the reset starts.
 */
#include "panda/Panda.h"

#include <cstdio>
#include <initializer_list>
#include <string>
#include <vector>

#include "kit/Picture.h"
#include "panda/PandaMoves.h"

using namespace pe;

namespace {

// Plain function pointers let the code below use the bare names. They need each name to stay
// unique in PandaMoves: with an overload, auto could not deduce which function is meant.
constexpr auto invisibleFrame = &PandaMoves::invisibleFrame;
constexpr auto lips = &PandaMoves::lips;
constexpr auto eyelid = &PandaMoves::eyelid;
constexpr auto andBack = &PandaMoves::andBack;
constexpr auto legStep = &PandaMoves::legStep;
constexpr auto sway = &PandaMoves::sway;
constexpr auto squash = &PandaMoves::squash;

}  // namespace

// The new object is handed to the autorelease pool only once init has succeeded; a failed one is
// deleted here and the caller gets nullptr. The caller does not own the result and has to add it
// to a parent or retain it.
Panda* Panda::create() {
  auto* p = new Panda();
  if (p->init()) {
    p->autorelease();
    return p;
  }
  delete p;
  return nullptr;
}

bool Panda::init() {
  Size win = Director::getInstance().getWinSize();
  // The layout is drawn for a 1024 by 768 window. At 2048 by 1536 both factors are 2.
  sx_ = win.width / 1024.0f;
  sy_ = win.height / 768.0f;

  setTouchEnabled(true);
  isReadyForIdle = true;

  bodyFrame = invisibleFrame(255 * sx_, 400 * sy_);
  bodyFrame->setPosition(0, 0);
  addChild(bodyFrame, 1000);
  torsoFrame = invisibleFrame(253 * sx_, 306 * sy_);
  torsoFrame->setPosition(2.684677f * sx_, 4.529343f * sy_);
  bodyFrame->addChild(torsoFrame, 0);
  bodyFrame->setScale(sx_, sy_);

  headFrame = invisibleFrame(253 * sx_, 200 * sy_);
  headFrame->setAnchorPoint(Vec2(0.5f, 0));
  headFrame->setPosition(2.684677f * sx_, 195 * sy_);
  bodyFrame->addChild(headFrame, 5);

  // One row per picture: the field that receives the sprite, its parent frame, its depth and its
  // place there. Positions are in the frame's own units, since the scale of bodyFrame reaches
  // everything below it.
  struct PartLayout {
    Sprite** member;
    const char* image;
    Node* parent;
    int z;
    Vec2 position;
    Vec2 anchor;
  };
  const Vec2 centre(0.5f, 0.5f);
  // Row order matters where the depth is equal, because later children are drawn over earlier
  // ones. The shut eyes come after the face and before the eye backs, all at depth 0, so they stay
  // covered until the backs shrink away in runShutEyes.
  const PartLayout parts[] = {
      {&torsoSprite, "sitting_body.png", torsoFrame, 0, {131.5036f, 149.95062f}, centre},
      {&faceSprite, "face.png", headFrame, 0, {131.5036f, 68.63571f}, centre},
      {&lipsSprite, "lips_5.png", headFrame, 0, {131.5036f, 30}, centre},
      {&leftEar, "ear_L.png", headFrame, -1, {60.842957f, 113.526825f}, centre},
      {&rightEar, "ear_R.png", headFrame, -1, {198.431f, 113.526825f}, centre},
      {&leftEyeball, "eyeball_L.png", headFrame, 2, {85, 68}, centre},
      {&rightEyeball, "eyeball_R.png", headFrame, 2, {175, 68}, centre},
      {&leftEyeShut, "eye_2_L.png", headFrame, 0, {85, 68}, centre},
      {&rightEyeShut, "eye_2_R.png", headFrame, 0, {175, 68}, centre},
      {&leftEyeBack, "eyeback_L.png", headFrame, 0, {85, 68}, centre},
      {&rightEyeBack, "eyeback_R.png", headFrame, 0, {175, 68}, centre},
      {&leftEyelid, "eye_ani_1_L.png", headFrame, 3, {85, 68}, centre},
      {&rightEyelid, "eye_ani_1_L.png", headFrame, 3, {175, 68}, centre},
      {&leftHand, "sitting_left_hand.png", bodyFrame, 3, {95.54454f, 229.34192f}, {1, 1}},
      {&rightHand, "sitting_right_hand.png", bodyFrame, 3, {204, 224.34192f}, {0.7f, 1}},
      {&leftLeg, "sitting_left_leg.png", bodyFrame, 3, {65.55298f, 70.53589f}, {0.7f, 0.2f}},
      {&rightLeg, "sitting_right_leg.png", bodyFrame, 3, {210.33432f, 70.71065f}, {0.3f, 0.2f}},
      {&leftUpperLeg,
       "sitting_left_leg_part_2.png",
       bodyFrame,
       2,
       {90.54623f, 111.80371f},
       {0.65f, 0.9f}},
      {&rightUpperLeg,
       "sitting_right_leg_part_2.png",
       bodyFrame,
       2,
       {185.36008f, 111.80371f},
       {0.4f, 0.9f}},
  };
  for (const PartLayout& part : parts) {
    Sprite* s = Picture::create(part.image);  // a missing picture leaves an empty part
    s->setAnchorPoint(part.anchor);
    s->setPosition(part.position);
    part.parent->addChild(s, part.z);
    *part.member = s;
  }
  // Normal_Expression sets the same -20 degrees; change both together.
  leftHand->setRotation(-20);
  // The right lid uses the left lid's pictures, mirrored. The flip belongs to the sprite, so it
  // also holds for the frames that eyelid() shows later.
  rightEyelid->setFlipX(true);
  leftEyelid->setVisible(false);
  rightEyelid->setVisible(false);

  // This must run after the layout loop and before any movement, since it records the current
  // positions. The two shut-eye sprites are not in the list, so restPosition has no entry for
  // them.
  for (Node* n : std::initializer_list<Node*>{
           headFrame,  bodyFrame,    torsoFrame,    torsoSprite, leftEar,
           rightEar,   leftEyeball,  rightEyeball,  leftEyeBack, rightEyeBack,
           leftEyelid, rightEyelid,  faceSprite,    lipsSprite,  leftHand,
           rightHand,  leftUpperLeg, rightUpperLeg, leftLeg,     rightLeg}) {
    restPositions[n] = n->getPosition();
  }

  schedule(&Panda::Idel_Expression, 1.0f);
  return true;
}

// A part that was not recorded gives a default Vec2, not an error, so check the list in init
// before using this for a new part.
Vec2 Panda::restPosition(const Node* part) const {
  auto it = restPositions.find(part);
  return it == restPositions.end() ? Vec2() : it->second;
}

// Sets the position at once but stops nothing; a move still running on the part would go on from
// there.
void Panda::putAtRest(Node* part) { part->setPosition(restPosition(part)); }

// ---- Timers ----

void Panda::openExpression(bool clearFlag) {
  // rollOver passes false and so leaves the ready flag as it finds it.
  if (clearFlag) isReadyForIdle = false;
  unschedule(&Panda::Normal_Expression);
  unschedule(&Panda::Idel_Expression);
  // The reset's repeating timer would mark the panda ready midway, and a host's idle poll would
  // then cut the expression short; the reset at its end starts it again.
  unschedule(&Panda::ResetToNormal);
  // The idle routine's talking would run on over the expression's own mouth.
  lipsSprite->stopAllActions();
}

void Panda::closeExpression(float normalAfter, float idleAfter) {
  // The two delays are separate because the reset and the idle timer are independent: most callers
  // pass equal times, while EyeBlink1 restarts the idle timer a second before its reset.
  scheduleOnce(&Panda::Normal_Expression, normalAfter);
  scheduleOnce(&Panda::playExpression, idleAfter);
}

void Panda::playExpression() { schedule(&Panda::Idel_Expression, 1.0f); }

void Panda::ResetToNormal() { isReadyForIdle = true; }

// ---- Shared movements ----

void Panda::runEarWiggle() {
  // Each wiggle is 0.7 s out and 0.7 s back, done twice, so 2.8 s in all. The moves are relative
  // and mirrored, so both ears dip towards each other and end where they began.
  auto wiggle = [](float angle, Vec2 move) {
    return Repeat::create(
        andBack(Spawn::create(
            {EaseBackInOut::create(RotateBy::create(0.7f, angle)), MoveBy::create(0.7f, move)})),
        2);
  };
  leftEar->runAction(wiggle(-5, Vec2(5, -5)));
  rightEar->runAction(wiggle(5, Vec2(-5, -5)));
}

// The turns are relative, so each hand swings from its own resting angle: the left one goes from
// -20 to -35 degrees and back. One swing takes 0.2 + 0.5 + 1 = 1.7 s.
void Panda::runHandSwing() {
  auto swing = [](float angle) {
    return Sequence::create(
        {RotateBy::create(0.2f, angle), DelayTime::create(0.5f), RotateBy::create(1, -angle)});
  };
  leftHand->runAction(swing(-15));
  rightHand->runAction(swing(15));
}

// Five repeats of two half-second turns last 5 s and end at -5 degrees, not at 0. The flag only
// decides which leg is given its action first.
void Panda::runLegKick(bool rightFirst) {
  auto kick = [] {
    return Repeat::create(Sequence::create({RotateTo::create(0.5f, 5), RotateTo::create(0.5f, -5)}),
                          5);
  };
  if (rightFirst) {
    rightLeg->runAction(kick());
    leftLeg->runAction(kick());
  } else {
    leftLeg->runAction(kick());
    rightLeg->runAction(kick());
  }
}

void Panda::runNod(float angle) {
  headFrame->runAction(
      Sequence::create({Spawn::create({EaseExponentialOut::create(RotateBy::create(1, angle)),
                                       MoveBy::create(0.5f, Vec2(0, -15))}),
                        DelayTime::create(1.5f),
                        Spawn::create({EaseExponentialOut::create(RotateBy::create(1, -angle)),
                                       MoveBy::create(1, Vec2(0, 15))})}));
}

void Panda::runShutEyes(float shutFor, float after) {
  for (Sprite* s : {leftEyeBack, leftEyeball, rightEyeBack, rightEyeball}) {
    s->runAction(Sequence::create({DelayTime::create(after), ScaleTo::create(0, 0),
                                   DelayTime::create(shutFor), ScaleTo::create(0, 1)}));
  }
}

// The mouth shows `picture`, then talks through `pictures` after 0.2 s.
void Panda::runMouth(const char* picture, std::initializer_list<int> pictures, float pace) {
  // The first picture is set directly so that it shows during the 0.2 s wait. Seven pictures at
  // 0.5 s then take 3.5 s, so the mouth is busy for 3.7 s.
  lipsSprite->setTexture(picture);
  lipsSprite->runAction(Sequence::create({DelayTime::create(0.2f), lips(pictures, pace)}));
}

// Both eyeballs grow a little, look by their own amounts for 1.5 s and come back.
void Panda::runLook(Vec2 left, Vec2 right) {
  // The lambda builds a new action per call, as each eyeball needs its own. The steps add up to
  // 2.1 s, and the second move is the first one negated, so the eyeball returns to its start.
  auto look = [](Vec2 move) {
    return Sequence::create({ScaleTo::create(0.1f, 1.1f), MoveBy::create(0.2f, move),
                             DelayTime::create(1.5f), MoveBy::create(0.2f, move * -1.0f),
                             ScaleTo::create(0.1f, 1)});
  };
  leftEyeball->runAction(look(left));
  rightEyeball->runAction(look(right));
}

void Panda::runHeadDip() {
  headFrame->runAction(Sequence::create({MoveBy::create(0.5f, Vec2(0, -15)),
                                         DelayTime::create(1.5f), MoveBy::create(1, Vec2(0, 15))}));
}

// ---- Idle cycle ----

void Panda::Idel_Expression() {
  log("Idel expression");
  // Tells a host that polls the flag that the panda is busy; only ResetToNormal sets it again.
  isReadyForIdle = false;
  runEarWiggle();
  runMouth("lips_4.png", {1, 4, 1, 4, 1, 4, 1}, 0.5f);
  runHandSwing();
  leftLeg->runAction(legStep(7, 1));
  rightLeg->runAction(legStep(-7, 1));
  leftUpperLeg->runAction(legStep(7, 1));
  rightUpperLeg->runAction(legStep(-7, 1));
  SkewExpression();
  BreathExpression();
  scheduleOnce(&Panda::Normal_Expression, 2.5f);
}

void Panda::SkewExpression() {
  isReadyForIdle = false;
  // Raises the point the head turns about to a fifth of its height for the sway. Normal_Expression
  // moves it back to the lower edge.
  headFrame->setAnchorPoint(Vec2(0.5f, 0.2f));
  headFrame->runAction(sway(0.2f));
  for (Sprite* lid : {leftEyelid, rightEyelid}) {
    lid->runAction(Repeat::create(eyelid({1, 2, 3, 3, 2, 1}, 0.07f), 3));
  }
  scheduleOnce(&Panda::Normal_Expression, 2.0f);
}

void Panda::BreathExpression() {
  log("Breathing expression");
  isReadyForIdle = false;
  // ScaleTo is absolute, so it has to name the window factors: a plain 1 and 1.01 would drop the
  // fit to the window. Up and down by 5 takes 2 s.
  bodyFrame->runAction(Sequence::create(
      {Spawn::create({MoveBy::create(1, Vec2(0, 5)), ScaleTo::create(1, sx_, 1.01f * sy_)}),
       Spawn::create({MoveBy::create(1, Vec2(0, -5)), ScaleTo::create(1, sx_, sy_)})}));
  bodyFrame->setAnchorPoint(Vec2(0.5f, 0.4f));
}

void Panda::Normal_Expression() {
  log("Normal expression");
  // A host that has switched touches off gets them switched on again by the next reset.
  setTouchEnabled(true);
  isReadyForIdle = false;
  headFrame->setAnchorPoint(Vec2(0.5f, 0));

  leftEyelid->setVisible(false);
  rightEyelid->setVisible(false);

  // Going through the children reaches the parts in the head and body frames, including headFrame
  // and torsoFrame themselves. Resting parts are skipped. torsoSprite hangs from torsoFrame and is
  // not reached, hence its own line after the loop.
  for (Node* frame : {static_cast<Node*>(headFrame), static_cast<Node*>(bodyFrame)}) {
    for (Node* child : frame->getChildren()) {
      if (child->getNumberOfRunningActions() == 0) continue;
      child->stopAllActions();
      child->setScale(1);
      child->runAction(RotateTo::create(0.2f, 0));
    }
  }
  torsoSprite->setScale(1, 1);

  bodyFrame->stopAllActions();
  // The body rests at the window's scale, not at 1 like its parts, so it is handled apart from the
  // loop.
  bodyFrame->runAction(ScaleTo::create(0.2f, sx_, sy_));
  bodyFrame->runAction(RotateTo::create(0.2f, 0));
  headFrame->stopAllActions();
  headFrame->runAction(ScaleTo::create(0.2f, 1));
  headFrame->runAction(RotateTo::create(0.2f, 0));

  // Positions are set only after the actions have been stopped; a relative move still running
  // would carry the part off its place again.
  for (Node* n : std::initializer_list<Node*>{headFrame, bodyFrame, torsoSprite, leftEar, rightEar,
                                              leftEyeball, rightEyeball, leftEyeBack, rightEyeBack,
                                              leftEyelid, rightEyelid, faceSprite, lipsSprite}) {
    putAtRest(n);
  }

  // The loop above may just have started turning this hand to 0. That action must be stopped
  // first, or it would undo the -20 degrees set here.
  leftHand->stopAllActions();
  leftHand->setAnchorPoint(Vec2(1, 1));
  leftHand->setRotation(-20);
  rightHand->setAnchorPoint(Vec2(0.7f, 1));
  for (Node* n : std::initializer_list<Node*>{leftHand, rightHand, leftUpperLeg, rightUpperLeg,
                                              leftLeg, rightLeg}) {
    putAtRest(n);
  }

  // Follows the loop for the same reason: a mouth or lid animation still running would replace
  // these pictures with its next frame.
  lipsSprite->setTexture("lips_4.png");
  leftEyelid->setTexture("eye_ani_1_L.png");
  rightEyelid->setTexture("eye_ani_1_L.png");

  // Repeats every 2 s until openExpression removes it, so the flag comes back even if something
  // clears it in between.
  schedule(&Panda::ResetToNormal, 2.0f);
}

// ---- Expressions ----

void Panda::Happy_Expression_Left() {
  openExpression();
  runEarWiggle();
  runNod(-10);
  runMouth("lips_4.png", {1, 4, 1, 4, 1, 5, 1}, 0.5f);
  runLegKick(false);
  runLook(Vec2(7, -5), Vec2(8, -5));
  runHandSwing();
  closeExpression(4.5f, 4.5f);
}

void Panda::Happy_Expression_Right() {
  openExpression();
  runEarWiggle();
  runNod(10);
  runMouth("lips_4.png", {1, 4, 1, 4, 1, 4, 1}, 0.5f);
  runLook(Vec2(-7, -5), Vec2(-6, -5));
  // Two swings at once: the rotations add up to 30 degrees out and back.
  runHandSwing();
  runHandSwing();
  closeExpression(5.0f, 5.0f);
}

// Does not go through openExpression, so idle and ready timers already running carry on beside it.
// Only the reset is asked for, after 4 s.
void Panda::Ease_Happy() {
  isReadyForIdle = false;
  torsoFrame->setAnchorPoint(Vec2(0.5f, 0));
  torsoFrame->runAction(Sequence::create({EaseBackInOut::create(ScaleTo::create(0.5f, 1, 0.98f)),
                                          DelayTime::create(0.7f),
                                          EaseBackInOut::create(ScaleTo::create(0.5f, 1, 1))}));
  // JumpTo takes absolute targets, so both are worked out from the recorded place: the head lands
  // 15 below it, then jumps back exactly onto it, 1.6 s in all.
  Vec2 headRest = restPosition(headFrame);
  headFrame->runAction(
      Sequence::create({EaseBackInOut::create(JumpTo::create(0.3f, headRest + Vec2(0, -15), 3, 3)),
                        RotateBy::create(0.2f, -10), RotateBy::create(0.2f, 10),
                        EaseBackIn::create(JumpTo::create(0.9f, headRest, 1, 1))}));
  for (Sprite* ball : {leftEyeball, rightEyeball}) {
    ball->runAction(Sequence::create(
        {DelayTime::create(0.3f),
         andBack(EaseExponentialInOut::create(MoveBy::create(0.2f, Vec2(5, 0))))}));
  }
  for (Sprite* hand : {leftHand, rightHand})
    hand->runAction(andBack(MoveBy::create(1, Vec2(0, -3))));
  for (Sprite* leg : {leftUpperLeg, rightUpperLeg}) {
    leg->runAction(andBack(MoveBy::create(1, Vec2(0, 3))));
  }
  lipsSprite->setTexture("lips_4.png");
  lipsSprite->runAction(Sequence::create({DelayTime::create(0.5f), lips({1, 2, 3, 4}, 0.1f),
                                          DelayTime::create(1), lips({4, 3, 2, 1}, 0.1f)}));
  for (Sprite* lid : {leftEyelid, rightEyelid}) {
    lid->runAction(Sequence::create({DelayTime::create(0.5f), eyelid({1, 2, 3}, 0.01f),
                                     DelayTime::create(0.5f), eyelid({3, 2, 1}, 0.01f)}));
  }
  scheduleOnce(&Panda::Normal_Expression, 4.0f);
}

// The movements are deliberately open-ended: ten 1 s nods would take 10 s and the lids 7.5 s, and
// the reset at 4.5 s cuts them all. The turn and the shift of the head run as two actions because
// they change different properties.
void Panda::NackExpression_R() {
  isReadyForIdle = false;
  leftEyelid->setVisible(true);
  rightEyelid->setVisible(true);
  headFrame->setAnchorPoint(Vec2(0.45f, 0));
  torsoFrame->setAnchorPoint(Vec2(0, 0));
  for (Sprite* lid : {leftEyelid, rightEyelid}) {
    lid->runAction(Repeat::create(eyelid({1, 2, 3, 2, 1}, 0.15f), 10));
  }
  headFrame->runAction(Repeat::create(andBack(RotateBy::create(0.5f, 5)), 10));
  headFrame->runAction(Repeat::create(andBack(MoveBy::create(0.5f, Vec2(-5, -5))), 10));
  for (Node* n : std::initializer_list<Node*>{torsoFrame, leftUpperLeg, rightUpperLeg}) {
    n->runAction(squash(0.98f, 0.98f));
  }
  leftHand->runAction(Repeat::create(andBack(RotateBy::create(0.5f, 3)), 10));
  rightHand->runAction(Repeat::create(andBack(RotateBy::create(0.5f, -3)), 10));
  leftLeg->runAction(Repeat::create(legStep(7, 0.5f), 10));
  rightLeg->runAction(Repeat::create(legStep(-7, 0.5f), 10));
  runMouth("lips_4.png", {1, 4, 1, 4, 1, 4, 1, 4, 1, 4, 1, 4, 1, 4, 1}, 0.5f);
  scheduleOnce(&Panda::Normal_Expression, 4.5f);
}

void Panda::EyeBlink() {
  openExpression();
  // A scaling left over from an earlier look or blink could open the eyes in the middle of this
  // one.
  for (Sprite* s : {leftEyeBack, leftEyeball, rightEyeBack, rightEyeball}) s->stopAllActions();
  runShutEyes(2.21f, 0.21f);
  runMouth("lips_6.png", {1, 6, 1, 6, 1, 6, 1}, 0.3f);
  runHeadDip();
  runLegKick(true);
  BreathExpression();
  closeExpression(3.0f, 3.0f);
}

void Panda::EyeBlink1() {
  openExpression();
  leftEyelid->setVisible(false);
  rightEyelid->setVisible(false);
  runShutEyes(5, 0.3f);
  lipsSprite->stopAllActions();
  // One picture held for 10 s simply keeps the mouth still; the reset ends it early.
  lipsSprite->runAction(lips({5}, 10));
  runHeadDip();
  runLegKick(false);
  BreathExpression();
  closeExpression(3.0f, 2.0f);
}

// Loops until something stops it, and asks for no reset itself. Normal_Expression stops both the
// lids and the mouth. A lid cycle takes about 2.36 s and a mouth cycle 3 s, so the two drift apart
// and do not look mechanical.
void Panda::EyeCloseOpen() {
  // The same numbers as the hands' rows in init; keep them equal.
  leftHand->setPosition(95.54454f, 229.34192f);
  rightHand->setPosition(204, 224.34192f);
  for (Sprite* lid : {leftEyelid, rightEyelid}) {
    lid->setVisible(true);
    lid->runAction(RepeatForever::create(
        Sequence::create({DelayTime::create(2), FadeIn::create(0.01f),
                          eyelid({1, 2, 3, 2, 1}, 0.07f), FadeOut::create(0.001f)})));
  }
  lipsSprite->runAction(
      RepeatForever::create(Sequence::create({DelayTime::create(2), lips({1, 6}, 0.5f)})));
}

void Panda::HurtExpression() {
  openExpression();
  leftHand->runAction(Repeat::create(andBack(RotateBy::create(0.5f, 10)), 2));
  rightHand->runAction(Repeat::create(andBack(RotateBy::create(0.5f, -10)), 2));
  bodyFrame->stopAllActions();
  bodyFrame->runAction(Sequence::create({EaseBounceOut::create(MoveBy::create(1, Vec2(0, 3))),
                                         EaseBounceOut::create(MoveBy::create(1, Vec2(0, -3)))}));
  headFrame->stopAllActions();
  headFrame->runAction(ScaleTo::create(0.1f, 1, 0.995f));
  headFrame->runAction(Repeat::create(andBack(RotateBy::create(0.5f, -5)), 10));
  headFrame->runAction(Repeat::create(andBack(MoveBy::create(0.5f, Vec2(-5, -5))), 10));
  lipsSprite->runAction(lips({1, 2}, 0.1f));
  for (Sprite* ear : {leftEar, rightEar}) {
    ear->stopAllActions();
    Vec2 rest = restPosition(ear);
    // An absolute target, because the wiggle just stopped may have left the ear anywhere. The left
    // ear always ends at 113.53 - 7 = 106.53, and the reset lifts it back.
    ear->runAction(EaseBackInOut::create(MoveTo::create(0.2f, Vec2(rest.x, rest.y - 7))));
  }
  torsoFrame->runAction(squash(0.99f, 0.98f));
  // Asks for shut eyes until 3.3 s, but the reset is due at 3 s and opens them by setting their
  // scale to 1.
  runShutEyes(3, 0.3f);
  for (Sprite* leg : {leftUpperLeg, rightUpperLeg}) leg->runAction(squash(0.98f, 0.98f));
  leftLeg->runAction(Repeat::create(legStep(7, 0.5f), 10));
  rightLeg->runAction(Repeat::create(legStep(-7, 0.5f), 10));
  closeExpression(3.0f, 3.0f);
}

void Panda::playDead() {
  openExpression();
  runEarWiggle();
  runNod(-10);
  // The idle routine's blinking would run on over the shut lids.
  for (Sprite* lid : {leftEyelid, rightEyelid}) lid->stopAllActions();
  lipsSprite->setTexture("lips_5.png");
  runLegKick(true);
  runHandSwing();
  leftEyelid->setVisible(true);
  // Fading in first matters because EyeCloseOpen leaves the lids transparent between its blinks.
  // This lid gets no fade-out, so the left eye stays covered.
  leftEyelid->runAction(Sequence::create({FadeIn::create(0.01f), eyelid({1, 2, 3}, 0.07f)}));
  rightEyelid->setVisible(true);
  // The right lid starts fading at 0.01 + 0.21 + 2 = 2.22 s and is gone at 2.42 s, so this eye
  // opens while the left one stays shut.
  rightEyelid->runAction(
      Sequence::create({FadeIn::create(0.01f), eyelid({1, 2, 3}, 0.07f), DelayTime::create(2),
                        FadeOut::create(0.2f), DelayTime::create(1), eyelid({1, 2, 3}, 0.07f)}));
  closeExpression(6.0f, 6.0f);
}

void Panda::Sliping_Expression() {
  log("Sliping expression");
  isReadyForIdle = false;
  lipsSprite->setTexture("lips_1.png");
  // legStep moves relative to where the leg is, so a leg caught in mid-step must be put back first
  // or it would keep the offset.
  putAtRest(leftLeg);
  putAtRest(rightLeg);
  leftLeg->runAction(legStep(7, 1));
  rightLeg->runAction(legStep(-7, 1));
  headFrame->runAction(sway(0.35f));
  // Asks for no reset, and Normal_Expression restores neither these pictures nor the hidden
  // eyeballs, so the look lasts until a host changes those parts back.
  leftEyeBack->setTexture("eye1_L.png");
  rightEyeBack->setTexture("eye1_R.png");
  leftEyeball->setVisible(false);
  rightEyeball->setVisible(false);
}

void Panda::RotateLeft() { rollOver(-150, true); }

void Panda::RotateRight() { rollOver(150, false); }

// The body turns over and back while the head and torso pulse; the mouth's picture is set before
// the pulses when rolling left and after them when rolling right.
void Panda::rollOver(float angle, bool mouthFirst) {
  openExpression(false);
  // Turning about the middle makes the body roll on the spot. Out and back takes 2 s and the
  // pulses 0.8 s, well inside the 4.5 s before the reset.
  bodyFrame->setAnchorPoint(Vec2(0.5f, 0.5f));
  bodyFrame->runAction(Sequence::create({RotateTo::create(1, angle), RotateTo::create(1, 0)}));
  if (mouthFirst) lipsSprite->setTexture("lips_4.png");
  headFrame->setAnchorPoint(Vec2(0.5f, 0));
  headFrame->runAction(Repeat::create(
      Sequence::create({ScaleTo::create(0.1f, 1.03f), ScaleTo::create(0.1f, 1)}), 4));
  torsoSprite->runAction(Repeat::create(
      Sequence::create({ScaleTo::create(0.1f, 1.02f), ScaleTo::create(0.1f, 1)}), 4));
  if (!mouthFirst) lipsSprite->setTexture("lips_4.png");
  closeExpression(4.5f, 4.5f);
}
