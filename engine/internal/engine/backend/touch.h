// The touch dispatcher: handlers by priority, claiming, swallowing, cancelling, multi-touch.
// Layers and menus register with it; the director feeds it the queued touch events.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/touch.h"

namespace pe {

class Node;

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
  using Phase = TouchPhase;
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
