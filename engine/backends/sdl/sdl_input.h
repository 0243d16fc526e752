// SDL events as the game's input: touches in design coordinates, the back key, background and
// foreground, quitting.
//
// The mouse and the fingers are mapped as the game expects on every back end
// (engine/backend/fingers.h): the mouse is one finger, or two with Shift, Ctrl or the right
// button; touch screens give real fingers. Escape and the Back key are the device's back key.
// Minimising the window or losing its focus is going to the background; coming back is the
// foreground.
#pragma once

#include <SDL.h>

#include <utility>
#include <vector>

#include "engine/backend/fingers.h"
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
  static constexpr float kSecondFinger = backend::FingerMap::kSecondFinger;
  SdlInput(InputSink& sink, int windowWidth, int windowHeight);
  void handle(const SDL_Event& e);
  bool inBackground() const { return background_; }

 private:
  using Touches = InputSink::Touches;
  Vec2 design(float viewX, float viewY) const { return sink_.toDesign(Vec2(viewX, viewY)); }
  void goBackground();
  void goForeground();

  InputSink& sink_;
  int width_, height_;
  backend::FingerMap fingers_;  // the mouse's and the touch screen's
  bool shiftL_ = false, shiftR_ = false, ctrlL_ = false, ctrlR_ = false;
  // Window.
  bool background_ = false, minimised_ = false;
};

}  // namespace pe::sdl
