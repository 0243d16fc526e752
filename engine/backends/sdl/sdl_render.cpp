// Command lists drawn with SDL_Renderer. Everything is drawn into a target texture first, so a
// clipping node can be combined with nothing but plain copies: the target is snapshotted before
// the clipped content, and afterwards the stencil's own triangles, textured with a snapshot at
// their own screen positions and copied without blending, put back the pixels the content may
// not change. That needs no stencil buffer and no custom blend mode, so the software renderer
// draws exactly what a GPU renderer draws.
#include "sdl/sdl_render.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <optional>

#include "engine/backend/command_walk.h"
#include "engine/backend/png.h"
#include "engine/backend/uploaded.h"
#include "engine/director.h"
#include "engine/sprite.h"
#include "sdl/sdl_copy.h"
#include "sdl/sdl_text.h"
#include "sdl/sdl_triangles.h"

namespace pe::sdl {

// SDL 2.26's software triangle filler can read one texel outside large textures (its texel index
// is not clamped at u or v = 0 and 1). Every texture therefore gets a border of one texel
// repeating its edge, and texture coordinates are mapped into the picture inside the border;
// GPU renderers sample the same picture.
struct SdlRenderBackend::Uploaded : Texture2D::BackendData {
  SDL_Texture* tex = nullptr;
  float ou = 0, ov = 0, su = 1, sv = 1;  // u' = ou + u * su, v' = ov + v * sv
  SdlRenderBackend* owner = nullptr;     // null once the back end has gone
  // The software renderer's own pixels of the padded picture (read, never written), for
  // triangles drawn straight into the frame; null elsewhere.
  PixelRows pixels;
  RowSpans spans;  // of `pixels`: what an upright copy skips, copies and blends
  // On a GPU renderer: the texture coordinates (u0, v0, u1, v1) of the part of the picture that
  // shows (any alpha) and one texel round it; quads are cut to it. Unset: the whole picture.
  std::optional<std::array<float, 4>> shown;
  // Scaled copies as the software renderer stretches them (by source and size): it blends
  // a stretched picture of their size.
  SDL_Surface* surface = nullptr;  // over `pixels`
  struct Stretched {
    SDL_Surface* surface;
    RowSpans spans;
  };
  std::map<std::array<int, 6>, Stretched> stretched;
  size_t stretchedBytes = 0;
  void dropStretched() {
    for (auto& [key, s] : stretched) SDL_FreeSurface(s.surface);
    stretched.clear();
    if (owner) owner->stretchedBytes_ -= stretchedBytes;
    stretchedBytes = 0;
  }
  ~Uploaded() override {
    dropStretched();
    if (surface) SDL_FreeSurface(surface);
    if (owner) {
      owner->live_.erase(this);
      SDL_DestroyTexture(tex);
    }
  }
};

struct SdlRenderBackend::Target {
  SDL_Texture* tex = nullptr;
  int w = 0, h = 0;
  Uint32 streamingFormat = 0;  // 0: a render target
  ~Target() {
    if (tex) SDL_DestroyTexture(tex);
  }
};

SdlRenderBackend::SdlRenderBackend(SDL_Renderer* renderer, SDL_Surface* screen)
    : renderer_(renderer), screen_(screen) {
  SDL_RendererInfo info{};
  software_ = SDL_GetRendererInfo(renderer, &info) == 0 && info.name &&
              std::string(info.name) == "software";
}

std::shared_ptr<SdlRenderBackend> SdlRenderBackend::createOffscreen() {
  // Pictures of the design size are drawn straight on the renderer's surface, others into
  // textures.
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 1024, 768, 32, SDL_PIXELFORMAT_ARGB8888);
  SDL_Renderer* r = surface ? SDL_CreateSoftwareRenderer(surface) : nullptr;
  if (!r) {
    log("Off-screen drawing not available: %s", SDL_GetError());
    if (surface) SDL_FreeSurface(surface);
    return nullptr;
  }
  std::shared_ptr<SdlRenderBackend> b(new SdlRenderBackend());
  b->renderer_ = r;
  b->ownSurface_ = surface;
  b->screen_ = surface;
  b->ownRenderer_ = true;
  b->hasScreen_ = false;
  b->software_ = true;
  return b;
}

SdlRenderBackend::~SdlRenderBackend() {
  if (decoder_.joinable()) {
    {
      std::lock_guard<std::mutex> lock(decodeMutex_);
      decodeStop_ = true;
    }
    decodeChanged_.notify_all();
    decoder_.join();
  }
  ahead_.clear();
  // Textures may outlive the renderer: their data forgets it now, and frees nothing later.
  for (Uploaded* u : live_) {
    u->dropStretched();
    SDL_DestroyTexture(u->tex);
    u->tex = nullptr;
    u->owner = nullptr;
  }
  live_.clear();
  frame_.reset();
  picture_.reset();
  snapshots_.clear();
  if (ownRenderer_) SDL_DestroyRenderer(renderer_);
  if (ownSurface_) SDL_FreeSurface(ownSurface_);
}

namespace {

// The texture coordinates of a picture's pixels with any alpha and the texel beyond them (which
// linear filtering reaches), when that leaves out a tenth of the picture or more.
std::optional<std::array<float, 4>> shownPart(const uint32_t* px, int w, int h) {
  int x0 = w, y0 = h, x1 = 0, y1 = 0;
  for (int y = 0; y < h; ++y) {
    const uint32_t* row = px + ptrdiff_t(y) * w;
    int first = 0, last = w;
    while (first < w && row[first] >> 24 == 0) ++first;
    if (first == w) continue;
    while (row[last - 1] >> 24 == 0) --last;
    x0 = std::min(x0, first), x1 = std::max(x1, last);
    y0 = std::min(y0, y), y1 = y + 1;
  }
  if (x0 >= x1) return std::nullopt;  // nothing shows: drawn as it is
  x0 = std::max(0, x0 - 1), y0 = std::max(0, y0 - 1);
  x1 = std::min(w, x1 + 1), y1 = std::min(h, y1 + 1);
  if (double(x1 - x0) * double(y1 - y0) > 0.9 * double(w) * double(h)) return std::nullopt;
  return std::array<float, 4>{float(x0) / float(w), float(y0) / float(h), float(x1) / float(w),
                              float(y1) / float(h)};
}

// A picture as a texture holds it: in the targets' own format (ARGB8888, one 32-bit word a
// pixel), so the software renderer blends with its fast copy instead of converting every pixel of
// every copy, with a border of one texel repeating its edge.
std::vector<uint32_t> padPicture(const uint8_t* px, int w, int h) {
  const int pw = w + 2, ph = h + 2;
  std::vector<uint32_t> padded(size_t(pw) * size_t(ph));
  for (int y = 0; y < ph; ++y) {
    const uint8_t* src = px + size_t(std::clamp(y - 1, 0, h - 1)) * size_t(w) * 4;
    uint32_t* dst = &padded[size_t(y) * size_t(pw)];
    for (int x = 0; x < pw; ++x) {
      const uint8_t* p = src + size_t(std::clamp(x - 1, 0, w - 1)) * 4;
      dst[x] = uint32_t(p[3]) << 24 | uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2];
    }
  }
  return padded;
}

}  // namespace

SdlRenderBackend::Uploaded* SdlRenderBackend::textureFor(Texture2D* tex) {
  if (Uploaded* u = backend::uploadedFor<Uploaded>(tex, this)) return u;
  int w = tex->getPixelsWide(), h = tex->getPixelsHigh();
  std::vector<uint32_t> padded;
  if (tex->holdsPixels() || !takeDecoded(tex->getPath(), w, h, padded)) {
    const std::vector<uint8_t>& px = tex->pixels();
    if (px.size() != size_t(w) * size_t(h) * 4) return nullptr;  // undecodable: already logged
    padded = padPicture(px.data(), w, h);
  }
  return upload(tex, padded);
}

SdlRenderBackend::Uploaded* SdlRenderBackend::upload(Texture2D* tex,
                                                     const std::vector<uint32_t>& padded) {
  const int w = tex->getPixelsWide(), h = tex->getPixelsHigh();
  const int pw = w + 2, ph = h + 2;
  // On the software renderer a streaming texture shows its own pixels when locked: triangles
  // drawn here read them there, with no copy of their own.
  SDL_Texture* t =
      SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888,
                        software_ ? SDL_TEXTUREACCESS_STREAMING : SDL_TEXTUREACCESS_STATIC, pw, ph);
  if (!t || SDL_UpdateTexture(t, nullptr, padded.data(), pw * 4) != 0) {
    const std::string& name = tex->getName().empty() ? "(picture in memory)" : tex->getName();
    if (reported_.insert(name).second)
      log("Cannot draw %s (%dx%d): %s", name.c_str(), w, h, SDL_GetError());
    if (t) SDL_DestroyTexture(t);
    return nullptr;
  }
  SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
  auto u = std::make_unique<Uploaded>();
  u->tex = t;
  if (!software_) u->shown = shownPart(padded.data(), pw, ph);
  void* shown = nullptr;
  int pitch = 0;
  if (software_ && SDL_LockTexture(t, nullptr, &shown, &pitch) == 0) {
    // Only where the lock really shows the uploaded picture (it does on the software renderer).
    bool same = pitch % 4 == 0 && pitch >= pw * 4;
    for (int y = 0; same && y < ph; ++y)
      same = std::memcmp(static_cast<uint8_t*>(shown) + size_t(y) * size_t(pitch),
                         &padded[size_t(y) * size_t(pw)], size_t(pw) * 4) == 0;
    if (same) {
      u->pixels = PixelRows{static_cast<uint32_t*>(shown), pitch / 4, pw, ph, true};
      u->spans = RowSpans::of(u->pixels);
    }
    SDL_UnlockTexture(t);
  }
  u->ou = 1.0f / float(pw);
  u->ov = 1.0f / float(ph);
  u->su = float(w) / float(pw);
  u->sv = float(h) / float(ph);
  Uploaded* kept = backend::keepUploaded(tex, this, std::move(u));  // SDL's copy from now on
  live_.insert(kept);
  return kept;
}

void SdlRenderBackend::prepare(const std::vector<DrawCommand>& commands) {
  std::vector<Texture2D*> textures;
  for (const DrawCommand& cmd : commands)
    if (cmd.texture) textures.push_back(cmd.texture);
  {
    std::lock_guard<std::mutex> lock(decodeMutex_);
    // What the last scene change decoded and no frame drew is not kept waiting.
    std::erase_if(decodes_, [](const auto& entry) { return entry.second->done; });
  }
  decodeAhead(textures);
}

void SdlRenderBackend::prefetch(const std::vector<Texture2D*>& textures) { decodeAhead(textures); }

void SdlRenderBackend::decodeAhead(const std::vector<Texture2D*>& textures) {
  std::vector<std::shared_ptr<Decode>> asked;
  std::vector<RefPtr<Texture2D>> kept;
  for (Texture2D* tex : textures) {
    if (tex->getPath().empty() || tex->holdsPixels() || tex->backendData().count(this)) continue;
    if (std::any_of(kept.begin(), kept.end(),
                    [tex](const RefPtr<Texture2D>& t) { return t.get() == tex; }))
      continue;
    auto d = std::make_shared<Decode>();
    d->path = tex->getPath();
    asked.push_back(std::move(d));
    kept.emplace_back(tex);
  }
  if (asked.empty()) return;
  std::lock_guard<std::mutex> lock(decodeMutex_);
  // After those asked for before; uploadAhead() lets go of any whose decode has been dropped.
  ahead_.insert(ahead_.end(), kept.begin(), kept.end());
  for (auto& d : asked) {
    if (decodes_.count(d->path)) continue;
    decodes_[d->path] = d;
    decodeQueue_.push_back(d);
  }
  if (!decoder_.joinable()) decoder_ = std::thread([this] { decodeLoop(); });
  decodeChanged_.notify_all();
}

bool SdlRenderBackend::uploadAhead(Uint64 until) {
  for (;;) {
    RefPtr<Texture2D> next;
    bool decoding = false;
    {
      std::lock_guard<std::mutex> lock(decodeMutex_);
      // Drawn meanwhile, let go of by the frame that drew it, or shown by nothing any more.
      std::erase_if(ahead_, [this](const RefPtr<Texture2D>& t) {
        return t->backendData().count(this) || !decodes_.count(t->getPath()) ||
               t->referenceCount() == 1;
      });
      for (const RefPtr<Texture2D>& t : ahead_) {
        if (decodes_.find(t->getPath())->second->done) {
          next = t;
          break;
        }
        decoding = true;
      }
    }
    if (!next) return decoding;
    if (SDL_GetPerformanceCounter() >= until) return true;
    textureFor(next.get());  // its decode is done: no wait
    std::erase_if(ahead_, [&](const RefPtr<Texture2D>& t) { return t.get() == next.get(); });
  }
}

// Only files' pixels cross between the threads, under the lock; the log stays on the main
// thread (a file that fails here is read again there, which says why).
void SdlRenderBackend::decodeLoop() {
  std::unique_lock<std::mutex> lock(decodeMutex_);
  for (;;) {
    decodeChanged_.wait(lock, [this] { return decodeStop_ || !decodeQueue_.empty(); });
    if (decodeStop_) return;
    std::shared_ptr<Decode> d = std::move(decodeQueue_.front());
    decodeQueue_.pop_front();
    const std::string path = d->path;
    lock.unlock();
    int w = 0, h = 0;
    std::vector<uint8_t> rgba;
    std::vector<uint32_t> padded;
    if (readPngRgba(path, w, h, rgba)) padded = padPicture(rgba.data(), w, h);
    std::vector<uint8_t>().swap(rgba);
    lock.lock();
    d->w = w;
    d->h = h;
    d->padded = std::move(padded);
    d->done = true;
    decodeChanged_.notify_all();
  }
}

bool SdlRenderBackend::takeDecoded(const std::string& path, int w, int h,
                                   std::vector<uint32_t>& padded) {
  if (path.empty()) return false;
  std::unique_lock<std::mutex> lock(decodeMutex_);
  auto it = decodes_.find(path);
  if (it == decodes_.end()) return false;
  std::shared_ptr<Decode> d = it->second;
  decodes_.erase(it);
  if (!d->done) {
    // Not begun yet: read here; begun: wait for it.
    auto queued = std::find(decodeQueue_.begin(), decodeQueue_.end(), d);
    if (queued != decodeQueue_.end()) {
      decodeQueue_.erase(queued);
      return false;
    }
    decodeChanged_.wait(lock, [&] { return d->done; });
  }
  if (d->w != w || d->h != h || d->padded.size() != size_t(w + 2) * size_t(h + 2)) return false;
  padded = std::move(d->padded);
  return true;
}

constexpr size_t kStretchedPerPicture = size_t(4) << 20, kStretchedInAll = size_t(8) << 20;

// SDL's software copy of an upright, unflipped picture, written here as its blitter writes it
// where the copy is blended: a copy of the picture's size straight from its pixels (clipped); a
// scaled one inside the frame and its clip through SDL's own stretch of the picture into one of
// the copy's size (kept here).
bool SdlRenderBackend::copyUpright(Uploaded& up, const SDL_Rect& src, const SDL_FRect& dst,
                                   const SDL_Color& m, const SDL_Rect& clip, SDL_Surface* canvas) {
  const SDL_BlendMode mode = SDL_BLENDMODE_BLEND;
  const bool modulated = (m.r & m.g & m.b & m.a) != 255;
  const SDL_Rect whole{0, 0, up.pixels.width, up.pixels.height};
  SDL_Rect real{};
  if (!SDL_IntersectRect(&src, &whole, &real)) return false;
  const SDL_Rect d{int(dst.x), int(dst.y), int(dst.w), int(dst.h)};
  if (d.w <= 0 || d.h <= 0 || d.w > 65535 || d.h > 65535) return false;
  PixelRows to{static_cast<uint32_t*>(canvas->pixels), canvas->pitch / 4, canvas->w, canvas->h,
               canvas->format->format == SDL_PIXELFORMAT_ARGB8888};
  if (d.w == real.w && d.h == real.h) {
    if (!SDL_RectEquals(&real, &src)) return false;
    const SDL_Rect frame{0, 0, canvas->w, canvas->h};
    SDL_Rect shown{}, inFrame{};
    SDL_RenderFlush(renderer_);
    if (!SDL_IntersectRect(&d, &clip, &shown) || !SDL_IntersectRect(&shown, &frame, &inFrame))
      return true;  // nothing to see
    const SDL_Point origin{src.x + inFrame.x - d.x, src.y + inFrame.y - d.y};
    if (!modulated) {
      copyBlended(to, inFrame, up.pixels, origin, up.spans);
      return true;
    }
    const PixelRows part{up.pixels.pixels + ptrdiff_t(origin.y) * up.pixels.pitch + origin.x,
                         up.pixels.pitch, inFrame.w, inFrame.h, true};
    return blendModulated(to, inFrame, part, mode, m);
  }
  if (d.x < clip.x || d.y < clip.y || d.x + d.w > clip.x + clip.w || d.y + d.h > clip.y + clip.h ||
      d.x < 0 || d.y < 0 || d.x + d.w > canvas->w || d.y + d.h > canvas->h)
    return false;
  const std::array<int, 6> key{real.x, real.y, real.w, real.h, d.w, d.h};
  auto it = up.stretched.find(key);
  if (it == up.stretched.end()) {
    if (!up.surface)
      up.surface =
          SDL_CreateRGBSurfaceWithFormatFrom(up.pixels.pixels, up.pixels.width, up.pixels.height,
                                             32, up.pixels.pitch * 4, SDL_PIXELFORMAT_ARGB8888);
    SDL_Surface* s = up.surface
                         ? SDL_CreateRGBSurfaceWithFormat(0, d.w, d.h, 32, SDL_PIXELFORMAT_ARGB8888)
                         : nullptr;
    if (!s || SDL_SoftStretchLinear(up.surface, &real, s, nullptr) != 0) {
      if (s) SDL_FreeSurface(s);
      return false;
    }
    RowSpans spans =
        RowSpans::of(PixelRows{static_cast<uint32_t*>(s->pixels), s->pitch / 4, s->w, s->h, true});
    // Bounded per picture (one whose size changes at every frame) and in all.
    const size_t bytes = size_t(s->pitch) * size_t(s->h) + spans.bytes();
    if (up.stretchedBytes + bytes > kStretchedPerPicture) up.dropStretched();
    if (stretchedBytes_ + bytes > kStretchedInAll)
      for (Uploaded* u : live_) u->dropStretched();
    up.stretchedBytes += bytes;
    stretchedBytes_ += bytes;
    it = up.stretched.emplace(key, Uploaded::Stretched{s, std::move(spans)}).first;
  }
  SDL_Surface* s = it->second.surface;
  PixelRows from{static_cast<uint32_t*>(s->pixels), s->pitch / 4, s->w, s->h, true};
  SDL_RenderFlush(renderer_);
  if (!modulated) {
    copyBlended(to, d, from, SDL_Point{0, 0}, it->second.spans);
    return true;
  }
  return blendModulated(to, d, from, mode, m);
}

bool SdlRenderBackend::ensureTarget(Target& t, int w, int h, Uint32 streamingFormat) {
  if (t.tex && t.w == w && t.h == h && t.streamingFormat == streamingFormat) return true;
  if (t.tex) SDL_DestroyTexture(t.tex);
  t.streamingFormat = streamingFormat;
  t.tex =
      streamingFormat
          ? SDL_CreateTexture(renderer_, streamingFormat, SDL_TEXTUREACCESS_STREAMING, w, h)
          : SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, w, h);
  t.w = t.tex ? w : 0;
  t.h = t.tex ? h : 0;
  if (!t.tex) {
    if (reported_.insert("target").second)
      log("Cannot make a %dx%d drawing target: %s", w, h, SDL_GetError());
    return false;
  }
  SDL_SetTextureBlendMode(t.tex, SDL_BLENDMODE_NONE);
  return true;
}

// Snapshots have a border of one pixel around the target's picture, for the same reason as
// textures.
void SdlRenderBackend::copyWhole(SDL_Texture* from, SDL_Texture* to, int w, int h) {
  SDL_SetRenderTarget(renderer_, to);  // a new target starts with no clip rectangle
  SDL_SetTextureBlendMode(from, SDL_BLENDMODE_NONE);
  SDL_Rect area{1, 1, w, h};
  SDL_RenderCopy(renderer_, from, nullptr, &area);
}

// The picture so far into a snapshot: a plain copy either way (the canvas's rows as they are,
// into a streaming texture of its format).
void SdlRenderBackend::snapshot(Target& from, SDL_Surface* canvas, Target& into) {
  if (!canvas) {
    copyWhole(from.tex, into.tex, from.w, from.h);
    return;
  }
  SDL_RenderFlush(renderer_);
  void* px = nullptr;
  int pitch = 0;
  if (SDL_LockTexture(into.tex, nullptr, &px, &pitch) != 0) return;
  const int bytes = canvas->format->BytesPerPixel;
  for (int y = 0; y < from.h; ++y)
    std::memcpy(static_cast<uint8_t*>(px) + size_t(y + 1) * size_t(pitch) + size_t(bytes),
                static_cast<const uint8_t*>(canvas->pixels) + size_t(y) * size_t(canvas->pitch),
                size_t(from.w) * size_t(bytes));
  SDL_UnlockTexture(into.tex);
}

SDL_Surface* SdlRenderBackend::screenSurface() const {
  if (!software_ || !direct_) return nullptr;
  SDL_Surface* s = screen_;
  if (!s) {
    SDL_Window* window = SDL_RenderGetWindow(renderer_);
    s = window ? SDL_GetWindowSurface(window) : nullptr;
  }
  if (!s || SDL_MUSTLOCK(s) || !s->pixels || s->pitch % 4 != 0) return nullptr;
  Uint32 f = s->format->format;
  return f == SDL_PIXELFORMAT_ARGB8888 || f == SDL_PIXELFORMAT_RGB888 ? s : nullptr;
}

namespace {

struct Clip {
  bool inverted = false;
  std::vector<SDL_Vertex> stencil;
};

// SDL 2.26's software triangle filler maps texture coordinates wrongly in triangles much over
// 512 pixels across (an overflow in its fixed-point steps); such triangles are cut into four
// at their edges' midpoints until they are small enough.
constexpr float kLargestSoftwareTriangle = 512;

SDL_Vertex midpoint(const SDL_Vertex& a, const SDL_Vertex& b) {
  auto avg = [](Uint8 x, Uint8 y) { return Uint8((unsigned(x) + unsigned(y) + 1) / 2); };
  return SDL_Vertex{
      SDL_FPoint{(a.position.x + b.position.x) / 2, (a.position.y + b.position.y) / 2},
      SDL_Color{avg(a.color.r, b.color.r), avg(a.color.g, b.color.g), avg(a.color.b, b.color.b),
                avg(a.color.a, b.color.a)},
      SDL_FPoint{(a.tex_coord.x + b.tex_coord.x) / 2, (a.tex_coord.y + b.tex_coord.y) / 2}};
}

void appendSmall(std::vector<SDL_Vertex>& out, const SDL_Vertex& a, const SDL_Vertex& b,
                 const SDL_Vertex& c, int depth = 0) {
  float w = std::max({a.position.x, b.position.x, c.position.x}) -
            std::min({a.position.x, b.position.x, c.position.x});
  float h = std::max({a.position.y, b.position.y, c.position.y}) -
            std::min({a.position.y, b.position.y, c.position.y});
  if (depth >= 8 || !(w > kLargestSoftwareTriangle || h > kLargestSoftwareTriangle)) {
    out.insert(out.end(), {a, b, c});
    return;
  }
  SDL_Vertex ab = midpoint(a, b), bc = midpoint(b, c), ca = midpoint(c, a);
  appendSmall(out, a, ab, ca, depth + 1);
  appendSmall(out, ab, b, bc, depth + 1);
  appendSmall(out, ca, bc, c, depth + 1);
  appendSmall(out, ab, bc, ca, depth + 1);
}

// Whether the software renderer can take the triangles as they are.
bool smallEnough(const SDL_Vertex* v, size_t n) {
  for (size_t i = 0; i < n; ++i) {
    for (size_t j = i - i % 3; j < i - i % 3 + 3; ++j) {
      if (std::fabs(v[i].position.x - v[j].position.x) > kLargestSoftwareTriangle ||
          std::fabs(v[i].position.y - v[j].position.y) > kLargestSoftwareTriangle)
        return false;
    }
  }
  return true;
}

// Triangles as the renderer can draw them; returns the number of calls made. Cut triangles go
// to the software renderer one at a time: given together, its shortcut that turns pairs of
// triangles into rectangles misreads some of the pieces and leaves them out.
// Where the software renderer's textured triangles are written straight into the frame.
struct Direct {
  PixelRows to;
  SDL_Rect clip;
  const PixelRows* from;  // the texture's pixels
  SDL_BlendMode mode;
};

void geometry(SDL_Renderer* r, SDL_Texture* t, const SDL_Vertex* v, int n, const Direct* direct) {
  if (!direct) {
    SDL_RenderGeometry(r, t, v, n, nullptr, 0);
    return;
  }
  SDL_RenderFlush(r);  // what SDL has queued lies under these triangles
  drawTriangles(direct->to, direct->clip, *direct->from, direct->mode, v, n,
                [&](const SDL_Vertex* own, int count) {
                  SDL_RenderGeometry(r, t, own, count, nullptr, 0);
                  SDL_RenderFlush(r);
                });
}

int drawTriangles(SDL_Renderer* r, SDL_Texture* t, std::vector<SDL_Vertex>& v, bool software,
                  std::vector<SDL_Vertex>& scratch, const Direct* direct = nullptr) {
  size_t n = v.size() / 3 * 3;
  if (n == 0) return 0;
  if (!software || smallEnough(v.data(), n)) {
    geometry(r, t, v.data(), int(n), direct);
    return 1;
  }
  scratch.clear();
  for (size_t i = 0; i < n; i += 3) appendSmall(scratch, v[i], v[i + 1], v[i + 2]);
  int calls = 0;
  for (size_t i = 0; i + 3 <= scratch.size(); i += 3, ++calls)
    geometry(r, t, &scratch[i], 3, direct);
  return calls;
}

// A quad the software renderer copies as a rectangle: two triangles in the core's quad order
// (corners 0 1 2, 0 2 3), upright in the target, one colour, the picture upright or flipped.
struct RectCopy {
  SDL_FRect dst;  // nothing to see unless its width and height are above 0
  SDL_Rect src;   // in texels of the texture (nothing to copy when empty)
  int flip;
  SDL_Color color;
};

// Whether `v` is such a quad; `tw` and `th` are the texture's size, for `src`.
bool asRect(const SDL_Vertex* v, size_t n, int tw, int th, RectCopy& out) {
  if (n != 6) return false;
  auto same = [](const SDL_Vertex& a, const SDL_Vertex& b) {
    return a.position.x == b.position.x && a.position.y == b.position.y &&
           a.tex_coord.x == b.tex_coord.x && a.tex_coord.y == b.tex_coord.y;
  };
  if (!same(v[0], v[3]) || !same(v[2], v[4])) return false;
  const SDL_Vertex* c[4] = {&v[0], &v[1], &v[2], &v[5]};
  for (const SDL_Vertex* k : c)
    if (std::memcmp(&k->color, &v[0].color, sizeof(SDL_Color)) != 0) return false;
  constexpr float e = 1e-3f;
  auto eq = [](float a, float b) { return std::fabs(a - b) < e; };
  // Edges 0-1 and 2-3 horizontal, 1-2 and 3-0 vertical; the picture's axes along them.
  if (!eq(c[0]->position.y, c[1]->position.y) || !eq(c[2]->position.y, c[3]->position.y) ||
      !eq(c[1]->position.x, c[2]->position.x) || !eq(c[3]->position.x, c[0]->position.x))
    return false;
  if (!eq(c[0]->tex_coord.x, c[3]->tex_coord.x) || !eq(c[1]->tex_coord.x, c[2]->tex_coord.x) ||
      !eq(c[0]->tex_coord.y, c[1]->tex_coord.y) || !eq(c[2]->tex_coord.y, c[3]->tex_coord.y))
    return false;
  const SDL_Vertex& left = c[0]->position.x <= c[1]->position.x ? *c[0] : *c[1];
  const SDL_Vertex& right = &left == c[0] ? *c[1] : *c[0];
  const SDL_Vertex& top = c[0]->position.y <= c[3]->position.y ? *c[0] : *c[3];
  const SDL_Vertex& bottom = &top == c[0] ? *c[3] : *c[0];
  out.dst = SDL_FRect{left.position.x, top.position.y, right.position.x - left.position.x,
                      bottom.position.y - top.position.y};
  out.color = v[0].color;
  float u0 = left.tex_coord.x * float(tw), u1 = right.tex_coord.x * float(tw);
  float v0 = top.tex_coord.y * float(th), v1 = bottom.tex_coord.y * float(th);
  out.flip = (u0 > u1 ? SDL_FLIP_HORIZONTAL : 0) | (v0 > v1 ? SDL_FLIP_VERTICAL : 0);
  int sx0 = int(std::lround(std::min(u0, u1))), sx1 = int(std::lround(std::max(u0, u1)));
  int sy0 = int(std::lround(std::min(v0, v1))), sy1 = int(std::lround(std::max(v0, v1)));
  out.src = SDL_Rect{sx0, sy0, sx1 - sx0, sy1 - sy0};
  return true;
}

// A quad in the core's order (corners 0 1 2, 0 2 3), a parallelogram of one colour with the
// picture's axes along its edges, cut to `box` (texture coordinates u0, v0, u1, v1): the same
// pixels, fewer fragments for the GPU to shade (those cut off would have blended nothing). A
// quad that shows nothing of it becomes a point; any other quad is left as it is.
void trimQuad(SDL_Vertex* v, const std::array<float, 4>& box) {
  auto same = [](const SDL_Vertex& a, const SDL_Vertex& b) {
    return std::memcmp(&a, &b, sizeof(SDL_Vertex)) == 0;
  };
  if (!same(v[0], v[3]) || !same(v[2], v[4])) return;
  for (int k : {1, 2, 5})
    if (std::memcmp(&v[k].color, &v[0].color, sizeof(SDL_Color)) != 0) return;
  const SDL_Vertex c[4] = {v[0], v[1], v[2], v[5]};
  auto tc = [&](int k, bool u) { return u ? c[k].tex_coord.x : c[k].tex_coord.y; };
  // Along edge 0-1 one coordinate changes (`uFirst`: u), along 0-3 the other.
  bool uFirst;
  if (tc(0, false) == tc(1, false) && tc(1, true) == tc(2, true) && tc(2, false) == tc(3, false) &&
      tc(3, true) == tc(0, true))
    uFirst = true;
  else if (tc(0, true) == tc(1, true) && tc(1, false) == tc(2, false) &&
           tc(2, true) == tc(3, true) && tc(3, false) == tc(0, false))
    uFirst = false;
  else
    return;
  const float ax = c[1].position.x - c[0].position.x, ay = c[1].position.y - c[0].position.y;
  const float bx = c[3].position.x - c[0].position.x, by = c[3].position.y - c[0].position.y;
  const float ex = c[0].position.x + c[2].position.x - c[1].position.x - c[3].position.x;
  const float ey = c[0].position.y + c[2].position.y - c[1].position.y - c[3].position.y;
  if (std::fabs(ex) > 1e-3f || std::fabs(ey) > 1e-3f) return;  // not a parallelogram
  // Each axis: the part of [k0, k1] inside [lo, hi], as fractions of the edge.
  struct Cut {
    float s0, s1, k0, k1;
  };
  auto cut = [](float k0, float k1, float lo, float hi) {
    float n0 = k0 < k1 ? std::max(k0, lo) : std::min(k0, hi);
    float n1 = k0 < k1 ? std::min(k1, hi) : std::max(k1, lo);
    return Cut{(n0 - k0) / (k1 - k0), (n1 - k0) / (k1 - k0), n0, n1};
  };
  const float a0 = tc(0, uFirst), a1 = tc(1, uFirst), b0 = tc(0, !uFirst), b1 = tc(3, !uFirst);
  if (a0 == a1 || b0 == b1) return;
  const Cut ca = uFirst ? cut(a0, a1, box[0], box[2]) : cut(a0, a1, box[1], box[3]);
  const Cut cb = uFirst ? cut(b0, b1, box[1], box[3]) : cut(b0, b1, box[0], box[2]);
  if (!(ca.s0 < ca.s1 && cb.s0 < cb.s1)) {
    for (int k = 1; k < 6; ++k) v[k] = v[0];  // nothing of it shows
    return;
  }
  if (ca.s0 == 0 && ca.s1 == 1 && cb.s0 == 0 && cb.s1 == 1) return;
  auto corner = [&](float s, float t, float ka, float kb) {
    SDL_Vertex out = c[0];
    out.position = SDL_FPoint{c[0].position.x + s * ax + t * bx, c[0].position.y + s * ay + t * by};
    out.tex_coord = uFirst ? SDL_FPoint{ka, kb} : SDL_FPoint{kb, ka};
    return out;
  };
  v[0] = v[3] = corner(ca.s0, cb.s0, ca.k0, cb.k0);
  v[1] = corner(ca.s1, cb.s0, ca.k1, cb.k0);
  v[2] = v[4] = corner(ca.s1, cb.s1, ca.k1, cb.k1);
  v[5] = corner(ca.s0, cb.s1, ca.k0, cb.k1);
}

bool shows(const RectCopy& c) { return c.dst.w > 0 && c.dst.h > 0 && c.src.w > 0 && c.src.h > 0; }

// Such a quad copied by SDL (exact, and several times faster than filling triangles); false when
// `v` is not one. `onlyAsk`: nothing is drawn.
bool drawAsRect(SDL_Renderer* r, SDL_Texture* t, const SDL_Vertex* v, size_t n, bool onlyAsk) {
  int tw = 0, th = 0;
  if (t && !onlyAsk) SDL_QueryTexture(t, nullptr, nullptr, &tw, &th);
  RectCopy c;
  if (!asRect(v, n, tw, th, c)) return false;
  if (!(c.dst.w > 0 && c.dst.h > 0)) return true;  // nothing to see
  if (onlyAsk) return true;
  const SDL_Color& col = c.color;
  if (!t) {
    SDL_SetRenderDrawColor(r, col.r, col.g, col.b, col.a);
    SDL_RenderFillRectF(r, &c.dst);
    return true;
  }
  if (!shows(c)) return true;
  // Most quads are untinted and opaque: the texture's modulation stays as it is for them.
  bool tinted = !(col.r == 255 && col.g == 255 && col.b == 255 && col.a == 255);
  if (tinted) {
    SDL_SetTextureColorMod(t, col.r, col.g, col.b);
    SDL_SetTextureAlphaMod(t, col.a);
  }
  // A plain copy where nothing is flipped: the software renderer turns every copy with a flip
  // (or an angle) into a rotation of a scratch picture, many times slower.
  if (c.flip == 0)
    SDL_RenderCopyF(r, t, &c.src, &c.dst);
  else
    SDL_RenderCopyExF(r, t, &c.src, &c.dst, 0, nullptr, SDL_RendererFlip(c.flip));
  if (tinted) {
    SDL_SetTextureColorMod(t, 255, 255, 255);
    SDL_SetTextureAlphaMod(t, 255);
  }
  return true;
}

}  // namespace

bool SdlRenderBackend::draw(const std::vector<DrawCommand>& commands, Target& target, Size design,
                            SDL_Surface* canvas) {
  if (!(design.width > 0 && design.height > 0)) return false;
  SDL_Renderer* r = renderer_;
  const float sx = float(target.w) / design.width, sy = float(target.h) / design.height;
  auto toPixel = [&](Vec2 p) { return SDL_FPoint{p.x * sx, (design.height - p.y) * sy}; };

  const SDL_Rect whole{0, 0, target.w, target.h};
  SDL_Rect scissor = whole;  // the scissor in force
  bool scissored = false;
  auto applyScissor = [&] { SDL_RenderSetClipRect(r, scissored ? &scissor : nullptr); };
  std::vector<SDL_Vertex>& verts = quad_;
  std::vector<SDL_Vertex>& scratch = scratch_;
  std::vector<SDL_Vertex> one;  // a quad too big for the software renderer, to be cut
  calls_ = 0;

  // Consecutive triangles of one texture and blend mode go to the renderer in one call.
  std::vector<SDL_Vertex>& batch = batch_;
  batch.clear();
  SDL_Texture* batchTexture = nullptr;
  Uploaded* batchUploaded = nullptr;
  SDL_BlendMode batchMode = SDL_BLENDMODE_BLEND;
  PixelRows canvasRows;
  if (canvas) {
    canvasRows = PixelRows{static_cast<uint32_t*>(canvas->pixels), canvas->pitch / 4, canvas->w,
                           canvas->h, canvas->format->format == SDL_PIXELFORMAT_ARGB8888};
  }
  Direct direct{};
  auto directFor = [&](Uploaded* up, SDL_BlendMode mode) -> const Direct* {
    if (!canvas || !up || !up->pixels.pixels) return nullptr;
    direct = Direct{canvasRows, scissor, &up->pixels, mode};
    return &direct;
  };
  auto setMode = [&](SDL_Texture* t, SDL_BlendMode mode) {
    if (t)
      SDL_SetTextureBlendMode(t, mode);
    else
      SDL_SetRenderDrawBlendMode(r, mode);
  };
  auto flush = [&] {
    if (batch.empty()) return;
    setMode(batchTexture, batchMode);
    calls_ += drawTriangles(r, batchTexture, batch, software_, scratch,
                            directFor(batchUploaded, batchMode));
    batch.clear();
  };

  Texture2D* lastTexture = nullptr;
  Uploaded* lastUploaded = nullptr;
  backend::CommandWalk<Clip> walk;
  walk.flush = flush;
  walk.triangles = [&](const DrawCommand& cmd) {
    const std::vector<Vertex>& triangles = cmd.triangles();
    Uploaded* up = nullptr;
    if (cmd.texture && cmd.texture == lastTexture) {
      up = lastUploaded;  // a run of one picture (a particle system's, a crowd of sprites)
    } else if (cmd.texture) {
      if (!(up = textureFor(cmd.texture))) return;
      lastTexture = cmd.texture;
      lastUploaded = up;
    }
    SDL_Texture* t = up ? up->tex : nullptr;
    const float ou = up ? up->ou : 0, ov = up ? up->ov : 0;
    const float su = up ? up->su : 1, sv = up ? up->sv : 1;
    SDL_BlendMode mode = cmd.additive ? SDL_BLENDMODE_ADD : SDL_BLENDMODE_BLEND;
    size_t n = triangles.size() / 3 * 3;
    verts.resize(n);
    for (size_t i = 0; i < n; ++i) {
      const Vertex& v = triangles[i];
      verts[i] = SDL_Vertex{toPixel(v.pos), SDL_Color{v.color.r, v.color.g, v.color.b, v.color.a},
                            SDL_FPoint{ou + v.uv.x * su, ov + v.uv.y * sv}};
    }
    // The software renderer copies upright quads as rectangles and takes big triangles cut,
    // one by one; an odd number of triangles would pair wrongly with the next command's in
    // its own check for rectangles. Each of those goes alone, in order between batches.
    // (Its triangle filler draws every triangle through a scratch picture of its own size:
    // a copy costs a fraction of that.)
    auto batchUp = [&](const SDL_Vertex* from, size_t count) {
      if (!batch.empty() && (t != batchTexture || mode != batchMode)) flush();
      batchTexture = t;
      batchUploaded = up;
      batchMode = mode;
      batch.insert(batch.end(), from, from + count);
    };
    if (!software_) {
      if (direct_ && up && up->shown && n % 6 == 0)
        for (size_t q = 0; q < n; q += 6) trimQuad(&verts[q], *up->shown);
      batchUp(verts.data(), n);
      return;
    }
    if (n % 6 != 0) {
      flush();
      setMode(t, mode);
      calls_ += drawTriangles(r, t, verts, software_, scratch, directFor(up, mode));
      return;
    }
    // Quad by quad (a particle system's are one command): upright ones are copied, blended
    // ones here where the frame's pixels can be reached.
    const bool ownCopies = canvas && up && up->pixels.pixels && mode == SDL_BLENDMODE_BLEND;
    for (size_t q = 0; q < n; q += 6) {
      RectCopy c;
      if (ownCopies && asRect(&verts[q], 6, up->pixels.width, up->pixels.height, c) &&
          (!shows(c) || c.flip == 0)) {
        flush();
        if (!shows(c) || copyUpright(*up, c.src, c.dst, c.color, scissor, canvas)) {
          ++calls_;
          continue;
        }
      }
      bool rect = drawAsRect(r, t, &verts[q], 6, true);
      if (!rect && smallEnough(&verts[q], 6)) {
        batchUp(&verts[q], 6);
        continue;
      }
      flush();
      setMode(t, mode);
      if (rect) {
        drawAsRect(r, t, &verts[q], 6, false);
        ++calls_;
      } else {
        one.assign(verts.begin() + ptrdiff_t(q), verts.begin() + ptrdiff_t(q + 6));
        calls_ += drawTriangles(r, t, one, software_, scratch, directFor(up, mode));
      }
    }
  };
  walk.begin = [](Clip& c, const DrawCommand& cmd) { c.inverted = cmd.inverted; };
  walk.stencil = [&](Clip& c, const DrawCommand& cmd) {
    for (const Vertex& v : cmd.triangles())
      c.stencil.push_back(
          SDL_Vertex{toPixel(v.pos), SDL_Color{255, 255, 255, 255}, SDL_FPoint{0, 0}});
  };
  // The picture before the content: what the content may not change is taken from it.
  walk.content = [&](Clip&, size_t depth) {
    while (snapshots_.size() < 2 * depth + 2) snapshots_.push_back(std::make_unique<Target>());
    const Uint32 streaming = canvas ? canvas->format->format : 0;
    if (!ensureTarget(*snapshots_[2 * depth], target.w + 2, target.h + 2, streaming)) return false;
    snapshot(target, canvas, *snapshots_[2 * depth]);
    SDL_SetRenderTarget(r, target.tex);
    return true;
  };
  walk.end = [&](Clip& c, size_t depth) {
    SDL_Texture* before = snapshots_[2 * depth]->tex;
    SDL_Texture* source = before;
    if (!c.inverted) {
      // Keep the content only inside the stencil: take the drawn picture, put the one from
      // before back everywhere, then copy the drawn picture in through the stencil.
      if (!ensureTarget(*snapshots_[2 * depth + 1], target.w + 2, target.h + 2,
                        canvas ? canvas->format->format : 0))
        return false;
      source = snapshots_[2 * depth + 1]->tex;
      snapshot(target, canvas, *snapshots_[2 * depth + 1]);
      SDL_SetRenderTarget(r, target.tex);
      applyScissor();
      SDL_Rect area{1, 1, target.w, target.h};
      SDL_RenderCopy(r, before, &area, nullptr);
    }
    if (!c.stencil.empty()) {
      for (SDL_Vertex& v : c.stencil)
        v.tex_coord = SDL_FPoint{(v.position.x + 1) / float(target.w + 2),
                                 (v.position.y + 1) / float(target.h + 2)};
      SDL_SetTextureBlendMode(source, SDL_BLENDMODE_NONE);
      calls_ += drawTriangles(r, source, c.stencil, software_, scratch);
    }
    return true;
  };
  walk.scissor = [&](const backend::PixelBox* b) {
    scissored = b != nullptr;
    scissor = b ? SDL_Rect{b->x, b->y, b->w, b->h} : whole;
    applyScissor();
  };

  SDL_SetRenderTarget(r, target.tex);
  if (!walk.run(commands, target.w, target.h, design, true)) return false;
  SDL_RenderSetClipRect(r, nullptr);
  return true;
}

// The target cleared to `c`: on the software renderer's own pixels, a whole row of words a
// step (SDL fills them one at a time, the largest part of a frame of few pictures).
void SdlRenderBackend::clear(SDL_Surface* canvas, SDL_Color c) {
  if (!canvas) {
    SDL_SetRenderDrawColor(renderer_, c.r, c.g, c.b, c.a);
    SDL_RenderClear(renderer_);
    return;
  }
  SDL_RenderFlush(renderer_);
  const uint32_t word = SDL_MapRGBA(canvas->format, c.r, c.g, c.b, c.a);
  for (int y = 0; y < canvas->h; ++y)
    std::fill_n(reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(canvas->pixels) +
                                            ptrdiff_t(y) * canvas->pitch),
                canvas->w, word);
}

void SdlRenderBackend::present(const std::vector<DrawCommand>& commands) {
  if (!hasScreen_) return;
  Uint64 start = SDL_GetPerformanceCounter();
  int w = 0, h = 0;
  if (SDL_GetRendererOutputSize(renderer_, &w, &h) != 0 || w <= 0 || h <= 0) return;
  // Only a clipping node needs the picture as a texture (for its snapshots); any other frame
  // is drawn straight onto the screen, without a whole-screen copy.
  // Where the software renderer's pixels can be reached, its snapshots are copied from them and
  // every frame is drawn there.
  SDL_Surface* canvas = screenSurface();
  if (canvas && (canvas->w != w || canvas->h != h)) canvas = nullptr;
  bool clipped = std::any_of(commands.begin(), commands.end(), [](const DrawCommand& c) {
    return c.kind == DrawCommand::Kind::ClipBegin;
  });
  if (!clipped || canvas) {
    Target screen;
    screen.w = w;
    screen.h = h;
    SDL_SetRenderTarget(renderer_, nullptr);
    clear(canvas, SDL_Color{0, 0, 0, 255});
    draw(commands, screen, Director::getInstance().getWinSize(), canvas);
  } else {
    if (!frame_) frame_ = std::make_unique<Target>();
    if (!ensureTarget(*frame_, w, h)) return;
    SDL_SetRenderTarget(renderer_, frame_->tex);
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
    draw(commands, *frame_, Director::getInstance().getWinSize(), nullptr);
    SDL_SetRenderTarget(renderer_, nullptr);
    SDL_SetTextureBlendMode(frame_->tex, SDL_BLENDMODE_NONE);
    SDL_RenderCopy(renderer_, frame_->tex, nullptr, nullptr);
  }
  SDL_RenderFlush(renderer_);  // SDL draws what it queued only now
  lastPresentMs_ =
      double(SDL_GetPerformanceCounter() - start) * 1000.0 / double(SDL_GetPerformanceFrequency());
  SDL_RenderPresent(renderer_);  // waits for the display's refresh with vsync on
}

bool SdlRenderBackend::renderToPixels(const std::vector<DrawCommand>& commands, int width,
                                      int height, std::vector<uint8_t>& rgba) {
  if (width <= 0 || height <= 0 || width > 16384 || height > 16384) return false;
  SDL_Texture* previous = SDL_GetRenderTarget(renderer_);
  // Off screen, a picture of the surface's size is drawn on the surface itself.
  SDL_Surface* canvas = hasScreen_ ? nullptr : screenSurface();
  if (canvas && (canvas->w != width || canvas->h != height)) canvas = nullptr;
  bool ok = true;
  Target onCanvas;
  Target* into = &onCanvas;
  if (canvas) {
    onCanvas.w = width;
    onCanvas.h = height;
  } else {
    if (!picture_) picture_ = std::make_unique<Target>();
    ok = ensureTarget(*picture_, width, height);
    into = picture_.get();
  }
  if (ok) {
    SDL_SetRenderTarget(renderer_, into->tex);
    clear(canvas, SDL_Color{0, 0, 0, 0});
    ok = draw(commands, *into, Size(float(width), float(height)), canvas);
  }
  if (ok) {
    rgba.assign(size_t(width) * size_t(height) * 4, 0);
    ok = SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGBA32, rgba.data(), width * 4) ==
         0;
    if (!ok) log("Cannot read the drawn picture back: %s", SDL_GetError());
  }
  SDL_SetRenderTarget(renderer_, previous);
  return ok;
}

bool installOffscreenDrawing() {
  if (renderBackend()) return true;
  auto backend = SdlRenderBackend::createOffscreen();
  if (!backend) return false;
  setRenderBackend(backend);
  // Real glyphs in the pictures, but the fixed measure for layout: what the game lays out (and
  // what its tests and traces see) stays the same with or without pictures.
  if (dynamic_cast<FixedTextBackend*>(&textBackend()))
    setTextBackend(std::make_shared<SdlTextBackend>(SdlTextBackend::Measure::Fixed));
  return true;
}

}  // namespace pe::sdl
