// Shared pieces of the action implementation: time tolerance, the step-abort flag, start slots.
#pragma once

#include <memory>

#include "engine/actions.h"

namespace pe::actions_detail {

// Times closer than this count as equal: frame sums and float durations differ by far less,
// frames themselves by far more.
constexpr double kTimeEps = 1e-5;

// Set when the action being stepped is stopped from inside its own step (a call-back stopping
// its target's actions or removing it): combinations stop walking their children at once.
bool stepAborted();
void setStepAborted(bool aborted);

// Value at t, exactly b at t == 1 (overshoot beyond 1 is kept for eases).
inline float lerp(float a, float b, float t) { return t == 1.0f ? b : a + (b - a) * t; }
inline Vec2 lerp(Vec2 a, Vec2 b, float t) { return Vec2(lerp(a.x, b.x, t), lerp(a.y, b.y, t)); }

// While a combination is cloned, every start slot met is mapped to one new slot, so a cloned
// to-action and its cloned reverse stay paired. Scopes nest; the map lives for the outermost.
class CloneScope {
 public:
  CloneScope();
  ~CloneScope();
  CloneScope(const CloneScope&) = delete;
  CloneScope& operator=(const CloneScope&) = delete;
};
std::shared_ptr<void> clonedSlot(const std::shared_ptr<void>& old,
                                 std::shared_ptr<void> (*make)(const std::shared_ptr<void>&));

template <class T>
std::shared_ptr<detail::StartSlot<T>> cloneSlot(const std::shared_ptr<detail::StartSlot<T>>& old) {
  if (!old) return nullptr;
  auto make = [](const std::shared_ptr<void>& o) -> std::shared_ptr<void> {
    auto s = std::make_shared<detail::StartSlot<T>>();
    s->fallback = std::static_pointer_cast<detail::StartSlot<T>>(o);
    return s;
  };
  return std::static_pointer_cast<detail::StartSlot<T>>(clonedSlot(old, make));
}

template <class T>
std::shared_ptr<detail::StartSlot<T>> newSlot() {
  return std::make_shared<detail::StartSlot<T>>();
}

template <class T>
void record(const std::shared_ptr<detail::StartSlot<T>>& slot, T value) {
  if (!slot) return;
  slot->set = true;
  slot->value = value;
}

}  // namespace pe::actions_detail
