// The seated panda's play area: the panda dropping in, "Close Eyes", "Affection", "Tongue",
// "Rotate" and "Play Dead" judged from the fingers, the panda's expressions as answers, the ready
// delay of each trick, the hint after a wrong answer, the recognizers it adds, and the way out.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "TricksFixture.h"
#include "engine/backend/touch.h"
#include "panda/Panda.h"
#include "tricks/SwipeGestureRecognizer.h"
#include "tricks/TapGestureRecognizer.h"
#include "tricks/TricksPlayarea1.h"

using namespace pe;

namespace {

class Playarea1Test : public TricksTest {
 protected:
  TricksPlayarea1* open(int trick) {
    return openPlayarea<TricksPlayarea1>(SceneId::TricksPlayarea1, trick);
  }
  TricksPlayarea1* area() { return runningLayer<TricksPlayarea1>(); }
  bool hasHearts() {
    for (Node* child : area()->getChildren()) {
      auto* p = dynamic_cast<ParticleSystem*>(child);
      if (p && p->getPosition() == Vec2(518, 450) && p->getLocalZOrder() == 1) return true;
    }
    return false;
  }
  // Gestures of each trick.
  void swipeLeft() { swipe({555, 250}, {-130, 0}); }
  void swipeRight() { swipe({475, 300}, {130, 0}); }
  void stillTap() { swipe({550, 321}, {0, 0}, 2); }
  void twoFingersDown() { swipe2({539, 322}, {0, -117}, 6); }
};

TEST_F(Playarea1Test, ThePandaDropsInAfterTwoSeconds) {
  levelNo = 2;
  runScene(SceneId::TricksPlayarea1);
  TricksPlayarea1* a = area();
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(platformCount("sendScreen"), 1);
  EXPECT_EQ(platformCount("hideMore"), 1);
  EXPECT_TRUE(pe::backend::touchDispatcher().isMultiTouch());
  EXPECT_EQ(effects(), std::vector<std::string>{"let's play some tricks with panda.mp3"});
  EXPECT_EQ(TricksProbe(a).trickLabel->getString(), "Affection");
  EXPECT_EQ(TricksProbe(a).titleBoard->getPosition(), Vec2(502, 762));
  EXPECT_EQ(TricksProbe(a).tapMarker->getPosition(), Vec2(530, 390));
  Panda* panda = TricksProbe(a).panda;
  EXPECT_TRUE(panda->isVisible());
  EXPECT_FLOAT_EQ(panda->getScaleX(), 1.35f);
  EXPECT_EQ(panda->getPosition(), Vec2(498, 1200));
  EXPECT_EQ(panda->lipsSprite->getImageName(), "lips_1.png");
  wait(1.9);
  EXPECT_EQ(panda->getPosition(), Vec2(498, 1200));
  wait(1);
  EXPECT_EQ(panda->getPosition(), Vec2(536, 150));
  EXPECT_EQ(TricksProbe(a).doubleTap, nullptr);
  EXPECT_EQ(TricksProbe(a).swipeDown, nullptr);

  a = open(3);
  EXPECT_EQ(TricksProbe(a).panda->lipsSprite->getImageName(), "lips_6.png");
  a = open(4);
  ASSERT_NE(TricksProbe(a).doubleTap, nullptr);
  EXPECT_EQ(TricksProbe(a).doubleTap->getNumberOfTapsRequired(), 2u);
  EXPECT_TRUE(TricksProbe(a).doubleTap->getCancelsTouchesInView());
  a = open(6);
  ASSERT_NE(TricksProbe(a).swipeDown, nullptr);
  EXPECT_EQ(TricksProbe(a).swipeDown->getDirection(), SwipeGestureRecognizer::SwipeDown);
  EXPECT_TRUE(TricksProbe(a).swipeDown->getCancelsTouchesInView());
}

TEST_F(Playarea1Test, OneFingerTricksAreJudgedWhenTheFingerLifts) {
  struct Case {
    const char* name;
    int trick;
    Vec2 from, delta;
    const char* voice;  // null: wrong
  };
  const Case cases[] = {
      {"close eyes: left", 1, {555, 250}, {-130, 0}, "View 1  emotion.mp3"},
      {"close eyes: left, 19 up", 1, {555, 250}, {-130, 19}, "View 1  emotion.mp3"},
      {"close eyes: left, 20 up", 1, {555, 250}, {-130, 20}, nullptr},
      {"close eyes: right", 1, {555, 250}, {130, 0}, nullptr},
      {"close eyes: a tap", 1, {555, 250}, {0, 0}, nullptr},
      {"affection: still", 2, {550, 321}, {0, 0}, "View 2  emotion.mp3"},
      {"affection: 10 off", 2, {550, 321}, {10, -10}, "View 2  emotion.mp3"},
      {"affection: 11 off", 2, {550, 321}, {11, 0}, nullptr},
      {"affection: 11 down", 2, {550, 321}, {0, -11}, nullptr},
      {"tongue: right", 3, {475, 300}, {130, 0}, "View 3  emotion.mp3"},
      {"tongue: right, 20 down", 3, {475, 300}, {130, -20}, nullptr},
      {"tongue: left", 3, {475, 300}, {-130, 0}, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    open(c.trick);
    // Affection's expression when it is right; the correction when wrong (the praise comes
    // after the look at 0.35 s).
    if (!c.voice || c.trick == 2) random().push(1);
    swipe(c.from, c.delta, c.delta == Vec2() ? 2 : 6);
    EXPECT_FALSE(area()->pandaReady());
    wait(0.35);
    if (c.voice) {
      EXPECT_TRUE(played(c.voice));
      EXPECT_EQ(corrections(), 0);
    } else {
      EXPECT_EQ(effects(), std::vector<std::string>{"aw what are you doing.mp3"});
    }
    EXPECT_EQ(hasHearts(), c.trick == 2 && c.voice != nullptr);
    EXPECT_EQ(random().queued(), 0u);
  }
}

TEST_F(Playarea1Test, CloseEyesShutsTheLidsAndStopsTheScenesIdleDrive) {
  TricksPlayarea1* a = open(1);
  wait(3);
  EXPECT_TRUE(a->isScheduled(&TricksPlayarea1::playExpretion));
  swipeLeft();
  EXPECT_FALSE(TricksProbe(a).panda->leftEyelid->isVisible());
  EXPECT_FALSE(TricksProbe(a).panda->rightEyelid->isVisible());
  EXPECT_FALSE(a->isScheduled(&TricksPlayarea1::playExpretion));
  a = open(3);
  swipeRight();
  EXPECT_TRUE(logged("Level3"));
  EXPECT_FALSE(a->isScheduled(&TricksPlayarea1::playExpretion));
}

TEST_F(Playarea1Test, RotateIsOneFingerLanding) {
  // One finger: right at once, the panda rolls over.
  open(4);
  random().push(0);
  runtime().down(530, 321);
  frames(1);
  EXPECT_TRUE(played("View 5  emotion.mp3"));
  EXPECT_FALSE(area()->pandaReady());
  runtime().up(530, 321);
  frames(1);
  // Two fingers landing in one event: wrong.
  open(4);
  runtime().touches(Phase::Began, {{0, {530, 321}}, {1, {590, 321}}});
  frames(1);
  EXPECT_FALSE(played("View 5  emotion.mp3"));
  wait(0.35);
  EXPECT_EQ(corrections(), 1);
  runtime().touches(Phase::Ended, {{0, {530, 321}}, {1, {590, 321}}});
  frames(1);
  // Two fingers one after the other: right on the first, the second is not judged.
  open(4);
  runtime().down(530, 321, 0);
  frames(1);
  runtime().down(590, 321, 1);
  frames(1);
  wait(0.35);
  EXPECT_EQ(playCount("View 5  emotion.mp3"), 1);
  EXPECT_EQ(corrections(), 0);
}

TEST_F(Playarea1Test, PlayDeadIsTwoFingersSlidingDown) {
  // Any amount down, any drift sideways; up, or only sideways, is wrong.
  struct Case {
    Vec2 delta;
    bool right;
  };
  const Case cases[] = {
      {{0, -117}, true}, {{0, -1}, true}, {{200, -1}, true}, {{0, 50}, false}, {{50, 0}, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.delta.x * 1000 + c.delta.y);
    open(6);
    swipe2({439, 322}, c.delta, 6);
    EXPECT_EQ(played("View 7  emotion.mp3"), c.right);
    wait(0.35);
    EXPECT_EQ(corrections(), c.right ? 0 : 1);
  }
  // One finger resting and moving: wrong at its first move, before it lifts.
  open(6);
  runtime().down(539, 322);
  frames(1);
  runtime().move(539, 300);
  frames(1);
  EXPECT_FALSE(area()->pandaReady());
  wait(0.35);
  EXPECT_EQ(corrections(), 1);
  runtime().up(539, 300);
  frames(1);
}

// The idle routine talks and blinks every second; the trick's tongue and shut lids stay until the
// reset 2 s later, which brings back the normal smile, and the idle talking after that.
TEST_F(Playarea1Test, PlayDeadShowsTheTongueAndShutLidsUntilTheReset) {
  TricksPlayarea1* a = open(6);
  Panda* panda = TricksProbe(a).panda;
  wait(3.3);  // the panda has landed and idles, its mouth and lids mid-animation
  ASSERT_GT(panda->lipsSprite->getNumberOfRunningActions(), 0u);
  twoFingersDown();
  ASSERT_TRUE(played("View 7  emotion.mp3"));
  for (double t = 0.3; t < 1.85; t += 0.1) {
    wait(0.1);
    SCOPED_TRACE(t);
    EXPECT_EQ(panda->lipsSprite->getImageName(), "lips_5.png");
    for (Sprite* lid : {panda->leftEyelid, panda->rightEyelid}) {
      EXPECT_TRUE(lid->isVisible());
      EXPECT_EQ(lid->getImageName(), "eye_ani_3_L.png");
    }
  }
  wait(0.3);  // ready again: back to the normal pose
  ASSERT_TRUE(a->pandaReady());
  EXPECT_EQ(panda->lipsSprite->getImageName(), "lips_4.png");
  EXPECT_FALSE(panda->leftEyelid->isVisible());
}

// The idle routine talks every second; an answer's expression owns the mouth from its start, at
// whatever moment of the idle it comes.
TEST_F(Playarea1Test, AnAnswersMouthIsItsOwnNotTheIdleTalking) {
  struct Case {
    const char* name;
    int trick;
    bool right;
    std::set<std::string> mouth;  // the expression's own pictures
  };
  const Case cases[] = {
      {"close eyes: the blink's tongue tip", 1, true, {"lips_6.png", "lips_1.png"}},
      {"a wrong answer: the hurt look's 'oh'", 1, false, {"lips_1.png", "lips_2.png"}},
      {"rotate: the open smile", 4, true, {"lips_4.png"}},
  };
  for (const Case& c : cases) {
    for (int k = 0; k < 10; ++k) {  // the answer at each tenth of the idle's second
      SCOPED_TRACE(std::string(c.name) + " at " + std::to_string(k));
      Panda* panda = TricksProbe(open(c.trick)).panda;
      wait(3 + 0.1 * k);
      if (c.trick == 4) {
        random().push(1);
        runtime().down(530, 321);
        frames(1);
        runtime().up(530, 321);
        frames(1);
      } else {
        c.right ? swipeLeft() : swipeRight();
      }
      std::set<std::string> shown;
      for (int f = 0; f < 2.8 * 60; ++f) {
        frames(1);
        shown.insert(panda->lipsSprite->getImageName());
      }
      for (const std::string& picture : shown) EXPECT_TRUE(c.mouth.count(picture)) << picture;
    }
  }
}

// On a screen the first finger always moves a little before the second lands.
TEST_F(Playarea1Test, PlayDeadTakesAFirstFingersJitterWhileTheSecondLands) {
  struct Case {
    const char* name;
    Vec2 jitter;  // where the resting finger drifts from where it landed
    bool judged;  // that drift alone is an answer (a wrong one)
  };
  const Case cases[] = {{"still", {0, 0}, false},
                        {"a few units", {2, 3}, false},
                        {"ten each way", {10, -10}, false},
                        {"eleven down", {0, -11}, true},
                        {"eleven sideways", {11, 0}, true}};
  const Vec2 first(439, 322), second(499, 322);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    open(6);
    random().push(1);
    runtime().down(first.x, first.y, 0);
    frames(1);
    runtime().move(first.x + c.jitter.x * 0.5f, first.y + c.jitter.y * 0.5f, 0);
    frames(1);
    runtime().move(first.x + c.jitter.x, first.y + c.jitter.y, 0);
    frames(1);
    EXPECT_EQ(area()->pandaReady(), !c.judged);
    runtime().down(second.x, second.y, 1);
    frames(1);
    // Both slide down, each measured from where it landed.
    runtime().touches(Phase::Moved,
                      {{0, first + c.jitter + Vec2(0, -20)}, {1, second + Vec2(0, -20)}});
    frames(1);
    EXPECT_EQ(played("View 7  emotion.mp3"), !c.judged);
    wait(0.35);
    EXPECT_EQ(corrections(), c.judged ? 1 : 0);
    runtime().touches(Phase::Ended, {{0, first + c.jitter}, {1, second}});
    frames(1);
  }
}

// Ready again after the trick's own delay, with the panda back in its normal pose; its idle
// routine runs again once the answer's expression is over (a refusal is the 3 s hurt look).
TEST_F(Playarea1Test, EachTrickWaitsItsOwnTimeAfterAnAnswerAndThenResetsThePanda) {
  struct Case {
    const char* name;
    int trick;
    bool right;
    double ready;
    double idleBy;  // the later of the ready delay and the expression's length
  };
  const Case cases[] = {
      {"close eyes right", 1, true, 3, 3}, {"close eyes wrong", 1, false, 4, 4},
      {"affection right", 2, true, 4, 5},  {"affection wrong", 2, false, 2, 3},
      {"tongue right", 3, true, 2.5, 2.5}, {"tongue wrong", 3, false, 2, 3},
      {"rotate right", 4, true, 4.5, 4.5}, {"rotate wrong", 4, false, 3, 3},
      {"play dead right", 6, true, 2, 6},  {"play dead wrong", 6, false, 2, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    open(c.trick);
    wait(3);  // the panda has landed
    switch (c.trick) {
      case 1:
        c.right ? swipeLeft() : swipeRight();
        break;
      case 2:
        c.right ? stillTap() : swipeLeft();
        break;
      case 3:
        c.right ? swipeRight() : swipeLeft();
        break;
      case 4:
        if (c.right) {
          stillTap();
        } else {
          stroke({{0, {530, 321}}, {1, {590, 321}}}, {0, 0}, 1);
        }
        break;
      default:
        c.right ? twoFingersDown() : swipe({539, 322}, {0, -117});
        break;
    }
    ASSERT_FALSE(area()->pandaReady());
    Panda* panda = TricksProbe(area()).panda;
    double waited = 0.35;
    wait(waited);
    if (!c.right) {  // hurt: the ears droop
      EXPECT_EQ(panda->leftEar->getPosition(), panda->restPosition(panda->leftEar) - Vec2(0, 7));
    }
    EXPECT_FALSE(panda->isScheduled(&Panda::Idel_Expression));
    clearRecords();
    wait(c.ready - 0.1 - 2.0 / 60 - waited);  // the gesture's last frames count already
    EXPECT_FALSE(area()->pandaReady());
    clearRecords();
    wait(0.15);
    EXPECT_TRUE(area()->pandaReady());
    EXPECT_TRUE(logged("Normal expression"));  // back to its normal pose as it gets ready
    wait(c.idleBy - c.ready);
    EXPECT_TRUE(panda->isScheduled(&Panda::Idel_Expression));
  }
}

TEST_F(Playarea1Test, AfterAWrongAnswerTheHintShowsAsEachTrickSays) {
  struct Case {
    int trick;
    int hints;  // hint starts in the 2.6 s after the answer
  };
  // The answer comes 0.5 s after the room opened, into the 3 s hint cycle: Close Eyes shows it at
  // once and then every second (at 1, 2 and 3 s), Rotate at once and keeps its 3 s cycle, the
  // others every second from then on.
  const Case cases[] = {{1, 4}, {2, 3}, {3, 3}, {4, 2}, {6, 3}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.trick);
    TricksPlayarea1* a = open(c.trick);
    Sprite* hand =
        c.trick == 3 ? TricksProbe(a).sidewaysHand
                     : (c.trick == 6 ? TricksProbe(a).twoFingerHand : TricksProbe(a).oneFingerHand);
    wait(0.5 - 1.0 / 60);
    if (c.trick == 4) {
      runtime().touches(Phase::Began, {{0, {200, 600}}, {1, {260, 600}}});
    } else if (c.trick == 6) {
      runtime().down(200, 600);
      frames(1);
      runtime().move(200, 580);
    } else {
      runtime().down(200, 600);
      frames(1);
      runtime().up(200, 680);  // wrong for 1, 2 and 3
    }
    int starts = 0;
    for (int f = 0; f < 2.6 * 60; ++f) {
      frames(1);
      starts += hand->getOpacity() == 0 && hand->getNumberOfRunningActions() > 0;
    }
    EXPECT_EQ(starts, c.hints);
    runtime().touches(Phase::Ended, {{0, {200, 600}}, {1, {260, 600}}});
    frames(1);
  }
}

TEST_F(Playarea1Test, AfterARightAnswerAWrongOneShowsTheHintOnceMore) {
  struct Case {
    int trick;
    double ready;  // after the right answer
    int hints;     // hint starts in the 6 s after the wrong answer
  };
  // The right answer ended the 3 s cycle, so "again after 1 s" is one hint, not a new cycle.
  const Case cases[] = {{1, 3, 2}, {2, 4, 1}, {3, 2.5, 1}, {4, 4.5, 1}, {6, 2, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.trick);
    TricksPlayarea1* a = open(c.trick);
    Sprite* hand =
        c.trick == 3 ? TricksProbe(a).sidewaysHand
                     : (c.trick == 6 ? TricksProbe(a).twoFingerHand : TricksProbe(a).oneFingerHand);
    wait(3);
    switch (c.trick) {
      case 1:
        swipeLeft();
        break;
      case 2:
        stillTap();
        break;
      case 3:
        swipeRight();
        break;
      case 4:
        stillTap();
        break;
      default:
        twoFingersDown();
        break;
    }
    wait(c.ready + 0.1);
    ASSERT_TRUE(area()->pandaReady());
    // The wrong answer is judged in the first counted frame, so a hint at once counts too.
    if (c.trick == 4) {
      runtime().touches(Phase::Began, {{0, {200, 600}}, {1, {260, 600}}});
    } else {
      runtime().down(200, 600);
      frames(1);
      if (c.trick == 6) {
        runtime().move(200, 580);
      } else {
        runtime().up(200, 680);  // wrong for 1, 2 and 3
      }
    }
    int starts = 0;
    for (int f = 0; f < 6 * 60; ++f) {
      frames(1);
      starts += hand->getOpacity() == 0 && hand->getNumberOfRunningActions() > 0;
    }
    EXPECT_EQ(starts, c.hints);
    runtime().touches(Phase::Ended, {{0, {200, 580}}, {1, {260, 600}}});
    frames(1);
  }
}

TEST_F(Playarea1Test, ATrickNotTaughtInARoomFallsBackToItsFirst) {
  // Started straight at a room (panda-play --scene), or with a number from elsewhere.
  for (int trick : {0, 5, 9}) {
    SCOPED_TRACE(trick);
    EXPECT_EQ(TricksProbe(open(trick)).trickLabel->getString(), "Close Eyes");
    EXPECT_EQ(
        TricksProbe(openPlayarea<TricksPlayarea>(SceneId::TricksPlayarea, trick == 5 ? 1 : trick))
            .trickLabel->getString(),
        "Sit Down");
  }
}

TEST_F(Playarea1Test, BackKeyLeadsToTheTricksMenuAndSwitchesMultiTouchOff) {
  open(2);
  back();
  frames(2);
  ASSERT_EQ(scenesShown().size(), 1u);
  EXPECT_EQ(scenesShown()[0].name, "Tricks");
  EXPECT_EQ(scenesShown()[0].transition, "none");
  EXPECT_EQ(platformCount("multitouchoff"), 1);
  EXPECT_FALSE(pe::backend::touchDispatcher().isMultiTouch());
}

}  // namespace
