/*
 * Builds a jointed panda for Sit Down, Jump and Dance, judges strokes on the screen and plays the
 * matching animation. The trick settled in room() selects the idle loop, the judging and the
 * refusal. The touch handlers measure a stroke with travel(), then either schedule the trick and
 * call judgedRight() or go through wrongAnswer(); both ways block judging until the readyAfter()
 * wait ends. Each trick or refusal first unschedules the idle loop, which moves the same parts,
 * and arranges its return. buildPanda() must run before buildTrick(), which may pose the hands.
 */
#include "tricks/TricksPlayarea.h"

#include <utility>

#include "bridge/demoClass.h"
#include "kit/Globals.h"
#include "kit/Picture.h"
#include "kit/Sound.h"
#include "panda/PandaMoves.h"
#include "tricks/SwipeGestureRecognizer.h"
#include "tricks/Tricks.h"

using namespace pe;
using M = PandaMoves;

namespace {

// Where the parts stand, in the units of their frames (scaled by the window's factors).
constexpr Vec2 kBodyFrame(2, 47);
// breathe() repeats this value as literals (1.3 to 1.31 and back), so a change here must be made
// there too, or the panda jumps in size at its first breath.
constexpr float kBodyScale = 1.3f;
constexpr Vec2 kLeftHandIdle(411, 305);
constexpr Vec2 kRightHandIdle(490, 312);
constexpr Vec2 kLeftEye(157, 153);
constexpr Vec2 kRightEye(237, 153);
constexpr Vec2 kParkedLid(-5000, -5000);  // the eyelid overlays wait here until a blink
constexpr int kIdleHandZ = 1;
// Above the head's 5, so the raised hands of the dance draw in front of the face.
constexpr int kDanceHandZ = 50;
constexpr int kLegZ = 3;
constexpr int kUpperLegZ = 2;
constexpr int kHandZ = 3;
constexpr int kHeadZ = 5;

Vec2 at(Vec2 p) { return Picture::designPoint(p); }

}  // namespace

// The chosen number comes from the global levelNo. Anything but a whole-body trick falls back to
// Sit Down, so with levelNo 3 the room still gets a name, a hint and judging that fit together.
TricksFrame::Room TricksPlayarea::room() {
  int trick = levelNo;
  if (!Tricks::isWholeBodyTrick(trick)) {
    log("Trick %d is not taught here: Sit Down instead", trick);
    trick = 5;
  }
  const Vec2 low(539, 205), high(539, 322);
  // The hint must show the stroke that the touch handlers accept: two fingers upwards for 8, one
  // finger upwards for 7, one finger downwards for 5. The tap flag stays false, so the hand
  // travels between the two points.
  const Room room{.id = SceneId::TricksPlayarea,
                  .screenName = "Kiwozi_TricksPlayarea",
                  .trick = trick,
                  .board = {522, 762},
                  .tapMarker = {517, 339},
                  .twoFingerMarker = {512, 348},
                  .hint = trick == 8   ? HandHint{"Hand2fingers.png", low, high}
                          : trick == 7 ? HandHint{"Hand1finger.png", low, high}
                                       : HandHint{"Hand1finger.png", high, low}};
  return room;
}

void TricksPlayarea::buildTrick() {
  if (trick() == 8) {
    // The dance needs two touches in one event. Both ways out of the room switch this off again.
    demoClass::setMultiTouchOn(true);
    schedule(&TricksPlayarea::idealAnimTrick8, 2);
    // The dance starts with the hands up.
    leftHand->setLocalZOrder(kDanceHandZ);
    // This pose lasts because idealAnimTrick8 and the dance's refusal never call handsToIdle();
    // DancePanda also ends its arm swing at the same 100 degrees.
    rightHand->setLocalZOrder(kDanceHandZ);
    rightHand->setRotation(100);
    rightHand->setPosition(at(Vec2(543, 289)));
    leftHand->setRotation(-100);
    leftHand->setPosition(at(Vec2(374, 286)));
    // A quick one-finger swipe up is taken away: neither a dance nor a wrong answer.
    swipeUp = SwipeGestureRecognizer::create();
    swipeUp->setTarget(this, &TricksPlayarea::didSwipeUp);
    swipeUp->setDirection(SwipeGestureRecognizer::SwipeUp);
    swipeUp->setCancelsTouchesInView(true);
    addChild(swipeUp);
  } else {
    // Sit Down and Jump share this idle, the dance has its own. Code that stops or restarts the
    // idle has to name the one started here, or two loops would drive the same parts.
    schedule(&TricksPlayarea::IdealAnimation, 2);
  }
  setTouchEnabled(true);
}

// Torso, head, legs and hands hang from bodyFrame, so moving or scaling that one node carries the
// whole panda. Face, eyes, ears and mouth hang from headFrame and follow its tilt as well.
void TricksPlayarea::buildPanda() {
  Vec2 scale = Picture::designScale();
  bodyFrame = M::invisibleFrame(405 * scale.x, 900 * scale.y);
  bodyFrame->setPosition(at(kBodyFrame));
  bodyFrame->setScale(kBodyScale);
  addChild(bodyFrame);

  // Positions are relative to the parent frame, not to the screen, so the parent has to be the
  // frame the numbers were written for. The anchor is the joint a part turns about: the left
  // hand's (0.9, 0.9) puts it near the upper right corner.
  auto part = [](Node* parent, const char* file, Vec2 p, Vec2 anchor = Vec2(0.5f, 0.5f),
                 int z = 0) {
    Sprite* s = Picture::create(file);
    s->setAnchorPoint(anchor);
    s->setPosition(at(p));
    parent->addChild(s, z);
    return s;
  };
  leftStandingLeg = part(bodyFrame, "standing_left_leg_2.png", Vec2(505, 179));
  rightStandingLeg = part(bodyFrame, "standing_right_leg_2.png", Vec2(409, 182));
  leftSittingLeg = part(bodyFrame, "sitting_left_leg.png", Vec2(379, 172), Vec2(0.7f, 0.2f), kLegZ);
  rightSittingLeg =
      part(bodyFrame, "sitting_right_leg.png", Vec2(535, 171), Vec2(0.3f, 0.2f), kLegZ);
  leftSittingUpperLeg =
      part(bodyFrame, "sitting_left_leg_part_2.png", Vec2(407, 219), Vec2(0.65f, 0.9f), kUpperLegZ);
  rightSittingUpperLeg =
      part(bodyFrame, "sitting_right_leg_part_2.png", Vec2(509, 218), Vec2(0.4f, 0.9f), kUpperLegZ);
  // Both sets of legs exist from the start and only visibility chooses between them; this hides
  // the sitting set.
  showStandingLegs(true);

  torsoFrame = M::invisibleFrame(253 * scale.x, 306 * scale.y);
  torsoFrame->setPosition(at(Vec2(42.684677f, 154.529343f)));
  bodyFrame->addChild(torsoFrame);
  torsoSprite = part(torsoFrame, "standing_body.png", Vec2(412.3f, 67.5f));

  leftHand = part(bodyFrame, "standing_left_hand.png", kLeftHandIdle, Vec2(0.9f, 0.9f), kHandZ);
  rightHand = part(bodyFrame, "standing_right_hand.png", kRightHandIdle, Vec2(0, 1), kHandZ);

  headFrame = M::invisibleFrame(385 * scale.x, 322 * scale.y);
  // Bottom centre, so that the head tilts from the neck.
  headFrame->setAnchorPoint(Vec2(0.5f, 0));
  headFrame->setPosition(at(Vec2(259, 193)));
  bodyFrame->addChild(headFrame, kHeadZ);
  faceSprite = part(headFrame, "face.png", Vec2(194.728577f, 158.635712f));
  lipsSprite = part(headFrame, "lips_1.png", Vec2(197, 120));
  // A z of -1 puts the ears behind the face, which is at 0 in the same frame.
  leftEar = part(headFrame, "ear_L.png", Vec2(124, 203.5f), Vec2(0.5f, 0.5f), -1);
  rightEar = part(headFrame, "ear_R.png", Vec2(261.6f, 203.5f), Vec2(0.5f, 0.5f), -1);
  leftEyeBack = part(headFrame, "eyeback_L.png", kLeftEye);
  // Within the head the pupil (2) lies over the eye-back (0), and the eyelid (3) covers both
  // during a blink.
  leftEyeball = part(headFrame, "eyeball_L.png", kLeftEye, Vec2(0.5f, 0.5f), 2);
  leftEyeShut = part(headFrame, "eye_2_L.png", kLeftEye);
  leftEyeClosed = part(headFrame, "eye1_L.png", kLeftEye);
  rightEyeBack = part(headFrame, "eyeback_R.png", kRightEye);
  rightEyeball = part(headFrame, "eyeball_R.png", kRightEye, Vec2(0.5f, 0.5f), 2);
  rightEyeShut = part(headFrame, "eye_2_R.png", kRightEye);
  rightEyeClosed = part(headFrame, "eye1_R.png", kRightEye);
  for (Sprite* s : {leftEyeShut, leftEyeClosed, rightEyeShut, rightEyeClosed}) s->setVisible(false);
  leftEyelid = part(headFrame, "eye_ani_1_L.png", kParkedLid, Vec2(0.5f, 0.5f), 3);
  // There is one eyelid picture; the right eye uses it mirrored.
  rightEyelid = part(headFrame, "eye_ani_1_L.png", kParkedLid, Vec2(0.5f, 0.5f), 3);
  rightEyelid->setFlipX(true);
}

// ---- Judging ----

void TricksPlayarea::onTouchesBegan(const TouchSet& touches) { noteStart(touches); }

void TricksPlayarea::onTouchesMoved(const TouchSet& touches) {
  // Measured for every trick, even though only the dance is judged here, because travel() also
  // records touchPoint.
  Vec2 d = travel(touches);
  if (trick() != 8) return;
  demoClass::setMultiTouchOn(true);
  // The first upward movement is enough, there is no minimum length: a drift of (12, 3) starts the
  // dance, while (20, 3) does not, as the sideways limit of 20 is exclusive.
  if (isPandaReady && touches.count() == 2 && d.y > 0 && straight(d)) {
    scheduleOnce(&TricksPlayarea::DancePanda, 0.001f);
    readyAfter(2);
    // Clears isPandaReady, so the remaining moves of the same stroke cannot start the dance again
    // and lifting the fingers during the wait is not judged.
    judgedRight();
  }
}

void TricksPlayarea::onTouchesEnded(const TouchSet& touches) {
  Vec2 d = travel(touches);
  if (!isPandaReady) return;
  if (trick() == 8) {
    // The dance is judged right while the fingers move; lifted without that, they were wrong.
    if (!(touches.count() == 2 && d.y > 0 && straight(d))) wrongAnswer();
    return;
  }
  // Sit Down: one finger straight down; Jump: straight up. The trick starts a moment later.
  bool sit = trick() == 5;
  // For Sit Down (12, -60) is right and (25, -60) is wrong for its slant. A touch that ends at the
  // height where it began is wrong for both tricks, since d.y must differ from 0.
  if (touches.count() == 1 && (sit ? d.y < 0 : d.y > 0) && straight(d)) {
    Sound::play(sit ? "View 8  emotion jump.mp3" : "View 7  emotion eye close.mp3");
    scheduleOnce(sit ? &TricksPlayarea::SitPandaAnimation : &TricksPlayarea::JumpPandaAnim, 0.1f);
    // Sitting needs the longer wait: the idle that stands the panda up again is only restarted 2 s
    // into the animation and then has its own 2 s interval.
    readyAfter(sit ? 5 : 2);
    judgedRight();
  } else {
    wrongAnswer();
  }
}

// judgedWrong() blocks further judging and nothing in it lifts the block, so the readyAfter() call
// is what lets the child try again.
void TricksPlayarea::wrongAnswer() {
  judgedWrong();
  hintAgainAfter(1);
  readyAfter(2);
}

void TricksPlayarea::PandaNoSignAnim() {
  if (trick() == 8) {
    scheduleOnce(&TricksPlayarea::DenyPandaAnimTrick8, 0.001f);
  } else {
    scheduleOnce(&TricksPlayarea::DenyPandaAnimation, 0.001f);
  }
  // Stops only actions run on the layer itself. The refusal just scheduled is a timer, and the
  // panda's parts own their actions, so neither is affected.
  stopAllActions();
}

void TricksPlayarea::didSwipeUp(Ref*) {}

void TricksPlayarea::Trick8Sound() { Sound::play("View 6  emotion.mp3"); }

// Takes no arguments, so that scheduleOnce and CallFunc can use it to restart the idle later.
void TricksPlayarea::playIdealTrick() { schedule(&TricksPlayarea::IdealAnimation, 2); }

void TricksPlayarea::displaySittingLegs() { showStandingLegs(false); }

// ---- Pieces of the animations ----

void TricksPlayarea::showStandingLegs(bool standing) {
  leftStandingLeg->setVisible(standing);
  rightStandingLeg->setVisible(standing);
  for (Sprite* s : {leftSittingLeg, rightSittingLeg, leftSittingUpperLeg, rightSittingUpperLeg}) {
    s->setVisible(!standing);
  }
}

// Open: the eye-backs, pupils and eyelid overlays show over the hidden shut-eye pictures;
// shut: the reverse.
void TricksPlayarea::showEyes(bool open) {
  // The eye1 pictures are not switched here: buildPanda() hides them and idealAnimTrick8() hides
  // them again.
  leftEyeShut->setVisible(!open);
  rightEyeShut->setVisible(!open);
  for (Sprite* s :
       {leftEyeball, rightEyeball, leftEyeBack, rightEyeBack, leftEyelid, rightEyelid}) {
    s->setVisible(open);
  }
}

// The eyelid overlays come onto the eyes and close and open once.
void TricksPlayarea::blink() {
  for (auto [lid, eye] : {std::pair{leftEyelid, kLeftEye}, std::pair{rightEyelid, kRightEye}}) {
    // The first blink brings the lids in from their parking place. Afterwards they stay on the
    // eyes, made transparent by the closing fade, which is why each blink has to begin with a fade
    // in.
    lid->setPosition(at(eye));
    lid->runAction(Sequence::create(
        {FadeIn::create(0.01f), M::eyelid({1, 2, 3, 2, 1}, 0.07f), FadeOut::create(0.001f)}));
  }
}

void TricksPlayarea::breathe() {
  Vec2 scale = Picture::designScale();
  // Up and down take 1 s each, which fills the idle's 2 s interval. The two moves cancel out and
  // the scale ends at its resting value, so repeated breaths do not add up.
  bodyFrame->runAction(Sequence::create(
      {Spawn::create({MoveBy::create(1, Vec2(0, 5 * scale.y)), ScaleTo::create(1, 1.3f, 1.31f)}),
       Spawn::create({MoveBy::create(1, Vec2(0, -5 * scale.y)), ScaleTo::create(1, 1.3f)})}));
}

void TricksPlayarea::wagHead(float degrees) {
  // Lasts 0.3 + 3 x 0.5 = 1.8 s and ends upright, so it is over before the next idle round at 2 s.
  headFrame->runAction(
      Sequence::create({DelayTime::create(0.3f), RotateTo::create(0.5f, -degrees),
                        RotateTo::create(0.5f, degrees), RotateTo::create(0.5f, 0)}));
}

void TricksPlayarea::flickEars() {
  Vec2 scale = Picture::designScale();
  leftEar->runAction(M::andBack(MoveBy::create(0.15f, Vec2(5 * scale.x, -5 * scale.y))));
  rightEar->runAction(M::andBack(MoveBy::create(0.15f, Vec2(-5 * scale.x, -5 * scale.y))));
}

void TricksPlayarea::holdMouth(int picture) { lipsSprite->runAction(M::lips({picture}, 10)); }

void TricksPlayarea::handsToIdle() {
  leftHand->setPosition(at(kLeftHandIdle));
  rightHand->setPosition(at(kRightHandIdle));
  // buildPanda() starts the hands at 3. At 1 they are behind the sitting upper legs (2) and legs
  // (3), yet still in front of the torso.
  leftHand->setLocalZOrder(kIdleHandZ);
  rightHand->setLocalZOrder(kIdleHandZ);
}

void TricksPlayarea::shakeHead() {
  headFrame->runAction(
      Repeat::create(Sequence::create({RotateTo::create(0.2f, -5), RotateTo::create(0.2f, 5),
                                       RotateTo::create(0.2f, 0)}),
                     2));
  bodyFrame->runAction(M::andBack(MoveBy::create(0.1f, Vec2(0, 25 * Picture::designScale().y))));
  headFrame->setAnchorPoint(Vec2(0.5f, 0.5f));
  // The eyes stay shut until the next idle round opens them.
  showEyes(false);
  holdMouth(2);
}

// ---- Animations ----

void TricksPlayarea::IdealAnimation() {
  // Each round first undoes what a trick or refusal left behind: sitting legs, shut eyes,
  // displaced hands. The sitting panda gets up here and nowhere else.
  showStandingLegs(true);
  showEyes(true);
  blink();
  wagHead(2);
  flickEars();
  holdMouth(4);
  handsToIdle();
  leftHand->runAction(Sequence::create({RotateTo::create(1, -30), RotateTo::create(1, 0)}));
  rightHand->runAction(Sequence::create({RotateTo::create(1, 30), RotateTo::create(1, 0)}));
  breathe();
}

// Leaves hands and legs alone, unlike IdealAnimation, so the raised arms of the dance survive
// between rounds.
void TricksPlayarea::idealAnimTrick8() {
  leftEyeClosed->setVisible(false);
  rightEyeClosed->setVisible(false);
  showEyes(true);
  blink();
  wagHead(2);
  flickEars();
  holdMouth(4);
  breathe();
}

void TricksPlayarea::SitPandaAnimation() {
  // Must come first: an idle round during the trick would bring the standing legs back.
  unschedule(&TricksPlayarea::IdealAnimation);
  showEyes(true);
  blink();
  lipsSprite->setTexture("lips_4.png");
  Vec2 scale = Picture::designScale();
  bodyFrame->runAction(M::andBack(MoveBy::create(0.2f, Vec2(0, 85 * scale.y))));
  headFrame->runAction(
      Repeat::create(Sequence::create({DelayTime::create(0.3f),
                                       M::andBack(MoveBy::create(0.3f, Vec2(-10 * scale.x, 0)))}),
                     5));
  // Mirrored angles swing the arms apart: the left to -40, the right to 40, five times at 1 s
  // each.
  for (auto [hand, angle] : {std::pair{leftHand, -40.0f}, std::pair{rightHand, 40.0f}}) {
    hand->runAction(Repeat::create(
        Sequence::create({RotateTo::create(0.5f, angle), RotateTo::create(0.5f, 0)}), 5));
  }
  scheduleOnce(&TricksPlayarea::displaySittingLegs, 0.001f);
  leftSittingLeg->runAction(Repeat::create(M::legStep(7, 0.5f), 5));
  rightSittingLeg->runAction(Repeat::create(M::legStep(-7, 0.5f), 5));
  // The idle is restarted after 2 s and stands the panda up when its first round comes, so the
  // pose holds for about 4 s.
  scheduleOnce(&TricksPlayarea::playIdealTrick, 2);
}

void TricksPlayarea::JumpPandaAnim() {
  unschedule(&TricksPlayarea::IdealAnimation);
  showEyes(false);
  // Follows the sound that onTouchesEnded() played 0.1 s earlier, when the stroke was judged.
  Sound::play("View 7  emotion eye open.mp3");
  headFrame->runAction(Sequence::create(
      {RotateTo::create(0.5f, -10), RotateTo::create(0.5f, 10),
       Spawn::create({RotateTo::create(0.3f, 0), MoveBy::create(0.3f, Vec2(0, -5))}),
       MoveBy::create(0.3f, Vec2(0, 5))}));
  Vec2 scale = Picture::designScale();
  // The idle is restarted as the jump begins, after the unschedule above. Its first round comes 2
  // s later, well past the 0.8 s of rise and fall, whose equal distances return the body to its
  // place.
  bodyFrame->runAction(
      Sequence::create({CallFunc::create(this, &TricksPlayarea::playIdealTrick),
                        EaseBackOut::create(MoveBy::create(0.5f, Vec2(0, 145 * scale.y))),
                        MoveBy::create(0.3f, Vec2(0, -145 * scale.y))}));
  headFrame->setAnchorPoint(Vec2(0.5f, 0.5f));
  leftHand->runAction(RotateTo::create(0.1f, 0));
  rightHand->runAction(RotateTo::create(0.1f, 0));
  // ScaleTo sets absolute values, so the window's factors must be included: the torso squashes to
  // 80% of its height and then returns to its normal size.
  torsoSprite->runAction(Sequence::create(
      {ScaleTo::create(0.5f, scale.x, 0.8f * scale.y), ScaleTo::create(0.5f, scale.x, scale.y)}));
  for (auto [leg, angle] :
       {std::pair{leftStandingLeg, -25.0f}, std::pair{rightStandingLeg, 25.0f}}) {
    leg->runAction(Sequence::create({RotateTo::create(0.5f, angle), RotateTo::create(0.5f, 0)}));
  }
}

void TricksPlayarea::DancePanda() {
  unschedule(&TricksPlayarea::idealAnimTrick8);
  showEyes(true);
  blink();
  headFrame->runAction(
      Repeat::create(Sequence::create({DelayTime::create(0.3f), RotateTo::create(0.5f, -4),
                                       RotateTo::create(0.5f, 4), RotateTo::create(0.5f, 0)}),
                     2));
  lipsSprite->runAction(M::lips({4, 1, 4, 1, 4, 1, 4, 1}, 0.2f));
  // The sign mirrors one sequence for both arms: the left swings between -100 and -130, the right
  // between 100 and 130. Both end at the angle buildTrick() gave them.
  for (auto [hand, sign] : {std::pair{leftHand, -1.0f}, std::pair{rightHand, 1.0f}}) {
    hand->runAction(
        Sequence::create({RotateTo::create(0.5f, 100 * sign), RotateTo::create(0.5f, 130 * sign),
                          RotateTo::create(0.5f, 100 * sign), RotateTo::create(0.5f, 130 * sign),
                          RotateTo::create(0.5f, 100 * sign)}));
  }
  scheduleOnce(&TricksPlayarea::Trick8Sound, 0.8f);
  // The same mirroring for the legs, 20 degrees outwards twice; the last step brings them back to
  // 0, which idealAnimTrick8() would not do.
  for (auto [leg, sign] : {std::pair{leftStandingLeg, -1.0f}, std::pair{rightStandingLeg, 1.0f}}) {
    leg->runAction(Sequence::create({RotateTo::create(0.5f, 0), RotateTo::create(0.5f, 20 * sign),
                                     RotateTo::create(0.5f, 0), RotateTo::create(0.5f, 20 * sign),
                                     RotateTo::create(0.5f, 0)}));
  }
  schedule(&TricksPlayarea::idealAnimTrick8, 2);
}

void TricksPlayarea::DenyPandaAnimation() {
  unschedule(&TricksPlayarea::IdealAnimation);
  shakeHead();
  handsToIdle();
  for (auto [hand, angle] : {std::pair{leftHand, -5.0f}, std::pair{rightHand, 5.0f}}) {
    // Four rounds of 0.3 + 0.4 + 0.4 s take 4.4 s. The idle is restarted after 3 s and first runs
    // 2 s later, at about 5 s, so it does not cut into them.
    hand->runAction(
        Repeat::create(Sequence::create({DelayTime::create(0.3f), RotateTo::create(0.4f, angle),
                                         RotateTo::create(0.4f, 0)}),
                       4));
  }
  breathe();
  scheduleOnce(&TricksPlayarea::playIdealTrick, 3);
}

void TricksPlayarea::DenyPandaAnimTrick8() {
  unschedule(&TricksPlayarea::idealAnimTrick8);
  shakeHead();
  breathe();
  // Restarted directly, without the 3 s pause of the other refusal, so the eyes open again after
  // about 2 s, around the time the next stroke is judged.
  schedule(&TricksPlayarea::idealAnimTrick8, 2);
}
