// Nodes, scenes and colour layers: properties, children, geometry, life, timers and actions.
#include "engine/node.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "engine/actions.h"
#include "engine/backend/actions.h"
#include "engine/backend/base.h"
#include "engine/backend/director.h"
#include "engine/backend/render.h"
#include "engine/backend/scheduler.h"
#include "engine/director.h"
#include "engine/touch.h"

namespace pe {

namespace {

uint64_t nextCreationOrder = 0;
uint64_t nextArrival = 0;

constexpr float kDegToRad = 3.14159265358979323846f / 180.0f;

Scheduler& scheduler() { return backend::scheduler(); }
ActionManager& actions() { return backend::actionManager(); }

// The scene that a transition is moving out keeps its actions but not its timers.
bool inOutgoingScene(const Node* n) {
  const Scene* out = pe::backend::outgoingScene();
  if (!out) return false;
  while (n->getParent()) n = n->getParent();
  return n == out;
}

}  // namespace

Node* Node::create() {
  auto* n = new Node();
  n->autorelease();
  return n;
}

Node::Node() : creationOrder_(nextCreationOrder++) {}

Node::~Node() {
  for (auto& c : children_)
    if (c) c->parent_ = nullptr;
  // Actions keep their targets alive, so only timers can be left behind here.
  scheduler().unscheduleAllForTarget(this);
  pe::backend::removeBackKeyHandlersFor(this);
}

// ---- Properties ----

void Node::setPosition(Vec2 p) { position_ = p; }
void Node::setAnchorPoint(Vec2 a) { anchor_ = a; }
Vec2 Node::getAnchorPointInPoints() const {
  return Vec2(anchor_.x * contentSize_.width, anchor_.y * contentSize_.height);
}
void Node::setIgnoreAnchorPointForPosition(bool ignore) { ignoreAnchorForPosition_ = ignore; }
void Node::setContentSize(const Size& s) { contentSize_ = s; }
void Node::setScaleX(float s) { scaleX_ = s; }
void Node::setScaleY(float s) { scaleY_ = s; }
void Node::setRotation(float deg) { rotation_ = deg; }
void Node::setSkewX(float deg) { skewX_ = deg; }
void Node::setSkewY(float deg) { skewY_ = deg; }

void Node::setLocalZOrder(int z) {
  if (z == z_) return;
  z_ = z;
  // The order of adding is kept, so the child keeps its place among siblings of equal z.
  if (parent_) parent_->childrenDirty_ = true;
}

// ---- Children ----

void Node::addChild(Node* child) { addChild(child, child ? child->z_ : 0); }

void Node::addChild(Node* child, int z) { addChild(child, z, child ? child->tag_ : -1); }

void Node::addChild(Node* child, int z, int tag) {
  if (!child) {
    log("addChild: no child given to %s", className());
    return;
  }
  if (child->parent_ || child == this) {
    log("addChild: %s already has a parent", child->className());
    return;
  }
  child->z_ = z;
  child->tag_ = tag;
  child->orderOfArrival_ = nextArrival++;
  child->parent_ = this;
  child->indexInParent_ = children_.size();
  children_.emplace_back(child);
  // Added last in the order of adding: the order stays sorted unless a sibling has a higher z.
  if (children_.size() > 1) {
    const Node* before = children_[children_.size() - 2].get();
    if (!before || before->z_ > z) childrenDirty_ = true;
  }
  if (running_) child->onEnter();
}

void Node::reorderChild(Node* child, int z) {
  if (child && child->parent_ == this) child->setLocalZOrder(z);
}

void Node::removeChild(Node* child, bool doCleanup) {
  if (!child || child->parent_ != this) return;
  RefPtr<Node> keep(child);  // alive until it has been told everything
  if (child->running_) child->onExit();
  if (doCleanup) child->cleanup();
  // onExit may already have taken it out (a node removing itself, say).
  auto it = children_.end();
  size_t at = child->indexInParent_;
  if (at < children_.size() && children_[at].get() == child) {
    it = children_.begin() + std::ptrdiff_t(at);
  } else {
    it = std::find_if(children_.begin(), children_.end(),
                      [child](const RefPtr<Node>& c) { return c.get() == child; });
  }
  if (it != children_.end()) {
    child->parent_ = nullptr;
    *it = RefPtr<Node>();
    ++childHoles_;
    // Tidied once half the places are empty, so many removals between frames stay linear.
    if (childHoles_ > 8 && childHoles_ * 2 > children_.size()) tidyChildren();
  }
}

void Node::removeChildByTag(int tag, bool doCleanup) {
  if (Node* c = getChildByTag(tag)) removeChild(c, doCleanup);
}

void Node::removeFromParentAndCleanup(bool doCleanup) {
  if (parent_) parent_->removeChild(this, doCleanup);
}

void Node::removeAllChildren() {
  std::vector<RefPtr<Node>> old;
  old.swap(children_);
  childHoles_ = 0;
  childrenDirty_ = false;
  childrenByArrival_ = true;
  for (auto& c : old) {
    if (!c) continue;
    if (c->running_) c->onExit();
    c->cleanup();
    c->parent_ = nullptr;
  }
}

Node* Node::getChildByTag(int tag) const {
  sortChildren();
  for (auto& c : children_)
    if (c->tag_ == tag) return c.get();
  return nullptr;
}

Node* Node::getChildByName(const std::string& name) const {
  sortChildren();
  for (auto& c : children_)
    if (c->name_ == name) return c.get();
  return nullptr;
}

std::vector<Node*> Node::getChildren() const {
  sortChildren();
  std::vector<Node*> v;
  v.reserve(children_.size());
  for (auto& c : children_) v.push_back(c.get());
  return v;
}

void Node::tidyChildren() const {
  if (childHoles_ == 0) return;
  std::erase_if(children_, [](const RefPtr<Node>& c) { return !c; });
  childHoles_ = 0;
  for (size_t i = 0; i < children_.size(); ++i) children_[i]->indexInParent_ = i;
}

void Node::sortChildren() const {
  tidyChildren();
  if (!childrenDirty_) return;
  std::stable_sort(children_.begin(), children_.end(),
                   [](const RefPtr<Node>& a, const RefPtr<Node>& b) {
                     if (a->z_ != b->z_) return a->z_ < b->z_;
                     return a->orderOfArrival_ < b->orderOfArrival_;
                   });
  childrenDirty_ = false;
  childrenByArrival_ = true;
  for (size_t i = 0; i < children_.size(); ++i) {
    children_[i]->indexInParent_ = i;
    if (i > 0 && children_[i]->orderOfArrival_ < children_[i - 1]->orderOfArrival_)
      childrenByArrival_ = false;
  }
}

// A node's children, held for a walk whose steps may add or remove children, optionally in the
// order of adding. The lists are kept for their room, one for each depth of walks under way, so
// walking allocates nothing once they have grown to the scene's size.
class HeldChildren {
 public:
  HeldChildren(const Node& n, bool byArrival) {
    static std::vector<std::unique_ptr<std::vector<RefPtr<Node>>>> lists;
    if (depth_ == lists.size()) lists.push_back(std::make_unique<std::vector<RefPtr<Node>>>());
    list_ = lists[depth_++].get();
    for (const auto& c : n.children_)
      if (c) list_->push_back(c);
    // Usually already so; no two children share an arrival, so any sort gives the one order.
    if (byArrival && !n.childrenByArrival_)
      std::sort(list_->begin(), list_->end(), [](const RefPtr<Node>& a, const RefPtr<Node>& b) {
        return a->orderOfArrival_ < b->orderOfArrival_;
      });
  }
  ~HeldChildren() {
    list_->clear();
    --depth_;
  }
  HeldChildren(const HeldChildren&) = delete;
  HeldChildren& operator=(const HeldChildren&) = delete;
  size_t size() const { return list_->size(); }
  // The walk lets go of each child once done with it, while it is still at hand.
  RefPtr<Node> take(size_t i) { return std::move((*list_)[i]); }

 private:
  static inline size_t depth_ = 0;
  std::vector<RefPtr<Node>>* list_;
};

// ---- Geometry ----

Affine Node::nodeToParentTransform() const {
  // Pivot about the anchor; the position places the anchor, or (ignoring it) the lower-left
  // corner. Rotation is clockwise in a y-up space.
  Vec2 ap = getAnchorPointInPoints();
  Vec2 pivot = ignoreAnchorForPosition_ ? position_ + ap : position_;
  if (rotation_ == 0 && skewX_ == 0 && skewY_ == 0) {
    // Most nodes: the product below with the turn and skew left out, to the same bits.
    return Affine{scaleX_, 0, 0, scaleY_, scaleX_ * -ap.x + pivot.x, scaleY_ * -ap.y + pivot.y};
  }
  float r = rotation_ * kDegToRad;
  float cs = std::cos(r), sn = std::sin(r);
  Affine rot{cs, -sn, sn, cs, 0, 0};
  Affine skew{1, std::tan(skewY_ * kDegToRad), std::tan(skewX_ * kDegToRad), 1, 0, 0};
  Affine scale{scaleX_, 0, 0, scaleY_, 0, 0};
  Affine toPivot{1, 0, 0, 1, pivot.x, pivot.y};
  Affine fromAnchor{1, 0, 0, 1, -ap.x, -ap.y};
  return toPivot * rot * skew * scale * fromAnchor;
}

Affine Node::nodeToWorldTransform() const {
  Affine t = nodeToParentTransform();
  for (const Node* p = parent_; p; p = p->parent_) t = p->nodeToParentTransform() * t;
  return t;
}

Rect Node::getBoundingBox() const {
  return nodeToParentTransform().apply(Rect(0, 0, contentSize_.width, contentSize_.height));
}

Vec2 Node::convertToNodeSpace(Vec2 world) const { return worldToNodeTransform().apply(world); }
Vec2 Node::convertToWorldSpace(Vec2 local) const { return nodeToWorldTransform().apply(local); }
Vec2 Node::convertToNodeSpaceAR(Vec2 world) const {
  return convertToNodeSpace(world) - getAnchorPointInPoints();
}
Vec2 Node::convertTouchToNodeSpace(const Touch* touch) const {
  return touch ? convertToNodeSpace(touch->getLocation()) : Vec2();
}

// ---- Actions ----

Action* Node::runAction(Action* action) {
  if (!action) return nullptr;
  // Started off screen or while paused, it waits for the node to be running and resumed.
  actions().addAction(action, this, paused_ || !running_);
  return action;
}
void Node::stopAllActions() { actions().removeAllActionsFromTarget(this); }
void Node::stopAction(Action* action) { actions().removeAction(action, this); }
void Node::stopActionByTag(int tag) { actions().removeActionByTag(tag, this); }
Action* Node::getActionByTag(int tag) const { return actions().getActionByTag(tag, this); }
unsigned Node::getNumberOfRunningActions() const {
  return actions().numberOfRunningActionsInTarget(this);
}

// ---- Timers ----

void Node::scheduleTimer(const TimerKey& key, TimerCall call, float interval, unsigned repeat,
                         float delay, bool once) {
  bool waits = paused_ || !running_ || inOutgoingScene(this);
  scheduler().schedule(this, key, std::move(call), interval, repeat, delay, once, waits);
}
void Node::unscheduleTimer(const TimerKey& key) { scheduler().unschedule(this, key); }
bool Node::isTimerScheduled(const TimerKey& key) const {
  return scheduler().isScheduled(this, key);
}

namespace {
TimerKey namedKey(const std::string& name) {
  TimerKey k;
  k.name = name;
  return k;
}
}  // namespace

void Node::schedule(std::function<void(float)> cb, const std::string& name, float interval,
                    unsigned repeat, float delay) {
  scheduleTimer(namedKey(name), TimerCall{nullptr, std::move(cb)}, interval, repeat, delay, false);
}
void Node::scheduleOnce(std::function<void(float)> cb, const std::string& name, float delay) {
  scheduleTimer(namedKey(name), TimerCall{nullptr, std::move(cb)}, 0, 0, delay, true);
}
void Node::unschedule(const std::string& name) { unscheduleTimer(namedKey(name)); }
bool Node::isScheduled(const std::string& name) const { return isTimerScheduled(namedKey(name)); }
void Node::unscheduleAllCallbacks() { scheduler().unscheduleAllForTarget(this); }

// ---- Pausing and life ----

void Node::pause() {
  paused_ = true;
  scheduler().pauseTarget(this);
  actions().pauseTarget(this);
}

void Node::resume() {
  if (!paused_) return;
  paused_ = false;
  if (!running_) return;  // it starts when it enters
  actions().resumeTarget(this);
  if (!inOutgoingScene(this)) scheduler().resumeTarget(this);
}

void Node::onEnter() {
  running_ = true;
  if (!paused_) {
    if (!inOutgoingScene(this)) scheduler().resumeTarget(this);
    actions().resumeTarget(this);
  }
  // In the order of adding, whatever the z-orders: touch handlers register in this order.
  HeldChildren kids(*this, true);
  for (size_t i = 0; i < kids.size(); ++i) {
    RefPtr<Node> c = kids.take(i);
    if (c->parent_ == this && !c->running_) c->onEnter();
  }
}

void Node::onExit() {
  running_ = false;
  scheduler().pauseTarget(this);
  actions().pauseTarget(this);
  HeldChildren kids(*this, true);
  for (size_t i = 0; i < kids.size(); ++i) {
    RefPtr<Node> c = kids.take(i);
    if (c->parent_ == this && c->running_) c->onExit();
  }
}

void Node::cleanup() {
  stopAllActions();
  unscheduleAllCallbacks();
  HeldChildren kids(*this, false);
  for (size_t i = 0; i < kids.size(); ++i) kids.take(i)->cleanup();
}

// Invisible nodes draw nothing, their children included. Children below z 0 are drawn first,
// then the node, then the rest. A node's opacity is its own: it does not pass to its children
// (the panda's parts hang from invisible frames of opacity 0). `groupOpacity` fades a whole
// subtree for whoever draws it.
void Node::visit(RenderContext& ctx, const Affine& parentToWorld, uint8_t groupOpacity) {
  if (!visible_) return;
  Affine world = parentToWorld * nodeToParentTransform();
  auto opacity = uint8_t((unsigned(opacity_) * groupOpacity + 127) / 255);
  sortChildren();
  // By index, skipping empty places: a child drawn may remove or add others.
  size_t i = 0;
  for (; i < children_.size(); ++i) {
    Node* c = children_[i].get();
    if (!c) continue;
    if (c->z_ >= 0) break;
    c->visit(ctx, world, groupOpacity);
  }
  draw(ctx, world, opacity);
  for (; i < children_.size(); ++i)
    if (Node* c = children_[i].get()) c->visit(ctx, world, groupOpacity);
}

void Node::draw(RenderContext&, const Affine&, uint8_t) {}

void visitNode(Node& node, RenderContext& ctx, const Affine& parentToWorld, uint8_t parentOpacity) {
  node.visit(ctx, parentToWorld, parentOpacity);
}

void Node::addRelativeMove(Vec2 d) {
  relMove_ += d;
  setPosition(position_ + d);
}

void Node::addRelativeRotation(float deg) {
  relRotation_ += deg;
  setRotation(rotation_ + deg);
}

// ---- Scene ----

Scene* Scene::create() {
  auto* s = new Scene();
  s->autorelease();
  return s;
}

Scene::Scene() {
  ignoreAnchorForPosition_ = true;
  anchor_ = Vec2(0.5f, 0.5f);
  contentSize_ = Director::getInstance().getWinSize();
}

std::string Scene::layerClassName() const {
  const Node* first = nullptr;
  for (auto& c : children_)
    if (c && (!first || c->orderOfArrival_ < first->orderOfArrival_)) first = c.get();
  return first ? first->className() : "Scene";
}

// ---- LayerColor ----

LayerColor* LayerColor::create(Color4B color) {
  auto* l = new LayerColor();
  l->setColor(Color3B{color.r, color.g, color.b});
  l->setOpacity(color.a);
  l->autorelease();
  return l;
}

LayerColor* LayerColor::create(Color4B color, float width, float height) {
  LayerColor* l = create(color);
  l->setContentSize(Size(width, height));
  return l;
}

void LayerColor::draw(RenderContext& ctx, const Affine& nodeToWorld, uint8_t opacity) {
  const Size& s = getContentSize();
  if (!(s.width > 0 && s.height > 0) || opacity == 0) return;
  Vec2 corners[4] = {nodeToWorld.apply(Vec2(0, 0)), nodeToWorld.apply(Vec2(s.width, 0)),
                     nodeToWorld.apply(Vec2(s.width, s.height)),
                     nodeToWorld.apply(Vec2(0, s.height))};
  Vec2 uvs[4] = {Vec2(0, 1), Vec2(1, 1), Vec2(1, 0), Vec2(0, 0)};
  const Color3B c = getColor();
  ctx.addQuad(nullptr, corners, uvs, Color4B{c.r, c.g, c.b, opacity});
}

}  // namespace pe
