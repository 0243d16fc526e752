// Touches, touch sets and the touch dispatcher.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/base.h"

namespace pe {

class Node;

class Touch : public Ref {
 public:
  Touch(int id, Vec2 location) : id_(id), start_(location), prev_(location), loc_(location) {}
  int getId() const { return id_; }
  Vec2 getLocation() const { return loc_; }  // design coordinates, origin bottom left
  Vec2 getPreviousLocation() const { return prev_; }
  Vec2 getStartLocation() const { return start_; }
  void setLocation(Vec2 p) {
    prev_ = loc_;
    loc_ = p;
  }

 private:
  int id_;
  Vec2 start_, prev_, loc_;
};

// A set of touches in a stable order; "any touch" is its first.
class TouchSet {
 public:
  TouchSet() = default;
  explicit TouchSet(std::vector<Touch*> t) : touches_(std::move(t)) {}
  Touch* anyObject() const { return touches_.empty() ? nullptr : touches_.front(); }
  size_t count() const { return touches_.size(); }
  bool empty() const { return touches_.empty(); }
  auto begin() const { return touches_.begin(); }
  auto end() const { return touches_.end(); }
  const std::vector<Touch*>& touches() const { return touches_; }
  void add(Touch* t) { touches_.push_back(t); }
  void remove(const Touch* t);
  bool contains(const Touch* t) const;

 private:
  std::vector<Touch*> touches_;
};

// A single-touch (targeted) handler: asked touch by touch, claims in began.
struct TargetedHandler {
  Node* owner = nullptr;  // its node (for "is it on screen" checks); not retained
  int priority = 0;       // lower first
  bool swallows = false;  // claimed touches are hidden from every later handler
  std::function<bool(Touch*)> began;
  std::function<void(Touch*)> moved, ended, cancelled;
};

// An all-touches (standard) handler: gets, as sets, the touches nobody swallowed.
struct StandardHandler {
  Node* owner = nullptr;
  int priority = 0;
  std::function<void(const TouchSet&)> began, moved, ended, cancelled;
};

// Order: targeted handlers first, by priority (lower first), equal priority newest registration
// first; then standard handlers likewise. Switching a handler off and on keeps its place. Changes
// made during a dispatch take effect when that event's dispatch ends; a handler switched off gets
// nothing more, not even the ends of touches it holds.
class TouchDispatcher {
 public:
  enum class Phase { Began, Moved, Ended, Cancelled };
  TouchDispatcher();
  ~TouchDispatcher();
  uint64_t addTargeted(TargetedHandler h);  // returns a handle
  uint64_t addStandard(StandardHandler h);
  void setEnabled(uint64_t handle, bool on);  // keeps the place in the order
  void setPriority(uint64_t handle, int priority);
  void setSwallows(uint64_t handle, bool swallows);
  void remove(uint64_t handle);
  // Delivers one event with its touches (design coordinates). Multi-touch off: only the first
  // finger down is delivered until it lifts.
  void dispatch(Phase phase, const std::vector<std::pair<int, Vec2>>& touches);
  // Cancels touches: every holder gets a cancel at once, the asker included; during a dispatch
  // those touches leave the event.
  void touchesCancelled(const TouchSet& touches);
  void setMultiTouch(bool on);
  bool isMultiTouch() const;
  // Forgets every touch that is down without telling anyone (scene changes).
  void forgetTouches();
  size_t handlerCount() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace pe
