// Mouse, touch-screen, key and window events turned into the game's input.
#include "sdl/sdl_input.h"

#include "engine/backend/director.h"
#include "engine/backend/store.h"

namespace pe::sdl {

using Phase = TouchPhase;

Vec2 DirectorSink::toDesign(Vec2 viewPoint) { return pe::backend::convertToGL(viewPoint); }

void DirectorSink::windowResized(int width, int height) {
  pe::backend::setFrameSize(float(width), float(height));
}

void DirectorSink::touches(Phase phase, Touches t) {
  pe::backend::queueTouches(phase, std::move(t));
}

void DirectorSink::backKey() { pe::backend::queueBackKey(); }

// The app is told first, so whatever it does in its callback comes before the store is settled.
void DirectorSink::background() {
  if (app_) app_->applicationDidEnterBackground();
  settleStore();  // the app may be stopped from here on
}

void DirectorSink::foreground() {
  if (app_) app_->applicationWillEnterForeground();
}

// Keeps a reference to the sink, here and in the touch callback, so the sink must outlive this
// object. It is given the starting size at once, before any event is handled.
SdlInput::SdlInput(InputSink& sink, int windowWidth, int windowHeight)
    : sink_(sink),
      width_(windowWidth),
      height_(windowHeight),
      fingers_([&sink](Phase p, Touches t) { sink.touches(p, std::move(t)); }) {
  sink_.windowResized(width_, height_);
}

namespace {

backend::FingerMap::Button buttonOf(Uint8 b) {
  using Button = backend::FingerMap::Button;
  return b == SDL_BUTTON_LEFT    ? Button::Left
         : b == SDL_BUTTON_RIGHT ? Button::Right
                                 : Button::Other;
}

}  // namespace

void SdlInput::goBackground() {
  // Minimising can bring a focus loss as well; the flag lets only the first of them through, so
  // the sink hears of one departure.
  if (background_) return;
  // Done before the sink is told, so the cancelled touches reach it ahead of the background call.
  fingers_.cancelAll();  // their ends would never come while the window is away
  background_ = true;
  sink_.background();
}

void SdlInput::goForeground() {
  // Callers that know the window is visible clear minimised_ first; while it is set, the sink is
  // not told. A window that never left the foreground also stops here, so each foreground call
  // follows a background one.
  if (!background_ || minimised_) return;
  background_ = false;
  sink_.foreground();
}

void SdlInput::handle(const SDL_Event& e) {
  switch (e.type) {
    case SDL_QUIT:
      sink_.quit();
      break;

    // Touch screens come as fingers, not as the mouse SDL makes of them.
    case SDL_MOUSEBUTTONDOWN:
      if (e.button.which == SDL_TOUCH_MOUSEID) break;
      fingers_.mouseDown(buttonOf(e.button.button), design(float(e.button.x), float(e.button.y)),
                         shiftL_ || shiftR_, ctrlL_ || ctrlR_);
      break;
    case SDL_MOUSEMOTION:
      // Movement with no button held is dropped, as a finger that is not down has nothing to
      // report.
      if (e.motion.which == SDL_TOUCH_MOUSEID || !fingers_.mouseHeld()) break;
      fingers_.mouseMove(design(float(e.motion.x), float(e.motion.y)));
      break;
    case SDL_MOUSEBUTTONUP:
      if (e.button.which == SDL_TOUCH_MOUSEID) break;
      fingers_.mouseUp(buttonOf(e.button.button), design(float(e.button.x), float(e.button.y)));
      break;

    case SDL_KEYDOWN:
    case SDL_KEYUP: {
      bool down = e.type == SDL_KEYDOWN;
      SDL_Keycode k = e.key.keysym.sym;
      // Each side is tracked by itself, so letting go of the left Shift while the right is held
      // leaves Shift on. A Shift change is passed on at once, while Ctrl is only read at the next
      // mouse press.
      if (k == SDLK_LSHIFT || k == SDLK_RSHIFT) {
        (k == SDLK_LSHIFT ? shiftL_ : shiftR_) = down;
        fingers_.shift(shiftL_ || shiftR_);
      } else if (k == SDLK_LCTRL || k == SDLK_RCTRL) {
        (k == SDLK_LCTRL ? ctrlL_ : ctrlR_) = down;
      } else if (down && !e.key.repeat && (k == SDLK_ESCAPE || k == SDLK_AC_BACK)) {
        // Key repeats are filtered out, so holding Escape sends one back key and not a stream of
        // them.
        sink_.backKey();
      }
      break;
    }

    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
      // SDL gives finger positions as fractions of the window, unlike the mouse's pixels: 0.5
      // across a window 800 wide is 400. This relies on width_ and height_ following each resize.
      Vec2 p = design(e.tfinger.x * float(width_), e.tfinger.y * float(height_));
      if (e.type == SDL_FINGERDOWN)
        fingers_.fingerDown(e.tfinger.fingerId, p);
      else if (e.type == SDL_FINGERMOTION)
        fingers_.fingersMoved({{e.tfinger.fingerId, p}});
      else
        fingers_.fingerUp(e.tfinger.fingerId, p);
      break;
    }

    case SDL_WINDOWEVENT:
      switch (e.window.event) {
        case SDL_WINDOWEVENT_SIZE_CHANGED:
          // An empty size is ignored and the last good one kept, so finger positions are not
          // scaled by zero.
          if (e.window.data1 > 0 && e.window.data2 > 0) {
            width_ = e.window.data1;
            height_ = e.window.data2;
            sink_.windowResized(width_, height_);
          }
          break;
        case SDL_WINDOWEVENT_MINIMIZED:
          // Set before going to the background, and also when a focus loss has already done so, as
          // goBackground then returns early.
          minimised_ = true;
          goBackground();
          break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
          // Leaves minimised_ alone, because a window without focus may still be on screen.
          goBackground();
          break;
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_MAXIMIZED:
          // Cleared first, or goForeground would refuse. Maximising a window that was in front all
          // along changes nothing for the sink.
          minimised_ = false;
          goForeground();
          break;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
          minimised_ = false;  // a focused window is on screen, whatever came before
          goForeground();
          break;
        default:
          break;
      }
      break;

    case SDL_APP_WILLENTERBACKGROUND:
      goBackground();
      break;
    case SDL_APP_DIDENTERFOREGROUND:
      // The app is visible again by this event, so an earlier minimise must not hold it back.
      minimised_ = false;
      goForeground();
      break;
    default:
      break;
  }
}

}  // namespace pe::sdl
