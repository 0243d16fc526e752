// The page's input as the game's: touches in design coordinates, the back key, the page hidden
// and shown. No browser header here: the page's events arrive already read (web_page.cpp).
//
// The mouse and the fingers are mapped as in panda-play (engine/backend/fingers.h): the mouse is
// one finger, or two with Shift, Ctrl or the right button; a touch screen gives real fingers.
#pragma once

#include <utility>
#include <vector>

#include "engine/backend/fingers.h"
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
  static constexpr float kSecondFinger = backend::FingerMap::kSecondFinger;
  using Button = backend::FingerMap::Button;
  explicit WebInput(InputSink& sink)
      : sink_(sink), fingers_([&sink](TouchPhase phase, InputSink::Touches t) {
          sink.touches(phase, std::move(t));
        }) {}

  // The mouse. `ctrl` and `shift` as held at the press.
  void mouseDown(Button b, float x, float y, bool shift, bool ctrl) {
    fingers_.mouseDown(b, at(x, y), shift, ctrl);
  }
  void mouseMove(float x, float y) {
    if (fingers_.mouseHeld()) fingers_.mouseMove(at(x, y));
  }
  void mouseUp(Button b, float x, float y) { fingers_.mouseUp(b, at(x, y)); }
  void shiftKey(bool down) { fingers_.shift(down); }  // either Shift key, pressed or released
  // Touch screens: the browser's touch identifier and the point.
  void fingerDown(long id, float x, float y) { fingers_.fingerDown(id, at(x, y)); }
  void fingersMoved(const std::vector<std::pair<long, Vec2>>& moved);
  void fingerUp(long id, float x, float y) { fingers_.fingerUp(id, at(x, y)); }
  void fingerCancelled(long id) { fingers_.fingerCancelled(id); }
  void backKey() { sink_.backKey(); }
  void hidden();  // the page is hidden: its touches are cancelled, the game goes to the background
  void shown();
  bool inBackground() const { return background_; }

 private:
  Vec2 at(float x, float y) { return sink_.toDesign(Vec2(x, y)); }

  InputSink& sink_;
  backend::FingerMap fingers_;
  bool background_ = false;
};

}  // namespace pe::web
