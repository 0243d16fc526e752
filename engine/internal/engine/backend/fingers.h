// The mouse and a touch screen's fingers as the game's touches, the same for every back end with
// a pointer (the desktop window, the browser's page). Points come in design coordinates.
//
// The mouse is one finger (id 0). Two fingers with a mouse: a second finger (id 1) is down 60
// design units to the right of the first and moves with it
//   - while Shift is held during a left-button drag (pressing Shift mid-drag lands it then,
//     releasing Shift lifts it),
//   - for the whole press with the right button or with Ctrl held at the press: both fingers
//     land in one event and lift in one event (a two-finger tap or swipe).
// A touch screen gives real fingers, each its own id (the lowest one free, the mouse's
// included), a move carrying every finger that is down, in the order of their ids.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <utility>
#include <vector>

#include "engine/base.h"
#include "engine/touch.h"

namespace pe::backend {

class FingerMap {
 public:
  using Touches = std::vector<std::pair<int, Vec2>>;
  using Send = std::function<void(TouchPhase, Touches)>;
  static constexpr float kSecondFinger = 60;  // design units to the right of the mouse
  enum class Button { Left, Right, Other };
  explicit FingerMap(Send send) : send_(std::move(send)) {}

  // The mouse; `shift` and `ctrl` as held at the press. Other buttons are not fingers.
  void mouseDown(Button b, Vec2 at, bool shift, bool ctrl);
  void mouseMove(Vec2 at);
  void mouseUp(Button b, Vec2 at);
  void shift(bool held);  // either Shift key, as it is now
  bool mouseHeld() const { return pressed_; }

  // Real fingers by the platform's own ids. A finger not down (went down before we were
  // watching, or cancelled) is passed over.
  void fingerDown(int64_t id, Vec2 at);
  void fingersMoved(const std::vector<std::pair<int64_t, Vec2>>& moved);  // one event
  void fingerUp(int64_t id, Vec2 at);
  void fingerCancelled(int64_t id);
  // Every finger down, the mouse's and real ones, cancelled in one event (the app going away:
  // their ends would never come).
  void cancelAll();

 private:
  Touches mouseFingers() const;
  Touches realFingers() const;
  int freeId() const;

  Send send_;
  Button button_ = Button::Other;
  bool pressed_ = false;       // a mouse button holds finger 0
  bool second_ = false;        // finger 1 is down
  bool secondLocked_ = false;  // finger 1 stays until the button lifts (right button, Ctrl)
  bool shift_ = false;
  Vec2 mouse_;
  std::map<int64_t, std::pair<int, Vec2>> fingers_;  // platform id → our id and design point
};

}  // namespace pe::backend
