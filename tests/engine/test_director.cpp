// Director rules: scene changes at the next frame, transitions, input during changes, frames
// while stopped, the back key, design-space conversion and reset.
#include <gtest/gtest.h>

#include <set>
#include <thread>

#include "core_fixture.h"
#include "engine/actions.h"
#include "engine/backend/render.h"
#include "engine/backend/scheduler.h"

namespace pe::test {
namespace {

// A scene that records its life and counts how many exist.
class LifeScene : public Scene {
 public:
  // The scene is autoreleased, so unless the director or a parent retains it, it dies when the
  // pool is drained. The events vector must outlive the scene, because the destructor writes to
  // it.
  static LifeScene* create(std::vector<std::string>* events, const char* name) {
    auto* s = new LifeScene();
    s->events_ = events;
    s->name_ = name;
    s->autorelease();
    ++alive;
    return s;
  }
  ~LifeScene() override {
    --alive;
    events_->push_back(std::string("deleted ") + name_);
  }
  void onEnter() override {
    Scene::onEnter();
    events_->push_back(std::string("enter ") + name_);
  }
  void onExit() override {
    Scene::onExit();
    events_->push_back(std::string("exit ") + name_);
  }
  // Shared by all tests, and raised in create but lowered in the destructor, so scenes must be
  // made through create for the count to hold.
  static int alive;

 private:
  std::vector<std::string>* events_ = nullptr;
  const char* name_ = "";
};
int LifeScene::alive = 0;

using Events = std::vector<std::string>;

class DirectorTest : public ::testing::Test {
 protected:
  Director& director() { return Director::getInstance(); }
  Events events;  // outlives the runtime, whose end exits the last scene
  headless::Runtime rt;
};

TEST_F(DirectorTest, SceneChangeTakesEffectAtTheNextFrame) {
  LifeScene* a = LifeScene::create(&events, "a");
  director().runWithScene(a);
  // Even the first scene waits for a frame; until then there is no running scene.
  EXPECT_EQ(director().getRunningScene(), nullptr);
  rt.frames(1);
  EXPECT_EQ(director().getRunningScene(), a);
  director().replaceScene(LifeScene::create(&events, "b"));
  EXPECT_EQ(director().getRunningScene(), a);  // still valid and running until the next frame
  EXPECT_TRUE(a->isRunning());
  rt.frames(1);
  // The old scene exits and is deleted before the new one enters, so a must not be used after this
  // frame.
  EXPECT_EQ(events, (Events{"enter a", "exit a", "deleted a", "enter b"}));
}

TEST_F(DirectorTest, CodeAfterReplaceInsideACallbackRunsSafely) {
  Scene* a = Scene::create();
  Probe* p = Probe::create();
  a->addChild(p);
  director().runWithScene(a);
  rt.frames(1);
  p->scheduleOnce(
      [p, this](float) {
        director().replaceScene(LifeScene::create(&events, "b"));
        p->setPosition(1, 2);  // the old scene and its nodes live until the next frame
        p->once("late", 0);
      },
      "go", 0);
  // Enough frames for the callback, for the scene change after it, and for one more in which a
  // timer left on the old scene would show up.
  rt.frames(3);
  EXPECT_EQ(events, (Events{"enter b"}));
}

// A dropped scene has no owner but the pool, so c and d are deleted without ever entering. The
// outgoing scene exits at the end of the turn, which is why "exit a" comes after "enter b" and
// after both deletions.
TEST_F(DirectorTest, FurtherChangesBeforeTheTransitionEndsAreDroppedWithALogLine) {
  director().runWithScene(LifeScene::create(&events, "a"));
  rt.frames(1);
  LogRecorder log;
  director().replaceScene(TransitionPageTurn::create(1.0f, LifeScene::create(&events, "b"), false));
  director().replaceScene(LifeScene::create(&events, "c"));  // pending change: dropped
  // At 60 frames a second this is about half of the one-second turn; the 40 frames further down
  // take it past its end.
  rt.frames(30);
  director().replaceScene(LifeScene::create(&events, "d"));  // during the turn: dropped
  rt.frames(40);
  EXPECT_EQ(log.count("Scene change dropped"), 2);
  EXPECT_EQ(events,
            (Events{"enter a", "enter b", "deleted c", "deleted d", "exit a", "deleted a"}));
  director().replaceScene(LifeScene::create(&events, "e"));  // after the end: taken
  rt.frames(1);
  EXPECT_EQ(events.back(), "enter e");
}

TEST_F(DirectorTest, TransitionStartsIncomingTimersAndStopsOutgoingOnesUntilItsEnd) {
  Scene* a = Scene::create();
  RefPtr<Probe> out(Probe::create());  // looked at after its scene is gone
  a->addChild(out.get());
  director().runWithScene(a);
  rt.frames(1);
  // An interval of 0 asks for a run in each frame, so a single run during the transition would
  // show.
  out->every("out", 0);
  Scene* b = Scene::create();
  Probe* in = Probe::create();
  b->addChild(in);
  in->every("in", 0);
  director().replaceScene(TransitionSlideInL::create(0.5f, b));
  rt.frames(1);  // frame 2: the transition begins, b is the running scene
  EXPECT_EQ(director().getRunningScene(), b);
  EXPECT_TRUE(director().isInTransition());
  EXPECT_EQ(pe::backend::outgoingScene(), a);
  // The incoming scene's timers already run in the frame in which the transition begins.
  EXPECT_EQ(in->runs, (std::vector<std::string>{"in@2"}));
  EXPECT_TRUE(out->runs.empty());
  // Timers asked for on the outgoing scene meanwhile wait too, also on nodes added to it.
  out->once("late", 0);
  RefPtr<Probe> added(Probe::create());
  out->addChild(added.get());
  added->once("added", 0);
  rt.frames(29);  // frame 31: 0.5 s after it began, it ends
  EXPECT_TRUE(director().isInTransition());
  // Frame 32. The transition began in frame 2 with 0 elapsed, so 30 frames later it has reached
  // 0.5 s.
  rt.frames(1);
  EXPECT_FALSE(director().isInTransition());
  EXPECT_EQ(pe::backend::outgoingScene(), nullptr);
  EXPECT_TRUE(out->runs.empty());
  EXPECT_TRUE(added->runs.empty());
  // One run in each frame from 2 to 32, which makes 31, with no gap when the transition ends.
  EXPECT_EQ(in->runs.size(), 31u);
}

TEST_F(DirectorTest, OutgoingSceneActionsRunOnDuringTheTransition) {
  Scene* a = Scene::create();
  // Held here so that its rotation can still be read after the old scene has been released.
  RefPtr<Node> spinner(Node::create());
  a->addChild(spinner.get());
  director().runWithScene(a);
  rt.frames(1);
  spinner->runAction(RotateBy::create(1.0f, 360));
  director().replaceScene(TransitionPageTurn::create(0.5f, Scene::create(), true));
  rt.frames(20);
  EXPECT_TRUE(director().isInTransition());
  // Of the 20 frames the first adds nothing, leaving 19 steps of 1/60 s: 360 * 19 / 60 = 114
  // degrees.
  EXPECT_NEAR(spinner->getRotation(), 360.0f * 19 / 60, 1e-2);  // first step at elapsed 0
  rt.frames(20);  // the transition has ended: the old scene and its actions are gone
  EXPECT_FALSE(director().isInTransition());
  float at = spinner->getRotation();
  rt.frames(10);
  EXPECT_EQ(spinner->getRotation(), at);
  EXPECT_EQ(spinner->getNumberOfRunningActions(), 0u);
}

TEST_F(DirectorTest, ACallbackActionMayReplaceTheSceneMidStep) {
  Scene* a = Scene::create();
  Node* n = Node::create();
  a->addChild(n);
  director().runWithScene(a);
  rt.frames(1);
  // The scene is replaced while its own action is being stepped, with a move still to follow in
  // the sequence. The node must stay valid until that step is over.
  n->runAction(Sequence::create(
      {CallFunc::create([this] { director().replaceScene(LifeScene::create(&events, "b")); }),
       MoveBy::create(0.1f, Vec2(5, 0))}));
  rt.frames(3);
  EXPECT_EQ(events, (Events{"enter b"}));
}

TEST_F(DirectorTest, SceneObserverIsToldTheTransitionNameAndDuration) {
  std::vector<std::string> seen;
  pe::backend::setSceneObserver([&](Scene*, const char* name, float d) {
    // The duration is kept in whole tenths of a second, so 0.3 becomes 3 and the strings need no
    // float formatting.
    seen.push_back(std::string(name) + " " + std::to_string(int(d * 10)));
  });
  director().runWithScene(Scene::create());
  rt.frames(1);
  director().replaceScene(TransitionMoveInR::create(0.3f, Scene::create()));
  // Outlasts the 0.3 s transition, which takes about 18 frames; a change asked for before its end
  // would be dropped and not reported.
  rt.frames(30);
  director().replaceScene(TransitionShrinkGrow::create(0.5f, Scene::create()));
  rt.frames(1);
  EXPECT_EQ(seen, (std::vector<std::string>{"none 0", "move-in-right 3", "shrink-grow 5"}));
}

TEST(TransitionNames, EveryKindHasItsName) {
  using K = TransitionScene::Kind;
  const std::pair<K, const char*> names[] = {
      {K::PageTurnForward, "page-turn-forward"},
      {K::PageTurnBackward, "page-turn-backward"},
      {K::MoveInTop, "move-in-top"},
      {K::MoveInBottom, "move-in-bottom"},
      {K::MoveInLeft, "move-in-left"},
      {K::MoveInRight, "move-in-right"},
      {K::SlideInTop, "slide-in-top"},
      {K::SlideInBottom, "slide-in-bottom"},
      {K::SlideInLeft, "slide-in-left"},
      {K::SlideInRight, "slide-in-right"},
      {K::ShrinkGrow, "shrink-grow"},
  };
  for (auto [k, name] : names) EXPECT_STREQ(TransitionScene::kindName(k), name);
}

// A scene with one full-screen colour layer, so its drawing can be seen.
Scene* colourScene(uint8_t red) {
  Scene* s = Scene::create();
  s->addChild(LayerColor::create(Color4B{red, 0, 0, 255}));
  return s;
}

// Undoes the darkening: 70 % of 100 is 70 and 70 % of 200 is 140. Other values pass through
// unchanged, so an unexpected colour still fails the comparison.
int sceneOf(int red) { return red == 70 ? 100 : red == 140 ? 200 : red; }

TEST_F(DirectorTest, EveryTransitionDrawsBothScenesAndLeavesTheirOwnPropertiesAlone) {
  using K = TransitionScene::Kind;
  // Relies on the kinds being numbered from 0 without gaps and on ShrinkGrow being the last; a
  // kind added after it would not be tested.
  for (int k = 0; k <= int(K::ShrinkGrow); ++k) {
    auto kind = K(k);
    SCOPED_TRACE(TransitionScene::kindName(kind));
    // Clears the scene left by the previous kind, so that each round starts with no running scene.
    pe::backend::resetDirector();
    Scene* a = colourScene(100);
    director().runWithScene(a);
    rt.frames(1);
    Scene* b = colourScene(200);
    director().replaceScene(TransitionScene::create(kind, 1.0f, b));
    rt.frames(30);  // half way
    // Which scene each quad is from (a page's folded back is drawn darker, at 70 %).
    std::set<int> seen;
    for (auto& c : pe::backend::lastFrameCommands())
      if (!c.vertices.empty()) seen.insert(sceneOf(c.vertices[0].color.r));
    EXPECT_EQ(seen, (std::set<int>{100, 200}));
    // Both scenes are still alive half way through. The transition may move or scale what is
    // drawn, but must not do so through the scenes' own position and scale, which game code may be
    // using.
    for (Scene* s : {a, b}) {
      EXPECT_EQ(s->getPosition(), Vec2(0, 0));
      EXPECT_EQ(s->getScaleX(), 1.0f);
      EXPECT_EQ(s->getScaleY(), 1.0f);
    }
    // Makes 61 frames in all: the first is at 0 elapsed and the last at 60/60 s, the end.
    rt.frames(31);
    ASSERT_FALSE(director().isInTransition());
    // Takes the raw colours this time, so a darkened piece of page left over would show up as 140.
    std::set<int> after;
    for (auto& c : pe::backend::lastFrameCommands())
      if (!c.vertices.empty()) after.insert(c.vertices[0].color.r);
    EXPECT_EQ(after, (std::set<int>{200}));
  }
}

TEST_F(DirectorTest, MoveInSlidesTheIncomingSceneOverFromItsSide) {
  director().runWithScene(colourScene(1));
  rt.frames(1);
  director().replaceScene(TransitionMoveInL::create(1.0f, colourScene(2)));
  // The first of the 16 frames is at 0 elapsed, so 15/60 s have passed. Three quarters of the 1024
  // width are still to go, hence -768.
  rt.frames(16);  // a quarter of the way: the incoming scene's left edge at -768
  for (auto& c : pe::backend::lastFrameCommands()) {
    float minX = 1e9f;
    for (auto& v : c.vertices) minX = std::min(minX, v.pos.x);
    // The outgoing scene stays at 0 in a move-in; only the incoming one is shifted.
    EXPECT_NEAR(minX, c.vertices[0].color.r == 2 ? -768 : 0, 1e-2);
  }
}

TEST_F(DirectorTest, NoBackKeyDuringATransitionAndOnlyToTheRunningScene) {
  Scene* a = Scene::create();
  Node* oldOwner = Node::create();
  a->addChild(oldOwner);
  director().runWithScene(a);
  rt.frames(1);
  std::vector<std::string> got;
  pe::backend::addBackKeyHandler(oldOwner, [&] { got.push_back("old"); });
  Scene* b = Scene::create();
  Node* first = Node::create();
  Node* second = Node::create();
  b->addChild(first);
  b->addChild(second);
  // Registered before the handler of first, although first was added to the scene earlier. The
  // expected order below is that of registration, not of the node tree.
  pe::backend::addBackKeyHandler(second, [&] { got.push_back("second"); });
  uint64_t h = pe::backend::addBackKeyHandler(first, [&] { got.push_back("first"); });
  director().replaceScene(TransitionMoveInB::create(0.5f, b));
  rt.frames(1);
  // Pressed during the transition, so it must be dropped and not kept for later. Otherwise the
  // press after the end would find calls already recorded.
  rt.back();
  rt.frames(5);
  EXPECT_TRUE(got.empty());
  rt.frames(30);
  rt.back();
  rt.frames(1);
  EXPECT_EQ(got, (std::vector<std::string>{"second", "first"}));
  pe::backend::removeBackKeyHandler(h);
  rt.back();
  rt.frames(1);
  EXPECT_EQ(got.back(), "second");
  // Two calls from the first press and one from the second, so the removed handler was not called
  // again.
  EXPECT_EQ(got.size(), 3u);
}

// A full-screen layer that records the touch phases it receives.
class TouchLog : public Layer {
 public:
  static TouchLog* create(std::vector<std::string>* got, const char* name) {
    auto* l = new TouchLog();
    l->got_ = got;
    l->name_ = name;
    l->setTouchEnabled(true);
    l->autorelease();
    return l;
  }
  void onTouchesBegan(const TouchSet&) override { got_->push_back(name_ + " began"); }
  void onTouchesMoved(const TouchSet&) override { got_->push_back(name_ + " moved"); }
  void onTouchesEnded(const TouchSet&) override { got_->push_back(name_ + " ended"); }

 private:
  std::vector<std::string>* got_ = nullptr;
  std::string name_;
};

TEST_F(DirectorTest, NoTouchesDuringATransitionAndNoneForTouchesDownAcrossAChange) {
  Scene* a = Scene::create();
  a->addChild(TouchLog::create(&events, "a"));
  director().runWithScene(a);
  rt.frames(1);
  rt.down(100, 100);
  rt.frames(1);
  Scene* b = Scene::create();
  b->addChild(TouchLog::create(&events, "b"));
  director().replaceScene(TransitionMoveInT::create(0.5f, b));
  rt.frames(1);
  // This finger went down on the old scene. Its move and its lift reach neither scene, although
  // both are still there.
  rt.move(120, 100);
  rt.up(120, 100);
  rt.down(300, 300, 1);  // lands during the transition: dropped
  rt.frames(40);
  // Lifted after the transition has ended, but b was not told that this touch began, so it must
  // not hear of its end either.
  rt.up(300, 300, 1);
  rt.frames(1);
  EXPECT_EQ(events, (Events{"a began"}));
  // A fresh touch after the change works as usual, which shows that the silence above was not b
  // being deaf to touches.
  rt.tap(50, 50);
  EXPECT_EQ(events, (Events{"a began", "b began", "b ended"}));
}

TEST_F(DirectorTest, TouchDownAcrossAPlainChangeGetsNothingMore) {
  Scene* a = Scene::create();
  a->addChild(TouchLog::create(&events, "a"));
  director().runWithScene(a);
  rt.frames(1);
  rt.down(100, 100);
  rt.frames(1);
  Scene* b = Scene::create();
  b->addChild(TouchLog::create(&events, "b"));
  director().replaceScene(b);
  rt.frames(1);
  rt.move(110, 100);
  rt.up(110, 100);
  rt.frames(1);
  // The new scene covers the same spot and takes touches, yet gets no move or end for a touch that
  // began before it.
  EXPECT_EQ(events, (Events{"a began"}));
}

TEST_F(DirectorTest, StoppingAnimationFreezesTimeAndTimersAndStartingResumesExactly) {
  Scene* a = Scene::create();
  Probe* p = Probe::create();
  a->addChild(p);
  director().runWithScene(a);
  rt.frames(1);
  p->once("t", 1.0f);
  // Uses up 30 of the timer's 60 frames, so 30 must remain after the pause, however long it lasts.
  rt.wait(0.5);
  double t0 = director().getTotalTime();
  director().stopAnimation();
  bool taskRan = false;
  director().runOnMainThread([&] { taskRan = true; });
  rt.wait(5);
  EXPECT_TRUE(taskRan);  // main-thread tasks still run while stopped
  // Exact equality is meant: game time must not advance at all during the five seconds of waiting.
  EXPECT_EQ(director().getTotalTime(), t0);
  EXPECT_TRUE(p->runs.empty());
  director().startAnimation();
  rt.frames(29);
  EXPECT_TRUE(p->runs.empty());
  rt.frames(1);
  EXPECT_EQ(p->runs.size(), 1u);
  // 1 frame at the start, 30 before the pause and 30 after it: 61/60 s is 1016.67 ms, rounded to
  // 1017.
  EXPECT_EQ(director().frameTimeMillis(), 1017);  // 61 frames of game time
}

TEST_F(DirectorTest, TasksFromOtherThreadsRunOnTheMainThreadOnceEachInTheirOrder) {
  director().runWithScene(Scene::create());
  rt.frames(1);
  constexpr int kThreads = 4, kTasks = 500;
  // Needs no lock, because the senders only queue tasks and the tasks that write here run on the
  // main thread.
  std::vector<std::vector<int>> ran(kThreads);  // touched on the main thread only
  bool offMain = false;
  const auto main = std::this_thread::get_id();
  std::vector<std::thread> senders;
  for (int t = 0; t < kThreads; ++t) {
    // t is captured by value, since the loop goes on changing it while the threads run. The task
    // inside copies t and i for the same reason.
    senders.emplace_back([&, t] {
      for (int i = 0; i < kTasks; ++i) {
        director().runOnMainThread([&, t, i] {
          offMain = offMain || std::this_thread::get_id() != main;
          ran[t].push_back(i);
        });
      }
    });
  }
  rt.frames(10);  // frames run while the threads queue
  // Joining first makes sure that all tasks are queued, so the one frame after it must run
  // whatever is left.
  for (auto& s : senders) s.join();
  rt.frames(1);
  EXPECT_FALSE(offMain);
  for (int t = 0; t < kThreads; ++t) {
    ASSERT_EQ(ran[t].size(), size_t(kTasks)) << "thread " << t;
    // Order is checked within each sender; how tasks of different threads interleave is left open.
    for (int i = 0; i < kTasks; ++i) EXPECT_EQ(ran[t][i], i);
  }
}

TEST_F(DirectorTest, ConvertToGLStretchesEachAxisAndFlipsY) {
  // Twice the design width of 1024 and three times the design height of 768, so the axes need
  // different factors: x = 1024 / 2 = 512. Window y runs down and design y runs up, so window 0
  // maps to 768 and 2304 to 0.
  pe::backend::setFrameSize(2048, 768 * 3);
  Vec2 p = pe::backend::convertToGL(Vec2(1024, 0));
  EXPECT_FLOAT_EQ(p.x, 512);
  EXPECT_FLOAT_EQ(p.y, 768);
  p = pe::backend::convertToGL(Vec2(0, 768 * 3));
  EXPECT_FLOAT_EQ(p.y, 0);
}

TEST_F(DirectorTest, ResetEndsAndReleasesEverySceneAndForgetsTimersAndQueues) {
  director().runWithScene(LifeScene::create(&events, "a"));
  rt.frames(1);
  director().replaceScene(TransitionShrinkGrow::create(1, LifeScene::create(&events, "b")));
  // Starts the transition, so the reset meets two live scenes, along with a waiting timer and a
  // queued back key.
  rt.frames(1);
  director().getRunningScene()->scheduleOnce([](float) {}, "t", 5);
  pe::backend::queueBackKey();
  pe::backend::resetDirector();
  EXPECT_EQ(LifeScene::alive, 0);
  EXPECT_EQ(director().getRunningScene(), nullptr);
  EXPECT_FALSE(director().isInTransition());
  EXPECT_EQ(pe::backend::scheduler().count(), 0u);
  EXPECT_EQ(director().getTotalTime(), 0);
}

TEST_F(DirectorTest, ResetForgetsAChangeAskedForByASceneOnItsWayOut) {
  // Asks for a new scene from onExit, which the reset itself triggers, so the request arrives in
  // the middle of the clearing.
  struct Leaving : Scene {
    void onExit() override {
      Scene::onExit();
      Director::getInstance().replaceScene(Scene::create());
    }
  };
  auto* s = new Leaving();
  s->autorelease();
  director().runWithScene(s);
  rt.frames(1);
  pe::backend::resetDirector();
  Scene* next = Scene::create();
  director().runWithScene(next);
  rt.frames(1);
  // A request that survived the reset would still be pending, and next could then be dropped as a
  // further change.
  EXPECT_EQ(director().getRunningScene(), next);
}

TEST_F(DirectorTest, FrameDrawsTheRunningSceneIntoTheLastFrameCommands) {
  director().runWithScene(colourScene(7));
  rt.frames(1);
  ASSERT_EQ(pe::backend::lastFrameCommands().size(), 1u);
  // One full-screen layer gives one command with two triangles of three vertices each.
  EXPECT_EQ(pe::backend::lastFrameCommands()[0].vertices.size(), 6u);
}

}  // namespace
}  // namespace pe::test
