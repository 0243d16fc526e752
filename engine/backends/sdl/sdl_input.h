// SDL events as the game's input: touches in design coordinates, the back key, background and
// foreground, quitting.
//
// The mouse is one finger (id 0). Two fingers with a mouse: a second finger (id 1) is down 60
// design units to the right of the first and moves with it
//   - while Shift is held during a left-button drag (pressing Shift mid-drag lands it then,
//     releasing Shift lifts it),
//   - for the whole press with the right button or with Ctrl held at the press: both fingers
//     land in one event and lift in one event (a two-finger tap or swipe).
// Touch screens give real fingers. Escape and the Back key are the device's back key.
// Minimising the window or losing its focus is going to the background; coming back is the
// foreground.
#pragma once

#include <SDL.h>

#include <map>
#include <utility>
#include <vector>

#include "engine/base.h"
#include "engine/director.h"
#include "engine/touch.h"

namespace pe::sdl {

// Where the input goes.
class InputSink {
 public:
  using Touches = std::vector<std::pair<int, Vec2>>;
  virtual ~InputSink() = default;
  virtual Vec2 toDesign(Vec2 viewPoint) = 0;  // window pixels (origin top left) to design
  virtual void windowResized(int width, int height) = 0;
  virtual void touches(TouchPhase phase, Touches t) = 0;
  virtual void backKey() = 0;
  virtual void background() = 0;
  virtual void foreground() = 0;
  virtual void quit() = 0;
};

// The real sink: the director's queue and frame size, and the application's events.
class DirectorSink : public InputSink {
 public:
  explicit DirectorSink(Application* app) : app_(app) {}
  Vec2 toDesign(Vec2 viewPoint) override;
  void windowResized(int width, int height) override;
  void touches(TouchPhase phase, Touches t) override;
  void backKey() override;
  void background() override;
  void foreground() override;
  void quit() override { quit_ = true; }
  bool quitRequested() const { return quit_; }

 private:
  Application* app_;
  bool quit_ = false;
};

class SdlInput {
 public:
  static constexpr float kSecondFinger = 60;  // design units to the right of the mouse
  SdlInput(InputSink& sink, int windowWidth, int windowHeight);
  void handle(const SDL_Event& e);
  bool inBackground() const { return background_; }

 private:
  using Touches = InputSink::Touches;
  Vec2 design(float viewX, float viewY) const { return sink_.toDesign(Vec2(viewX, viewY)); }
  Touches mouseFingers() const;
  Touches realFingers() const;
  int freeId() const;
  void cancelAll();
  void goBackground();
  void goForeground();

  InputSink& sink_;
  int width_, height_;
  // Mouse.
  Uint8 button_ = 0;           // the button holding finger 0, or 0
  bool second_ = false;        // finger 1 is down
  bool secondLocked_ = false;  // finger 1 stays until the button lifts (right button, Ctrl)
  Vec2 mouse_;                 // design position of finger 0
  bool shiftL_ = false, shiftR_ = false, ctrlL_ = false, ctrlR_ = false;
  // Touch screen: SDL finger → our id and design position.
  std::map<SDL_FingerID, std::pair<int, Vec2>> fingers_;
  // Window.
  bool background_ = false, minimised_ = false;
};

}  // namespace pe::sdl
