// The standing panda's play area: "Sit Down", "Jump" and "Dance" judged from the fingers, the
// ready delay, the hand hint's interval, the reminder, the voice lines and what each cancels, and
// the ways out.
#include <gtest/gtest.h>

#include "TricksFixture.h"
#include "bridge/demoClass.h"
#include "engine/backend/director.h"
#include "engine/backend/touch.h"
#include "tricks/SwipeGestureRecognizer.h"
#include "tricks/TricksPlayarea.h"

using namespace pe;

namespace {

constexpr const char* kReminder = "let's play some tricks with panda.mp3";

class PlayareaTest : public TricksTest {
 protected:
  TricksPlayarea* open(int trick) {
    return openPlayarea<TricksPlayarea>(SceneId::TricksPlayarea, trick);
  }
  TricksPlayarea* area() { return runningLayer<TricksPlayarea>(); }

  // Frames in which a hint set off (the hand stands at its start, still transparent).
  int hintsDuring(double seconds, Vec2 start) {
    int n = 0;
    for (int f = 0; f < int(seconds * 60 + 0.5); ++f) {
      frames(1);
      Sprite* hand = TricksProbe(area()).oneFingerHand;
      n += hand->getPosition() == start && hand->getOpacity() == 0 &&
           hand->getNumberOfRunningActions() > 0;
    }
    return n;
  }
  bool sitting() {
    return TricksProbe(area()).leftSittingLeg->isVisible() &&
           !TricksProbe(area()).leftStandingLeg->isVisible();
  }
};

TEST_F(PlayareaTest, OpensWithTheGreetingAndTheStandingPanda) {
  levelNo = 5;
  runScene(SceneId::TricksPlayarea);
  TricksPlayarea* a = area();
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(platformCount("sendScreen"), 1);
  EXPECT_EQ(platformCount("hideMore"), 1);
  EXPECT_EQ(platformCount("multitouchon"), 0);
  EXPECT_EQ(effects(), std::vector<std::string>{kReminder});
  EXPECT_EQ(TricksProbe(a).trickLabel->getString(), "Sit Down");
  EXPECT_TRUE(a->isKeypadEnabled());
  EXPECT_TRUE(a->pandaReady());
  EXPECT_FLOAT_EQ(TricksProbe(a).bodyFrame->getScaleX(), 1.3f);
  EXPECT_EQ(TricksProbe(a).bodyFrame->getPosition(), Vec2(2, 47));
  EXPECT_TRUE(TricksProbe(a).leftStandingLeg->isVisible());
  for (Sprite* s : {TricksProbe(a).leftSittingLeg, TricksProbe(a).rightSittingLeg,
                    TricksProbe(a).leftSittingUpperLeg, TricksProbe(a).rightSittingUpperLeg,
                    TricksProbe(a).leftEyeShut, TricksProbe(a).leftEyeClosed}) {
    EXPECT_FALSE(s->isVisible());
  }
  EXPECT_TRUE(TricksProbe(a).rightEyelid->isFlipX());
  EXPECT_EQ(TricksProbe(a).oneFingerHand->getOpacity(), 0);
  EXPECT_EQ(TricksProbe(a).swipeUp, nullptr);
}

TEST_F(PlayareaTest, DanceStartsWithTheHandsUpMultiTouchOnAndARecognizerForUpSwipes) {
  levelNo = 8;
  runScene(SceneId::TricksPlayarea);
  TricksPlayarea* a = area();
  EXPECT_EQ(TricksProbe(a).trickLabel->getString(), "Dance");
  EXPECT_EQ(platformCount("multitouchon"), 1);
  EXPECT_TRUE(pe::backend::touchDispatcher().isMultiTouch());
  EXPECT_FLOAT_EQ(TricksProbe(a).rightHand->getRotation(), 100);
  EXPECT_FLOAT_EQ(TricksProbe(a).leftHand->getRotation(), -100);
  EXPECT_EQ(TricksProbe(a).leftHand->getLocalZOrder(), 50);
  ASSERT_NE(TricksProbe(a).swipeUp, nullptr);
  EXPECT_EQ(TricksProbe(a).swipeUp->getDirection(), SwipeGestureRecognizer::SwipeUp);
  EXPECT_TRUE(TricksProbe(a).swipeUp->getCancelsTouchesInView());
}

struct Gesture {
  const char* name;
  Vec2 delta;
  bool right;
};

TEST_F(PlayareaTest, SitDownIsAStraightSwipeDownOfAnyLength) {
  const Gesture cases[] = {
      {"down 100", {0, -100}, true},
      {"down 5", {0, -5}, true},
      {"down, 19 sideways", {19, -120}, true},
      {"down, 20 sideways", {20, -120}, false},
      {"down, 20 the other way", {-20, -120}, false},
      {"a tap", {0, 0}, false},
      {"up", {0, 100}, false},
      {"slanted", {60, -60}, false},
  };
  for (const Gesture& g : cases) {
    SCOPED_TRACE(g.name);
    open(5);
    random().push(2);  // "lovely.mp3" or "see the indication properly.mp3"
    swipe({539, 322}, g.delta);
    EXPECT_EQ(played("View 8  emotion jump.mp3"), g.right);
    EXPECT_FALSE(area()->pandaReady());
    wait(0.3);
    EXPECT_EQ(sitting(), g.right);
    EXPECT_EQ(played("see the indication properly.mp3"), !g.right);
    wait(0.8);
    EXPECT_EQ(played("lovely.mp3"), g.right);
    EXPECT_EQ(praises() + corrections(), 1);
  }
}

TEST_F(PlayareaTest, TwoFingersAreNoSitDown) {
  open(5);
  demoClass::setMultiTouchOn(true);  // the room never asks; a platform might still deliver them
  swipe2({539, 322}, {0, -100});
  EXPECT_FALSE(played("View 8  emotion jump.mp3"));
  wait(0.4);
  EXPECT_EQ(corrections(), 1);
}

TEST_F(PlayareaTest, JumpIsAStraightSwipeUp) {
  open(7);
  Vec2 rest = TricksProbe(area()).bodyFrame->getPosition();
  swipe({539, 205}, {0, 117});
  EXPECT_TRUE(played("View 7  emotion eye close.mp3"));
  EXPECT_FALSE(played("View 7  emotion eye open.mp3"));
  wait(0.15);
  EXPECT_TRUE(played("View 7  emotion eye open.mp3"));
  EXPECT_TRUE(TricksProbe(area()).leftEyeShut->isVisible());  // eyes shut for the leap
  wait(0.3);
  EXPECT_GT(TricksProbe(area()).bodyFrame->getPositionY(), rest.y + 100);
  wait(0.6);
  EXPECT_NEAR(TricksProbe(area()).bodyFrame->getPositionY(), rest.y,
              6);  // down again (the breath aside)
  open(7);
  swipe({539, 322}, {0, -117});
  EXPECT_FALSE(played("View 7  emotion eye close.mp3"));
  wait(0.4);
  EXPECT_EQ(corrections(), 1);
}

TEST_F(PlayareaTest, AGestureWithinTheReadyDelayIsIgnored) {
  // Wrong, then ready again after 2 s; right (sit), after 5 s.
  open(5);
  swipe({539, 322}, {0, 100});  // wrong
  wait(1.5);
  clearRecords();
  swipe({539, 322}, {0, -100});  // right, but too soon
  wait(1.2);
  EXPECT_FALSE(played("View 8  emotion jump.mp3"));
  EXPECT_EQ(praises() + corrections(), 0);
  EXPECT_TRUE(area()->pandaReady());
  swipe({539, 322}, {0, -100});
  EXPECT_TRUE(played("View 8  emotion jump.mp3"));
  wait(4.8);
  clearRecords();
  swipe({539, 322}, {0, 100});  // within the 5 s after a sit
  wait(0.5);
  EXPECT_EQ(corrections(), 0);
  wait(0.2);
  EXPECT_TRUE(area()->pandaReady());
}

TEST_F(PlayareaTest, DanceNeedsTwoFingersMovingUp) {
  // Two fingers up, slowly (so that no swipe is recognised): the dance, its "yay" after 0.8 s.
  open(8);
  swipe2({539, 205}, {0, 117}, 30);
  EXPECT_EQ(praises() + corrections(), 0);
  EXPECT_FALSE(area()->pandaReady());
  wait(0.9);
  EXPECT_TRUE(played("View 6  emotion.mp3"));
  EXPECT_EQ(praises(), 1);
  // The first move up by any amount is enough.
  open(8);
  runtime().touches(Phase::Began, {{0, {539, 205}}, {1, {599, 205}}});
  frames(1);
  runtime().touches(Phase::Moved, {{0, {539, 206}}, {1, {599, 206}}});
  frames(1);
  EXPECT_FALSE(area()->pandaReady());
  // Two fingers lifted without moving up are wrong; one finger moving up slowly too.
  open(8);
  stroke({{0, {539, 205}}, {1, {599, 205}}}, {0, 0}, 2);
  wait(0.4);
  EXPECT_EQ(corrections(), 1);
  open(8);
  swipe({539, 205}, {0, 117}, 30);
  wait(0.4);
  EXPECT_EQ(corrections(), 1);
  EXPECT_FALSE(played("View 6  emotion.mp3"));
}

TEST_F(PlayareaTest, DanceQuickOneFingerSwipeUpIsTakenAway) {
  open(8);
  swipe({539, 205}, {0, 117}, 6);  // 117 up in a tenth of a second: the recognizer's
  wait(2.5);
  EXPECT_EQ(praises() + corrections(), 0);
  EXPECT_FALSE(played("View 6  emotion.mp3"));
  EXPECT_TRUE(area()->pandaReady());
}

TEST_F(PlayareaTest, DanceFingersLandingOneAfterTheOtherCountFromWhereEachLanded) {
  open(8);
  runtime().touches(Phase::Began, {{0, {539, 205}}});
  frames(1);
  runtime().touches(Phase::Began, {{1, {599, 205}}});  // 60 to the right, a frame later
  frames(1);
  for (int k = 1; k <= 30; ++k) {
    runtime().touches(Phase::Moved, {{0, {539, 205.0f + 4 * k}}, {1, {599, 205.0f + 4 * k}}});
    frames(1);
  }
  EXPECT_FALSE(area()->pandaReady());
  wait(0.9);
  EXPECT_TRUE(played("View 6  emotion.mp3"));
}

// Whatever the answer, the panda stands and idles again once its reaction is over: a sit is
// followed by the idle 2 s later, a refusal 3 s later, and the idle's first run stands it up.
TEST_F(PlayareaTest, AfterEveryAnswerThePandaIsBackInItsIdleRoutine) {
  struct Case {
    const char* name;
    int trick;
    bool right;
    double idleBy;  // after the answer: the idle asked for again, and run once
  };
  const Case cases[] = {
      {"sit", 5, true, 0.1 + 2 + 2}, {"sit, wrong", 5, false, 3 + 2},
      {"jump", 7, true, 0.1 + 2},    {"jump, wrong", 7, false, 3 + 2},
      {"dance", 8, true, 2},         {"dance, wrong", 8, false, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TricksPlayarea* a = open(c.trick);
    wait(0.5);
    const bool up = c.trick != 5;
    if (c.trick == 8) {
      runtime().touches(Phase::Began, {{0, {539, 205}}, {1, {599, 205}}});
      frames(1);
      if (c.right) {
        runtime().touches(Phase::Moved, {{0, {539, 206}}, {1, {599, 206}}});
        frames(1);
      }
      const float y = c.right ? 206 : 205;  // lifted where they landed: wrong
      runtime().touches(Phase::Ended, {{0, {539, y}}, {1, {599, y}}});
      frames(1);
    } else {
      swipe({539, 260}, {0, (up == c.right) ? 100.0f : -100.0f});
    }
    ASSERT_FALSE(a->pandaReady());
    wait(c.idleBy + 0.1);
    EXPECT_TRUE(TricksProbe(a).leftStandingLeg->isVisible());
    EXPECT_FALSE(TricksProbe(a).leftSittingLeg->isVisible());
    EXPECT_TRUE(c.trick == 8 ? a->isScheduled(&TricksPlayarea::idealAnimTrick8)
                             : a->isScheduled(&TricksPlayarea::IdealAnimation));
  }
}

TEST_F(PlayareaTest, HandHintComesEverySecondAfterAWrongAnswerAndEndsAfterARightOne) {
  open(5);
  const Vec2 start(539, 322);
  EXPECT_EQ(hintsDuring(9.1, start), 3);  // at 3, 6 and 9 s
  swipe(start, {0, 100});                 // wrong: from now on every second
  EXPECT_EQ(hintsDuring(4.05, start), 4);
  EXPECT_GT(TricksProbe(area()).oneFingerHand->getOpacity(), 0);  // a hint on its way
  swipe(start, {0, -100});  // right: it goes, and no more come
  EXPECT_EQ(TricksProbe(area()).oneFingerHand->getOpacity(), 0);
  EXPECT_EQ(hintsDuring(8, start), 0);
  swipe(start, {0, 100});  // wrong again: one hint a second later, and no repetition
  EXPECT_EQ(hintsDuring(6, start), 1);
}

TEST_F(PlayareaTest, ReminderStopsAfterTheFirstJudgedGesture) {
  open(5);
  wait(10.05);
  EXPECT_EQ(playCount(kReminder), 1);
  swipe({539, 322}, {0, 100});
  wait(25);
  EXPECT_EQ(playCount(kReminder), 1);
  // A right answer half a second before the reminder: the reminder ends at once, the praise
  // still comes, and nothing repeats.
  open(7);
  wait(9.3);
  swipe({539, 205}, {0, 117});
  wait(1.3);
  EXPECT_EQ(playCount(kReminder), 0);
  EXPECT_EQ(praises(), 1);
  wait(30);
  EXPECT_EQ(playCount(kReminder), 0);
}

TEST_F(PlayareaTest, VoiceLinesCancelEachOther) {
  struct Case {
    void (TricksFrame::*line)();
    int draw;  // -1: the line draws nothing
    const char* said;
    bool praiseLeft, correctionLeft, reminderLeft;
  };
  const Case cases[] = {
      {&TricksFrame::IdealTrickSound, -1, kReminder, false, false, true},
      {&TricksFrame::AppreciationSound, 8, "you genious.mp3", true, false, false},
      {&TricksFrame::AppreciationSound, 9, "hey very good keep doing it.mp3", true, false, false},
      {&TricksFrame::WrongIndicationSound, 5, "you going in a  wrong direction.mp3", false, true,
       false},
      {&TricksFrame::WrongIndicationSound, 6, "a aw it's not that way.mp3", false, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.said);
    TricksPlayarea* a = open(5);
    a->scheduleOnce(&TricksFrame::AppreciationSound, 100);
    a->scheduleOnce(&TricksFrame::WrongIndicationSound, 100);
    if (c.draw >= 0) random().push(uint32_t(c.draw));
    size_t queued = random().queued();
    (a->*c.line)();
    EXPECT_EQ(random().queued(), 0u);
    EXPECT_EQ(queued, c.draw >= 0 ? 1u : 0u);
    EXPECT_EQ(effects(), std::vector<std::string>{c.said});
    // A line leaves itself pending (the reminder repeats); it cancels the others.
    EXPECT_EQ(a->isScheduled(&TricksFrame::AppreciationSound), c.praiseLeft);
    EXPECT_EQ(a->isScheduled(&TricksFrame::WrongIndicationSound), c.correctionLeft);
    EXPECT_EQ(a->isScheduled(&TricksFrame::IdealTrickSound), c.reminderLeft);
  }
}

TEST_F(PlayareaTest, BackButtonAndBackKeyLeadToTheTricksMenuAndSwitchMultiTouchOff) {
  RefPtr<TricksPlayarea> a(open(8));  // kept to look at after it has left
  tap(948, 714);
  frames(1);  // the menu comes with the next frame
  EXPECT_EQ(effects(), std::vector<std::string>{"other button.mp3"});
  EXPECT_FALSE(a->isTouchEnabled());
  EXPECT_FALSE(a->isKeypadEnabled());
  ASSERT_EQ(scenesShown().size(), 1u);
  EXPECT_EQ(scenesShown()[0].name, "Tricks");
  EXPECT_EQ(scenesShown()[0].transition, "none");
  EXPECT_EQ(platformCount("multitouchoff"), 1);
  EXPECT_FALSE(pe::backend::touchDispatcher().isMultiTouch());

  a = open(7);
  clearRecords();
  back();
  frames(2);
  EXPECT_FALSE(a->isKeypadEnabled());
  ASSERT_EQ(scenesShown().size(), 1u);
  EXPECT_EQ(scenesShown()[0].name, "Tricks");
  EXPECT_EQ(scenesShown()[0].transition, "none");
}

}  // namespace
