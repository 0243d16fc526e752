// The page's input as the game's: touches in design coordinates, the back key, the page hidden
// and shown. No browser header here: the page's events arrive already read (web_page.cpp).
//
// The mouse is one finger (id 0), as in panda-play. Two fingers with a mouse: a second finger
// (id 1) is down 60 design units to the right of the first and moves with it
//   - while Shift is held during a left-button drag (pressing Shift mid-drag lands it then,
//     releasing Shift lifts it),
//   - for the whole press with the right button or with Ctrl held at the press: both fingers
//     land in one event and lift in one event (a two-finger tap or swipe).
// A touch screen gives real fingers, each its own id (the lowest free one), a move carrying
// every finger that is down.
#pragma once

#include <functional>
#include <map>
#include <utility>
#include <vector>

#include "engine/base.h"
#include "engine/touch.h"

namespace pe::web {

class InputSink {
 public:
  using Touches = std::vector<std::pair<int, Vec2>>;
  virtual ~InputSink() = default;
  virtual Vec2 toDesign(Vec2 pagePoint) = 0;  // CSS pixels of the canvas (top left) to design
  virtual void touches(TouchPhase phase, Touches t) = 0;
  virtual void backKey() = 0;
  virtual void background() = 0;
  virtual void foreground() = 0;
};

class WebInput {
 public:
  static constexpr float kSecondFinger = 60;  // design units to the right of the mouse
  enum class Button { Left, Right, Other };
  explicit WebInput(InputSink& sink) : sink_(sink) {}

  // The mouse. `ctrl` and `shift` as held at the press.
  void mouseDown(Button b, float x, float y, bool shift, bool ctrl);
  void mouseMove(float x, float y);
  void mouseUp(Button b, float x, float y);
  void shiftKey(bool down);  // either Shift key, pressed or released
  // Touch screens: the browser's touch identifier and the point.
  void fingerDown(long id, float x, float y);
  void fingersMoved(const std::vector<std::pair<long, Vec2>>& moved);
  void fingerUp(long id, float x, float y);
  void fingerCancelled(long id);
  void backKey() { sink_.backKey(); }
  void hidden();  // the page is hidden: its touches are cancelled, the game goes to the background
  void shown();
  bool inBackground() const { return background_; }

 private:
  using Touches = InputSink::Touches;
  Touches mouseFingers() const;
  Touches realFingers() const;
  int freeId() const;
  void cancelAll();

  InputSink& sink_;
  Button button_ = Button::Other;
  bool pressed_ = false;       // a mouse button holds finger 0
  bool second_ = false;        // finger 1 is down
  bool secondLocked_ = false;  // finger 1 stays until the button lifts (right button, Ctrl)
  bool shift_ = false;
  Vec2 mouse_;
  std::map<long, std::pair<int, Vec2>> fingers_;  // browser id → our id and design point
  bool background_ = false;
};

}  // namespace pe::web
