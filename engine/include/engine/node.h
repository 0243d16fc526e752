// The scene graph: nodes, scenes, layers and colour layers, with their timers and actions.
#pragma once

#include <climits>
#include <cstring>
#include <functional>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "engine/base.h"

namespace pe {

class Action;
class Node;
class Touch;
class TouchSet;
class RenderContext;

namespace detail {
struct TimerEntry;  // the scheduler's record of one timer
}  // namespace detail

// Tells one of a node's timers from another: its callback's member function (type and bytes),
// or a caller's name. Fixed-size for member functions, so asking for one allocates nothing.
struct TimerKey {
  const std::type_info* type = nullptr;  // of the member pointer; none for a named timer
  alignas(void*) unsigned char fn[2 * sizeof(void*)] = {};
  std::string name;
  bool operator==(const TimerKey& o) const {
    if (type != o.type && !(type && o.type && *type == *o.type)) return false;
    return std::memcmp(fn, o.fn, sizeof fn) == 0 && name == o.name;
  }
};

// How a timer calls back: a member function through `member` (it reads the function from the
// key), or a caller's function.
using TimerThunk = void (*)(Node* self, const TimerKey& key, float dt);
struct TimerCall {
  TimerThunk member = nullptr;
  std::function<void(float)> named;
};

constexpr unsigned kRepeatForever = UINT_MAX - 1;

class Node : public Ref {
 public:
  static Node* create();
  Node();
  ~Node() override;

  // Class name shown in scene dumps ("Sprite", "Layer", or a game class such as "HomeScreen").
  virtual const char* className() const { return "Node"; }

  // ---- Properties ----
  // Position is the anchor point's position in the parent (for nodes that ignore the anchor for
  // their position, such as layers and scenes, the lower-left corner's).
  void setPosition(Vec2 p);
  void setPosition(float x, float y) { setPosition(Vec2(x, y)); }
  Vec2 getPosition() const { return position_; }
  float getPositionX() const { return position_.x; }
  float getPositionY() const { return position_.y; }
  void setPositionX(float x) { setPosition(x, position_.y); }
  void setPositionY(float y) { setPosition(position_.x, y); }
  void setAnchorPoint(Vec2 a);  // pivot, 0..1 of the content size
  Vec2 getAnchorPoint() const { return anchor_; }
  Vec2 getAnchorPointInPoints() const;
  void setIgnoreAnchorPointForPosition(bool ignore);
  bool isIgnoreAnchorPointForPosition() const { return ignoreAnchorForPosition_; }
  virtual void setContentSize(const Size& s);
  const Size& getContentSize() const { return contentSize_; }
  void setScale(float s) {
    setScaleX(s);
    setScaleY(s);
  }
  void setScale(float sx, float sy) {
    setScaleX(sx);
    setScaleY(sy);
  }
  void setScaleX(float s);
  void setScaleY(float s);
  float getScale() const { return scaleX_; }  // the x scale (both when uniform)
  float getScaleX() const { return scaleX_; }
  float getScaleY() const { return scaleY_; }
  void setRotation(float degreesClockwise);
  float getRotation() const { return rotation_; }
  void setSkewX(float degrees);
  void setSkewY(float degrees);
  float getSkewX() const { return skewX_; }
  float getSkewY() const { return skewY_; }
  virtual void setVisible(bool v) { visible_ = v; }
  bool isVisible() const { return visible_; }
  virtual void setOpacity(uint8_t o) { opacity_ = o; }
  uint8_t getOpacity() const { return opacity_; }
  virtual void setColor(Color3B c) { color_ = c; }
  Color3B getColor() const { return color_; }
  void setTag(int tag) { tag_ = tag; }
  int getTag() const { return tag_; }
  void setName(std::string n) { name_ = std::move(n); }
  const std::string& getName() const { return name_; }
  int getLocalZOrder() const { return z_; }
  // Keeps the child's place among siblings of equal z (by order of adding).
  void setLocalZOrder(int z);
  void setZOrder(int z) { setLocalZOrder(z); }

  // ---- Children ----
  virtual void addChild(Node* child);
  virtual void addChild(Node* child, int z);
  virtual void addChild(Node* child, int z, int tag);
  void reorderChild(Node* child, int z);
  // Removal stops the child's timers and actions (cleanup) unless told otherwise.
  virtual void removeChild(Node* child, bool cleanup = true);
  void removeChildByTag(int tag, bool cleanup = true);
  void removeFromParent() { removeFromParentAndCleanup(true); }
  void removeFromParentAndCleanup(bool cleanup);
  virtual void removeAllChildren();
  Node* getChildByTag(int tag) const;
  Node* getChildByName(const std::string& name) const;
  // In drawing order: by z, then by order of adding.
  std::vector<Node*> getChildren() const;
  size_t getChildrenCount() const { return children_.size() - childHoles_; }
  Node* getParent() const { return parent_; }

  // ---- Geometry ----
  Affine nodeToParentTransform() const;
  Affine parentToNodeTransform() const { return nodeToParentTransform().inverse(); }
  Affine nodeToWorldTransform() const;
  Affine worldToNodeTransform() const { return nodeToWorldTransform().inverse(); }
  // The content rectangle transformed into the parent's space (axis-aligned; children excluded).
  Rect getBoundingBox() const;
  Rect boundingBox() const { return getBoundingBox(); }
  Vec2 convertToNodeSpace(Vec2 world) const;
  Vec2 convertToWorldSpace(Vec2 local) const;
  Vec2 convertToNodeSpaceAR(Vec2 world) const;  // relative to the anchor point
  Vec2 convertTouchToNodeSpace(const Touch* touch) const;

  // ---- Actions ----
  Action* runAction(Action* action);
  void stopAllActions();
  void stopAction(Action* action);  // if it runs on this node; one that has ended is let be
  void stopActionByTag(int tag);
  Action* getActionByTag(int tag) const;
  unsigned getNumberOfRunningActions() const;

  // ---- Timers ----
  // Asking for a timer that is already pending keeps it (elapsed time and mode) and only sets its
  // interval (for a one-shot, its delay). repeat n runs n + 1 times.
  template <class T>
  void schedule(void (T::*fn)(float), float interval = 0, unsigned repeat = kRepeatForever,
                float delay = 0) {
    scheduleTimer(keyFor(fn), bindTimer<T>(fn), interval, repeat, delay, false);
  }
  template <class T>
  void schedule(void (T::*fn)(), float interval = 0, unsigned repeat = kRepeatForever,
                float delay = 0) {
    scheduleTimer(keyFor(fn), bindTimer<T>(fn), interval, repeat, delay, false);
  }
  template <class T>
  void scheduleOnce(void (T::*fn)(float), float delay) {
    scheduleTimer(keyFor(fn), bindTimer<T>(fn), 0, 0, delay, true);
  }
  template <class T>
  void scheduleOnce(void (T::*fn)(), float delay) {
    scheduleTimer(keyFor(fn), bindTimer<T>(fn), 0, 0, delay, true);
  }
  template <class F>
  requires std::is_member_function_pointer_v<F>
  void unschedule(F fn) { unscheduleTimer(keyFor(fn)); }
  template <class F>
  requires std::is_member_function_pointer_v<F>
  bool isScheduled(F fn) const { return isTimerScheduled(keyFor(fn)); }
  // Timers with a caller-chosen name instead of a member function.
  void schedule(std::function<void(float)> cb, const std::string& name, float interval,
                unsigned repeat = kRepeatForever, float delay = 0);
  void scheduleOnce(std::function<void(float)> cb, const std::string& name, float delay);
  void unschedule(const std::string& name);
  bool isScheduled(const std::string& name) const;
  void unscheduleAllCallbacks();
  void unscheduleAllSelectors() { unscheduleAllCallbacks(); }

  // ---- Pausing and life ----
  // Pauses this node's own timers and actions (not its children's); elapsed time is kept.
  void pause();
  void resume();
  bool isPaused() const { return paused_; }
  bool isRunning() const { return running_; }
  virtual void onEnter();  // the node is now part of the running scene
  virtual void onExit();
  void cleanup();  // stops its and its children's actions and timers

  // Relative changes made by by-actions since creation; absolute actions keep them on top.
  Vec2 relativeMoveTotal() const { return relMove_; }
  float relativeRotationTotal() const { return relRotation_; }
  void addRelativeMove(Vec2 d);         // moves the node and records the change
  void addRelativeRotation(float deg);  // rotates the node and records the change

  uint64_t creationOrder() const { return creationOrder_; }

 protected:
  // Drawing, reached through visitNode (engine/backend/render.h): visit adds the node and its
  // visible children in z order, draw the node's own picture at its place in the world.
  virtual void visit(RenderContext& ctx, const Affine& parentToWorld, uint8_t parentOpacity);
  virtual void draw(RenderContext& ctx, const Affine& nodeToWorld, uint8_t opacity);
  friend void visitNode(Node& node, RenderContext& ctx, const Affine& parentToWorld,
                        uint8_t parentOpacity);

  template <class F>
  static TimerKey keyFor(F fn) {
    static_assert(sizeof(F) <= sizeof(TimerKey::fn));
    TimerKey k;
    k.type = &typeid(F);
    std::memcpy(k.fn, &fn, sizeof fn);
    return k;
  }
  template <class T, class F>
  static void invokeTimer(Node* self, const TimerKey& key, float dt) {
    F fn;
    std::memcpy(&fn, key.fn, sizeof fn);
    if constexpr (std::is_invocable_v<F, T*, float>) {
      (static_cast<T*>(self)->*fn)(dt);
    } else {
      (static_cast<T*>(self)->*fn)();
    }
  }
  template <class T, class F>
  static TimerCall bindTimer(F) {
    return TimerCall{&invokeTimer<T, F>, {}};
  }
  void scheduleTimer(const TimerKey& key, TimerCall call, float interval, unsigned repeat,
                     float delay, bool once);
  void unscheduleTimer(const TimerKey& key);
  bool isTimerScheduled(const TimerKey& key) const;

 private:
  friend class Scene;          // reads its children's order of adding
  friend class ActionManager;  // keeps this node's list of running actions
  friend class Scheduler;      // keeps this node's list of timers
  void sortChildren() const;
  void tidyChildren() const;  // drops the empty places
  friend class HeldChildren;  // the children held for a walk that may change them

  // What entering, leaving, pausing and the action and timer lists touch, first: in the line
  // beside the reference count.
  // This node's running actions in the order started, and its timers in the order first asked
  // for: the manager and the scheduler find a node's own without a look-up.
  Action* firstAction_ = nullptr;
  Action* lastAction_ = nullptr;
  detail::TimerEntry* firstTimer_ = nullptr;
  detail::TimerEntry* lastTimer_ = nullptr;
  unsigned actionCount_ = 0;
  bool running_ = false;
  bool paused_ = false;
  Node* parent_ = nullptr;
  Vec2 position_;
  Vec2 anchor_;
  Size contentSize_;
  float scaleX_ = 1, scaleY_ = 1, rotation_ = 0, skewX_ = 0, skewY_ = 0;
  bool visible_ = true;
  bool ignoreAnchorForPosition_ = false;
  uint8_t opacity_ = 255;
  Color3B color_;
  int tag_ = -1;
  int z_ = 0;
  uint64_t orderOfArrival_ = 0;
  // Drawing order once tidy; a removed child leaves an empty place until the next tidy, so
  // removing one shifts nobody. Each child knows its place (indexInParent_) as of the last tidy
  // or its adding.
  mutable std::vector<RefPtr<Node>> children_;
  mutable bool childrenDirty_ = false;
  mutable bool childrenByArrival_ = true;  // the list as it stands is in the order of adding
  mutable size_t childHoles_ = 0;
  mutable size_t indexInParent_ = 0;
  std::string name_;
  Vec2 relMove_;
  float relRotation_ = 0;
  uint64_t creationOrder_;
};

// A scene: the root of what is on screen, window-sized, placed by its lower-left corner.
class Scene : public Node {
 public:
  static Scene* create();
  Scene();
  const char* className() const override { return "Scene"; }
  // The game's layer class name for traces ("HomeScreen"): the first child's class, else "Scene".
  std::string layerClassName() const;
};

enum class TouchMode { AllAtOnce, OneByOne };

// A layer: window-sized, placed by its lower-left corner, pivot in its middle. It can receive
// touches (all-touches or single-touch mode) and the back key.
class Layer : public Node {
 public:
  static Layer* create();
  Layer();
  ~Layer() override;
  const char* className() const override { return "Layer"; }

  // Touch handling; switching it off and on again keeps the handler's place in the order.
  virtual void setTouchEnabled(bool on);
  bool isTouchEnabled() const { return touchEnabled_; }
  void setTouchMode(TouchMode m);
  TouchMode getTouchMode() const { return touchMode_; }
  void setTouchPriority(int p);
  int getTouchPriority() const { return touchPriority_; }
  void setSwallowsTouches(bool s);
  bool isSwallowsTouches() const { return swallows_; }

  // All-touches mode.
  virtual void onTouchesBegan(const TouchSet&) {}
  virtual void onTouchesMoved(const TouchSet&) {}
  virtual void onTouchesEnded(const TouchSet&) {}
  virtual void onTouchesCancelled(const TouchSet&) {}
  // Single-touch mode: return true from began to claim the touch.
  virtual bool onTouchBegan(Touch*) { return false; }
  virtual void onTouchMoved(Touch*) {}
  virtual void onTouchEnded(Touch*) {}
  virtual void onTouchCancelled(Touch*) {}
  // Cancels these touches (a gesture recogniser stopping them, say): every handler holding them,
  // this layer included, gets their cancel at once; asked for during a dispatch, they leave that
  // event, so no handler after this one gets them. Touches no longer down are left alone.
  void cancelTouches(const TouchSet& touches);

  // The device's back key.
  void setKeypadEnabled(bool on);
  bool isKeypadEnabled() const { return keypadEnabled_; }
  virtual void keyBackClicked() {}

  void onEnter() override;
  void onExit() override;

 protected:
  void registerTouch();
  void unregisterTouch();

 private:
  void registerBackKey();
  void unregisterBackKey();

  bool touchEnabled_ = false;
  TouchMode touchMode_ = TouchMode::AllAtOnce;
  int touchPriority_ = 0;
  bool swallows_ = true;
  bool keypadEnabled_ = false;
  uint64_t handlerId_ = 0;  // the dispatcher's handle while registered
  uint64_t backKeyId_ = 0;  // the director's back-key handle while on and running
};

// A layer filled with one colour (opacity from the colour's alpha).
class LayerColor : public Layer {
 public:
  static LayerColor* create(Color4B color);
  static LayerColor* create(Color4B color, float width, float height);
  const char* className() const override { return "ColorLayer"; }

 protected:
  void draw(RenderContext& ctx, const Affine& nodeToWorld, uint8_t opacity) override;
};

}  // namespace pe
