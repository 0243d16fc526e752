// Mouse, touch-screen, key and window events turned into the game's input.
#include "sdl/sdl_input.h"

#include <algorithm>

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

void DirectorSink::background() {
  if (app_) app_->applicationDidEnterBackground();
  settleStore();  // the app may be stopped from here on
}

void DirectorSink::foreground() {
  if (app_) app_->applicationWillEnterForeground();
}

SdlInput::SdlInput(InputSink& sink, int windowWidth, int windowHeight)
    : sink_(sink), width_(windowWidth), height_(windowHeight) {
  sink_.windowResized(width_, height_);
}

SdlInput::Touches SdlInput::mouseFingers() const {
  Touches t;
  if (button_) t.emplace_back(0, mouse_);
  if (second_) t.emplace_back(1, mouse_ + Vec2(kSecondFinger, 0));
  return t;
}

SdlInput::Touches SdlInput::realFingers() const {
  Touches t;
  for (const auto& [sdlId, f] : fingers_) t.push_back(f);
  std::sort(t.begin(), t.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  return t;
}

// The lowest id no finger (mouse or real) holds.
int SdlInput::freeId() const {
  for (int id = 0;; ++id) {
    bool used = (button_ && id == 0) || (second_ && id == 1);
    for (const auto& [sdlId, f] : fingers_) used = used || f.first == id;
    if (!used) return id;
  }
}

void SdlInput::cancelAll() {
  Touches t = mouseFingers();
  Touches real = realFingers();
  t.insert(t.end(), real.begin(), real.end());
  if (!t.empty()) sink_.touches(Phase::Cancelled, t);
  button_ = 0;
  second_ = secondLocked_ = false;
  fingers_.clear();
}

void SdlInput::goBackground() {
  if (background_) return;
  cancelAll();  // their ends would never come while the window is away
  background_ = true;
  sink_.background();
}

void SdlInput::goForeground() {
  if (!background_ || minimised_) return;
  background_ = false;
  sink_.foreground();
}

void SdlInput::handle(const SDL_Event& e) {
  switch (e.type) {
    case SDL_QUIT:
      sink_.quit();
      break;

    case SDL_MOUSEBUTTONDOWN: {
      if (e.button.which == SDL_TOUCH_MOUSEID || button_) break;  // touch screens come as fingers
      if (e.button.button != SDL_BUTTON_LEFT && e.button.button != SDL_BUTTON_RIGHT) break;
      button_ = e.button.button;
      mouse_ = design(float(e.button.x), float(e.button.y));
      bool ctrl = ctrlL_ || ctrlR_, shift = shiftL_ || shiftR_;
      secondLocked_ = button_ == SDL_BUTTON_RIGHT || ctrl;
      second_ = secondLocked_ || shift;
      sink_.touches(Phase::Began, mouseFingers());
      break;
    }
    case SDL_MOUSEMOTION:
      if (e.motion.which == SDL_TOUCH_MOUSEID || !button_) break;
      mouse_ = design(float(e.motion.x), float(e.motion.y));
      sink_.touches(Phase::Moved, mouseFingers());
      break;
    case SDL_MOUSEBUTTONUP:
      if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != button_) break;
      mouse_ = design(float(e.button.x), float(e.button.y));
      sink_.touches(Phase::Ended, mouseFingers());
      button_ = 0;
      second_ = secondLocked_ = false;
      break;

    case SDL_KEYDOWN:
    case SDL_KEYUP: {
      bool down = e.type == SDL_KEYDOWN;
      SDL_Keycode k = e.key.keysym.sym;
      if (k == SDLK_LSHIFT || k == SDLK_RSHIFT) {
        bool was = shiftL_ || shiftR_;
        (k == SDLK_LSHIFT ? shiftL_ : shiftR_) = down;
        bool now = shiftL_ || shiftR_;
        if (button_ && !secondLocked_ && was != now) {
          Vec2 p = mouse_ + Vec2(kSecondFinger, 0);
          second_ = now;
          sink_.touches(now ? Phase::Began : Phase::Ended, Touches{{1, p}});
        }
      } else if (k == SDLK_LCTRL || k == SDLK_RCTRL) {
        (k == SDLK_LCTRL ? ctrlL_ : ctrlR_) = down;
      } else if (down && !e.key.repeat && (k == SDLK_ESCAPE || k == SDLK_AC_BACK)) {
        sink_.backKey();
      }
      break;
    }

    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
      Vec2 p = design(e.tfinger.x * float(width_), e.tfinger.y * float(height_));
      auto it = fingers_.find(e.tfinger.fingerId);
      if (e.type == SDL_FINGERDOWN) {
        if (it != fingers_.end()) break;
        int id = freeId();
        fingers_[e.tfinger.fingerId] = {id, p};
        sink_.touches(Phase::Began, Touches{{id, p}});
      } else if (it == fingers_.end()) {
        break;  // went down before we were watching, or cancelled
      } else if (e.type == SDL_FINGERMOTION) {
        it->second.second = p;
        sink_.touches(Phase::Moved, realFingers());  // a move carries every finger that is down
      } else {
        int id = it->second.first;
        fingers_.erase(it);
        sink_.touches(Phase::Ended, Touches{{id, p}});
      }
      break;
    }

    case SDL_WINDOWEVENT:
      switch (e.window.event) {
        case SDL_WINDOWEVENT_SIZE_CHANGED:
          if (e.window.data1 > 0 && e.window.data2 > 0) {
            width_ = e.window.data1;
            height_ = e.window.data2;
            sink_.windowResized(width_, height_);
          }
          break;
        case SDL_WINDOWEVENT_MINIMIZED:
          minimised_ = true;
          goBackground();
          break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
          goBackground();
          break;
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_MAXIMIZED:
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
      minimised_ = false;
      goForeground();
      break;
    default:
      break;
  }
}

}  // namespace pe::sdl
