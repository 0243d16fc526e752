// Drawing tests: a headless runtime on the test pictures (tests/desktop/data), the off-screen
// software renderer, and pixel lookups in design coordinates.
#pragma once

#include <SDL.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "headless/headless.h"
#include "sdl/sdl_render.h"
#include "sdl/sdl_text.h"

// g++ says it checks for leaks by a macro, clang by a feature test.
#if defined(__SANITIZE_ADDRESS__)
#define PANDA_LEAK_CHECKED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define PANDA_LEAK_CHECKED 1
#endif
#endif
#if defined(PANDA_LEAK_CHECKED)
#include <sanitizer/lsan_interface.h>
#endif

// Allocations made while one of these lives are not reported as leaks (sanitizer builds).
struct LeakCheckPause {
#if defined(PANDA_LEAK_CHECKED)
  LeakCheckPause() { __lsan_disable(); }
  ~LeakCheckPause() { __lsan_enable(); }
#endif
};

// A hidden window with the GPU renderer, where this machine has one; `why` says why not.
struct GpuWindow {
  SDL_Window* window = nullptr;
  SDL_Renderer* renderer = nullptr;
  std::string why;
  bool videoUp = false;

  explicit GpuWindow(const char* title) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
      why = std::string("no display: ") + SDL_GetError();
      return;
    }
    videoUp = true;
    window = SDL_CreateWindow(title, 0, 0, 64, 64, SDL_WINDOW_HIDDEN);
    if (window)
      renderer =
          SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE);
    if (!renderer) why = "no GPU renderer";
  }
  ~GpuWindow() {
    if (renderer) SDL_DestroyRenderer(renderer);
    if (window) SDL_DestroyWindow(window);
    if (videoUp) SDL_QuitSubSystem(SDL_INIT_VIDEO);
  }
  GpuWindow(const GpuWindow&) = delete;
  GpuWindow& operator=(const GpuWindow&) = delete;
};

struct Picture {
  int width = 0, height = 0;
  std::vector<uint8_t> rgba;  // top row first
  // The pixel at design point (x, y) (origin bottom left).
  pe::Color4B at(float x, float y) const {
    int px = int(x), py = height - 1 - int(y);
    const uint8_t* p = &rgba[(size_t(py) * size_t(width) + size_t(px)) * 4];
    return pe::Color4B{p[0], p[1], p[2], p[3]};
  }
};

inline bool nearBy(pe::Color4B a, pe::Color4B b, int tolerance) {
  return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance &&
         std::abs(a.b - b.b) <= tolerance && std::abs(a.a - b.a) <= tolerance;
}
inline bool near(pe::Color4B a, pe::Color4B b) { return nearBy(a, b, 3); }

inline std::ostream& operator<<(std::ostream& os, pe::Color4B c) {
  return os << "(" << int(c.r) << ", " << int(c.g) << ", " << int(c.b) << ", " << int(c.a) << ")";
}

class DrawingTest : public ::testing::Test {
 protected:
  DrawingTest() {
    pe::headless::Options o;
    o.resources = PANDA_TEST_DATA;
    runtime_ = std::make_unique<pe::headless::Runtime>(o);
    backend_ = pe::sdl::SdlRenderBackend::createOffscreen();
  }
  ~DrawingTest() override {
    pe::setTextBackend(nullptr);
    pe::setRenderBackend(nullptr);
    runtime_.reset();
    backend_.reset();
  }

  // Draws a node (as it stands in the world) into a transparent picture.
  Picture draw(pe::Node* root, int width = 1024, int height = 768) {
    pe::RenderContext ctx;
    pe::visitNode(*root, ctx, pe::Affine{}, 255);
    return drawCommands(ctx.commands(), width, height);
  }
  Picture drawCommands(const std::vector<pe::DrawCommand>& commands, int width = 1024,
                       int height = 768) {
    Picture p;
    p.width = width;
    p.height = height;
    EXPECT_TRUE(backend_ && backend_->renderToPixels(commands, width, height, p.rgba));
    return p;
  }

  pe::headless::Runtime& runtime() { return *runtime_; }
  pe::sdl::SdlRenderBackend& backend() { return *backend_; }

 private:
  std::unique_ptr<pe::headless::Runtime> runtime_;
  std::shared_ptr<pe::sdl::SdlRenderBackend> backend_;
};
