// Drawing the engine's command lists with WebGL: the page's canvas, and off-screen pictures
// (render-to-texture, the share snapshot) through a framebuffer.
#pragma once

#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "engine/backend/command_walk.h"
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
  // The page's context was lost (nothing draws until it is back), and restored: programs,
  // buffers and every picture are made anew, and the next frame is drawn whole. False when the
  // restored context refuses our shaders.
  void contextLost();
  bool contextRestored();

  // The canvas's drawing buffer in pixels; the design space is stretched over all of it.
  void setDrawingBufferSize(int w, int h) {
    bufferW_ = w;
    bufferH_ = h;
  }
  void present(const std::vector<DrawCommand>& commands) override;
  // Frames not shown (the test's steps between its moments): their drawing is left out, the
  // next one shown redraws what changed since the last one shown.
  void holdPresent(bool hold) { hold_ = hold; }
  bool renderToPixels(const std::vector<DrawCommand>& commands, int width, int height,
                      std::vector<uint8_t>& rgba) override;

  double lastPresentMillis() const { return lastPresentMs_; }
  int lastCallCount() const { return calls_; }
  int lastRedrawnPixels() const { return redrawn_; }
  size_t textureCount() const { return live_.size(); }

 private:
  struct Uploaded;
  // A command as the canvas shows it: enough to tell whether the next frame's differs.
  struct Shown {
    DrawCommand::Kind kind = DrawCommand::Kind::Triangles;
    uint64_t picture = 0;  // the upload's serial; 0 untextured
    bool additive = false, inverted = false;
    float threshold = 1;
    Rect scissor;
    std::vector<Vertex> vertices;
    backend::PixelBox box;  // the pixels it may touch
    bool same(const Shown& o) const;
  };
  struct Areas {
    std::vector<backend::PixelBox> boxes;  // apart from each other
    void add(backend::PixelBox b);
  };
  bool setUp();
  Uploaded* textureFor(Texture2D* tex);
  void changes(const std::vector<DrawCommand>& commands, Areas& dirty);
  static bool overlaps(const backend::PixelBox& a, const backend::PixelBox& b);
  // Draws the commands; `within`: only those pixels, the commands being those of shown_.
  void draw(const std::vector<DrawCommand>& commands, int targetW, int targetH, Size design,
            const backend::PixelBox* within);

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
  int calls_ = 0, redrawn_ = 0;
  uint64_t uploads_ = 0;
  std::vector<Shown> shown_, next_;  // the canvas's commands, and this frame's
  Areas dirty_;                      // this frame's areas to redraw
  bool showing_ = false;             // the canvas shows shown_
  bool hold_ = false;
  int shownW_ = 0, shownH_ = 0;
};

}  // namespace pe::web
