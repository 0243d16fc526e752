// Drawing the engine's command lists with SDL_Renderer: windows, off-screen pictures and the
// simulator's screenshots (the software renderer, no display needed).
#pragma once

#include <SDL.h>

#include <condition_variable>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "engine/backend/render.h"
#include "engine/sprite.h"

namespace pe::sdl {

class SdlRenderBackend : public RenderBackend {
 public:
  // Draws with `renderer` (not owned; it must outlive this object and support target textures).
  // Frames go to the renderer's default target, the design space stretched over its whole
  // output, each axis on its own (exact fit).
  // `screen`: the surface a software renderer draws its frames into, when it was made on one
  // (a window's software renderer finds its own). With it the software renderer's turned
  // pictures are written straight into the pixels, exactly as SDL would write them.
  explicit SdlRenderBackend(SDL_Renderer* renderer, SDL_Surface* screen = nullptr);
  // A software renderer on a surface of its own. It has no screen: present() draws nothing and
  // only renderToPixels() produces pictures. Null (with a log line) if SDL cannot make one.
  static std::shared_ptr<SdlRenderBackend> createOffscreen();
  ~SdlRenderBackend() override;
  SdlRenderBackend(const SdlRenderBackend&) = delete;
  SdlRenderBackend& operator=(const SdlRenderBackend&) = delete;

  void present(const std::vector<DrawCommand>& commands) override;
  bool renderToPixels(const std::vector<DrawCommand>& commands, int width, int height,
                      std::vector<uint8_t>& rgba) override;
  // The pictures not yet held here are decoded on a thread of their own, and made into textures
  // by uploadAhead() as they finish, or when first drawn.
  void prepare(const std::vector<DrawCommand>& commands) override;
  // Between frames: makes the pictures decoded ahead into textures until the performance
  // counter reaches `until` (each one begun before it). True if any are still to come.
  bool uploadAhead(Uint64 until);
  void prefetch(const std::vector<Texture2D*>& textures) override;

  SDL_Renderer* renderer() const { return renderer_; }
  // How long the last present() took to draw, in milliseconds, the rasterising of SDL's queued
  // commands included (for frame timing; the swap is not).
  double lastPresentMillis() const { return lastPresentMs_; }
  // How many geometry and copy calls the last frame took (after batching).
  int lastCallCount() const { return calls_; }
  // Per-texture GPU data lives in the textures; this many are held now.
  size_t textureCount() const { return live_.size(); }
  // Off: every triangle goes through SDL_RenderGeometry, frames with a clipping node through a
  // texture of their own, and on a GPU renderer every quad is drawn whole (what the direct path
  // must match pixel for pixel). On by default.
  void setDirectDrawing(bool on) { direct_ = on; }

 private:
  struct Target;
  SdlRenderBackend() = default;
  bool draw(const std::vector<DrawCommand>& commands, Target& target, Size design,
            SDL_Surface* canvas);
  SDL_Surface* screenSurface() const;
  void clear(SDL_Surface* canvas, SDL_Color c);
  void snapshot(Target& from, SDL_Surface* canvas, Target& into);
  struct Uploaded;
  Uploaded* textureFor(Texture2D* tex);
  // A file decoded ahead (by path): once `done`, its pixels padded as a texture holds them
  // (w + 2 by h + 2, ARGB), empty if it could not be read.
  struct Decode {
    std::string path;
    bool done = false;
    int w = 0, h = 0;
    std::vector<uint32_t> padded;
  };
  bool takeDecoded(const std::string& path, int w, int h, std::vector<uint32_t>& padded);
  // Queues the decodes of the textures not held here yet, and keeps them to be made ahead.
  void decodeAhead(const std::vector<Texture2D*>& textures);
  Uploaded* upload(Texture2D* tex, const std::vector<uint32_t>& padded);
  bool copyUpright(Uploaded& up, const SDL_Rect& src, const SDL_FRect& dst, const SDL_Color& mod,
                   const SDL_Rect& clip, SDL_Surface* canvas);
  void decodeLoop();
  std::mutex decodeMutex_;
  std::condition_variable decodeChanged_;
  std::deque<std::shared_ptr<Decode>> decodeQueue_;
  std::map<std::string, std::shared_ptr<Decode>> decodes_;  // asked for, not yet drawn
  bool decodeStop_ = false;
  std::thread decoder_;
  // The textures of the decodes asked for, to be made into textures ahead (main thread only).
  std::vector<RefPtr<Texture2D>> ahead_;
  bool ensureTarget(Target& t, int w, int h, Uint32 streamingFormat = 0);
  void copyWhole(SDL_Texture* from, SDL_Texture* to, int w, int h);

  SDL_Renderer* renderer_ = nullptr;
  SDL_Surface* ownSurface_ = nullptr;  // offscreen: the software renderer's surface
  SDL_Surface* screen_ = nullptr;      // the surface frames are drawn into, when known
  bool ownRenderer_ = false;
  bool hasScreen_ = true;
  bool software_ = false;  // SDL's software renderer (needs small triangles)
  bool direct_ = true;     // the software renderer's triangles written here
  std::unique_ptr<Target> frame_, picture_;
  std::vector<std::unique_ptr<Target>> snapshots_;  // one per clipping depth, reused
  std::set<Uploaded*> live_;
  std::set<std::string> reported_;
  size_t stretchedBytes_ = 0;  // scaled copies kept, of every picture
  double lastPresentMs_ = 0;
  int calls_ = 0;
  std::vector<SDL_Vertex> batch_, quad_, scratch_;  // kept from frame to frame
};

// Installs an off-screen drawing back end (and, with it, real text pictures that keep the fixed
// layout measure) unless a drawing back end is already installed. True when one is available.
bool installOffscreenDrawing();

}  // namespace pe::sdl
