// The gesture recognizers on the engine's touch dispatch: swipe distance, time and direction
// rules, tap counts and gaps, a second finger, cancelling touches in view, no handler, and the
// parent's area. Inputs land at exact milliseconds (frames of any length).
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "GameFixture.h"
#include "bridge/demoClass.h"
#include "engine/backend/director.h"
#include "tricks/SwipeGestureRecognizer.h"
#include "tricks/SwipeInfo.h"
#include "tricks/TapGestureRecognizer.h"
#include "tricks/TapInfo.h"

using namespace pe;
using Phase = TouchPhase;

namespace {

// The scene layer: takes all touches as a scene does and is the recognizers' handler.
class Watcher : public Layer {
 public:
  static Watcher* create() {
    auto* w = new Watcher();
    w->autorelease();
    w->setTouchEnabled(true);
    return w;
  }
  void onTouchesBegan(const TouchSet& s) override { note("began", s); }
  void onTouchesEnded(const TouchSet& s) override { note("ended", s); }
  void onTouchesCancelled(const TouchSet& s) override { note("cancelled", s); }
  void onSwipe(Ref* r) {
    auto* info = dynamic_cast<SwipeInfo*>(r);
    ASSERT_NE(info, nullptr);
    swipes.push_back(*info);
  }
  void onTap(Ref* r) {
    auto* info = dynamic_cast<TapInfo*>(r);
    ASSERT_NE(info, nullptr);
    taps.push_back(info->location);
  }

  struct Swipe {
    int direction;
    Vec2 location;
    Swipe(const SwipeInfo& i) : direction(i.direction), location(i.location) {}
  };
  std::vector<Swipe> swipes;
  std::vector<Vec2> taps;
  std::vector<std::string> journal;  // "phase:ids"

 private:
  void note(const char* phase, const TouchSet& s) {
    std::string ids;
    for (Touch* t : s) ids += (ids.empty() ? "" : ",") + std::to_string(t->getId());
    journal.push_back(std::string(phase) + ":" + ids);
  }
};

class GestureTest : public GameTest {
 protected:
  // A running scene whose layer watches touches; recognizers are added to `area` (the layer
  // itself unless the test gives a smaller parent).
  void SetUp() override {
    Scene* scene = Scene::create();
    watcher = Watcher::create();
    scene->addChild(watcher);
    director().runWithScene(scene);
    frames(1);
  }

  SwipeGestureRecognizer* swipe(int mask, bool cancels = false, Node* parent = nullptr) {
    auto* r = SwipeGestureRecognizer::create();
    r->setTarget(watcher, &Watcher::onSwipe);
    r->setDirection(mask);
    r->setCancelsTouchesInView(cancels);
    (parent ? parent : watcher)->addChild(r);
    return r;
  }
  TapGestureRecognizer* tapper(unsigned taps, bool cancels = false, Node* parent = nullptr) {
    auto* r = TapGestureRecognizer::create();
    r->setTarget(watcher, &Watcher::onTap);
    r->setNumberOfTapsRequired(taps);
    r->setCancelsTouchesInView(cancels);
    (parent ? parent : watcher)->addChild(r);
    return r;
  }

  int64_t now() { return director().frameTimeMillis(); }
  // Delivers an event in a frame that runs `afterMs` after the last one.
  void input(int64_t afterMs, Phase phase, std::vector<std::pair<int, Vec2>> touches) {
    runtime().touches(phase, std::move(touches));
    int64_t target = now() + afterMs;
    pe::backend::runFrame(float(afterMs) / 1000.0f);
    ASSERT_EQ(now(), target);
  }
  // One finger from `from` to `to`, lifted `ms` after it landed.
  void stroke(Vec2 from, Vec2 to, int64_t ms, int id = 0) {
    input(10, Phase::Began, {{id, from}});
    input(ms, Phase::Ended, {{id, to}});
  }

  Watcher* watcher = nullptr;
};

struct SwipeCase {
  const char* name;
  Vec2 move;
  int64_t ms;
  int mask;
  int found;  // the direction handed over, 0 for none
};

TEST_F(GestureTest, SwipeNeedsSixtyUnitsWithinThreeHundredMsOnTheFirstMatchingAxis) {
  using R = SwipeGestureRecognizer;
  const int all = R::SwipeRight | R::SwipeLeft | R::SwipeUp | R::SwipeDown;
  const SwipeCase cases[] = {
      {"60 right", {60, 0}, 100, all, R::SwipeRight},
      {"59 right", {59, 0}, 100, all, 0},
      {"60 left", {-60, 0}, 100, all, R::SwipeLeft},
      {"60 up in 300 ms", {0, 60}, 300, all, R::SwipeUp},
      {"60 up in 301 ms", {0, 60}, 301, all, 0},
      {"60 down", {0, -60}, 100, all, R::SwipeDown},
      {"59 down", {0, -59}, 100, all, 0},
      {"diagonal 80 right 120 up, up only", {80, 120}, 100, R::SwipeUp, 0},
      {"diagonal 80 right 120 up, right too",
       {80, 120},
       100,
       R::SwipeUp | R::SwipeRight,
       R::SwipeRight},
      {"diagonal 50 right 120 up, up only", {50, 120}, 100, R::SwipeUp, R::SwipeUp},
      {"59 right and 59 up: far enough, no axis", {59, 59}, 100, all, 0},
      {"no direction set", {100, 0}, 100, 0, 0},
      {"down only, swiped up", {0, 100}, 100, R::SwipeDown, 0},
  };
  for (const SwipeCase& c : cases) {
    SCOPED_TRACE(c.name);
    SwipeGestureRecognizer* r = swipe(c.mask);
    watcher->swipes.clear();
    Vec2 start(400, 300);
    stroke(start, start + c.move, c.ms);
    if (c.found == 0) {
      EXPECT_TRUE(watcher->swipes.empty());
    } else {
      ASSERT_EQ(watcher->swipes.size(), 1u);
      EXPECT_EQ(watcher->swipes[0].direction, c.found);
      EXPECT_EQ(watcher->swipes[0].location, start);
    }
    r->removeFromParent();
  }
}

TEST_F(GestureTest, SwipeEndingOutsideTheAreaIsNoSwipe) {
  auto* area = Layer::create();
  area->setContentSize(Size(400, 300));
  area->setPosition(100, 100);
  watcher->addChild(area);
  swipe(SwipeGestureRecognizer::SwipeRight, false, area);
  stroke({450, 200}, {520, 200}, 100);  // ends at x 520, past the area's right edge at 500
  EXPECT_TRUE(watcher->swipes.empty());
  stroke({400, 200}, {500, 200}, 100);  // the edge itself belongs to the area
  EXPECT_EQ(watcher->swipes.size(), 1u);
}

TEST_F(GestureTest, SecondFingerCancelsTheSwipeAndIsNotClaimed) {
  demoClass::setMultiTouchOn(true);
  swipe(SwipeGestureRecognizer::SwipeUp, true);
  input(10, Phase::Began, {{0, {400, 300}}});
  input(20, Phase::Began, {{1, {460, 300}}});
  // Both fingers swipe 100 up well within 300 ms: neither is a swipe.
  input(50, Phase::Ended, {{0, {400, 400}}});
  input(10, Phase::Ended, {{1, {460, 400}}});
  EXPECT_TRUE(watcher->swipes.empty());
  // Nothing was cancelled: the scene saw both fingers land and lift.
  EXPECT_EQ(watcher->journal,
            (std::vector<std::string>{"began:0", "began:1", "ended:0", "ended:1"}));
  // The next single finger swipes again.
  stroke({400, 300}, {400, 400}, 100);
  EXPECT_EQ(watcher->swipes.size(), 1u);
}

TEST_F(GestureTest, ARecognisedGestureCancelsItsTouchInViewOnlyWhenAsked) {
  demoClass::setMultiTouchOn(true);
  for (bool cancels : {false, true}) {
    SCOPED_TRACE(cancels);
    SwipeGestureRecognizer* r = swipe(SwipeGestureRecognizer::SwipeUp, cancels);
    watcher->journal.clear();
    stroke({400, 300}, {400, 400}, 100);
    EXPECT_EQ(watcher->journal,
              (std::vector<std::string>{"began:0", cancels ? "cancelled:0" : "ended:0"}));
    r->removeFromParent();
  }
  TapGestureRecognizer* t = tapper(1, true);
  watcher->journal.clear();
  stroke({400, 300}, {400, 300}, 50, 3);
  EXPECT_EQ(watcher->taps.size(), 1u);
  EXPECT_EQ(watcher->journal, (std::vector<std::string>{"began:3", "cancelled:3"}));
  t->removeFromParent();
}

TEST_F(GestureTest, WithoutATargetGesturesAreRecognisedAndNothingIsCalled) {
  auto* r = SwipeGestureRecognizer::create();
  r->setDirection(SwipeGestureRecognizer::SwipeRight);
  r->setCancelsTouchesInView(true);
  watcher->addChild(r);
  stroke({400, 300}, {500, 300}, 100);
  EXPECT_TRUE(watcher->swipes.empty());
  // Recognised all the same: the touch was cancelled in view.
  EXPECT_EQ(watcher->journal, (std::vector<std::string>{"began:0", "cancelled:0"}));
}

TEST_F(GestureTest, TouchBeginningOutsideTheParentIsIgnoredByBoth) {
  auto* area = Layer::create();
  area->setContentSize(Size(400, 300));
  area->setPosition(100, 100);
  watcher->addChild(area);
  swipe(SwipeGestureRecognizer::SwipeRight, false, area);
  tapper(1, false, area);
  stroke({60, 200}, {160, 200}, 100);  // begins left of the area, ends inside
  stroke({99, 250}, {99, 250}, 50);
  EXPECT_TRUE(watcher->swipes.empty());
  EXPECT_TRUE(watcher->taps.empty());
  // Inside, both answer; a tap may end outside.
  stroke({110, 200}, {200, 200}, 100);
  stroke({495, 250}, {510, 250}, 50);
  EXPECT_EQ(watcher->swipes.size(), 1u);
  EXPECT_EQ(watcher->taps.size(), 1u);
}

struct TapCase {
  const char* name;
  int64_t firstMs, gapMs, secondMs;    // how long each touch lasts, the gap between them
  Vec2 firstDrift, secondStartOffset;  // drift of the first; the second's start from its end
  size_t fired;                        // double taps recognised
};

TEST_F(GestureTest, DoubleTapCountsQuickStillTapsCloseTogether) {
  const TapCase cases[] = {
      {"220 ms apart", 100, 220, 100, {0, 0}, {0, 0}, 1},
      {"221 ms apart", 100, 221, 100, {0, 0}, {0, 0}, 0},
      {"first lasts 150 ms", 150, 100, 100, {0, 0}, {0, 0}, 1},
      {"first lasts 151 ms", 151, 100, 100, {0, 0}, {0, 0}, 0},
      {"second lasts 151 ms", 100, 100, 151, {0, 0}, {0, 0}, 0},
      {"first drifts 20", 100, 100, 100, {12, 16}, {0, 0}, 1},
      {"first drifts 21", 100, 100, 100, {21, 0}, {0, 0}, 0},
      {"second starts 20 from the first's end", 100, 100, 100, {0, 0}, {0, 20}, 1},
      {"second starts 21 from the first's end", 100, 100, 100, {0, 0}, {0, 21}, 0},
  };
  for (const TapCase& c : cases) {
    SCOPED_TRACE(c.name);
    TapGestureRecognizer* r = tapper(2);
    watcher->taps.clear();
    Vec2 p(300, 300);
    Vec2 firstEnd = p + c.firstDrift;
    input(10, Phase::Began, {{0, p}});
    input(c.firstMs, Phase::Ended, {{0, firstEnd}});
    Vec2 second = firstEnd + c.secondStartOffset;
    input(c.gapMs, Phase::Began, {{0, second}});
    input(c.secondMs, Phase::Ended, {{0, second}});
    ASSERT_EQ(watcher->taps.size(), c.fired);
    if (c.fired) {
      EXPECT_EQ(watcher->taps[0], second);  // where the last tap began
    }
    r->removeFromParent();
  }
}

TEST_F(GestureTest, LateSecondTapStartsANewCount) {
  tapper(2);
  stroke({300, 300}, {300, 300}, 100);
  input(221, Phase::Began, {{0, {300, 300}}});  // too late for the first: tap 1 of a new pair
  input(100, Phase::Ended, {{0, {300, 300}}});
  EXPECT_TRUE(watcher->taps.empty());
  input(200, Phase::Began, {{0, {300, 300}}});
  input(100, Phase::Ended, {{0, {300, 300}}});
  EXPECT_EQ(watcher->taps.size(), 1u);
  // And it fired once: the count is back at none.
  stroke({300, 300}, {300, 300}, 100);
  EXPECT_EQ(watcher->taps.size(), 1u);
}

TEST_F(GestureTest, SecondFingerDuringATapCountsNoTap) {
  demoClass::setMultiTouchOn(true);
  tapper(1);
  input(10, Phase::Began, {{0, {300, 300}}});
  input(20, Phase::Began, {{1, {360, 300}}});
  input(30, Phase::Ended, {{0, {300, 300}}});
  input(10, Phase::Ended, {{1, {360, 300}}});
  EXPECT_TRUE(watcher->taps.empty());
  stroke({300, 300}, {300, 300}, 50);
  EXPECT_EQ(watcher->taps.size(), 1u);
}

TEST_F(GestureTest, RecognizersListenAheadOfTheSceneWithoutSwallowing) {
  SwipeGestureRecognizer* r = swipe(SwipeGestureRecognizer::SwipeUp);
  EXPECT_EQ(r->getTouchMode(), TouchMode::OneByOne);
  EXPECT_EQ(r->getTouchPriority(), -256);
  EXPECT_FALSE(r->isSwallowsTouches());
  EXPECT_EQ(r->getDirection(), SwipeGestureRecognizer::SwipeUp);
  EXPECT_EQ(SwipeGestureRecognizer::create()->getDirection(), 0);
  EXPECT_EQ(TapGestureRecognizer::create()->getNumberOfTapsRequired(), 1u);
  EXPECT_FALSE(TapGestureRecognizer::create()->getCancelsTouchesInView());
  // The scene layer's own handler sees the touch the recognizer claimed.
  stroke({400, 300}, {400, 400}, 100);
  EXPECT_EQ(watcher->swipes.size(), 1u);
  EXPECT_EQ(watcher->journal, (std::vector<std::string>{"began:0", "ended:0"}));
}

}  // namespace
