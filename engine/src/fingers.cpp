// The mouse and real fingers as the game's touches (engine/backend/fingers.h).
#include "engine/backend/fingers.h"

#include <algorithm>

namespace pe::backend {

using Phase = TouchPhase;

// The mouse plays up to two fingers with fixed ids: 0 at the pointer and 1 offset from it by
// kSecondFinger along x. The list is empty when no button is held.
FingerMap::Touches FingerMap::mouseFingers() const {
  Touches t;
  if (pressed_) t.emplace_back(0, mouse_);
  if (second_) t.emplace_back(1, mouse_ + Vec2(kSecondFinger, 0));
  return t;
}

FingerMap::Touches FingerMap::realFingers() const {
  Touches t;
  for (const auto& [platformId, f] : fingers_) t.push_back(f);
  // Sorted by the game's id, so the order of the list does not depend on the platform's ids.
  std::sort(t.begin(), t.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  return t;
}

// Picks the lowest id held by neither the mouse nor a real finger: with both mouse fingers down
// and a real finger on 2, the next gets 3.
int FingerMap::freeId() const {
  for (int id = 0;; ++id) {
    bool used = (pressed_ && id == 0) || (second_ && id == 1);
    for (const auto& [platformId, f] : fingers_) used = used || f.first == id;
    if (!used) return id;
  }
}

void FingerMap::mouseDown(Button b, Vec2 at, bool shift, bool ctrl) {
  if (pressed_ || b == Button::Other) return;
  pressed_ = true;
  button_ = b;
  shift_ = shift;
  mouse_ = at;
  // The right button or ctrl keeps the second finger down for the whole press; with shift alone it
  // comes and goes with the key.
  secondLocked_ = b == Button::Right || ctrl;
  second_ = secondLocked_ || shift;
  send_(Phase::Began, mouseFingers());
}

void FingerMap::mouseMove(Vec2 at) {
  if (!pressed_) return;
  mouse_ = at;
  send_(Phase::Moved, mouseFingers());
}

void FingerMap::mouseUp(Button b, Vec2 at) {
  // Only the button that began the press can end it.
  if (!pressed_ || b != button_) return;
  mouse_ = at;
  // Sent before the flags are cleared, because mouseFingers() builds its list from them.
  send_(Phase::Ended, mouseFingers());
  pressed_ = second_ = secondLocked_ = false;
}

void FingerMap::shift(bool held) {
  if (held == shift_) return;
  shift_ = held;
  // Mid-press only finger 1 begins or ends; finger 0 stays down and is not reported.
  if (pressed_ && !secondLocked_) {
    second_ = held;
    send_(held ? Phase::Began : Phase::Ended, Touches{{1, mouse_ + Vec2(kSecondFinger, 0)}});
  }
}

void FingerMap::fingerDown(int64_t id, Vec2 at) {
  if (fingers_.count(id)) return;
  int ours = freeId();
  fingers_[id] = {ours, at};
  send_(Phase::Began, Touches{{ours, at}});
}

void FingerMap::fingersMoved(const std::vector<std::pair<int64_t, Vec2>>& moved) {
  bool any = false;
  for (const auto& [id, at] : moved) {
    auto it = fingers_.find(id);
    if (it == fingers_.end()) continue;
    it->second.second = at;
    any = true;
  }
  // One Moved for the whole batch, listing every real finger, even those that stayed still.
  // Unknown ids alone send nothing.
  if (any) send_(Phase::Moved, realFingers());
}

void FingerMap::fingerUp(int64_t id, Vec2 at) {
  auto it = fingers_.find(id);
  if (it == fingers_.end()) return;
  // Copied out first, since erasing the entry invalidates the iterator.
  int ours = it->second.first;
  fingers_.erase(it);
  send_(Phase::Ended, Touches{{ours, at}});
}

void FingerMap::fingerCancelled(int64_t id) {
  auto it = fingers_.find(id);
  if (it == fingers_.end()) return;
  // A cancel brings no position, so the finger's last known one is reported.
  Touches t{it->second};
  fingers_.erase(it);
  send_(Phase::Cancelled, t);
}

void FingerMap::cancelAll() {
  // Both lists are taken before the state is cleared and go out as a single Cancelled. A later
  // mouseUp or fingerUp for these touches is then ignored.
  Touches t = mouseFingers();
  Touches real = realFingers();
  t.insert(t.end(), real.begin(), real.end());
  if (!t.empty()) send_(Phase::Cancelled, t);
  pressed_ = second_ = secondLocked_ = false;
  fingers_.clear();
}

}  // namespace pe::backend
