// Our sprite throughput, to set beside SDL's own test program testsprite2 (Debian's libsdl2-tests;
// bench/run runs both at equal counts in equal windows): N sprites of testsprite2's own picture
// (icon.bmp, its top-left colour transparent as testsprite2 keys it) in a 1024x768 window, each
// moving at a speed of its own and bouncing off the edges as testsprite2 moves them, through
// the engine (the scene's visit into draw commands, our SDL back end) and presented. Turned:
// every sprite also turns a degree a frame.
//
// Environment: PANDA_SPRITES_RENDERER (software, default, or an SDL render driver name such as
// opengl), PANDA_SPRITES_ICON (default: testsprite2's), PANDA_SPRITES_FRAMES (frames a run, so
// that a run draws as many frames as testsprite2 counted; default: as Google Benchmark
// chooses). Counter fps: frames a second. Each frame also takes the window's events, as
// testsprite2's does.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "BenchWorld.h"
#include "engine/backend/director.h"
#include "engine/backend/render.h"
#include "sdl/sdl_render.h"

namespace {

const char* env(const char* name, const char* fallback) {
  const char* v = std::getenv(name);
  return v && *v ? v : fallback;
}

pe::Texture2D* testspritePicture() {
  SDL_Surface* bmp =
      SDL_LoadBMP(env("PANDA_SPRITES_ICON", "/usr/libexec/installed-tests/SDL2/icon.bmp"));
  if (!bmp) return nullptr;
  SDL_Surface* rgba = SDL_ConvertSurfaceFormat(bmp, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_Surface* keyed = SDL_ConvertSurfaceFormat(bmp, SDL_PIXELFORMAT_RGBA32, 0);
  pe::Texture2D* tex = nullptr;
  if (rgba && keyed) {
    std::vector<uint8_t> px(size_t(rgba->w) * size_t(rgba->h) * 4);
    const auto* key = static_cast<const uint8_t*>(keyed->pixels);  // the top-left pixel
    for (int y = 0; y < rgba->h; ++y) {
      const auto* row = static_cast<const uint8_t*>(rgba->pixels) + size_t(y) * size_t(rgba->pitch);
      for (int x = 0; x < rgba->w; ++x) {
        uint8_t* out = &px[(size_t(y) * size_t(rgba->w) + size_t(x)) * 4];
        std::copy(row + x * 4, row + x * 4 + 4, out);
        bool transparent = out[0] == key[0] && out[1] == key[1] && out[2] == key[2];
        out[3] = transparent ? 0 : 255;
      }
    }
    tex = pe::Texture2D::createFromPixels(rgba->w, rgba->h, std::move(px));
  }
  SDL_FreeSurface(keyed);
  SDL_FreeSurface(rgba);
  SDL_FreeSurface(bmp);
  return tex;
}

struct Mover {
  pe::Sprite* sprite;
  float x, y, dx, dy;
};

void BM_Sprites(benchmark::State& state) {
  const int count = int(state.range(0));
  const bool turned = state.range(1) != 0;
  const std::string driver = env("PANDA_SPRITES_RENDERER", "software");
  // As panda-play --software shows its frames: the window's pixels put straight on the
  // display, not through a GL texture (bench/run runs testsprite2 so too).
  if (driver == "software") SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    state.SkipWithError("no display");
    return;
  }
  SDL_Window* window = SDL_CreateWindow("sprites", 0, 0, 1024, 768, 0);
  Uint32 flags = SDL_RENDERER_TARGETTEXTURE |
                 (driver == "software" ? SDL_RENDERER_SOFTWARE : SDL_RENDERER_ACCELERATED);
  SDL_SetHint(SDL_HINT_RENDER_DRIVER, driver.c_str());
  SDL_Renderer* renderer = window ? SDL_CreateRenderer(window, -1, flags) : nullptr;
  if (!renderer) {
    state.SkipWithError("no renderer");
    if (window) SDL_DestroyWindow(window);
    return;
  }
  {
    BenchWorld world;
    pe::RefPtr<pe::Texture2D> picture(testspritePicture());
    if (!picture) {
      state.SkipWithError("testsprite2's icon.bmp not found (Debian: libsdl2-tests)");
    } else {
      pe::Scene* scene = pe::Scene::create();
      std::vector<Mover> movers;
      std::mt19937 rng(1);
      std::uniform_int_distribution<int> speed(-1, 1), at(0, 1023);
      const float w = float(picture->getPixelsWide()), h = float(picture->getPixelsHigh());
      for (int i = 0; i < count; ++i) {
        pe::Sprite* s = pe::Sprite::createWithTexture(picture.get());
        Mover m{s, float(at(rng) % int(1024 - w)), float(at(rng) % int(768 - h)), 0, 0};
        while (m.dx == 0 && m.dy == 0) {
          m.dx = float(speed(rng));
          m.dy = float(speed(rng));
        }
        scene->addChild(s);
        movers.push_back(m);
      }
      world.show(scene);
      pe::sdl::SdlRenderBackend backend(renderer);
      pe::RenderContext ctx;
      float angle = 0;
      for (auto _ : state) {
        SDL_PumpEvents();
        angle += 1;
        for (Mover& m : movers) {
          m.x += m.dx;
          m.y += m.dy;
          if (m.x < 0 || m.x >= 1024 - w) m.dx = -m.dx, m.x += 2 * m.dx;
          if (m.y < 0 || m.y >= 768 - h) m.dy = -m.dy, m.y += 2 * m.dy;
          m.sprite->setPosition(m.x + w / 2, m.y + h / 2);
          if (turned) m.sprite->setRotation(angle);
        }
        ctx.clear();
        pe::backend::drawScene(ctx);
        backend.present(ctx.commands());
      }
      state.counters["fps"] =
          benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
      SDL_RendererInfo info{};
      SDL_GetRendererInfo(renderer, &info);
      state.SetLabel(info.name);
    }
  }
  SDL_DestroyRenderer(renderer);
  SDL_DestroyWindow(window);
}
BENCHMARK(BM_Sprites)
    ->ArgsProduct({{100, 1000, 10000}, {0, 1}})
    ->ArgNames({"sprites", "turned"})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Apply([](benchmark::internal::Benchmark* b) {
      if (int frames = std::atoi(env("PANDA_SPRITES_FRAMES", "0")); frames > 0)
        b->Iterations(frames);
    });

}  // namespace
