// The panda on its own: its parts, the idle cycle's pacing and what expressions leave behind.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "HomeFixture.h"

namespace {

// Puts one panda alone in a scene and lets tests step the game clock frame by frame. Each log line
// is kept with the time it came, so a test can measure when the panda ran its idle routine or its
// reset from the lines those write, without hooks in the panda itself.
class PandaTest : public GameTest {
 protected:
  Panda* panda = nullptr;
  // Runtime seconds paired with the log text, in order of arrival; tests clear it to forget what
  // happened before the moment they measure from.
  std::vector<std::pair<double, std::string>> timedLog;

  void SetUp() override {
    // The sink goes in before the panda is created, so nothing logged during creation or the first
    // frame is lost.
    pe::setLogSink(
        [this](const std::string& line) { timedLog.emplace_back(runtime().time(), line); });
    pe::Scene* scene = pe::Scene::create();
    panda = Panda::create();
    ASSERT_NE(panda, nullptr);
    scene->addChild(panda);
    director().runWithScene(scene);
    frames(1);
  }

  // Matches whole lines exactly and gives absolute runtime seconds, so callers subtract their own
  // start time. A line that was never logged gives an empty vector, which callers must test before
  // reading its first entry.
  std::vector<double> timesOf(const std::string& line) const {
    std::vector<double> t;
    for (const auto& [when, text] : timedLog) {
      if (text == line) t.push_back(when);
    }
    return t;
  }

  // The normal pose with no timer of the panda's own pending but the 2 s ready report, so that
  // one expression can be watched alone.
  void quiet() {
    panda->Normal_Expression();
    silenceTimers();
    // The reset turns and scales the frames back over 0.2 s, so 0.3 s lets that finish before the
    // next expression starts from the pose.
    wait(0.3);
  }
  // Cancels pending calls of the panda only. Animations already running on its sprites go on,
  // which lets tests watch a mouth or an eyelid past the moment the reset would have stopped it.
  void silenceTimers() {
    panda->unschedule(&Panda::Idel_Expression);
    panda->unschedule(&Panda::Normal_Expression);
    panda->unschedule(&Panda::playExpression);
  }

  // Each picture a sprite shows over the next `seconds`, with when it came (seconds from now).
  struct Shown {
    double at;
    std::string picture;
  };
  // Steps one frame at a time and notes a picture only when it differs from the last one noted, so
  // 4 4 1 1 4 becomes 4 1 4. The first entry is always made after the first frame, so its time is
  // one frame and not 0.
  std::vector<Shown> watchPictures(const pe::Sprite* sprite, double seconds) {
    std::vector<Shown> seen;
    double start = runtime().time();
    // Rounding to the nearest frame keeps a product such as 1.4 * 60 from losing a frame if it
    // falls a hair under 84.
    for (int f = 0; f < int(std::lround(seconds * 60)); ++f) {
      frames(1);
      const std::string& now = sprite->getImageName();
      if (seen.empty() || seen.back().picture != now) {
        seen.push_back({runtime().time() - start, now});
      }
    }
    return seen;
  }
};

using Expression = void (*)(Panda*);

// "first", then `body` `times` over: the pictures a repeated animation shows once repeats of the
// same picture run together.
std::vector<int> cycle(std::vector<int> first, const std::vector<int>& body, int times) {
  // The first list is a copy that grows into the result: cycle({1}, {2, 3, 2, 1}, 2) gives 1 2 3 2
  // 1 2 3 2 1. The 1 that ends a pass and the 1 that opens the next count as one picture, so the
  // body starts at 2.
  for (int k = 0; k < times; ++k) first.insert(first.end(), body.begin(), body.end());
  return first;
}

std::vector<std::string> named(const char* pattern, const std::vector<int>& pictures) {
  std::vector<std::string> names;
  char name[64];
  for (int k : pictures) {
    snprintf(name, sizeof(name), pattern, k);
    names.emplace_back(name);
  }
  return names;
}

TEST_F(PandaTest, PartsStackAsTheBodyIsDrawn) {
  EXPECT_STREQ(panda->className(), "Panda");
  // Ears behind the face, eyeballs over the eye-backs, eyelids on top, head over the body.
  EXPECT_EQ(panda->leftEar->getParent(), panda->headFrame);
  EXPECT_LT(panda->leftEar->getLocalZOrder(), panda->faceSprite->getLocalZOrder());
  EXPECT_GT(panda->leftEyeball->getLocalZOrder(), panda->leftEyeBack->getLocalZOrder());
  EXPECT_GT(panda->leftEyelid->getLocalZOrder(), panda->leftEyeball->getLocalZOrder());
  EXPECT_EQ(panda->headFrame->getParent(), panda->bodyFrame);
  EXPECT_EQ(panda->headFrame->getLocalZOrder(), 5);
  EXPECT_EQ(panda->bodyFrame->getLocalZOrder(), 1000);
  EXPECT_EQ(panda->leftHand->getParent(), panda->bodyFrame);
  EXPECT_FLOAT_EQ(panda->leftHand->getRotation(), -20);
  EXPECT_EQ(panda->headFrame->getPosition(), pe::Vec2(2.684677f, 195));
  // A new panda starts with mouth picture 5; the reset is what brings picture 4, and its first run
  // is still seconds away here.
  EXPECT_EQ(panda->lipsSprite->getImageName(), "lips_5.png");
}

TEST_F(PandaTest, RightEyelidIsTheLeftBlinkMirroredAndBothStartHidden) {
  EXPECT_EQ(panda->rightEyelid->getImageName(), "eye_ani_1_L.png");
  EXPECT_TRUE(panda->rightEyelid->isFlipX());
  EXPECT_FALSE(panda->leftEyelid->isFlipX());
  EXPECT_FALSE(panda->leftEyelid->isVisible());
  EXPECT_FALSE(panda->rightEyelid->isVisible());
  // The blink pictures keep the mirror.
  panda->NackExpression_R();
  // The neck roll changes the lid's picture every 0.15 s, so by 0.4 s it has been swapped twice.
  // That is what puts the mirror to the test, since the right lid uses the left eye's pictures.
  wait(0.4);
  EXPECT_TRUE(panda->rightEyelid->isVisible());
  EXPECT_NE(panda->rightEyelid->getImageName(), "");
  EXPECT_TRUE(panda->rightEyelid->isFlipX());
}

TEST_F(PandaTest, ReadyForIdleRightAfterCreationUntilTheFirstIdleRun) {
  EXPECT_TRUE(panda->isReadyForIdle);
  // The first idle run comes at 1.0 s and clears the flag; the extra 0.05 s steps just past it.
  wait(1.05);
  EXPECT_FALSE(panda->isReadyForIdle);
}

// Every idle run asks for the reset after 2.5 s (and the head sway after 2.0 s); since a pending
// request only takes the new interval, the reset comes 2.5 s after the first run that asked.
TEST_F(PandaTest, IdlePacingResetsEveryThreeSecondsAndThenReportsReady) {
  // 5.6 s falls in the half second between the ready report at 5.5 s and the idle run at 6 s.
  wait(5.6);
  // The first reset (3.5 s) reports ready 2 s later, before the 6 s idle run clears it again.
  EXPECT_TRUE(panda->isReadyForIdle);
  wait(4.6);
  // The idle routine runs once a second. The run at 1 s asks for the reset at 3.5 s, the first run
  // after that is at 4 s and asks for 6.5 s, and the one at 7 s asks for 9.5 s, hence a reset
  // every three seconds.
  std::vector<double> idle = timesOf("Idel expression");
  std::vector<double> normal = timesOf("Normal expression");
  ASSERT_GE(idle.size(), 9u);
  EXPECT_NEAR(idle[0], 1.0, 0.05);
  EXPECT_NEAR(idle[1], 2.0, 0.05);
  ASSERT_EQ(normal.size(), 3u);
  EXPECT_NEAR(normal[0], 3.5, 0.05);
  EXPECT_NEAR(normal[1], 6.5, 0.05);
  EXPECT_NEAR(normal[2], 9.5, 0.05);
  // At about 10.2 s the third reset, at 9.5 s, still has its ready report to come 2 s after it.
  EXPECT_TRUE(panda->isScheduled(&Panda::ResetToNormal));
}

TEST_F(PandaTest, HappyRightSwingsEachHandThirtyDegreesAndLeftFifteen) {
  struct Case {
    void (*expression)(Panda*);
    double swing;
  };
  const Case cases[] = {{[](Panda* p) { p->Happy_Expression_Right(); }, 30},
                        {[](Panda* p) { p->Happy_Expression_Left(); }, 15}};
  for (const Case& c : cases) {
    panda->Normal_Expression();
    panda->unschedule(&Panda::Idel_Expression);  // no idle swing in the way
    wait(0.3);
    c.expression(panda);
    double left = 0, right = 0;
    // The swing is measured from the angle each hand has when the expression starts, because the
    // left hand rests at -20 degrees and not at 0.
    float leftStart = panda->leftHand->getRotation(), rightStart = panda->rightHand->getRotation();
    for (int f = 0; f < 60; ++f) {
      frames(1);
      // Keeps the largest distance from the start in either direction, so a swing of 30 degrees
      // reads as 30 whichever way the hand goes first.
      left = std::max(left, double(std::fabs(panda->leftHand->getRotation() - leftStart)));
      right = std::max(right, double(std::fabs(panda->rightHand->getRotation() - rightStart)));
    }
    EXPECT_NEAR(left, c.swing, 0.5);
    EXPECT_NEAR(right, c.swing, 0.5);
    wait(5.5);  // the expression hands back to the idle cycle
  }
}

TEST_F(PandaTest, ExpressionsThatCancelTheIdleTimerRestartItWhenTheyEnd) {
  struct Case {
    void (*expression)(Panda*);
    // Whether the idle timer is still scheduled right after the call. Where it is not, the
    // expression must schedule it again by the time its length is up.
    bool keepsIdle;
    double length;
  };
  const Case cases[] = {{[](Panda* p) { p->Ease_Happy(); }, true, 4.0},
                        {[](Panda* p) { p->NackExpression_R(); }, true, 4.5},
                        {[](Panda* p) { p->Happy_Expression_Left(); }, false, 4.5},
                        {[](Panda* p) { p->EyeBlink(); }, false, 3.0},
                        {[](Panda* p) { p->HurtExpression(); }, false, 3.0},
                        {[](Panda* p) { p->playDead(); }, false, 6.0}};
  // The cases run back to back without a reset between them. Each needs the idle timer running
  // when it starts, or keepsIdle would prove nothing; the last check of the case before guarantees
  // that.
  for (const Case& c : cases) {
    c.expression(panda);
    EXPECT_FALSE(panda->isReadyForIdle);
    EXPECT_EQ(panda->isScheduled(&Panda::Idel_Expression), c.keepsIdle);
    wait(c.length + 0.1);
    EXPECT_TRUE(panda->isScheduled(&Panda::Idel_Expression));
  }
}

TEST_F(PandaTest, SlowBlinkRunsUntilTheResetStopsIt) {
  // Pausing the panda holds its own timers but not the actions on its child sprites, so the blink
  // loop runs on with no reset to end it.
  panda->pause();  // as the home screen does while washing: no timers of its own
  panda->EyeCloseOpen();
  wait(6);
  EXPECT_TRUE(panda->leftEyelid->isVisible());
  EXPECT_GT(panda->leftEyelid->getNumberOfRunningActions(), 0u);
  EXPECT_GT(panda->lipsSprite->getNumberOfRunningActions(), 0u);
  // The timers are let go again before the reset is called by hand.
  panda->resume();
  panda->Normal_Expression();
  frames(1);
  EXPECT_FALSE(panda->leftEyelid->isVisible());
  EXPECT_FALSE(panda->rightEyelid->isVisible());
  EXPECT_EQ(panda->lipsSprite->getImageName(), "lips_4.png");
}

TEST_F(PandaTest, ResetAfterSleepingLeavesTheEyesClosed) {
  panda->Sliping_Expression();
  frames(2);
  panda->Normal_Expression();
  // Waits beyond the 2 s ready report, so that eyes opened late by something the reset started
  // would be caught too.
  wait(3);
  EXPECT_EQ(panda->leftEyeBack->getImageName(), "eye1_L.png");
  EXPECT_EQ(panda->rightEyeBack->getImageName(), "eye1_R.png");
  EXPECT_FALSE(panda->leftEyeball->isVisible());
  EXPECT_FALSE(panda->rightEyeball->isVisible());
}

TEST_F(PandaTest, ResetPutsMovedPartsBackAndHostScaleLeavesRestPositionsAlone) {
  panda->setScale(1.4f);
  panda->setPosition(536, 150);
  panda->Happy_Expression_Left();
  panda->NackExpression_R();
  wait(1.0);
  // Makes sure the head has really moved; otherwise the checks after the reset would pass without
  // showing anything.
  EXPECT_NE(panda->headFrame->getPosition(), panda->restPosition(panda->headFrame));
  panda->Normal_Expression();
  frames(1);
  for (pe::Node* part :
       std::initializer_list<pe::Node*>{panda->headFrame, panda->leftEar, panda->leftEyeball,
                                        panda->rightEyeball, panda->leftHand, panda->rightLeg}) {
    // Rest positions are in the parent's coordinates, so the scale of 1.4 and the new place given
    // to the panda must not show in them. Positions are back after a single frame, while the
    // head's turn needs the wait further down.
    EXPECT_EQ(part->getPosition(), panda->restPosition(part));
  }
  EXPECT_EQ(panda->restPosition(panda->rightEyeball), pe::Vec2(175, 68));
  wait(0.3);
  EXPECT_NEAR(panda->headFrame->getRotation(), 0, 1e-3);
}

TEST_F(PandaTest, RollOverTurnsTheBodyAndBack) {
  struct Case {
    void (*roll)(Panda*);
    float peak;
  };
  const Case cases[] = {{[](Panda* p) { p->RotateLeft(); }, -150.0f},
                        {[](Panda* p) { p->RotateRight(); }, 150.0f}};
  for (const Case& c : cases) {
    panda->Normal_Expression();
    wait(0.3);
    // Remembers the flag instead of expecting a fixed value, because a roll must leave it as it
    // was, whichever that is.
    bool flag = panda->isReadyForIdle;
    c.roll(panda);
    EXPECT_EQ(panda->isReadyForIdle, flag);
    EXPECT_FALSE(panda->isScheduled(&Panda::Idel_Expression));
    float extreme = 0;
    // 126 frames are 2.1 s, long enough for the body to turn out and come back.
    for (int f = 0; f < 126; ++f) {
      frames(1);
      float r = panda->bodyFrame->getRotation();
      // Compares sizes but stores the signed angle, so the direction of the roll is checked as
      // well: -150 for the left, 150 for the right.
      if (std::fabs(r) > std::fabs(extreme)) extreme = r;
    }
    EXPECT_NEAR(extreme, c.peak, 0.5);
    EXPECT_NEAR(panda->bodyFrame->getRotation(), 0, 0.5);
    // Together with the 2.1 s above this makes 4.6 s, just past the idle restart at 4.5 s.
    wait(2.5);
    EXPECT_TRUE(panda->isScheduled(&Panda::Idel_Expression));
  }
}

// Each expression asks for the reset after its own length and restarts the idle timer after its
// own time, or never; the rolls and the slow blink loop leave the ready flag alone.
TEST_F(PandaTest, ExpressionsAskForTheResetAndTheIdleRestartAfterTheirOwnTimes) {
  struct Case {
    const char* name;
    Expression expression;
    // Seconds from the call to the first reset and to the idle timer being scheduled again.
    double normalAfter, idleAfter;  // -1: not asked for
    bool clearsFlag;
  };
  const Case cases[] = {
      {"idle", [](Panda* p) { p->Idel_Expression(); }, 2.5, -1, true},
      {"head sway", [](Panda* p) { p->SkewExpression(); }, 2.0, -1, true},
      {"breathing", [](Panda* p) { p->BreathExpression(); }, -1, -1, true},
      {"happy left", [](Panda* p) { p->Happy_Expression_Left(); }, 4.5, 4.5, true},
      {"happy right", [](Panda* p) { p->Happy_Expression_Right(); }, 5.0, 5.0, true},
      {"happy bounce", [](Panda* p) { p->Ease_Happy(); }, 4.0, -1, true},
      {"neck roll", [](Panda* p) { p->NackExpression_R(); }, 4.5, -1, true},
      {"blink", [](Panda* p) { p->EyeBlink(); }, 3.0, 3.0, true},
      {"long blink", [](Panda* p) { p->EyeBlink1(); }, 3.0, 2.0, true},
      {"slow blink loop", [](Panda* p) { p->EyeCloseOpen(); }, -1, -1, false},
      {"hurt", [](Panda* p) { p->HurtExpression(); }, 3.0, 3.0, true},
      {"play dead", [](Panda* p) { p->playDead(); }, 6.0, 6.0, true},
      {"sleeping", [](Panda* p) { p->Sliping_Expression(); }, -1, -1, true},
      {"roll left", [](Panda* p) { p->RotateLeft(); }, 4.5, 4.5, false},
      {"roll right", [](Panda* p) { p->RotateRight(); }, 4.5, 4.5, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    quiet();
    // Must come after quiet(), whose own reset writes the same log line and would be taken for the
    // one the expression asked for.
    timedLog.clear();
    // Set by hand so that an expression which clears the flag can be told from one which leaves it
    // alone.
    panda->isReadyForIdle = true;
    double start = runtime().time();
    c.expression(panda);
    EXPECT_EQ(panda->isReadyForIdle, !c.clearsFlag);
    double idleAt = -1;
    // Looks at the timer each frame and stops at the first one that finds it scheduled; after 7 s
    // without it, idleAt stays -1. The reset alone does not schedule it: the idle row expects a
    // reset at 2.5 s and still -1 here.
    for (int f = 0; f < 7 * 60 && idleAt < 0; ++f) {
      frames(1);
      if (panda->isScheduled(&Panda::Idel_Expression)) idleAt = runtime().time() - start;
    }
    // Fills up to 7 s in total, so the latest reset in the table, at 6 s for playing dead, is in
    // the log even when the loop above stopped early.
    wait(7 - (runtime().time() - start));
    std::vector<double> normal = timesOf("Normal expression");
    // Takes the first reset only, since an idle cycle that has started again may ask for more.
    // With none logged the value is -1, which matches the table's mark for "not asked for".
    double normalAt = normal.empty() ? -1 : normal[0] - start;
    EXPECT_NEAR(normalAt, c.normalAfter, 0.02);
    EXPECT_NEAR(idleAt, c.idleAfter, 0.02);
  }
}

// The mouth's pictures in order (repeats of one picture run together), when the second one comes
// and the pace after it.
TEST_F(PandaTest, MouthShowsEachExpressionsPicturesAtItsPace) {
  struct Case {
    const char* name;
    // The first of the two runs just ahead of the expression under test, in the same frame, to
    // give it a mouth it has to take over or replace.
    Expression before, expression;
    std::vector<int> pictures;  // "lips_N.png"
    double secondAt, pace;      // -1: fewer pictures than that
    double watch;
  };
  const Expression none = [](Panda*) {};
  const Case cases[] = {
      {"idle",
       none,
       [](Panda* p) { p->Idel_Expression(); },
       {4, 1, 4, 1, 4, 1, 4, 1},
       0.2,
       0.5,
       4.0},
      {"happy left",
       none,
       [](Panda* p) { p->Happy_Expression_Left(); },
       {4, 1, 4, 1, 4, 1, 5, 1},
       0.2,
       0.5,
       4.0},
      {"happy right",
       none,
       [](Panda* p) { p->Happy_Expression_Right(); },
       {4, 1, 4, 1, 4, 1, 4, 1},
       0.2,
       0.5,
       4.0},
      {"happy bounce",
       none,
       [](Panda* p) { p->Ease_Happy(); },
       {4, 1, 2, 3, 4, 3, 2, 1},
       0.5,
       0.1,
       2.6},
      {"neck roll", none, [](Panda* p) { p->NackExpression_R(); }, cycle({4, 1}, {4, 1}, 7), 0.2,
       0.5, 8.0},
      {"blink", none, [](Panda* p) { p->EyeBlink(); }, {6, 1, 6, 1, 6, 1, 6, 1}, 0.2, 0.3, 2.6},
      // The long blink stops the mouth the idle routine started and holds one picture.
      {"long blink",
       [](Panda* p) { p->Idel_Expression(); },
       [](Panda* p) { p->EyeBlink1(); },
       {5},
       -1,
       -1,
       3.0},
      {"slow blink loop",
       none,
       [](Panda* p) { p->EyeCloseOpen(); },
       {4, 1, 6, 1, 6},
       2.0,
       0.5,
       6.0},
      {"hurt", none, [](Panda* p) { p->HurtExpression(); }, {1, 2}, 0.1, -1, 0.5},
      {"play dead", none, [](Panda* p) { p->playDead(); }, {5}, -1, -1, 1.0},
      {"sleeping", none, [](Panda* p) { p->Sliping_Expression(); }, {1}, -1, -1, 1.0},
      {"roll left",
       [](Panda* p) { p->lipsSprite->setTexture("lips_2.png"); },
       [](Panda* p) { p->RotateLeft(); },
       {4},
       -1,
       -1,
       1.0},
      {"roll right",
       [](Panda* p) { p->lipsSprite->setTexture("lips_2.png"); },
       [](Panda* p) { p->RotateRight(); },
       {4},
       -1,
       -1,
       1.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    quiet();
    c.before(panda);
    c.expression(panda);
    // Cancels the reset the expression has just asked for, which would cut the mouth short: the
    // neck roll is watched for 8 s, but its reset would come at 4.5 s.
    silenceTimers();
    std::vector<Shown> seen = watchPictures(panda->lipsSprite, c.watch);
    std::vector<std::string> pictures;
    for (const Shown& s : seen) pictures.push_back(s.picture);
    EXPECT_EQ(pictures, named("lips_%d.png", c.pictures));
    constexpr double frame = pe::headless::Runtime::kFrame;
    if (c.secondAt >= 0 && seen.size() > 1) {
      // Time is read after a frame has been stepped, so a change due at 0.2 s is seen at about
      // 0.217 s; one frame is added to the expected time for that. The size is checked first
      // because a failed expectation above does not stop the test.
      EXPECT_NEAR(seen[1].at, c.secondAt + frame, 0.02);
    }
    if (c.pace >= 0 && seen.size() > 2) {
      // Both times carry the same one-frame delay, so it cancels out in the difference.
      EXPECT_NEAR(seen[2].at - seen[1].at, c.pace, 0.02);
    }
  }
}

// The blink overlays run through the left blink pictures (the right one mirrored); the head sway
// animates them without showing them.
TEST_F(PandaTest, EyelidsShowTheLeftBlinkPicturesAtTheirPace) {
  struct Case {
    const char* name;
    Expression expression;
    // Picks the overlay to watch. Playing dead needs a row for each side, as the left lid runs
    // through its pictures once and the right one twice.
    bool rightLid;
    std::vector<int> pictures;  // "eye_ani_N_L.png"
    double secondAt, pace, watch;
    // Whether the lid is visible when the watch ends, which is separate from whether its pictures
    // change.
    bool shown;
  };
  const Case cases[] = {
      {"head sway", [](Panda* p) { p->SkewExpression(); }, false, cycle({1}, {2, 3, 2, 1}, 3), 0.07,
       0.07, 1.4, false},
      {"neck roll", [](Panda* p) { p->NackExpression_R(); }, true, cycle({1}, {2, 3, 2, 1}, 10),
       0.15, 0.15, 7.8, true},
      {"slow blink loop", [](Panda* p) { p->EyeCloseOpen(); }, false, cycle({1}, {2, 3, 2, 1}, 2),
       2.08, 0.07, 5.0, true},
      {"play dead, left", [](Panda* p) { p->playDead(); }, false, {1, 2, 3}, 0.08, 0.07, 4.0, true},
      {"play dead, right",
       [](Panda* p) { p->playDead(); },
       true,
       {1, 2, 3, 1, 2, 3},
       0.08,
       0.07,
       4.0,
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    quiet();
    c.expression(panda);
    // As with the mouth, the reset must not come in: the neck roll's lid is watched for 7.8 s,
    // well past its reset at 4.5 s.
    silenceTimers();
    pe::Sprite* lid = c.rightLid ? panda->rightEyelid : panda->leftEyelid;
    std::vector<Shown> seen = watchPictures(lid, c.watch);
    std::vector<std::string> pictures;
    for (const Shown& s : seen) pictures.push_back(s.picture);
    EXPECT_EQ(pictures, named("eye_ani_%d_L.png", c.pictures));
    constexpr double frame = pe::headless::Runtime::kFrame;
    // The table's rows all have at least three pictures, so no row needs a mark for a missing
    // time; the guard only keeps a failed run from reading past the end.
    if (seen.size() > 2) {
      EXPECT_NEAR(seen[1].at, c.secondAt + frame, 0.02);
      EXPECT_NEAR(seen[2].at - seen[1].at, c.pace, 0.02);
    }
    EXPECT_EQ(lid->isVisible(), c.shown);
    EXPECT_EQ(lid->isFlipX(), c.rightLid);
  }
}

void expectAt(const pe::Node* node, pe::Vec2 where) {
  EXPECT_NEAR(node->getPosition().x, where.x, 1e-3);
  EXPECT_NEAR(node->getPosition().y, where.y, 1e-3);
}
// Pivots are fractions of the node's size that are set directly and not animated, so the tolerance
// is much finer than for positions.
void expectPivot(const pe::Node* node, pe::Vec2 pivot) {
  EXPECT_NEAR(node->getAnchorPoint().x, pivot.x, 1e-6);
  EXPECT_NEAR(node->getAnchorPoint().y, pivot.y, 1e-6);
}

// Where parts stand while a movement holds still, and the pivots expressions set.
TEST_F(PandaTest, PartsHoldTheirMarksAndPivots) {
  struct Case {
    const char* name;
    Expression expression;
    // Seconds to wait after the call. The rows with 0 check what the expression sets at once,
    // before any movement has had time to run.
    double at;
    void (*check)(Panda*);
  };
  const Case cases[] = {
      {"happy left looks", [](Panda* p) { p->Happy_Expression_Left(); }, 1.0,
       [](Panda* p) {
         // Offsets are taken from the rest position. The two eyeballs do not move alike: 7 against
         // 8 to one side here, and 7 against 6 to the other side when happy to the right.
         expectAt(p->leftEyeball, p->restPosition(p->leftEyeball) + pe::Vec2(7, -5));
         expectAt(p->rightEyeball, p->restPosition(p->rightEyeball) + pe::Vec2(8, -5));
         EXPECT_NEAR(p->leftEyeball->getScale(), 1.1f, 1e-4);
       }},
      {"happy right looks", [](Panda* p) { p->Happy_Expression_Right(); }, 1.0,
       [](Panda* p) {
         expectAt(p->leftEyeball, p->restPosition(p->leftEyeball) + pe::Vec2(-7, -5));
         expectAt(p->rightEyeball, p->restPosition(p->rightEyeball) + pe::Vec2(-6, -5));
       }},
      {"happy bounce", [](Panda* p) { p->Ease_Happy(); }, 0.6,
       [](Panda* p) {
         expectAt(p->headFrame, p->restPosition(p->headFrame) + pe::Vec2(0, -15));
         // The torso is squashed by 2 percent in height only, about a pivot at height 0, so that
         // edge stays where it is.
         expectPivot(p->torsoFrame, {0.5f, 0});
         EXPECT_NEAR(p->torsoFrame->getScaleX(), 1, 1e-4);
         EXPECT_NEAR(p->torsoFrame->getScaleY(), 0.98f, 1e-4);
       }},
      {"blink dips the head", [](Panda* p) { p->EyeBlink(); }, 1.0,
       [](Panda* p) { expectAt(p->headFrame, p->restPosition(p->headFrame) + pe::Vec2(0, -15)); }},
      {"hurt", [](Panda* p) { p->HurtExpression(); }, 0.5,
       [](Panda* p) {
         expectAt(p->leftEar, p->restPosition(p->leftEar) + pe::Vec2(0, -7));
         expectAt(p->rightEar, p->restPosition(p->rightEar) + pe::Vec2(0, -7));
         EXPECT_NEAR(p->headFrame->getScaleX(), 1, 1e-4);
         EXPECT_NEAR(p->headFrame->getScaleY(), 0.995f, 1e-4);
       }},
      {"play dead", [](Panda* p) { p->playDead(); }, 3.0,
       [](Panda* p) {
         EXPECT_EQ(p->rightEyelid->getOpacity(), 0);  // faded out between its two blinks
         EXPECT_EQ(p->leftEyelid->getOpacity(), 255);
         EXPECT_EQ(p->lipsSprite->getImageName(), "lips_5.png");
       }},
      {"slow blink loop puts the hands back",
       [](Panda* p) {
         // The hands are moved away first; otherwise the check could not tell an expression that
         // places them from one that never touches them. The legs get the same treatment in the
         // sleeping row.
         p->leftHand->setPosition(0, 0);
         p->rightHand->setPosition(0, 0);
         p->EyeCloseOpen();
       },
       0,
       [](Panda* p) {
         expectAt(p->leftHand, {95.54454f, 229.34192f});
         expectAt(p->rightHand, {204, 224.34192f});
       }},
      {"sleeping starts the legs from rest",
       [](Panda* p) {
         p->leftLeg->setPosition(0, 0);
         p->rightLeg->setPosition(0, 0);
         p->Sliping_Expression();
       },
       0,
       [](Panda* p) {
         expectAt(p->leftLeg, p->restPosition(p->leftLeg));
         expectAt(p->rightLeg, p->restPosition(p->rightLeg));
       }},
      {"head sway", [](Panda* p) { p->SkewExpression(); }, 0,
       [](Panda* p) {
         expectPivot(p->headFrame, {0.5f, 0.2f});
       }},
      {"breathing", [](Panda* p) { p->BreathExpression(); }, 0,
       [](Panda* p) {
         expectPivot(p->bodyFrame, {0.5f, 0.4f});
       }},
      {"neck roll", [](Panda* p) { p->NackExpression_R(); }, 0,
       [](Panda* p) {
         expectPivot(p->headFrame, {0.45f, 0});
         expectPivot(p->torsoFrame, {0, 0});
       }},
      {"roll after a sway",
       [](Panda* p) {
         // The sway leaves the head's pivot at {0.5, 0.2}, and the roll has to put it back to
         // {0.5, 0}. The body's pivot still stands at {0.5, 0.4} from the breathing row, as the
         // reset between rows does not restore it, so the roll must set that one itself.
         p->SkewExpression();
         p->RotateLeft();
       },
       0,
       [](Panda* p) {
         expectPivot(p->bodyFrame, {0.5f, 0.5f});
         expectPivot(p->headFrame, {0.5f, 0});
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    quiet();
    c.expression(panda);
    silenceTimers();
    wait(c.at);
    c.check(panda);
  }
}

// The blink expressions close the eyes by shrinking the eye-backs and eyeballs to nothing; the
// reset opens them.
TEST_F(PandaTest, BlinksShutTheEyesForTheirTime) {
  struct Case {
    const char* name;
    Expression expression;
    double shutAt, openAt;  // the long blink and hurt are opened by their reset at 3 s
  };
  const Case cases[] = {
      {"blink", [](Panda* p) { p->EyeBlink(); }, 0.21, 2.42},
      {"long blink", [](Panda* p) { p->EyeBlink1(); }, 0.3, 3.0},
      {"hurt", [](Panda* p) { p->HurtExpression(); }, 0.3, 3.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    quiet();
    double start = runtime().time();
    // The timers stay on here, unlike in the tests above, because the long blink and the hurt rely
    // on their reset to open the eyes.
    c.expression(panda);
    double shutAt = -1, openAt = -1;
    for (int f = 0; f < 4 * 60 && openAt < 0; ++f) {
      frames(1);
      // The eyes count as shut or open only when all four sprites agree on both axes; halfway
      // through the movement neither is true.
      bool shut = true, open = true;
      for (pe::Sprite* s :
           {panda->leftEyeBack, panda->leftEyeball, panda->rightEyeBack, panda->rightEyeball}) {
        shut = shut && s->getScaleX() == 0 && s->getScaleY() == 0;
        open = open && s->getScaleX() == 1 && s->getScaleY() == 1;
      }
      if (shutAt < 0 && shut) shutAt = runtime().time() - start;
      // Opening is noted only after the eyes have been seen shut, since they are also open on the
      // first frames. The plain blink opens them itself at 2.42 s, ahead of its reset at 3 s.
      if (shutAt >= 0 && open) openAt = runtime().time() - start;
    }
    EXPECT_NEAR(shutAt, c.shutAt + pe::headless::Runtime::kFrame, 0.02);
    EXPECT_NEAR(openAt, c.openAt + pe::headless::Runtime::kFrame, 0.02);
  }
}

// The reset's steps: the head's pivot back, the other pivots kept, the overlays hidden with the
// first blink picture, the normal mouth, the hands' pivots, every moving part back at rest and
// unscaled, the frames turned and scaled back within 0.2 s.
TEST_F(PandaTest, ResetRestoresTheHeadPivotOnlyAndPutsEveryPartBack) {
  // Four expressions are piled up so that each leaves something for the reset to deal with. Their
  // order matters: the neck roll puts the torso's pivot at {0, 0} and the happy bounce then moves
  // it to {0.5, 0}, which is the value expected to survive below.
  panda->Idel_Expression();
  panda->NackExpression_R();
  panda->Ease_Happy();
  panda->HurtExpression();
  wait(1.0);
  ASSERT_EQ(panda->leftEyeBack->getScale(), 0);  // the hurt has the eyes shut
  panda->Normal_Expression();
  silenceTimers();
  EXPECT_FALSE(panda->isReadyForIdle);
  // The neck roll had moved this pivot to {0.45, 0}.
  expectPivot(panda->headFrame, {0.5f, 0});
  expectPivot(panda->torsoFrame, {0.5f, 0});    // from the happy bounce
  expectPivot(panda->bodyFrame, {0.5f, 0.4f});  // from the breathing
  for (pe::Sprite* lid : {panda->leftEyelid, panda->rightEyelid}) {
    EXPECT_FALSE(lid->isVisible());
    EXPECT_EQ(lid->getImageName(), "eye_ani_1_L.png");
  }
  EXPECT_TRUE(panda->rightEyelid->isFlipX());
  EXPECT_EQ(panda->lipsSprite->getImageName(), "lips_4.png");
  expectPivot(panda->leftHand, {1, 1});
  expectPivot(panda->rightHand, {0.7f, 1});
  for (pe::Sprite* s :
       {panda->leftEyeBack, panda->leftEyeball, panda->rightEyeBack, panda->rightEyeball}) {
    // Checked before any frame has passed: the reset must open the eyes at once and not over time.
    EXPECT_EQ(s->getScale(), 1);
  }
  EXPECT_EQ(panda->torsoFrame->getScaleY(), 1);
  // From here on come the parts that the reset moves back gradually, within 0.2 s.
  wait(0.3);
  for (const auto& [part, rest] : panda->restPositions) {
    if (part != panda->torsoFrame) expectAt(part, rest);  // the torso frame never moves
  }
  // The left hand rests at -20 degrees, so it is checked apart from the parts below, which rest at
  // 0.
  EXPECT_NEAR(panda->leftHand->getRotation(), -20, 1e-4);
  for (pe::Node* part :
       std::initializer_list<pe::Node*>{panda->headFrame, panda->rightHand, panda->leftEar,
                                        panda->rightEar, panda->leftLeg, panda->rightLeg}) {
    EXPECT_NEAR(part->getRotation(), 0, 1e-3);
  }
  EXPECT_NEAR(panda->headFrame->getScaleY(), 1, 1e-4);
  EXPECT_NEAR(panda->bodyFrame->getScaleY(), 1, 1e-4);
  EXPECT_NEAR(panda->bodyFrame->getRotation(), 0, 1e-4);
  EXPECT_EQ(panda->torsoSprite->getScaleX(), 1);
  EXPECT_EQ(panda->torsoSprite->getScaleY(), 1);
}

}  // namespace
