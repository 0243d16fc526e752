// Reference counting, geometry, the debug log, the random source and the wall clock.
#include "engine/backend/base.h"

#include <stdlib.h>  // arc4random
#include <time.h>
#include <unistd.h>  // getentropy, where there is no arc4random

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <mutex>

namespace pe {

// ---- Reference counting -------------------------------------------------------------------

namespace {
// The pool is the main thread's; objects are pooled by create() and dropped once per frame.
std::vector<Ref*>& pool() {
  static auto* p = new std::vector<Ref*>();
  return *p;
}
}  // namespace

void Ref::release() {
  if (refs_ == 0) {
    // A second release of a dead count would free twice; refuse it loudly instead.
    log("Ref %p released more often than retained", static_cast<void*>(this));
    return;
  }
  if (--refs_ == 0) delete this;
}

Ref* Ref::autorelease() {
  pool().push_back(this);
  return this;
}

void drainAutoreleasePool() {
  // Releasing may destroy objects whose destructors pool more objects: drain until empty. The
  // two lists swap and keep their room, so a busy frame's pool is not grown again every frame.
  static auto* batch = new std::vector<Ref*>();
  static bool draining = false;
  if (draining) return;  // a destructor draining: the drain under way takes what it pooled
  draining = true;
  auto& p = pool();
  while (!p.empty()) {
    batch->swap(p);
    for (Ref* r : *batch) r->release();
    batch->clear();
  }
  draining = false;
}

// ---- Memory of reference-counted objects ------------------------------------------------

#if defined(__SANITIZE_ADDRESS__)
#define PE_REF_BLOCKS 0
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define PE_REF_BLOCKS 0
#endif
#endif
#ifndef PE_REF_BLOCKS
#define PE_REF_BLOCKS 1
#endif

#if PE_REF_BLOCKS
namespace {
// Blocks in steps of 16 bytes up to 1 KiB, carved from 64 KiB slabs that are never given back
// (a scene's worth of objects is a few MB at most). Each thread keeps its own lists, so an
// object made or dropped off the main thread needs no lock; a block freed on another thread
// than made it simply joins that thread's list.
constexpr std::size_t kStep = 16;
constexpr std::size_t kLargest = 1024;
constexpr std::size_t kSlab = 64 * 1024;

struct FreeBlock {
  FreeBlock* next;
};

struct Blocks {
  FreeBlock* free[kLargest / kStep] = {};
  unsigned char* slab = nullptr;  // what is left of the current slab
  std::size_t slabLeft = 0;

  void* take(std::size_t cls) {
    if (FreeBlock* b = free[cls]) {
      free[cls] = b->next;
      return b;
    }
    const std::size_t bytes = (cls + 1) * kStep;
    if (slabLeft < bytes) {
      slab = static_cast<unsigned char*>(::operator new(kSlab));
      slabLeft = kSlab;
    }
    void* p = slab;
    slab += bytes;
    slabLeft -= bytes;
    return p;
  }
  void give(void* p, std::size_t cls) {
    auto* b = static_cast<FreeBlock*>(p);
    b->next = free[cls];
    free[cls] = b;
  }
};

thread_local Blocks blocks;
}  // namespace

void* Ref::operator new(std::size_t size) {
  if (size == 0 || size > kLargest) return ::operator new(size);
  return blocks.take((size - 1) / kStep);
}

void Ref::operator delete(void* p, std::size_t size) noexcept {
  if (!p) return;
  if (size == 0 || size > kLargest) return ::operator delete(p);
  blocks.give(p, (size - 1) / kStep);
}
#else
// Under the address sanitizer every object has its own allocation, so a use after free is
// still caught.
void* Ref::operator new(std::size_t size) { return ::operator new(size); }
void Ref::operator delete(void* p, std::size_t) noexcept { ::operator delete(p); }
#endif

// ---- Geometry ----------------------------------------------------------------------------

float Vec2::length() const { return std::hypot(x, y); }

bool Rect::containsPoint(Vec2 p) const {
  if (!(size.width > 0 && size.height > 0)) return false;
  return p.x >= getMinX() && p.x <= getMaxX() && p.y >= getMinY() && p.y <= getMaxY();
}

bool Rect::intersectsRect(const Rect& o) const {
  if (!(size.width > 0 && size.height > 0 && o.size.width > 0 && o.size.height > 0)) return false;
  return !(getMaxX() < o.getMinX() || o.getMaxX() < getMinX() || getMaxY() < o.getMinY() ||
           o.getMaxY() < getMinY());
}

Affine Affine::operator*(const Affine& in) const {
  Affine r;
  r.a = a * in.a + c * in.b;
  r.b = b * in.a + d * in.b;
  r.c = a * in.c + c * in.d;
  r.d = b * in.c + d * in.d;
  r.tx = a * in.tx + c * in.ty + tx;
  r.ty = b * in.tx + d * in.ty + ty;
  return r;
}

Affine Affine::inverse() const {
  float det = a * d - b * c;
  if (det == 0 || !std::isfinite(det)) {
    // A collapsed node (scale 0) has no inside: every point maps to NaN, which no box contains.
    float n = std::numeric_limits<float>::quiet_NaN();
    return Affine{n, n, n, n, n, n};
  }
  Affine r;
  r.a = d / det;
  r.b = -b / det;
  r.c = -c / det;
  r.d = a / det;
  r.tx = (c * ty - d * tx) / det;
  r.ty = (b * tx - a * ty) / det;
  return r;
}

Rect Affine::apply(const Rect& rc) const {
  Vec2 p[4] = {apply(Vec2(rc.getMinX(), rc.getMinY())), apply(Vec2(rc.getMaxX(), rc.getMinY())),
               apply(Vec2(rc.getMaxX(), rc.getMaxY())), apply(Vec2(rc.getMinX(), rc.getMaxY()))};
  float minX = p[0].x, maxX = p[0].x, minY = p[0].y, maxY = p[0].y;
  for (const Vec2& q : p) {
    minX = std::min(minX, q.x);
    maxX = std::max(maxX, q.x);
    minY = std::min(minY, q.y);
    maxY = std::max(maxY, q.y);
  }
  return Rect(minX, minY, maxX - minX, maxY - minY);
}

// ---- Debug log ---------------------------------------------------------------------------

namespace {
std::mutex& logMutex() {
  static auto* m = new std::mutex();
  return *m;
}
LogSink& logSink() {
  static auto* s = new LogSink();
  return *s;
}
}  // namespace

void vlog(const char* fmt, va_list args) {
  va_list copy;
  va_copy(copy, args);
  int n = std::vsnprintf(nullptr, 0, fmt, copy);
  va_end(copy);
  std::string line;
  if (n > 0) {
    line.resize(size_t(n) + 1);
    std::vsnprintf(line.data(), line.size(), fmt, args);
    line.resize(size_t(n));
  }
  // One call is one line: a trailing newline in the format is not part of it.
  while (!line.empty() && line.back() == '\n') line.pop_back();
  LogSink sink;
  {
    std::lock_guard<std::mutex> lock(logMutex());
    sink = logSink();
  }
  if (sink) {
    sink(line);
  } else {
    std::fprintf(stderr, "%s\n", line.c_str());
  }
}

void log(const char* fmt, ...) {
  va_list args;
  va_start(args, fmt);
  vlog(fmt, args);
  va_end(args);
}

void setLogSink(LogSink sink) {
  std::lock_guard<std::mutex> lock(logMutex());
  logSink() = std::move(sink);
}

// ---- Text ----------------------------------------------------------------------------------

bool isValidUtf8(const std::string& text) {
  for (size_t i = 0; i < text.size();) {
    auto b = uint8_t(text[i]);
    int len = b < 0x80 ? 1 : (b >> 5) == 6 ? 2 : (b >> 4) == 14 ? 3 : (b >> 3) == 30 ? 4 : 0;
    if (len == 0 || i + size_t(len) > text.size()) return false;
    uint32_t c = len == 1 ? b : len == 2 ? (b & 0x1Fu) : len == 3 ? (b & 0x0Fu) : (b & 0x07u);
    for (int k = 1; k < len; ++k) {
      auto cb = uint8_t(text[i + size_t(k)]);
      if ((cb & 0xC0) != 0x80) return false;
      c = (c << 6) | (cb & 0x3Fu);
    }
    static constexpr uint32_t kLeast[] = {0, 0, 0x80, 0x800, 0x10000};
    if (c < kLeast[len] || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return false;
    i += size_t(len);
  }
  return true;
}

// ---- Random source -----------------------------------------------------------------------

namespace {
RandomSource& randomSource() {
  static auto* s = new RandomSource();
  return *s;
}
}  // namespace

namespace {
#if defined(__EMSCRIPTEN__)
// The browser's C library has no arc4random; getentropy draws from the browser's cryptographic
// source (the same contract: uniform 32-bit values), a batch at a time.
uint32_t systemRandom() {
  static uint32_t batch[64];
  static size_t left = 0;
  if (left == 0) {
    if (getentropy(batch, sizeof batch) != 0)
      return uint32_t(std::rand()) ^ (uint32_t(std::rand()) << 16);
    left = 64;
  }
  return batch[--left];
}
#else
uint32_t systemRandom() { return arc4random(); }
#endif
}  // namespace

uint32_t random32() {
  auto& s = randomSource();
  if (s) return s();
  return systemRandom();
}

void setRandomSource(RandomSource source) { randomSource() = std::move(source); }

ScriptedRandom::ScriptedRandom(uint64_t seed) : state_(seed) {}

void ScriptedRandom::push(uint32_t value) {
  // Drop what has been read so a long-running queue does not grow without bound.
  if (head_ > 0 && head_ == queue_.size()) {
    queue_.clear();
    head_ = 0;
  }
  queue_.push_back(value);
}

uint32_t ScriptedRandom::next() {
  if (head_ < queue_.size()) return queue_[head_++];
  // splitmix64: every seed gives a full-period, well-mixed sequence.
  uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  z ^= z >> 31;
  return uint32_t(z >> 32);
}

void ScriptedRandom::install() {
  setRandomSource([this] { return next(); });
}

// ---- Clock -------------------------------------------------------------------------------

namespace {
ClockSource& clockSource() {
  static auto* s = new ClockSource();
  return *s;
}
}  // namespace

WallTime wallNow() {
  auto& s = clockSource();
  if (s) return s();
  timespec ts{};
  clock_gettime(CLOCK_REALTIME, &ts);
  return WallTime{int64_t(ts.tv_sec), int32_t(ts.tv_nsec / 1000)};
}

void setClockSource(ClockSource source) { clockSource() = std::move(source); }

}  // namespace pe
