// Mouse, touch and page events turned into the game's input.
#include "web/web_input.h"

#include <algorithm>

namespace pe::web {

using Phase = TouchPhase;

WebInput::Touches WebInput::mouseFingers() const {
  Touches t;
  if (pressed_) t.emplace_back(0, mouse_);
  if (second_) t.emplace_back(1, mouse_ + Vec2(kSecondFinger, 0));
  return t;
}

WebInput::Touches WebInput::realFingers() const {
  Touches t;
  for (const auto& [browserId, f] : fingers_) t.push_back(f);
  std::sort(t.begin(), t.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  return t;
}

// The lowest id no finger (mouse or real) holds.
int WebInput::freeId() const {
  for (int id = 0;; ++id) {
    bool used = (pressed_ && id == 0) || (second_ && id == 1);
    for (const auto& [browserId, f] : fingers_) used = used || f.first == id;
    if (!used) return id;
  }
}

void WebInput::mouseDown(Button b, float x, float y, bool shift, bool ctrl) {
  if (pressed_ || b == Button::Other) return;
  pressed_ = true;
  button_ = b;
  shift_ = shift;
  mouse_ = sink_.toDesign(Vec2(x, y));
  secondLocked_ = b == Button::Right || ctrl;
  second_ = secondLocked_ || shift;
  sink_.touches(Phase::Began, mouseFingers());
}

void WebInput::mouseMove(float x, float y) {
  if (!pressed_) return;
  mouse_ = sink_.toDesign(Vec2(x, y));
  sink_.touches(Phase::Moved, mouseFingers());
}

void WebInput::mouseUp(Button b, float x, float y) {
  if (!pressed_ || b != button_) return;
  mouse_ = sink_.toDesign(Vec2(x, y));
  sink_.touches(Phase::Ended, mouseFingers());
  pressed_ = second_ = secondLocked_ = false;
}

void WebInput::shiftKey(bool down) {
  if (down == shift_) return;
  shift_ = down;
  if (pressed_ && !secondLocked_) {
    second_ = down;
    sink_.touches(down ? Phase::Began : Phase::Ended,
                  Touches{{1, mouse_ + Vec2(kSecondFinger, 0)}});
  }
}

void WebInput::fingerDown(long id, float x, float y) {
  if (fingers_.count(id)) return;
  Vec2 p = sink_.toDesign(Vec2(x, y));
  int ours = freeId();
  fingers_[id] = {ours, p};
  sink_.touches(Phase::Began, Touches{{ours, p}});
}

void WebInput::fingersMoved(const std::vector<std::pair<long, Vec2>>& moved) {
  bool any = false;
  for (const auto& [id, at] : moved) {
    auto it = fingers_.find(id);
    if (it == fingers_.end()) continue;  // went down before we were watching, or cancelled
    it->second.second = sink_.toDesign(at);
    any = true;
  }
  if (any) sink_.touches(Phase::Moved, realFingers());  // a move carries every finger down
}

void WebInput::fingerUp(long id, float x, float y) {
  auto it = fingers_.find(id);
  if (it == fingers_.end()) return;
  int ours = it->second.first;
  fingers_.erase(it);
  sink_.touches(Phase::Ended, Touches{{ours, sink_.toDesign(Vec2(x, y))}});
}

void WebInput::fingerCancelled(long id) {
  auto it = fingers_.find(id);
  if (it == fingers_.end()) return;
  Touches t{it->second};
  fingers_.erase(it);
  sink_.touches(Phase::Cancelled, t);
}

void WebInput::cancelAll() {
  Touches t = mouseFingers();
  Touches real = realFingers();
  t.insert(t.end(), real.begin(), real.end());
  if (!t.empty()) sink_.touches(Phase::Cancelled, t);
  pressed_ = second_ = secondLocked_ = false;
  fingers_.clear();
}

void WebInput::hidden() {
  if (background_) return;
  cancelAll();  // their ends would never come while the page is away
  background_ = true;
  sink_.background();
}

void WebInput::shown() {
  if (!background_) return;
  background_ = false;
  sink_.foreground();
}

}  // namespace pe::web
