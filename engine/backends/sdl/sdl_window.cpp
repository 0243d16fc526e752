// The window loop. Each pass: the SDL events become queued input, the director runs one frame of
// exactly 1/60 s (timers, actions, drawing), and the loop waits for the next 60th of a second.
// With vsync on a 60 Hz display the presentation itself keeps the beat.
#include "sdl/sdl_window.h"

#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <vector>

#include "engine/backend/audio.h"
#include "engine/backend/director.h"
#include "engine/backend/render.h"
#include "engine/backend/store.h"
#include "engine/store.h"
#include "sdl/sdl_audio.h"
#include "sdl/sdl_input.h"
#include "sdl/sdl_render.h"
#include "sdl/sdl_text.h"

namespace pe::sdl {

namespace {

void printTimes(const char* what, std::vector<double> ms) {
  if (ms.empty()) {
    std::printf("%s: nothing drawn\n", what);
    return;
  }
  std::sort(ms.begin(), ms.end());
  double sum = 0;
  for (double m : ms) sum += m;
  std::printf("%s: %zu frames, mean %.3f ms, median %.3f ms, p95 %.3f ms, max %.3f ms\n", what,
              ms.size(), sum / double(ms.size()), ms[ms.size() / 2],
              ms[std::min(ms.size() - 1, ms.size() * 95 / 100)], ms.back());
}

// The game's input, also told to a watcher once the game has it.
class TeeSink : public InputSink {
 public:
  TeeSink(DirectorSink& real, InputSink* watcher) : real_(real), watcher_(watcher) {}
  Vec2 toDesign(Vec2 viewPoint) override { return real_.toDesign(viewPoint); }
  void windowResized(int width, int height) override { real_.windowResized(width, height); }
  void touches(TouchPhase phase, Touches t) override {
    if (watcher_) watcher_->touches(phase, t);
    real_.touches(phase, std::move(t));
  }
  void backKey() override {
    real_.backKey();
    if (watcher_) watcher_->backKey();
  }
  void background() override {
    if (watcher_) watcher_->background();
    real_.background();
  }
  void foreground() override {
    if (watcher_) watcher_->foreground();
    real_.foreground();
  }
  void quit() override { real_.quit(); }

 private:
  DirectorSink& real_;
  InputSink* watcher_;
};

}  // namespace

int runWindow(Application& app, const WindowOptions& options) {
  // Mouse and touch screen stay apart: no touches made from the mouse, no mouse made from
  // touches (the input also ignores such copies where a platform sends them anyway).
  SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
  SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
  SDL_SetHint(SDL_HINT_ANDROID_TRAP_BACK_BUTTON, "1");
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_TIMER) != 0) {
    std::fprintf(stderr, "Cannot start SDL: %s\n", SDL_GetError());
    return 1;
  }
  SDL_Window* window =
      SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                       options.width, options.height, SDL_WINDOW_RESIZABLE);
  if (!window) {
    std::fprintf(stderr, "Cannot open a window: %s\n", SDL_GetError());
    SDL_Quit();
    return 1;
  }
  // The software renderer's frames go to the window as they are. Left to itself SDL would open
  // a hidden GL window to test the driver and then present the window's pixels through GL: the
  // whole GL driver stack loaded (about 100 ms and 75 MB) for a copy.
  if (options.software) SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  Uint32 flags = SDL_RENDERER_PRESENTVSYNC | SDL_RENDERER_TARGETTEXTURE;
  SDL_Renderer* renderer =
      options.software ? nullptr : SDL_CreateRenderer(window, -1, flags | SDL_RENDERER_ACCELERATED);
  if (!renderer) renderer = SDL_CreateRenderer(window, -1, flags | SDL_RENDERER_SOFTWARE);
  if (!renderer) renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
  if (!renderer) {
    std::fprintf(stderr, "Cannot draw in the window: %s\n", SDL_GetError());
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 1;
  }
  SDL_RendererInfo info{};
  SDL_GetRendererInfo(renderer, &info);
  log("Drawing with the %s renderer%s", info.name,
      (info.flags & SDL_RENDERER_PRESENTVSYNC) ? ", vsync on" : "");

  auto drawing = std::make_shared<SdlRenderBackend>(renderer);
  setRenderBackend(drawing);
  setTextBackend(std::make_shared<SdlTextBackend>(SdlTextBackend::Measure::Real));
  std::shared_ptr<SdlAudioBackend> audio;
  if (options.audio) {
    setAudioBackend(options.audio);
  } else {
    audio = std::make_shared<SdlAudioBackend>();
    setAudioBackend(audio);
  }
  if (audio && !audio->isOpen()) {
    std::string line = "Sound off: " + audio->failure();
    if (options.notice) {
      options.notice(line);
    } else {
      std::fprintf(stderr, "%s\n", line.c_str());
    }
  }

  Director& director = Director::getInstance();
  DirectorSink sink(&app);
  TeeSink tee(sink, options.inputWatcher);
  int w = 0, h = 0;
  SDL_GetWindowSize(window, &w, &h);
  SdlInput input(tee, w, h);  // tells the director the frame size

  app.applicationDidFinishLaunching();

  const double step = 1.0 / 60;
  const Uint64 freq = SDL_GetPerformanceFrequency();
  const Uint64 tick = std::max<Uint64>(1, freq / 60);
  Uint64 next = SDL_GetPerformanceCounter() + tick;
  std::vector<double> drawMs, frameMs;
  int frame = 0;
  while (!sink.quitRequested()) {
    SDL_Event e;
    while (SDL_PollEvent(&e)) input.handle(e);
    if (sink.quitRequested()) break;
    if (options.frameStarts) options.frameStarts(frame + 1);

    Uint64 before = SDL_GetPerformanceCounter();
    uint64_t drawnBefore = pe::backend::frameCount();
    pe::backend::runFrame(float(step));
    ++frame;
    if (options.frameTimed)
      options.frameTimed(frame,
                         double(SDL_GetPerformanceCounter() - before) * 1000.0 / double(freq));
    if (options.benchFrames > 0 && pe::backend::frameCount() != drawnBefore && frame > 10) {
      // After a few frames, once the scene is on screen and its pictures are uploaded.
      drawMs.push_back(drawing->lastPresentMillis());
      frameMs.push_back(double(SDL_GetPerformanceCounter() - before) * 1000.0 / double(freq));
    }
    if (frame == 1 && options.afterFirstFrame) options.afterFirstFrame();
    if (options.benchFrames > 0 && frame >= options.benchFrames + 10) break;
    if (options.quitAfterFrames > 0 && frame >= options.quitAfterFrames) break;

    // Keep the beat: wait for the next 60th; after a long stall start afresh, never race.
    Uint64 now = SDL_GetPerformanceCounter();
    if (options.unpaced) continue;
    // The pictures a scene change decodes ahead become textures while the frame waits, as
    // they finish, so the frame that shows the scene has them.
    while (now + tick / 8 < next && drawing->uploadAhead(next - tick / 8)) {
      SDL_Delay(1);
      now = SDL_GetPerformanceCounter();
    }
    if (now < next) SDL_Delay(Uint32((next - now) * 1000 / freq));
    next += tick;
    if (now > next + 4 * tick) next = now + tick;
  }

  if (options.benchFrames > 0) {
    Scene* s = director.getRunningScene();
    std::printf("panda-play: %s in a %dx%d window, %s renderer\n",
                s ? s->layerClassName().c_str() : "no scene", w, h, info.name);
    printTimes("drawing (the frame rasterised, before the swap)", drawMs);
    printTimes("whole frame (timers, actions, drawing, swap)", frameMs);
    std::fflush(stdout);
  }

  // Clean quit: what was set is kept, the scene ends, then the back ends and SDL go.
  KeyValueStore::getInstance().flush();
  settleStore();
  pe::backend::resetDirector();
  setAudioBackend(nullptr);
  audio.reset();
  setTextBackend(nullptr);
  setRenderBackend(nullptr);
  drawing.reset();
  SDL_DestroyRenderer(renderer);
  SDL_DestroyWindow(window);
  SDL_Quit();
  return 0;
}

}  // namespace pe::sdl
