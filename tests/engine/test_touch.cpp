// Touch dispatch rules: order, claiming, swallowing, cancelling, switching during a dispatch,
// multi-touch; layers' touch and back-key registration.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core_fixture.h"
#include "engine/backend/touch.h"
#include "engine/touch.h"

namespace pe::test {
namespace {

using Phase = TouchPhase;

// A dispatcher of its own with handlers that write what they get into one journal.
class Dispatch : public ::testing::Test {
 protected:
  // Records "name:phase:ids"; began claims when `claims` says so.
  uint64_t targeted(const std::string& name, int priority, bool swallows, bool claims = true,
                    Node* owner = nullptr) {
    // The callbacks run long after this helper returns, so they capture the name and the claim
    // flag by value. The returned id is what setEnabled, setPriority and remove take.
    TargetedHandler h;
    h.owner = owner;
    h.priority = priority;
    h.swallows = swallows;
    h.began = [this, name, claims](Touch* t) {
      note(name, "began", t);
      // The hook is looked up at call time, so a test may set or clear it after registering the
      // handler. It runs after the journal entry, so whatever it sets off, such as a cancel, is
      // journalled behind the call that caused it.
      if (auto it = onBegan.find(name); it != onBegan.end()) it->second(t);
      return claims;
    };
    h.moved = [this, name](Touch* t) { note(name, "moved", t); };
    h.ended = [this, name](Touch* t) {
      note(name, "ended", t);
      if (auto it = onEnded.find(name); it != onEnded.end()) it->second(t);
    };
    h.cancelled = [this, name](Touch* t) { note(name, "cancelled", t); };
    return d.addTargeted(std::move(h));
  }
  uint64_t standard(const std::string& name, int priority = 0, Node* owner = nullptr) {
    // A standard handler gets a set of touches per call and returns nothing, so it has no claim to
    // make and needs no flag for one.
    StandardHandler h;
    h.owner = owner;
    h.priority = priority;
    h.began = [this, name](const TouchSet& s) { note(name, "began", s); };
    h.moved = [this, name](const TouchSet& s) { note(name, "moved", s); };
    h.ended = [this, name](const TouchSet& s) { note(name, "ended", s); };
    h.cancelled = [this, name](const TouchSet& s) { note(name, "cancelled", s); };
    return d.addStandard(std::move(h));
  }
  void note(const std::string& name, const char* phase, const Touch* t) {
    journal.push_back(name + ":" + phase + ":" + std::to_string(t->getId()));
  }
  void note(const std::string& name, const char* phase, const TouchSet& s) {
    std::string ids;
    // Ids are joined in the set's own iteration order, without sorting: touches 7 and 3 give
    // "7,3". That lets a test check the order as well as the content.
    for (Touch* t : s) ids += (ids.empty() ? "" : ",") + std::to_string(t->getId());
    journal.push_back(name + ":" + phase + ":" + ids);
  }
  // Each helper sends one event with one finger. The default point goes from (10, 10) at landing
  // to (20, 20) for a move, so a plain move really changes the position.
  void down(int id, Vec2 p = Vec2(10, 10)) { d.dispatch(Phase::Began, {{id, p}}); }
  void move(int id, Vec2 p = Vec2(20, 20)) { d.dispatch(Phase::Moved, {{id, p}}); }
  void up(int id, Vec2 p = Vec2(20, 20)) { d.dispatch(Phase::Ended, {{id, p}}); }
  // Reading also empties the journal, so each expectation covers only what happened since the last
  // take. A bare call drops entries a test does not care about.
  std::vector<std::string> take() { return std::exchange(journal, {}); }

  TouchDispatcher d;
  std::vector<std::string> journal;
  // Keyed by handler name; a name without an entry simply has no hook. Only began and ended of
  // targeted handlers look here.
  std::map<std::string, std::function<void(Touch*)>> onBegan, onEnded;
};

using J = std::vector<std::string>;

TEST_F(Dispatch, TargetedByPriorityThenNewestFirstThenStandardHandlers) {
  // Added first and with the same priority as "layer", yet expected last: standard handlers come
  // after the targeted ones, and among equals the older one comes later.
  standard("layerOld", 0);
  targeted("menuOld", -128, false, false);
  targeted("recognizer", -256, false, false);
  targeted("layer", 0, false, false);
  targeted("menuNew", -128, false, false);
  standard("layerNew", 0);
  down(1);
  EXPECT_EQ(take(), (J{"recognizer:began:1", "menuNew:began:1", "menuOld:began:1", "layer:began:1",
                       "layerNew:began:1", "layerOld:began:1"}));
}

TEST_F(Dispatch, OnlyClaimersGetTheMovesAndEndOfATouch) {
  // Declining costs the handler the rest of the touch: it is asked once at began and then hears
  // neither the move nor the end.
  targeted("decliner", -10, false, false);
  targeted("claimer", 0, false, true);
  down(1);
  move(1);
  up(1);
  EXPECT_EQ(take(),
            (J{"decliner:began:1", "claimer:began:1", "claimer:moved:1", "claimer:ended:1"}));
}

TEST_F(Dispatch, SwallowedTouchesReachNobodyAfterTheClaimer) {
  // Claiming and swallowing together hide the touch completely: "later" is not even asked, and the
  // standard handler gets no began, so no move or end either.
  targeted("menu", -128, true, true);
  targeted("later", 0, false, true);
  standard("layer");
  down(1);
  move(1);
  up(1);
  EXPECT_EQ(take(), (J{"menu:began:1", "menu:moved:1", "menu:ended:1"}));
}

TEST_F(Dispatch, NonSwallowingClaimLetsTheTouchGoOn) {
  targeted("recognizer", -256, false, true);
  standard("layer");
  down(1);
  up(1);
  // Both hold the touch, so the end visits them in the same order as the began.
  EXPECT_EQ(take(),
            (J{"recognizer:began:1", "layer:began:1", "recognizer:ended:1", "layer:ended:1"}));
}

TEST_F(Dispatch, CancelDuringDispatchReachesEveryHolderAndLeavesTheEvent) {
  targeted("recognizer", -256, false, true);
  targeted("menu", -128, false, true);
  targeted("bystander", -64, false, false);  // saw the began, holds nothing
  standard("layer");
  // This hook runs inside the dispatch of the end, before the menu and the layer have had their
  // turn. The cancel replaces their end, and the recognizer is cancelled too although it has just
  // been told of the end.
  onEnded["recognizer"] = [this](Touch* t) {
    TouchSet s;
    s.add(t);
    d.touchesCancelled(s);
  };
  down(1);
  take();
  up(1);
  EXPECT_EQ(take(), (J{"recognizer:ended:1", "recognizer:cancelled:1", "menu:cancelled:1",
                       "layer:cancelled:1"}));
}

TEST_F(Dispatch, CancelledTouchGetsNothingMoreUntilItLifts) {
  targeted("recognizer", -256, false, true);
  targeted("decliner", -10, false, false);
  standard("layer");
  // Filled in by the hook below, so that the touch can be cancelled later from outside any
  // callback.
  Touch* held = nullptr;
  onBegan["recognizer"] = [&](Touch* t) { held = t; };
  down(3);
  take();
  ASSERT_NE(held, nullptr);
  TouchSet c;
  c.add(held);
  d.touchesCancelled(c);  // outside a dispatch too
  EXPECT_EQ(take(), (J{"recognizer:cancelled:3", "layer:cancelled:3"}));
  d.touchesCancelled(c);  // twice changes nothing
  move(3);
  up(3);
  EXPECT_TRUE(take().empty());
  // The hook would otherwise store the new touch in the captured pointer at the next began.
  onBegan.clear();
  down(4);  // the cancelled finger has lifted: a new one is the first finger again
  EXPECT_EQ(take(), (J{"recognizer:began:4", "decliner:began:4", "layer:began:4"}));
}

TEST_F(Dispatch, SwitchedOffDuringDispatchGetsNothingMoreNotEvenEnds) {
  uint64_t menu = targeted("menu", -128, false, true);
  uint64_t layer = standard("layer");
  // The lowest priority number goes first, so its hook can switch the other two off while the same
  // event is still on its way to them. Both held touch 5, yet they get neither an end nor a cancel
  // for it.
  targeted("first", -256, false, true);
  onEnded["first"] = [&](Touch*) {
    d.setEnabled(menu, false);
    d.setEnabled(layer, false);
  };
  down(5);
  take();
  up(5);
  EXPECT_EQ(take(), (J{"first:ended:5"}));
  // Switched on again later, they answer new touches, in their old places.
  d.setEnabled(menu, true);
  d.setEnabled(layer, true);
  onEnded.clear();
  down(6);
  EXPECT_EQ(take(), (J{"first:began:6", "menu:began:6", "layer:began:6"}));
}

TEST_F(Dispatch, ChangesDuringDispatchLandWhenTheEventEnds) {
  // Switched off before the first event, and set to claim and swallow, so its effect shows as soon
  // as it takes part.
  uint64_t late = targeted("late", 0, true, true);
  d.setEnabled(late, false);
  uint64_t removed = targeted("removed", -10, false, false);
  // The hook acts from priority -100, ahead of "late" at 0 and "removed" at -10. The removal
  // therefore bites within the event, while the switching on and the adding wait for the next one.
  onBegan["first"] = [&](Touch*) {
    d.setEnabled(late, true);  // not asked in this event
    d.remove(removed);         // never asked again
    targeted("added", -500, false, false);
  };
  targeted("first", -100, false, false);
  standard("layer");
  down(1);
  EXPECT_EQ(take(), (J{"first:began:1", "layer:began:1"}));
  up(1);
  take();
  // Without this the second touch would run the hook again and add another "added" handler.
  onBegan.clear();
  down(2);
  // The standard layer is missing because "late" now claims and swallows the touch.
  EXPECT_EQ(take(), (J{"added:began:2", "first:began:2", "late:began:2"}));
  // What remains is late, added, first and the layer.
  EXPECT_EQ(d.handlerCount(), 4u);
}

TEST_F(Dispatch, ReEnablingKeepsThePlaceAndPriorityChangesMoveIt) {
  uint64_t older = targeted("older", 0, false, false);
  uint64_t newer = targeted("newer", 0, false, false);
  d.setEnabled(newer, false);
  d.setEnabled(newer, true);
  d.setEnabled(newer, true);  // on when on: nothing
  // The older handler is the last to be switched on again. If that counted as a fresh registration
  // it would come first, but the newer one still does.
  d.setEnabled(older, false);
  d.setEnabled(older, true);
  down(1);
  EXPECT_EQ(take(), (J{"newer:began:1", "older:began:1"}));
  up(1);
  // Going from 0 to -1 puts it ahead of the newer handler, since a lower number is asked earlier.
  d.setPriority(older, -1);
  down(2);
  EXPECT_EQ(take(), (J{"older:began:2", "newer:began:2"}));
}

TEST_F(Dispatch, HandlersOfNodesOffScreenAreSkipped) {
  // The fixture starts no engine of its own, so a test that creates nodes brings up a runtime
  // first.
  headless::Runtime rt;
  RefPtr<Node> offScreen(Node::create());
  targeted("off", 0, false, true, offScreen.get());
  standard("offLayer", 0, offScreen.get());
  // A handler without an owner is not tied to any node and is asked regardless of what is on
  // screen.
  targeted("free", 0, false, false);
  down(1);
  EXPECT_EQ(take(), (J{"free:began:1"}));
}

TEST_F(Dispatch, MultiTouchOffDeliversOnlyTheFirstFingerUntilItLifts) {
  targeted("t", 0, false, true);
  standard("s");
  down(1);
  down(2);
  move(2);
  up(2);
  // One event with both fingers is cut down to the first: the handlers get a move for 1, not for
  // "1,2".
  d.dispatch(Phase::Moved, {{1, Vec2(1, 1)}, {2, Vec2(2, 2)}});
  up(1);
  // Finger 1 has lifted, so 3 takes the single place that was refused to 2.
  down(3);
  EXPECT_EQ(take(), (J{"t:began:1", "s:began:1", "t:moved:1", "s:moved:1", "t:ended:1", "s:ended:1",
                       "t:began:3", "s:began:3"}));
}

TEST_F(Dispatch, MultiTouchOnDeliversEveryFingerAndMovesCarryAllInLandingOrder) {
  d.setMultiTouch(true);
  EXPECT_TRUE(d.isMultiTouch());
  standard("s");
  std::vector<Vec2> locations;
  // Only the moved callback is set, so the landings and lifts below also pass through a handler
  // whose other callbacks are empty. It writes nothing to the journal, which is why only "s" shows
  // up there.
  StandardHandler where;
  where.moved = [&](const TouchSet& s) {
    locations.clear();
    for (Touch* t : s) locations.push_back(t->getLocation());
    EXPECT_EQ(s.anyObject(), *s.begin());
  };
  d.addStandard(where);
  // The larger id lands first, so landing order and id order differ and the expected "7,3" can
  // only come from the landing.
  down(7, Vec2(1, 1));
  down(3, Vec2(2, 2));
  take();
  move(3, Vec2(5, 5));  // only the second finger moved: the event still carries both
  EXPECT_EQ(take(), (J{"s:moved:7,3"}));
  // The finger that did not move is reported where it was last seen, at (1, 1).
  EXPECT_EQ(locations, (std::vector<Vec2>{Vec2(1, 1), Vec2(5, 5)}));
  // The event names 3 before 7, yet the handlers still get them in landing order.
  d.dispatch(Phase::Ended, {{3, Vec2(5, 5)}, {7, Vec2(1, 1)}});
  EXPECT_EQ(take(), (J{"s:ended:7,3"}));
}

TEST_F(Dispatch, ForgottenTouchesEndSilently) {
  targeted("t", 0, false, true);
  down(1);
  // Handlers get neither an end nor a cancel here, and the later move and lift of finger 1 are
  // dropped as well.
  d.forgetTouches();
  move(1);
  up(1);
  EXPECT_EQ(take(), (J{"t:began:1"}));
  down(2);  // a new first finger
  EXPECT_EQ(take(), (J{"t:began:2"}));
}

TEST_F(Dispatch, HandlerRemovingItsOwnNodeMidCallIsSafe) {
  headless::Runtime rt;
  Scene* scene = Scene::create();
  // The owner has to be in the running scene, because handlers of nodes off screen are skipped and
  // the end would never reach it.
  Director::getInstance().runWithScene(scene);
  rt.frames(1);
  Node* owner = Node::create();
  scene->addChild(owner);
  // Declared ahead of the callbacks, which capture it by reference: the id is known only once
  // addTargeted returns, and the end reads it after that.
  uint64_t h = 0;
  TargetedHandler th;
  th.owner = owner;
  th.began = [&](Touch*) { return true; };
  th.ended = [&](Touch*) {
    d.remove(h);
    owner->removeFromParent();  // the last reference but the dispatcher's hold for the call
    journal.push_back("removed");
  };
  h = d.addTargeted(th);
  standard("layer");
  down(1);
  up(1);
  // The removal in the middle of the event does not cut it short: the layer behind still gets its
  // end.
  EXPECT_EQ(take(), (J{"layer:began:1", "removed", "layer:ended:1"}));
  EXPECT_EQ(d.handlerCount(), 1u);
}

// ---- Layers ----

class Recorder : public Layer {
 public:
  static Recorder* create(std::vector<std::string>* j, std::string name) {
    auto* l = new Recorder();
    l->autorelease();
    // A plain pointer to the fixture's list, so several recorders write into one journal and their
    // relative order can be compared.
    l->journal = j;
    l->name = std::move(name);
    return l;
  }
  bool onTouchBegan(Touch*) override {
    journal->push_back(name + ":began");
    return claims;
  }
  void onTouchMoved(Touch* t) override {
    // Journalled before the cancel, because cancelling calls straight back into onTouchCancelled
    // and the entries must appear in that order.
    journal->push_back(name + ":moved");
    if (cancelsOnMove) cancelTouches(TouchSet(std::vector<Touch*>{t}));
  }
  void onTouchEnded(Touch*) override { journal->push_back(name + ":ended"); }
  void onTouchCancelled(Touch*) override { journal->push_back(name + ":cancelled"); }
  // The touch mode decides which group of callbacks a layer gets. The "set-" prefix shows in the
  // journal which of the two it was.
  void onTouchesBegan(const TouchSet& s) override {
    journal->push_back(name + ":set-began:" + std::to_string(s.count()));
  }
  void onTouchesMoved(const TouchSet&) override { journal->push_back(name + ":set-moved"); }
  void onTouchesEnded(const TouchSet&) override { journal->push_back(name + ":set-ended"); }
  void onTouchesCancelled(const TouchSet&) override { journal->push_back(name + ":set-cancelled"); }
  void keyBackClicked() override { journal->push_back(name + ":back"); }
  std::vector<std::string>* journal = nullptr;
  std::string name;
  bool claims = true;
  bool cancelsOnMove = false;
};

class LayerTouch : public CoreTest {
 protected:
  std::vector<std::string> j;
  std::vector<std::string> take() { return std::exchange(j, {}); }
};

TEST_F(LayerTouch, LayerIsWindowSizedPlacedByItsCorner) {
  Layer* l = Layer::create();
  EXPECT_EQ(l->getContentSize(), Size(1024, 768));
  // The anchor stays in the middle, as the next check shows, but does not shift the layer: its
  // position means its corner.
  EXPECT_TRUE(l->isIgnoreAnchorPointForPosition());
  EXPECT_EQ(l->getAnchorPoint(), Vec2(0.5f, 0.5f));
}

TEST_F(LayerTouch, RegistersOnEnterInItsModeAndLeavesOnExit) {
  Recorder* all = Recorder::create(&j, "all");
  all->setTouchEnabled(true);
  Recorder* one = Recorder::create(&j, "one");
  one->setTouchMode(TouchMode::OneByOne);
  one->setSwallowsTouches(false);
  one->setTouchEnabled(true);
  // Counted after both layers have touch switched on but before they join the scene, so the rise
  // by 2 shows that entering registers them.
  size_t before = pe::backend::touchDispatcher().handlerCount();
  scene->addChild(all);
  scene->addChild(one);
  EXPECT_EQ(pe::backend::touchDispatcher().handlerCount(), before + 2);
  rt.tap(100, 100);
  // The one-by-one layer was added last, yet goes first because it is a targeted handler while the
  // other one is a standard handler.
  EXPECT_EQ(take(), (J{"one:began", "all:set-began:1", "one:ended", "all:set-ended"}));
  // Changed while the layer is already registered; the very next tap no longer reaches the other
  // layer.
  one->setSwallowsTouches(true);
  rt.tap(100, 100);
  EXPECT_EQ(take(), (J{"one:began", "one:ended"}));
  one->removeFromParent();
  all->removeFromParent();
  EXPECT_EQ(pe::backend::touchDispatcher().handlerCount(), before);
  rt.tap(100, 100);
  EXPECT_TRUE(take().empty());
}

TEST_F(LayerTouch, SwitchingOffAndOnKeepsThePlace) {
  Recorder* a = Recorder::create(&j, "a");
  Recorder* b = Recorder::create(&j, "b");
  for (Recorder* r : {a, b}) {
    r->setTouchMode(TouchMode::OneByOne);
    r->setSwallowsTouches(false);
    // Declining keeps each tap down to one entry per layer, which leaves just the asking order to
    // compare.
    r->claims = false;
    r->setTouchEnabled(true);
    scene->addChild(r);
  }
  b->setTouchEnabled(false);
  rt.tap(1, 1);
  EXPECT_EQ(take(), (J{"a:began"}));
  b->setTouchEnabled(true);
  a->setTouchEnabled(false);
  a->setTouchEnabled(true);
  rt.tap(1, 1);
  // The newer layer is still asked first, although the older one was the last to be switched on
  // again.
  EXPECT_EQ(take(), (J{"b:began", "a:began"}));
  // Raising the priority moves it ahead; the z-order never does.
  b->setLocalZOrder(100);
  a->setTouchPriority(-1);
  rt.tap(1, 1);
  EXPECT_EQ(take(), (J{"a:began", "b:began"}));
}

// A recogniser layer (first, not swallowing) stops a touch once it moves: the scene's own
// handlers get its cancel at once and none of its moves or its end.
TEST_F(LayerTouch, LayerCancellingTouchesItSeesStopsThemForEveryHolder) {
  Recorder* scenery = Recorder::create(&j, "scene");
  scenery->setTouchEnabled(true);
  Recorder* menu = Recorder::create(&j, "menu");
  menu->setTouchMode(TouchMode::OneByOne);
  menu->setTouchPriority(-128);
  menu->setSwallowsTouches(false);
  menu->setTouchEnabled(true);
  Recorder* recogniser = Recorder::create(&j, "recogniser");
  recogniser->setTouchMode(TouchMode::OneByOne);
  recogniser->setTouchPriority(-256);
  recogniser->setSwallowsTouches(false);
  recogniser->setTouchEnabled(true);
  for (Recorder* r : {scenery, menu, recogniser}) scene->addChild(r);
  rt.down(10, 10);
  rt.frames(1);
  EXPECT_EQ(take(), (J{"recogniser:began", "menu:began", "scene:set-began:1"}));
  // Switched on only now, when all three layers hold the touch, so that one cancel has to reach
  // each of them.
  recogniser->cancelsOnMove = true;
  rt.move(40, 10);
  rt.frames(1);
  // The menu shows no move, since the cancel came from the recogniser's turn, ahead of its own.
  EXPECT_EQ(take(), (J{"recogniser:moved", "recogniser:cancelled", "menu:cancelled",
                       "scene:set-cancelled"}));
  // The finger is still down after the cancel, but its further moves and its lift reach no layer.
  rt.move(80, 10);
  rt.up(80, 10);
  rt.frames(1);
  EXPECT_TRUE(take().empty());
  // The next finger is a touch like any other.
  recogniser->cancelsOnMove = false;
  rt.tap(10, 10);
  EXPECT_EQ(take(), (J{"recogniser:began", "menu:began", "scene:set-began:1", "recogniser:ended",
                       "menu:ended", "scene:set-ended"}));
}

TEST_F(LayerTouch, BackKeyReachesRunningLayersWithItOn) {
  Recorder* on = Recorder::create(&j, "on");
  on->setKeypadEnabled(true);
  Recorder* off = Recorder::create(&j, "off");
  scene->addChild(on);
  scene->addChild(off);
  // Held by a RefPtr because no parent keeps it alive. It has the key switched on, so its silence
  // is due only to its not being on screen.
  RefPtr<Recorder> away(Recorder::create(&j, "away"));
  away->setKeypadEnabled(true);  // never on screen
  rt.back();
  rt.frames(1);
  EXPECT_EQ(take(), (J{"on:back"}));
  // Both layers are already running, so the switches must take effect without leaving and entering
  // the scene again.
  on->setKeypadEnabled(false);
  off->setKeypadEnabled(true);
  rt.back();
  rt.frames(1);
  EXPECT_EQ(take(), (J{"off:back"}));
  // The key is still switched on for this layer; leaving the scene alone stops it from being
  // called.
  off->removeFromParent();
  rt.back();
  rt.frames(1);
  EXPECT_TRUE(take().empty());
}

}  // namespace
}  // namespace pe::test
