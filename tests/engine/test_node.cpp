// Node rules: geometry, conversions, z-order, drawing order and opacity, life and pausing.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "core_fixture.h"
#include "engine/actions.h"
#include "engine/backend/render.h"
#include "engine/backend/scheduler.h"

namespace pe::test {
namespace {

// Rotation and skew go through floating-point trigonometry, so the edges are compared within
// 0.001, not exactly.
void expectRect(const Rect& r, float x, float y, float w, float h) {
  EXPECT_NEAR(r.origin.x, x, 1e-3);
  EXPECT_NEAR(r.origin.y, y, 1e-3);
  EXPECT_NEAR(r.size.width, w, 1e-3);
  EXPECT_NEAR(r.size.height, h, 1e-3);
}

TEST(NodeGeometry, BoundingBoxIsContentRectThroughAnchorScaleRotationAndSkew) {
  struct Case {
    const char* what;
    Vec2 anchor;
    float sx, sy, rot, skewX;
    Rect box;
  };
  // A 100 x 50 node at (200, 100).
  const Case cases[] = {
      {"anchor at the lower left", {0, 0}, 1, 1, 0, 0, Rect(200, 100, 100, 50)},
      {"anchor in the middle", {0.5f, 0.5f}, 1, 1, 0, 0, Rect(150, 75, 100, 50)},
      {"scaled per axis about the anchor", {0.5f, 0.5f}, 2, 0.5f, 0, 0, Rect(100, 87.5f, 200, 25)},
      {"mirrored by a negative scale", {0, 0}, -1, 1, 0, 0, Rect(100, 100, 100, 50)},
      {"rotated 90 degrees clockwise about the lower left",
       {0, 0},
       1,
       1,
       90,
       0,
       Rect(200, 0, 50, 100)},
      {"rotated 90 about the middle", {0.5f, 0.5f}, 1, 1, 90, 0, Rect(175, 50, 50, 100)},
      {"skewed 45 degrees in x", {0, 0}, 1, 1, 0, 45, Rect(200, 100, 150, 50)},
  };
  // Scaling by (2, 0.5) about the middle gives 200 x 25 with its corner at 200 - 100, 100 - 12.5.
  // Turning 90 degrees clockwise sends the far corner (100, 0) to (0, -100) and (0, 50) to (50,
  // 0), hence x 200 to 250 and y 0 to 100. A 45 degree skew shifts the top edge by its height, 50,
  // and widens the box to 150.
  for (const Case& c : cases) {
    // No parent holds this node, so the RefPtr keeps it alive for the case.
    RefPtr<Node> n(Node::create());
    n->setContentSize(Size(100, 50));
    n->setPosition(200, 100);
    n->setAnchorPoint(c.anchor);
    n->setScale(c.sx, c.sy);
    n->setRotation(c.rot);
    n->setSkewX(c.skewX);
    SCOPED_TRACE(c.what);
    expectRect(n->getBoundingBox(), c.box.origin.x, c.box.origin.y, c.box.size.width,
               c.box.size.height);
  }
}

TEST(NodeGeometry, ChildrenDoNotEnlargeTheBoundingBox) {
  RefPtr<Node> n(Node::create());
  n->setContentSize(Size(10, 10));
  Node* child = Node::create();
  child->setContentSize(Size(500, 500));
  n->addChild(child);
  expectRect(n->getBoundingBox(), 0, 0, 10, 10);
}

TEST_F(CoreTest, ScenesAndColourLayersArePlacedByTheirCornerAndPivotInTheMiddle) {
  LayerColor* layer = LayerColor::create(Color4B{0, 0, 0, 255});
  scene->addChild(layer);
  EXPECT_EQ(scene->getContentSize(), Size(1024, 768));
  EXPECT_EQ(layer->getContentSize(), Size(1024, 768));
  // The position names the lower left corner although the pivot is the middle, so at full scale
  // the box starts exactly at (10, 20).
  layer->setPosition(10, 20);
  expectRect(layer->getBoundingBox(), 10, 20, 1024, 768);
  // The middle stays at (522, 404). Half of the shrunk size, 256 x 192, is taken off it, which
  // puts the corner at (266, 212).
  layer->setScale(0.5f);  // shrinks about its middle
  expectRect(layer->getBoundingBox(), 10 + 256, 20 + 192, 512, 384);
}

TEST_F(CoreTest, TouchConvertsToNodeSpaceThroughAShrunkScene) {
  // The banner's room: the whole scene shrunk to 90 % about its middle.
  scene->setScale(0.9f);
  Layer* layer = Layer::create();
  scene->addChild(layer);
  Node* item = Node::create();
  item->setContentSize(Size(100, 100));
  item->setAnchorPoint(Vec2(0.5f, 0.5f));
  item->setPosition(100, 100);
  layer->addChild(item);
  // The item's middle (100, 100) in design space is at 512 + (100 - 512) * 0.9.
  Vec2 world(512 + (100 - 512) * 0.9f, 384 + (100 - 384) * 0.9f);
  // The world point works out at (141.2, 128.4). Undoing the scene's shrink and the item's place
  // gives (50, 50), measured from the item's lower left corner.
  Vec2 local = item->convertToNodeSpace(world);
  EXPECT_NEAR(local.x, 50, 1e-3);
  EXPECT_NEAR(local.y, 50, 1e-3);
  // The AR form measures from the anchor point, here the middle, so the same touch becomes (0, 0).
  Vec2 ar = item->convertToNodeSpaceAR(world);
  EXPECT_NEAR(ar.x, 0, 1e-3);
  EXPECT_NEAR(ar.y, 0, 1e-3);
  Vec2 back = item->convertToWorldSpace(local);
  EXPECT_NEAR(back.x, world.x, 1e-3);
  EXPECT_NEAR(back.y, world.y, 1e-3);
}

TEST(NodeGeometry, ANodeAtScaleZeroContainsNoConvertedPoint) {
  RefPtr<Node> n(Node::create());
  n->setContentSize(Size(100, 100));
  n->setScale(0);
  // A scale of 0 cannot be inverted, so there is no true local point. The rule is that the answer
  // falls outside the content, even for the node's own position, so that hit tests fail.
  Vec2 p = n->convertToNodeSpace(Vec2(0, 0));
  EXPECT_FALSE(Rect(0, 0, 100, 100).containsPoint(p));
}

// getChildren gives the children in drawing order, so the names come out in the order they would
// be drawn.
std::vector<std::string> names(const Node* parent) {
  std::vector<std::string> v;
  for (Node* c : parent->getChildren()) v.push_back(c->getName());
  return v;
}

TEST(NodeChildren, DrawnByZThenOrderOfAdding) {
  RefPtr<Node> parent(Node::create());
  // a, c and e share z 0 and must keep the order in which they were added, between b below and d
  // above.
  for (auto [name, z] : {std::pair{"a", 0}, {"b", -1}, {"c", 0}, {"d", 2}, {"e", 0}}) {
    Node* n = Node::create();
    n->setName(name);
    parent->addChild(n, z);
  }
  EXPECT_EQ(names(parent.get()), (std::vector<std::string>{"b", "a", "c", "e", "d"}));
}

TEST(NodeChildren, ZOrderChangeKeepsPlaceAmongEqualZ) {
  RefPtr<Node> parent(Node::create());
  for (const char* name : {"a", "b", "c"}) {
    Node* n = Node::create();
    n->setName(name);
    parent->addChild(n);
  }
  Node* a = parent->getChildByName("a");
  // At z 5 a moves to the end. Its place in the order of adding stays with it, which is what puts
  // it first again when it returns to 0.
  a->setLocalZOrder(5);
  EXPECT_EQ(names(parent.get()), (std::vector<std::string>{"b", "c", "a"}));
  a->setLocalZOrder(0);  // back among its equals, in its place by order of adding
  EXPECT_EQ(names(parent.get()), (std::vector<std::string>{"a", "b", "c"}));
  // reorderChild follows the same rule as setLocalZOrder: c goes to the front and a and b keep
  // their order.
  parent->reorderChild(parent->getChildByName("c"), -1);
  EXPECT_EQ(names(parent.get()), (std::vector<std::string>{"c", "a", "b"}));
}

// Removals, additions and z changes interleaved, against a plain model: the order is always by
// z, then by order of adding, and the count is what is left.
TEST(NodeChildren, OrderAndCountHoldThroughRemovalsAndAdditions) {
  // One expected child. added is a running number that a change of z leaves alone, so it settles
  // ties; node is a plain pointer, good only while the parent holds the child.
  struct Kept {
    std::string name;
    int z;
    int added;
    Node* node;
  };
  RefPtr<Node> parent(Node::create());
  std::vector<Kept> model;
  int added = 0;
  auto add = [&](int z) {
    Node* n = Node::create();
    n->setName("n" + std::to_string(added));
    parent->addChild(n, z);
    model.push_back(Kept{n->getName(), z, added++, n});
  };
  // The index counts along the model, which stays in the order of adding, not along the drawing
  // order. The node is removed first because the entry being erased holds the pointer to it.
  auto removeAt = [&](size_t i) {
    model[i].node->removeFromParentAndCleanup(true);
    model.erase(model.begin() + std::ptrdiff_t(i));
  };
  // The expected order is sorted afresh from a copy, so the model itself keeps the order of adding
  // that removeAt relies on.
  auto check = [&](const char* when) {
    std::vector<Kept> want = model;
    std::stable_sort(want.begin(), want.end(), [](const Kept& a, const Kept& b) {
      return a.z != b.z ? a.z < b.z : a.added < b.added;
    });
    std::vector<std::string> names_;
    for (const Kept& k : want) names_.push_back(k.name);
    EXPECT_EQ(parent->getChildrenCount(), want.size()) << when;
    EXPECT_EQ(names(parent.get()), names_) << when;
  };
  // i % 3 - 1 deals out z -1, 0 and 1 in turn, ten children each.
  for (int i = 0; i < 30; ++i) add(i % 3 - 1);
  check("added");
  // The indexes apply to a shrinking list: the five steps take n0, n6, n7, n14 and n24.
  for (size_t i : {0u, 5u, 5u, 11u, 20u}) removeAt(i);  // a few: places left empty
  check("a few removed");
  add(0);
  add(-1);
  check("added after removals");
  // 27 children are left here. Because the index rises while the list shrinks, every other one
  // goes, the first and the last included, leaving 13.
  for (int i = 0; i < 14; ++i) removeAt(size_t(i));  // past half: tidied on the way
  check("many removed");
  // The node and the model must be changed together, or the next check would compare against an
  // old z.
  model[2].node->setLocalZOrder(5);
  model[2].z = 5;
  removeAt(0);
  removeAt(model.size() - 1);
  add(5);
  check("z changed, removed and added");
  while (!model.empty()) removeAt(model.size() / 2);
  // An empty parent must report a count of 0 and an empty list.
  check("all removed");
}

// A child entering in the middle of its parent's entry removes later siblings (enough to tidy
// the parent's list) and adds one: the removed never enter, the added enters once, the rest
// enter in the order of adding whatever their z, and the drawing order stays by z then adding.
TEST_F(CoreTest, SiblingsRemovedAndAddedWhileTheParentEntersEnterExactlyAsTheyStand) {
  // Logs its name as it enters, then runs an optional hook that can change its siblings during the
  // parent's entry.
  struct Entering : Node {
    std::function<void()> onEntry;
    std::vector<std::string>* log = nullptr;
    void onEnter() override {
      log->push_back(getName());
      Node::onEnter();
      // The base entry comes first, so this node is already running when the hook acts. Exchanging
      // the hook for null before calling it means it can run once at most.
      if (onEntry) std::exchange(onEntry, nullptr)();
    }
  };
  std::vector<std::string> entered;
  RefPtr<Node> parent(Node::create());
  std::vector<Entering*> kids;
  for (int i = 0; i < 24; ++i) {
    auto* k = new Entering();
    k->autorelease();
    k->log = &entered;
    k->setName("k" + std::to_string(i));
    // 7 i mod 3 equals i mod 3, so neighbours in the order of adding get different z, and entry
    // order and drawing order cannot be mistaken for each other.
    parent->addChild(k, (i * 7) % 3);
    kids.push_back(k);
  }
  kids[3]->onEntry = [&] {
    // k4 to k19 are 16 of the 24 children, all still waiting to enter. The pointers in kids are
    // not used again for them, since removal may release them.
    for (int i = 4; i < 20; ++i) kids[size_t(i)]->removeFromParent();
    auto* late = new Entering();
    late->autorelease();
    late->log = &entered;
    late->setName("late");
    parent->addChild(late, -1);
  };
  parent->getChildren();  // sorted by z now, so no longer standing in the order of adding
  scene->addChild(parent.get());
  // late comes straight after k3, whose hook adds it, and before the siblings still waiting,
  // although its z of -1 draws it first.
  std::vector<std::string> want{"k0", "k1", "k2", "k3", "late", "k20", "k21", "k22", "k23"};
  EXPECT_EQ(entered, want);
  std::vector<std::string> drawing;
  for (Node* c : parent->getChildren()) {
    drawing.push_back(c->getName());
    EXPECT_TRUE(c->isRunning()) << c->getName();
  }
  // After late at -1 come k0, k3 and k21 at z 0, k1 and k22 at 1, then k2, k20 and k23 at 2.
  EXPECT_EQ(drawing,
            (std::vector<std::string>{"late", "k0", "k3", "k21", "k1", "k22", "k2", "k20", "k23"}));
}

// Draws one solid triangle carrying its name in the colour's red channel.
class Marker : public Node {
 public:
  static Marker* create(uint8_t id) {
    auto* m = new Marker();
    m->id_ = id;
    m->autorelease();
    return m;
  }
  void draw(RenderContext& ctx, const Affine&, uint8_t opacity) override {
    // The alpha channel takes the opacity handed to draw, so the recorded command shows both who
    // drew and how opaque.
    ctx.addTriangles(nullptr, {Vertex{{}, {}, Color4B{id_, 0, 0, opacity}}});
  }

 private:
  uint8_t id_ = 0;
};

// Reads ids back in the order of drawing. Opacities are appended, so a caller that reuses its list
// must clear it first; at(0) throws on a command without vertices.
std::vector<int> drawn(const RenderContext& ctx, std::vector<int>* opacities = nullptr) {
  std::vector<int> ids;
  for (auto& c : ctx.commands()) {
    ids.push_back(c.vertices.at(0).color.r);
    if (opacities) opacities->push_back(c.vertices.at(0).color.a);
  }
  return ids;
}

TEST(NodeDrawing, ChildrenBelowZeroThenSelfThenTheRestAndInvisibleSkipped) {
  RefPtr<Marker> root(Marker::create(1));
  root->addChild(Marker::create(2), 1);
  root->addChild(Marker::create(3), -1);
  Marker* hidden = Marker::create(4);
  hidden->addChild(Marker::create(5));
  hidden->setVisible(false);
  root->addChild(hidden, 0);
  RenderContext ctx;
  // 3 has z -1 and precedes the root, 2 follows it. Hiding 4 drops its child 5 as well, though 5
  // itself is visible.
  pe::visitNode(*root, ctx, Affine{}, 255);
  EXPECT_EQ(drawn(ctx), (std::vector<int>{3, 1, 2}));
}

TEST(NodeDrawing, OpacityIsEachNodesOwnAndDoesNotPassToChildren) {
  RefPtr<Marker> root(Marker::create(1));
  root->setOpacity(128);
  Marker* child = Marker::create(2);
  child->setOpacity(128);
  root->addChild(child);
  RenderContext ctx;
  pe::visitNode(*root, ctx, Affine{}, 255);
  std::vector<int> alpha;
  drawn(ctx, &alpha);
  // Were opacity passed down, the child would show about 64 (128 * 128 / 255); it shows its own
  // 128.
  EXPECT_EQ(alpha, (std::vector<int>{128, 128}));
  root->setOpacity(0);  // an invisible frame still shows what hangs from it
  // The context gathers commands until cleared, so without this the first visit's would be read
  // again.
  ctx.clear();
  pe::visitNode(*root, ctx, Affine{}, 255);
  alpha.clear();
  drawn(ctx, &alpha);
  EXPECT_EQ(alpha, (std::vector<int>{0, 128}));
}

TEST_F(CoreTest, TimersWaitUntilTheNodeIsInTheRunningScene) {
  RefPtr<Probe> p(Probe::create());
  // The 2 s wait that follows is longer than the timer's 0.5 s, so a timer that ran off screen
  // would be caught. Once on screen it runs its full 30 frames, from 121 to 151.
  p->once("t", 0.5f);
  rt.wait(2);
  EXPECT_TRUE(p->runs.empty());
  scene->addChild(p.get());  // frame 121: 0.5 s from now
  rt.wait(1);
  EXPECT_EQ(p->runs, (std::vector<std::string>{"t@151"}));
}

TEST_F(CoreTest, RemovalStopsTimersAndLeavingStopsThemUntilReturn) {
  Probe* kept = Probe::create();
  Probe* dropped = Probe::create();
  scene->addChild(kept);
  scene->addChild(dropped);
  kept->every("k", 0.5f);
  dropped->every("d", 0.5f);
  // Removal takes the parent's reference away, so the test needs its own to bring the node back.
  RefPtr<Probe> hold(kept);
  kept->removeFromParentAndCleanup(false);  // off screen: waits, keeps its timer
  dropped->removeFromParent();              // cleaned up: its timer is gone
  EXPECT_TRUE(kept->isScheduled("k"));
  // One timer is left in the scheduler: the waiting one still counts, the cleaned-up one does not.
  EXPECT_EQ(pe::backend::scheduler().count(), 1u);
  rt.wait(2);
  EXPECT_TRUE(kept->runs.empty());
  scene->addChild(kept);
  rt.wait(0.5);
  // The 2 s spent off screen are not made up for: 0.5 s after the return gives a single run.
  EXPECT_EQ(kept->runs.size(), 1u);
}

TEST_F(CoreTest, PausingANodePausesOnlyItsOwnTimersAndTheStateSurvivesExitAndEnter) {
  Probe* parent = Probe::create();
  Probe* child = Probe::create();
  parent->addChild(child);
  scene->addChild(parent);
  parent->every("p", 0.5f);
  child->every("c", 0.5f);
  parent->pause();
  rt.wait(1);
  EXPECT_TRUE(parent->runs.empty());
  // The child's two runs in one second show that a pause does not reach down to children.
  EXPECT_EQ(child->runs.size(), 2u);
  // Leaving and coming back does not resume it; a timer asked while paused waits too.
  RefPtr<Probe> hold(parent);
  parent->removeFromParentAndCleanup(false);
  scene->addChild(parent);
  // A delay of 0 would normally be due at once, so an empty list after a second shows the pause
  // holding it back.
  parent->once("asked", 0);
  rt.wait(1);
  EXPECT_TRUE(parent->isPaused());
  EXPECT_TRUE(parent->runs.empty());
  parent->resume();
  parent->resume();  // resuming a running node does nothing
  rt.frames(1);
  // One frame is enough for the zero-delay timer, but not for the 0.5 s one, which has yet to
  // count its time.
  EXPECT_EQ(parent->runs.size(), 1u);
  EXPECT_EQ(parent->runs[0].substr(0, 6), "asked@");
}

TEST_F(CoreTest, PausingANodeFreezesItsActionsAndResumingContinuesExactly) {
  Node* n = Node::create();
  scene->addChild(n);
  n->runAction(MoveBy::create(1.0f, Vec2(120, 0)));
  // 120 units over 1 s are 2 a frame. With the first frame spent on elapsed 0, these 30 frames
  // reach about 58, and the 30 after the pause about 118, hence the one extra frame at the end.
  rt.wait(0.5);
  float x = n->getPositionX();
  EXPECT_GT(x, 0);
  n->pause();
  rt.wait(3);
  // Exact equality is meant: a paused action takes no step at all. It still counts as running, so
  // it can go on from the same point.
  EXPECT_EQ(n->getPositionX(), x);
  EXPECT_EQ(n->getNumberOfRunningActions(), 1u);
  n->resume();
  rt.wait(0.5);  // its first step (elapsed 0) took a frame: one to go
  EXPECT_LT(n->getPositionX(), 120);
  rt.frames(1);
  EXPECT_FLOAT_EQ(n->getPositionX(), 120);
  EXPECT_EQ(n->getNumberOfRunningActions(), 0u);
}

TEST_F(CoreTest, ActionsStartedOffScreenOrWhilePausedWaitForTheNode) {
  RefPtr<Node> n(Node::create());
  n->runAction(MoveBy::create(0.5f, Vec2(10, 0)));
  rt.wait(1);
  EXPECT_EQ(n->getPositionX(), 0);
  scene->addChild(n.get());
  // Pausing before a frame has run keeps the first action from starting, so both are still at zero
  // when the second is added.
  n->pause();
  n->runAction(MoveBy::create(0.5f, Vec2(0, 10)));
  rt.wait(1);
  EXPECT_EQ(n->getPosition(), Vec2(0, 0));
  n->resume();
  rt.wait(1);
  // Both actions finish inside this second, side by side, each adding its own axis.
  EXPECT_EQ(n->getPosition(), Vec2(10, 10));
}

TEST_F(CoreTest, RemovingANodeStopsItsActionsAndReleasesIt) {
  // Counts living instances through a pointer to the test's variable, so the count can be read
  // after the node itself is gone.
  struct Counted : Node {
    explicit Counted(int* n) : n_(n) { ++*n_; }
    ~Counted() override { --*n_; }
    int* n_;
  };
  int alive = 0;
  auto* n = new Counted(&alive);
  n->autorelease();
  scene->addChild(n);
  // A repeat without end does not finish by itself, so if removal failed to stop it, a reference
  // it holds to the node could keep the count at 1.
  n->runAction(RepeatForever::create(RotateBy::create(1, 90)));
  rt.frames(2);
  n->removeFromParent();
  // A frame passes before the count is read, since the last references need not go at the moment
  // of removal.
  rt.frames(1);
  EXPECT_EQ(alive, 0);
}

TEST_F(CoreTest, RelativeChangesMoveTheNodeAndAreRecorded) {
  Node* n = Node::create();
  n->setPosition(10, 10);
  n->addRelativeMove(Vec2(5, -2));
  n->addRelativeMove(Vec2(1, 1));
  n->addRelativeRotation(30);
  n->addRelativeRotation(-10);
  EXPECT_EQ(n->getPosition(), Vec2(16, 9));
  // The totals sum the relative moves alone, (5, -2) + (1, 1); the starting position set by
  // setPosition is not part of them.
  EXPECT_EQ(n->relativeMoveTotal(), Vec2(6, -1));
  EXPECT_FLOAT_EQ(n->getRotation(), 20);
  EXPECT_FLOAT_EQ(n->relativeRotationTotal(), 20);
}

TEST_F(CoreTest, AddingAChildWithAParentIsRefused) {
  LogRecorder log;
  Node* a = Node::create();
  Node* b = Node::create();
  Node* c = Node::create();
  a->addChild(c);
  b->addChild(c);
  // The first parent keeps the child and the second is left unchanged; the refusal shows as one
  // log line.
  EXPECT_EQ(c->getParent(), a);
  EXPECT_EQ(b->getChildrenCount(), 0u);
  EXPECT_EQ(log.count("already has a parent"), 1);
}

TEST_F(CoreTest, SceneNamesItsLayerByTheFirstChildAdded) {
  EXPECT_EQ(scene->layerClassName(), "Scene");
  // The first child added gives the name, not the lowest in z: the plain node at -3 is drawn first
  // but comes second. Before any child is added, the scene answers "Scene".
  scene->addChild(LayerColor::create(Color4B{}), 5);
  scene->addChild(Node::create(), -3);
  EXPECT_EQ(scene->layerClassName(), "ColorLayer");
}

}  // namespace
}  // namespace pe::test
