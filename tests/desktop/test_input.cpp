// SDL events turned into the game's input: the mouse as one finger or two, touch screens,
// the back key, background and foreground.
#include <SDL.h>
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "sdl/sdl_input.h"

using namespace pe;
using Phase = TouchPhase;

namespace {

// Writes what the game would get, one line per event: "began 0@(512,384) 1@(572,384)".
class Recorder : public sdl::InputSink {
 public:
  // Starts at the design size, so until windowResized is called a point keeps its x and only has
  // its y turned over.
  int w = 1024, h = 768;
  std::vector<std::string> events;
  // SDL counts y down from the top and the design counts it up from the bottom, hence the
  // subtraction. In a 1024 x 768 window (100, 668) becomes (100, 100); in a 2048 x 384 one (1024,
  // 96) becomes (512, 768 - 192 = 576).
  Vec2 toDesign(Vec2 v) override {  // exact fit, as the director converts
    return Vec2(v.x * 1024 / float(w), 768 - v.y * 768 / float(h));
  }
  void windowResized(int width, int height) override {
    w = width;
    h = height;
  }
  // The phase is used as an index into names, so the strings must stay in the order of
  // TouchPhase's values. Whole coordinates print without a decimal point, which the expected
  // strings rely on.
  void touches(Phase phase, Touches t) override {
    static const char* names[] = {"began", "moved", "ended", "cancelled"};
    std::ostringstream s;
    s << names[int(phase)];
    for (auto& [id, p] : t) s << " " << id << "@(" << p.x << "," << p.y << ")";
    events.push_back(s.str());
  }
  void backKey() override { events.push_back("back"); }
  void background() override { events.push_back("background"); }
  void foreground() override { events.push_back("foreground"); }
  void quit() override { events.push_back("quit"); }
};

// The mouse id defaults to 0, an ordinary mouse; passing SDL_TOUCH_MOUSEID marks a click that SDL
// made up from a touch.
SDL_Event button(Uint32 type, Uint8 which, int x, int y, Uint32 mouse = 0) {
  SDL_Event e{};
  e.type = type;
  e.button.button = which;
  e.button.x = x;
  e.button.y = y;
  e.button.which = mouse;
  return e;
}
// The mask of held buttons stays zero, so a motion counts as a drag only through a button event
// handled before it.
SDL_Event motion(int x, int y, Uint32 mouse = 0) {
  SDL_Event e{};
  e.type = SDL_MOUSEMOTION;
  e.motion.x = x;
  e.motion.y = y;
  e.motion.which = mouse;
  return e;
}
// The modifier mask stays zero too: a case holds Shift or Ctrl by sending that key's own down and
// up events around the click.
SDL_Event key(Uint32 type, SDL_Keycode k, bool repeat = false) {
  SDL_Event e{};
  e.type = type;
  e.key.keysym.sym = k;
  e.key.repeat = repeat ? 1 : 0;
  return e;
}
// Unlike mouse events, which carry pixels, SDL gives finger positions as fractions of the window
// from 0 to 1.
SDL_Event finger(Uint32 type, SDL_FingerID id, float x, float y) {
  SDL_Event e{};
  e.type = type;
  e.tfinger.fingerId = id;
  e.tfinger.x = x;
  e.tfinger.y = y;
  return e;
}
// For a size change a and b are the new width and height; the focus and minimise events leave them
// at 0.
SDL_Event window(Uint8 what, int a = 0, int b = 0) {
  SDL_Event e{};
  e.type = SDL_WINDOWEVENT;
  e.window.event = what;
  e.window.data1 = a;
  e.window.data2 = b;
  return e;
}

struct InputCase {
  const char* what;
  std::vector<SDL_Event> events;
  std::vector<std::string> expected;
};

TEST(Input, MouseAndKeysBecomeTheGamesInput) {
  const SDL_Event leftDown = button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 100, 668);
  // Lifts at x 200, not 100, so a case without a motion in between, like the Ctrl one, still ends
  // at the release point.
  const SDL_Event leftUp = button(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 200, 668);
  // A second finger made from the mouse lands 60 to the right of the first: 160 beside 100, 260
  // beside 200.
  const InputCase cases[] = {
      {"a click is one finger",
       {leftDown, motion(200, 668), leftUp},
       {"began 0@(100,100)", "moved 0@(200,100)", "ended 0@(200,100)"}},
      {"Shift held: two fingers land, move and lift together",
       {key(SDL_KEYDOWN, SDLK_LSHIFT), leftDown, motion(200, 668), leftUp},
       {"began 0@(100,100) 1@(160,100)", "moved 0@(200,100) 1@(260,100)",
        "ended 0@(200,100) 1@(260,100)"}},
      {"Shift pressed mid-drag lands the second finger then; releasing lifts it",
       {leftDown, key(SDL_KEYDOWN, SDLK_RSHIFT), motion(200, 668), key(SDL_KEYUP, SDLK_RSHIFT),
        leftUp},
       {"began 0@(100,100)", "began 1@(160,100)", "moved 0@(200,100) 1@(260,100)",
        "ended 1@(260,100)", "ended 0@(200,100)"}},
      {"Ctrl at the press: both fingers stay down until the button lifts",
       {key(SDL_KEYDOWN, SDLK_LCTRL), leftDown, key(SDL_KEYUP, SDLK_LCTRL), leftUp},
       {"began 0@(100,100) 1@(160,100)", "ended 0@(200,100) 1@(260,100)"}},
      {"the right button is two fingers",
       {button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_RIGHT, 100, 668),
        button(SDL_MOUSEBUTTONUP, SDL_BUTTON_RIGHT, 100, 668)},
       {"began 0@(100,100) 1@(160,100)", "ended 0@(100,100) 1@(160,100)"}},
      {"moving without a button, other buttons and touch copies are no touches",
       {motion(5, 5), button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_MIDDLE, 5, 5),
        button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 5, 5, SDL_TOUCH_MOUSEID)},
       {}},
      {"Escape and the Back key are the back key; held keys do not repeat it",
       {key(SDL_KEYDOWN, SDLK_ESCAPE), key(SDL_KEYDOWN, SDLK_ESCAPE, true),
        key(SDL_KEYDOWN, SDLK_AC_BACK)},
       {"back", "back"}},
      {"closing the window quits", {SDL_Event{SDL_QUIT}}, {"quit"}},
  };
  for (const InputCase& c : cases) {
    // A new recorder and input for each case, so no held key or finger carries over into the next.
    Recorder r;
    sdl::SdlInput input(r, 1024, 768);
    for (const SDL_Event& e : c.events) input.handle(e);
    EXPECT_EQ(r.events, c.expected) << c.what;
  }
}

TEST(Input, AResizedWindowMapsBackToTheDesignSpace) {
  Recorder r;
  sdl::SdlInput input(r, 1024, 768);
  input.handle(window(SDL_WINDOWEVENT_SIZE_CHANGED, 2048, 384));
  EXPECT_EQ(r.w, 2048);
  EXPECT_EQ(r.h, 384);
  input.handle(button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 1024, 96));
  // A quarter of 2048 is 512 pixels, or 256 in the design. The mouse still holds id 0, so this
  // finger gets 1.
  input.handle(finger(SDL_FINGERDOWN, 7, 0.25f, 0.5f));
  EXPECT_EQ(r.events, (std::vector<std::string>{"began 0@(512,576)", "began 1@(256,384)"}));
}

TEST(Input, TouchScreenFingersAreRealFingers) {
  Recorder r;
  sdl::SdlInput input(r, 1024, 768);
  input.handle(finger(SDL_FINGERDOWN, 501, 0.5f, 0.5f));
  input.handle(finger(SDL_FINGERDOWN, 502, 0.25f, 0.5f));
  input.handle(finger(SDL_FINGERMOTION, 502, 0.25f, 0.25f));
  input.handle(finger(SDL_FINGERUP, 501, 0.5f, 0.5f));
  input.handle(finger(SDL_FINGERDOWN, 503, 0.75f, 0.5f));  // takes the free id 0 again
  input.handle(finger(SDL_FINGERUP, 999, 0.5f, 0.5f));     // never went down: ignored
  // The whole list is compared, so an extra line from the unknown finger 999 would fail the test.
  EXPECT_EQ(r.events, (std::vector<std::string>{
                          "began 0@(512,384)", "began 1@(256,384)",
                          "moved 0@(512,384) 1@(256,576)",  // a move carries every finger down
                          "ended 0@(512,384)", "began 0@(768,384)"}));
}

TEST(Input, LeavingTheWindowIsTheBackgroundAndComingBackTheForeground) {
  Recorder r;
  sdl::SdlInput input(r, 1024, 768);
  input.handle(button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 100, 668));
  // The finger still down is cancelled before the background is reported.
  input.handle(window(SDL_WINDOWEVENT_FOCUS_LOST));
  input.handle(window(SDL_WINDOWEVENT_MINIMIZED));  // already in the background
  EXPECT_TRUE(input.inBackground());
  input.handle(button(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 100, 668));  // its touch was cancelled
  input.handle(window(SDL_WINDOWEVENT_RESTORED));
  input.handle(window(SDL_WINDOWEVENT_FOCUS_GAINED));  // already back
  EXPECT_FALSE(input.inBackground());
  // With no finger down this time, leaving gives no cancelled line.
  input.handle(window(SDL_WINDOWEVENT_FOCUS_LOST));
  input.handle(window(SDL_WINDOWEVENT_FOCUS_GAINED));
  EXPECT_EQ(r.events,
            (std::vector<std::string>{"began 0@(100,100)", "cancelled 0@(100,100)", "background",
                                      "foreground", "background", "foreground"}));
}

}  // namespace
