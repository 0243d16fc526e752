// Drawing the engine's command lists with WebGL: the page's canvas, and off-screen pictures
// (render-to-texture, the share snapshot) through a framebuffer.
#pragma once

#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "engine/backend/render.h"

namespace pe::web {

class WebGlRenderBackend : public RenderBackend {
 public:
  // Needs the page's WebGL context current (with a stencil buffer, for clipping nodes).
  WebGlRenderBackend();
  ~WebGlRenderBackend() override;
  WebGlRenderBackend(const WebGlRenderBackend&) = delete;
  WebGlRenderBackend& operator=(const WebGlRenderBackend&) = delete;
  bool ready() const { return program_ != 0; }

  // The canvas's drawing buffer in pixels; the design space is stretched over all of it.
  void setDrawingBufferSize(int w, int h) {
    bufferW_ = w;
    bufferH_ = h;
  }
  void present(const std::vector<DrawCommand>& commands) override;
  bool renderToPixels(const std::vector<DrawCommand>& commands, int width, int height,
                      std::vector<uint8_t>& rgba) override;

  double lastPresentMillis() const { return lastPresentMs_; }
  int lastCallCount() const { return calls_; }
  size_t textureCount() const { return live_.size(); }

 private:
  struct Uploaded;
  Uploaded* textureFor(Texture2D* tex);
  void draw(const std::vector<DrawCommand>& commands, int targetW, int targetH, Size design);

  unsigned program_ = 0, stencilProgram_ = 0, buffer_ = 0, white_ = 0;
  int uScale_ = -1, uStencilScale_ = -1, uThreshold_ = -1;
  int bufferW_ = 0, bufferH_ = 0;
  std::set<Uploaded*> live_;
  std::set<std::string> reported_;
  struct GlVertex {
    float x, y, u, v;
    uint8_t r, g, b, a;
  };
  std::vector<GlVertex> batch_;  // kept from frame to frame
  double lastPresentMs_ = 0;
  int calls_ = 0;
};

}  // namespace pe::web
