// Timer rules: when timers fire, what re-asking does, repeats, removal inside a pass, order.
#include <gtest/gtest.h>

#include <functional>

#include "core_fixture.h"
#include "engine/backend/scheduler.h"

namespace pe::test {
namespace {

using Runs = std::vector<std::string>;

class SchedulerTest : public CoreTest {
 protected:
  void SetUp() override {
    CoreTest::SetUp();
    probe = Probe::create();
    scene->addChild(probe);
  }
  Probe* probe = nullptr;
};

TEST_F(SchedulerTest, OneShotFiresInFirstPassAtOrAfterItsDelay) {
  // Asked at frame 1: 0.5 s is 30 passes later, 1.0 s is 60, never a frame early.
  probe->once("half", 0.5f);
  probe->once("one", 1.0f);
  probe->once("now", 0);
  rt.frames(70);
  EXPECT_EQ(probe->runs, (Runs{"now@2", "half@31", "one@61"}));
}

TEST_F(SchedulerTest, RepeatNRunsNPlusOneTimes) {
  struct Case {
    unsigned repeat;
    size_t runs;
  };
  for (Case c : {Case{0, 1}, Case{1, 2}, Case{3, 4}}) {
    Probe* p = Probe::create();
    scene->addChild(p);
    p->every("r", 0.1f, c.repeat);
    rt.wait(2);
    EXPECT_EQ(p->runs.size(), c.runs) << "repeat " << c.repeat;
    EXPECT_FALSE(p->isScheduled("r"));
  }
}

TEST_F(SchedulerTest, RepeatingTimerWithFirstDelayRunsAfterDelayThenEveryInterval) {
  probe->every("d", 1.0f, 2, 0.5f);
  rt.wait(5);
  EXPECT_EQ(probe->runs, (Runs{"d@31", "d@91", "d@151"}));
}

TEST_F(SchedulerTest, ReaskingPendingRepeatingTimerAsOneShotOnlyChangesInterval) {
  probe->schedule(&Probe::tick, 1.0f);
  rt.wait(0.5);  // elapsed 0.5 s
  probe->scheduleOnce(&Probe::tick, 2.0f);
  rt.wait(6);
  // Still repeating, elapsed kept: 1.5 s more, then every 2 s.
  EXPECT_EQ(probe->runs, (Runs{"tick@121", "tick@241", "tick@361"}));
  EXPECT_TRUE(probe->isScheduled(&Probe::tick));
}

TEST_F(SchedulerTest, ReaskingPendingOneShotOnlyChangesItsDelay) {
  probe->scheduleOnce(&Probe::other, 1.0f);
  rt.wait(0.5);
  probe->scheduleOnce(&Probe::other, 0.8f);  // elapsed kept: 0.3 s to go
  rt.wait(0.5);
  probe->scheduleOnce(&Probe::other, 5.0f);  // gone after firing: this is a new one
  rt.wait(6);
  EXPECT_EQ(probe->runs, (Runs{"other@49", "other@361"}));
}

TEST_F(SchedulerTest, ReaskedIntervalAlreadyUsedUpFiresAtNextCheckOnce) {
  probe->schedule(&Probe::tick, 2.0f);
  rt.wait(1.5);  // frame 91
  probe->schedule(&Probe::tick, 1.0f);
  rt.wait(2.1);
  EXPECT_EQ(probe->runs, (Runs{"tick@92", "tick@152", "tick@212"}));
}

TEST_F(SchedulerTest, TimerMayUnscheduleItselfInsideItsCallback) {
  int runs = 0;
  probe->schedule(
      [&](float) {
        if (++runs == 2) probe->unschedule("self");
      },
      "self", 0.1f);
  rt.wait(2);
  EXPECT_EQ(runs, 2);
  EXPECT_EQ(pe::backend::scheduler().count(), 0u);
}

TEST_F(SchedulerTest, TimerUnscheduledEarlierInSamePassDoesNotFire) {
  bool secondRan = false;
  Probe* other = Probe::create();
  scene->addChild(other);
  probe->scheduleOnce([&](float) { other->unscheduleAllCallbacks(); }, "first", 0.5f);
  other->scheduleOnce([&](float) { secondRan = true; }, "second", 0.5f);
  rt.wait(1);
  EXPECT_FALSE(secondRan);
}

TEST_F(SchedulerTest, TimersDueInOnePassFireByDueTimeThenFirstAskedOrder) {
  // Within frame 2 (due window 1/60 s): "late" fell due at 0.012 s, "early" at 0.004 s.
  probe->once("late", 0.012f);
  probe->once("early", 0.004f);
  probe->once("tieA", 0.5f);
  probe->once("tieB", 0.5f);
  rt.frames(1);
  rt.wait(0.2);
  probe->once("tieA", 0.5f);  // a re-ask keeps its place
  rt.wait(1);
  EXPECT_EQ(probe->runs, (Runs{"early@2", "late@2", "tieA@31", "tieB@31"}));
}

TEST_F(SchedulerTest, OneShotIsGoneBeforeItsCallbackSoReaskingThereSchedulesAnew) {
  bool scheduledInside = true;
  int runs = 0;
  std::function<void(float)> cb = [&](float) {
    scheduledInside = probe->isScheduled("again");
    if (++runs < 3) probe->scheduleOnce(cb, "again", 0.5f);
  };
  probe->scheduleOnce(cb, "again", 0.5f);
  rt.wait(3);
  EXPECT_FALSE(scheduledInside);
  EXPECT_EQ(runs, 3);
}

TEST_F(SchedulerTest, TimerAskedDuringPassDoesNotFireInThatPass) {
  probe->scheduleOnce([&](float) { probe->once("inner", 0); }, "outer", 0);
  rt.frames(3);
  EXPECT_EQ(probe->runs, (Runs{"inner@3"}));
}

TEST_F(SchedulerTest, DelayZeroTimerAskedDuringInputFiresInThatFramesPass) {
  director().runOnMainThread([&] { probe->once("fromInput", 0); });
  rt.frames(1);
  EXPECT_EQ(probe->runs, (Runs{"fromInput@2"}));
}

// A layer that asks for a 1.2 s timer on the probe when a touch lands or the back key comes.
class Asker : public Layer {
 public:
  static Asker* create(Probe* probe) {
    auto* a = new Asker();
    a->probe = probe;
    a->autorelease();
    return a;
  }
  void onTouchesBegan(const TouchSet&) override { probe->once("touch", 1.2f); }
  void keyBackClicked() override { probe->once("back", 1.2f); }
  Probe* probe = nullptr;
};

// Input is delivered at its frame's time t, so a timer it asks for runs 1.2 s after t: 72 frames
// later, not 71. A scene coming on screen starts its timers at its frame's time too.
TEST_F(SchedulerTest, TimerAskedByInputStartsAtThatFramesTime) {
  Asker* asker = Asker::create(probe);
  asker->setTouchEnabled(true);
  asker->setKeypadEnabled(true);
  scene->addChild(asker);
  struct Case {
    const char* name;
    std::function<void()> ask;
  };
  const Case cases[] = {
      {"touch", [&] { rt.down(5, 5); }},
      {"back", [&] { rt.back(); }},
      {"callback", [&] { director().runOnMainThread([&] { probe->once("callback", 1.2f); }); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    probe->runs.clear();
    c.ask();
    rt.frames(1);
    const uint64_t asked = frame();
    rt.frames(71);
    EXPECT_TRUE(probe->runs.empty()) << "fired a frame early";
    rt.frames(1);
    EXPECT_EQ(probe->runs, (Runs{std::string(c.name) + "@" + std::to_string(asked + 72)}));
    rt.up(5, 5);
    rt.frames(1);
  }
}

TEST_F(SchedulerTest, TimerAskedByASceneComingOnStartsAtThatFramesTime) {
  Scene* next = Scene::create();
  Probe* entering = Probe::create();
  next->addChild(entering);
  entering->once("entered", 1.2f);  // asked off screen: waits for the scene
  director().replaceScene(next);
  rt.frames(1);
  const uint64_t shown = frame();
  rt.frames(72);
  EXPECT_EQ(entering->runs, (Runs{"entered@" + std::to_string(shown + 72)}));
}

TEST_F(SchedulerTest, PausedTargetKeepsElapsedTimeAndWaits) {
  probe->once("t", 1.0f);
  rt.wait(0.5);
  probe->pause();
  rt.wait(10);
  EXPECT_TRUE(probe->runs.empty());
  probe->resume();
  rt.wait(1);
  EXPECT_EQ(probe->runs, (Runs{"t@661"}));  // the remaining 0.5 s after frame 631
}

TEST_F(SchedulerTest, LongRunsDoNotDrift) {
  probe->every("sec", 1.0f);
  rt.wait(600);
  ASSERT_EQ(probe->runs.size(), 600u);
  EXPECT_EQ(probe->runs.back(), "sec@36001");
  EXPECT_NEAR(pe::backend::scheduler().now(), 600.0 + 1.0 / 60, 1e-9);
}

TEST_F(SchedulerTest, MemberCallbacksAreIdentifiedByTargetAndFunction) {
  Probe* other = Probe::create();
  scene->addChild(other);
  probe->schedule(&Probe::tick, 1.0f);
  other->schedule(&Probe::tick, 1.0f);
  probe->schedule(&Probe::other, 1.0f);
  probe->unschedule(&Probe::tick);
  EXPECT_FALSE(probe->isScheduled(&Probe::tick));
  EXPECT_TRUE(probe->isScheduled(&Probe::other));
  EXPECT_TRUE(other->isScheduled(&Probe::tick));
}

// Many timers unscheduled between passes (so the order is compacted) and inside one: the rest
// keep their places, a re-ask keeps its place, and one unscheduled later in the pass stays quiet.
TEST_F(SchedulerTest, OrderOfFirstAskHoldsThroughManyRemovalsBeforeAndDuringAPass) {
  std::vector<Probe*> probes;
  for (int i = 0; i < 40; ++i) {
    Probe* p = Probe::create();
    scene->addChild(p);
    probes.push_back(p);
  }
  Runs order;
  for (int i = 0; i < 40; ++i) {
    probes[size_t(i)]->scheduleOnce(
        [&order, &probes, i](float) {
          order.push_back("t" + std::to_string(i));
          if (i == 1) probes[39]->unschedule("t");  // later in this pass: never fires
          if (i == 3) probes[37]->removeFromParent();
        },
        "t", 0.5f);
  }
  for (int i = 0; i < 40; i += 2) probes[size_t(i)]->unschedule("t");
  // Pending: the re-ask keeps its callback and place.
  probes[1]->scheduleOnce([&order](float) { order.push_back("re-asked"); }, "t", 0.5f);
  probes[0]->scheduleOnce([&order](float) { order.push_back("t0 anew"); }, "t", 0.5f);
  rt.wait(1);
  Runs expected{"t1", "t3"};
  for (int i = 5; i < 37; i += 2) expected.push_back("t" + std::to_string(i));
  expected.push_back("t0 anew");
  EXPECT_EQ(order, expected);
  EXPECT_EQ(pe::backend::scheduler().count(), 0u);
}

TEST_F(SchedulerTest, NodeRemovedInsideItsOwnCallbackIsSafe) {
  int runs = 0;
  probe->schedule(
      [&](float) {
        ++runs;
        probe->removeFromParent();
      },
      "leave", 0.1f);
  rt.wait(1);
  EXPECT_EQ(runs, 1);
  EXPECT_EQ(pe::backend::scheduler().count(), 0u);
}

}  // namespace
}  // namespace pe::test
