// The page's loop and events. Each animation frame: the canvas follows the window (size and
// device pixel ratio), the director runs one frame of the time since the last (at most 0.1 s, so
// a stall never leaps timers forward), and the frame's cost is kept for the page's figures. A
// page opened with "?steps" runs the frames its test gives it instead (stepsWanted).
#include "web/web_page.h"

#include <GLES2/gl2.h>
#include <emscripten/emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <cmath>
#include <memory>

#include "engine/backend/audio.h"
#include "engine/backend/director.h"
#include "engine/backend/render.h"
#include "engine/backend/store.h"
#include "engine/store.h"
#include "web/web_audio.h"
#include "web/web_input.h"
#include "web/web_render.h"
#include "web/web_store.h"
#include "web/web_text.h"

// In the page's script library (web_page.js).
extern "C" {
void pe_web_notice(const char* line);
void pe_web_debug(const char* line);
void pe_web_watch_page();
void pe_web_frame_done(double workMs, double drawMs, int redrawnPixels);
double pe_web_step_to();
double pe_web_pixel_ratio();
int pe_web_page_asks(const char* name);
void pe_web_scene(const char* name);
char* pe_web_language();
void pe_web_share(const char* path, const char* title);
}

namespace pe::web {

namespace {

struct Page;
Page* thePage = nullptr;

class DirectorInput : public InputSink {
 public:
  Vec2 toDesign(Vec2 p) override { return pe::backend::convertToGL(p); }
  void touches(TouchPhase phase, Touches t) override {
    pe::backend::queueTouches(phase, std::move(t));
  }
  void backKey() override { pe::backend::queueBackKey(); }
  void background() override;
  void foreground() override;
  Application* app = nullptr;
};

struct Page {
  Application* app = nullptr;
  PageOptions options;
  EMSCRIPTEN_WEBGL_CONTEXT_HANDLE gl = 0;
  std::shared_ptr<WebGlRenderBackend> drawing;
  DirectorInput sink;
  std::unique_ptr<WebInput> input;
  bool launched = false;
  double last = 0;
  int cssW = 0, cssH = 0, bufW = 0, bufH = 0;
  uint64_t frames = 0;
  bool stepped = false;  // "?steps": the test gives the frames (pandaWeb.stepTo)
};

void DirectorInput::background() {
  if (app) app->applicationDidEnterBackground();
  settleStore();  // the browser may stop the page from here on
}

void DirectorInput::foreground() {
  if (app) app->applicationWillEnterForeground();
  if (thePage) thePage->last = emscripten_get_now();  // the hidden time is not game time
}

// The canvas's buffer follows its size on screen and the device's pixels, at most 2048 wide.
void fitCanvas(Page& p) {
  double w = 0, h = 0;
  emscripten_get_element_css_size(p.options.canvas.c_str(), &w, &h);
  int cw = std::max(1, int(std::lround(w))), ch = std::max(1, int(std::lround(h)));
  double ratio = std::clamp(pe_web_pixel_ratio(), 1.0, 3.0);
  ratio = std::min(ratio, 2048.0 / double(cw));
  int bw = std::max(1, int(std::lround(cw * ratio))),
      bh = std::max(1, int(std::lround(ch * ratio)));
  if (cw == p.cssW && ch == p.cssH && bw == p.bufW && bh == p.bufH) return;
  p.cssW = cw;
  p.cssH = ch;
  p.bufW = bw;
  p.bufH = bh;
  emscripten_set_canvas_element_size(p.options.canvas.c_str(), bw, bh);
  pe::backend::setFrameSize(float(cw), float(ch));
  p.drawing->setDrawingBufferSize(bw, bh);
}

void runOne(Page& p, double dt) {
  double start = emscripten_get_now();
  pe::backend::runFrame(float(dt));
  pe_web_frame_done(emscripten_get_now() - start, p.drawing->lastPresentMillis(),
                    p.drawing->lastRedrawnPixels());
  if (++p.frames == 1 && p.options.afterFirstFrame) p.options.afterFirstFrame();
}

// Frames of 1/60 s while the count is below pandaWeb.stepTo, up to a second's an animation
// frame (only the last one drawn), then held: the browser test's moments are then panda-sim's,
// however loaded the machine. -1 when the page runs in real time.
int stepsWanted(const Page& p) {
  if (!p.stepped) return -1;
  double to = pe_web_step_to();
  if (!(to >= 0)) return -1;
  return int(std::clamp(to - double(p.frames), 0.0, 60.0));
}

void frame() {
  Page& p = *thePage;
  fitCanvas(p);
  double now = emscripten_get_now();
  int steps = stepsWanted(p);
  if (steps == 0) {
    p.last = now;
    return;
  }
  if (!p.launched) {
    if (!WebTextBackend::ready()) return;  // the fonts are still loading
    // Text pictures as sharp as the canvas's pixels a design point.
    setTextBackend(std::make_shared<WebTextBackend>(float(p.bufH) / 768.0f));
    p.launched = true;
    p.last = now;
    p.app->applicationDidFinishLaunching();
  }
  double dt = std::clamp((now - p.last) / 1000.0, 0.0, 0.1);
  p.last = now;
  if (steps < 0) {
    runOne(p, dt);
    return;
  }
  for (int i = 0; i < steps; ++i) {
    p.drawing->holdPresent(i + 1 < steps);
    runOne(p, 1.0 / 60);
  }
  p.drawing->holdPresent(false);
}

WebInput::Button buttonOf(unsigned short b) {
  return b == 0   ? WebInput::Button::Left
         : b == 2 ? WebInput::Button::Right
                  : WebInput::Button::Other;
}

EM_BOOL onMouse(int type, const EmscriptenMouseEvent* e, void*) {
  WebInput& in = *thePage->input;
  float x = float(e->clientX), y = float(e->clientY);
  switch (type) {
    case EMSCRIPTEN_EVENT_MOUSEDOWN:
      WebAudioBackend::resumeAfterGesture();
      in.mouseDown(buttonOf(e->button), x, y, e->shiftKey, e->ctrlKey);
      return EM_TRUE;
    case EMSCRIPTEN_EVENT_MOUSEMOVE:
      in.mouseMove(x, y);
      return EM_FALSE;
    case EMSCRIPTEN_EVENT_MOUSEUP:
      in.mouseUp(buttonOf(e->button), x, y);
      return EM_FALSE;
    default:
      return EM_FALSE;
  }
}

EM_BOOL onTouch(int type, const EmscriptenTouchEvent* e, void*) {
  WebInput& in = *thePage->input;
  if (type == EMSCRIPTEN_EVENT_TOUCHEND) WebAudioBackend::resumeAfterGesture();
  std::vector<std::pair<long, Vec2>> moved;
  for (int i = 0; i < e->numTouches; ++i) {
    const EmscriptenTouchPoint& t = e->touches[i];
    if (!t.isChanged) continue;
    float x = float(t.clientX), y = float(t.clientY);
    switch (type) {
      case EMSCRIPTEN_EVENT_TOUCHSTART:
        in.fingerDown(t.identifier, x, y);
        break;
      case EMSCRIPTEN_EVENT_TOUCHMOVE:
        moved.emplace_back(t.identifier, Vec2(x, y));
        break;
      case EMSCRIPTEN_EVENT_TOUCHEND:
        in.fingerUp(t.identifier, x, y);
        break;
      default:
        in.fingerCancelled(t.identifier);
        break;
    }
  }
  if (!moved.empty()) in.fingersMoved(moved);
  return EM_TRUE;  // no scrolling, zooming or mouse events made from the touches
}

EM_BOOL onKey(int type, const EmscriptenKeyboardEvent* e, void*) {
  WebInput& in = *thePage->input;
  std::string key = e->key;
  if (key == "Shift") {
    in.shiftKey(type == EMSCRIPTEN_EVENT_KEYDOWN);
    return EM_FALSE;
  }
  if (type == EMSCRIPTEN_EVENT_KEYDOWN) WebAudioBackend::resumeAfterGesture();
  if (key == "Escape" || key == "GoBack" || key == "BrowserBack") {
    if (type == EMSCRIPTEN_EVENT_KEYDOWN && !e->repeat) in.backKey();
    return EM_TRUE;
  }
  return EM_FALSE;
}

EM_BOOL onVisibility(int, const EmscriptenVisibilityChangeEvent* e, void*) {
  if (e->hidden)
    thePage->input->hidden();
  else
    thePage->input->shown();
  return EM_FALSE;
}

// A lost context (the browser's GPU process gone, the tab's memory reclaimed) draws nothing until
// it is restored; then everything is made anew. The game itself runs on unchanged.
EM_BOOL onContextLost(int, const void*, void*) {
  thePage->drawing->contextLost();
  pe_web_notice("The drawing context was lost: the game waits for it to come back");
  return EM_TRUE;  // we take it: the browser may restore it
}

EM_BOOL onContextRestored(int, const void*, void*) {
  if (thePage->drawing->contextRestored())
    pe_web_notice("The drawing context is back");
  else
    pe_web_notice("The drawing context came back without our shaders: nothing can be drawn");
  return EM_TRUE;
}

EM_BOOL onBlur(int, const EmscriptenFocusEvent*, void*) {
  thePage->input->shiftKey(false);  // its release goes to another window
  return EM_FALSE;
}

}  // namespace

bool runPage(Application& app, PageOptions options) {
  static Page page;
  thePage = &page;
  page.app = &app;
  page.options = std::move(options);
  page.sink.app = &app;
  if (!page.options.notice)
    page.options.notice = [](const std::string& line) { pe_web_notice(line.c_str()); };

  EmscriptenWebGLContextAttributes attrs;
  emscripten_webgl_init_context_attributes(&attrs);
  attrs.alpha = EM_FALSE;
  attrs.depth = EM_FALSE;
  attrs.stencil = EM_TRUE;
  attrs.antialias = EM_FALSE;
  attrs.premultipliedAlpha = EM_FALSE;
  attrs.preserveDrawingBuffer = EM_TRUE;  // a frame redraws only what changed
  attrs.majorVersion = 1;
  page.gl = emscripten_webgl_create_context(page.options.canvas.c_str(), &attrs);
  if (page.gl <= 0 || emscripten_webgl_make_context_current(page.gl) != EMSCRIPTEN_RESULT_SUCCESS) {
    page.options.notice("This browser cannot draw the game: WebGL is not available");
    return false;
  }
  page.drawing = std::make_shared<WebGlRenderBackend>();
  if (!page.drawing->ready()) {
    page.options.notice("This browser cannot draw the game: its WebGL refused our shaders");
    return false;
  }
  setRenderBackend(page.drawing);
  auto audio = std::make_shared<WebAudioBackend>();
  if (!audio->isOpen()) page.options.notice("Sound off: this browser has no Web Audio");
  setAudioBackend(audio);
  setStoreBackend(std::make_shared<WebStore>(page.options.storeName, page.options.notice));
  WebTextBackend::loadFonts();

  page.input = std::make_unique<WebInput>(page.sink);
  const char* canvas = page.options.canvas.c_str();
  emscripten_set_mousedown_callback(canvas, nullptr, EM_TRUE, onMouse);
  emscripten_set_mousemove_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_TRUE, onMouse);
  emscripten_set_mouseup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_TRUE, onMouse);
  emscripten_set_touchstart_callback(canvas, nullptr, EM_TRUE, onTouch);
  emscripten_set_touchmove_callback(canvas, nullptr, EM_TRUE, onTouch);
  emscripten_set_touchend_callback(canvas, nullptr, EM_TRUE, onTouch);
  emscripten_set_touchcancel_callback(canvas, nullptr, EM_TRUE, onTouch);
  emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_TRUE, onKey);
  emscripten_set_keyup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_TRUE, onKey);
  emscripten_set_visibilitychange_callback(nullptr, EM_TRUE, onVisibility);
  emscripten_set_blur_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_TRUE, onBlur);
  emscripten_set_webglcontextlost_callback(canvas, nullptr, EM_TRUE, onContextLost);
  emscripten_set_webglcontextrestored_callback(canvas, nullptr, EM_TRUE, onContextRestored);
  pe_web_watch_page();
  page.stepped = pe_web_page_asks("steps") != 0;
  fitCanvas(page);
  emscripten_set_main_loop(frame, 0, 0);
  return true;
}

std::string browserLanguage() {
  char* code = pe_web_language();
  std::string s = code ? code : "en";
  std::free(code);
  return s;
}

void shareFile(const std::string& path, const std::string& title) {
  pe_web_share(path.c_str(), title.c_str());
}

void announceScene(const std::string& name) { pe_web_scene(name.c_str()); }

void debugLine(const std::string& line) { pe_web_debug(line.c_str()); }

bool pageAsks(const std::string& flag) { return pe_web_page_asks(flag.c_str()) != 0; }

}  // namespace pe::web

extern "C" {

EMSCRIPTEN_KEEPALIVE void pe_web_back_gesture() {
  if (pe::web::thePage && pe::web::thePage->input) pe::web::thePage->input->backKey();
}

// Leaving the page is quitting: what was set is kept.
EMSCRIPTEN_KEEPALIVE void pe_web_page_hide() {
  pe::KeyValueStore::getInstance().flush();
  pe::settleStore();
}

// The page's figures (bench/web_page.py): n frames of the game's logic at once, with nothing
// drawn, in microseconds a frame; `rubbing`: finger 0 goes round the panda's belly once a second,
// a move a frame, as a child washing. The game's time runs on by n / 60 s.
EMSCRIPTEN_KEEPALIVE double pe_web_bench_frames(int n, int rubbing) {
  if (!pe::web::thePage || !pe::web::thePage->launched || n <= 0) return 0;
  pe::setRenderBackend(nullptr);
  double start = emscripten_get_now();
  for (int i = 0; i < n; ++i) {
    if (rubbing) {
      double a = i * 6.283185307179586 / 60;
      pe::Vec2 at(float(516 + 90 * std::cos(a)), float(180 + 50 * std::sin(a)));
      pe::backend::queueTouches(pe::TouchPhase::Moved, {{0, at}});
    }
    pe::backend::runFrame(1.0f / 60);
  }
  double us = (emscripten_get_now() - start) * 1000.0 / n;
  pe::setRenderBackend(pe::web::thePage->drawing);
  return us;
}

}  // extern "C"
