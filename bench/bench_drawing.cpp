// Drawing one frame of every scene in its busiest state (the rows of BenchScenes.h) with the SDL
// back end, on SDL's software renderer into a 1024x768 window-sized surface (what
// `panda-play --software` draws), and on the accelerated renderer of a hidden window where a
// display is there (under Xvfb: GL drawn by the CPU). The scene is brought to its state
// headless, then the same frame's commands are drawn again and again; each time ends with a
// read-back of one pixel, so an accelerated renderer has really drawn.
//
// Counters: draw_commands of the frame, geometry_calls (the renderer's geometry and copy calls
// of one frame, after batching).
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "BenchScenes.h"
#include "sdl/sdl_render.h"
#include "sdl/sdl_text.h"

namespace {

struct Renderer {
  SDL_Window* window = nullptr;
  SDL_Surface* surface = nullptr;
  SDL_Renderer* renderer = nullptr;
  ~Renderer() {
    if (renderer) SDL_DestroyRenderer(renderer);
    if (surface) SDL_FreeSurface(surface);
    if (window) SDL_DestroyWindow(window);
  }
};

std::unique_ptr<Renderer> makeRenderer(bool accelerated) {
  auto r = std::make_unique<Renderer>();
  if (!accelerated) {
    r->surface = SDL_CreateRGBSurfaceWithFormat(0, 1024, 768, 32, SDL_PIXELFORMAT_ARGB8888);
    if (r->surface) r->renderer = SDL_CreateSoftwareRenderer(r->surface);
  } else if (SDL_InitSubSystem(SDL_INIT_VIDEO) == 0) {
    r->window = SDL_CreateWindow("bench", 0, 0, 1024, 768, SDL_WINDOW_HIDDEN);
    if (r->window) {
      r->renderer =
          SDL_CreateRenderer(r->window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE);
    }
  }
  if (!r->renderer) return nullptr;
  return r;
}

void drawRow(benchmark::State& state, const SceneRow& row, bool accelerated) {
  auto renderer = makeRenderer(accelerated);
  if (!renderer) {
    state.SkipWithError(accelerated ? "no accelerated renderer (no display?)"
                                    : "no software renderer");
    return;
  }
  SDL_RendererInfo info{};
  SDL_GetRendererInfo(renderer->renderer, &info);
  BenchWorld world(!row.storeOnDisk, !row.storeOnDisk);
  // Real glyphs in the labels, laid out as headless.
  pe::setTextBackend(
      std::make_shared<pe::sdl::SdlTextBackend>(pe::sdl::SdlTextBackend::Measure::Fixed));
  SceneDrive drive(world);
  if (!drive.open(row)) {
    state.SkipWithError("the scene did not reach its state");
    pe::setTextBackend(nullptr);
    return;
  }
  // A second of the row's own input, so the frame drawn is one of its busiest.
  for (int f = 0; f < 60; ++f) {
    if (row.step) row.step(drive, f);
    world.runtime().frames(1);
  }
  pe::sdl::SdlRenderBackend backend(renderer->renderer, renderer->surface);
  const auto& commands = pe::backend::lastFrameCommands();
  Uint32 pixel = 0;
  SDL_Rect one{0, 0, 1, 1};
  backend.present(commands);  // the pictures uploaded, outside the timing
  for (auto _ : state) {
    backend.present(commands);
    SDL_RenderReadPixels(renderer->renderer, &one, SDL_PIXELFORMAT_ARGB8888, &pixel, 4);
  }
  benchmark::DoNotOptimize(pixel);
  state.SetLabel(info.name);
  state.counters["draw_commands"] = double(commands.size());
  state.counters["geometry_calls"] = double(backend.lastCallCount());
  pe::setTextBackend(nullptr);
}

const bool registered = [] {
  for (const SceneRow& row : sceneRows()) {
    for (bool accelerated : {false, true}) {
      std::string name =
          std::string(accelerated ? "BM_DrawAccelerated/" : "BM_DrawSoftware/") + row.name;
      benchmark::RegisterBenchmark(name.c_str(), [row, accelerated](benchmark::State& s) {
        drawRow(s, row, accelerated);
      })->Unit(benchmark::kMillisecond);
    }
  }
  return true;
}();

}  // namespace
