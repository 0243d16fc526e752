// Basic values of the engine: reference counting, geometry, colours, log, random source, clock.
#pragma once

#include <cstdarg>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace pe {

// ---- Reference counting -------------------------------------------------------------------
// Objects start with one reference. create() functions hand that reference to the autorelease
// pool, which drops it at the end of the frame unless someone retained the object meanwhile.
class Ref {
 public:
  Ref() = default;
  Ref(const Ref&) = delete;
  Ref& operator=(const Ref&) = delete;
  virtual ~Ref() = default;

  void retain() { ++refs_; }
  void release();      // deletes the object at zero
  Ref* autorelease();  // hands one reference to the current pool
  unsigned referenceCount() const { return refs_; }

  // Nodes and actions are made and dropped by the thousand: freed blocks are kept per size and
  // handed out again, so a scene built anew lands in memory that is still cached.
  static void* operator new(std::size_t size);
  static void operator delete(void* p, std::size_t size) noexcept;

 private:
  unsigned refs_ = 1;
};

// Strong pointer over Ref (retain on copy, release on destruction).
template <class T>
class RefPtr {
 public:
  RefPtr() = default;
  RefPtr(T* p) : p_(p) {
    if (p_) p_->retain();
  }  // NOLINT: implicit by design
  RefPtr(const RefPtr& o) : RefPtr(o.p_) {}
  RefPtr(RefPtr&& o) noexcept : p_(std::exchange(o.p_, nullptr)) {}
  ~RefPtr() {
    if (p_) p_->release();
  }
  RefPtr& operator=(RefPtr o) noexcept {
    std::swap(p_, o.p_);
    return *this;
  }
  T* get() const { return p_; }
  T* operator->() const { return p_; }
  T& operator*() const { return *p_; }
  explicit operator bool() const { return p_ != nullptr; }
  bool operator==(const RefPtr& o) const { return p_ == o.p_; }

 private:
  T* p_ = nullptr;
};

// ---- Geometry ----------------------------------------------------------------------------
struct Vec2 {
  float x = 0, y = 0;
  constexpr Vec2() = default;
  constexpr Vec2(float x_, float y_) : x(x_), y(y_) {}
  Vec2 operator+(Vec2 o) const { return {x + o.x, y + o.y}; }
  Vec2 operator-(Vec2 o) const { return {x - o.x, y - o.y}; }
  Vec2 operator*(float s) const { return {x * s, y * s}; }
  Vec2& operator+=(Vec2 o) {
    x += o.x;
    y += o.y;
    return *this;
  }
  Vec2& operator-=(Vec2 o) {
    x -= o.x;
    y -= o.y;
    return *this;
  }
  bool operator==(const Vec2&) const = default;
  float length() const;
  float distance(Vec2 o) const { return (*this - o).length(); }
};
using Point = Vec2;

struct Size {
  float width = 0, height = 0;
  constexpr Size() = default;
  constexpr Size(float w, float h) : width(w), height(h) {}
  bool operator==(const Size&) const = default;
};

struct Rect {
  Vec2 origin;
  Size size;
  constexpr Rect() = default;
  constexpr Rect(float x, float y, float w, float h) : origin(x, y), size(w, h) {}
  float getMinX() const { return origin.x; }
  float getMaxX() const { return origin.x + size.width; }
  float getMinY() const { return origin.y; }
  float getMaxY() const { return origin.y + size.height; }
  float getMidX() const { return origin.x + size.width / 2; }
  float getMidY() const { return origin.y + size.height / 2; }
  // Edges included; a rectangle of zero width or height contains nothing.
  bool containsPoint(Vec2 p) const;
  // Edges included (touching rectangles intersect); empty rectangles intersect nothing.
  bool intersectsRect(const Rect& o) const;
  bool operator==(const Rect&) const = default;
};

// 2-D affine transform: x' = a x + c y + tx, y' = b x + d y + ty.
struct Affine {
  float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;
  Vec2 apply(Vec2 p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
  Affine operator*(const Affine& inner) const;  // this after inner
  Affine inverse() const;
  Rect apply(const Rect& r) const;  // axis-aligned box of the transformed corners
};

// ---- Colours -----------------------------------------------------------------------------
struct Color3B {
  uint8_t r = 255, g = 255, b = 255;
  bool operator==(const Color3B&) const = default;
};
struct Color4B {
  uint8_t r = 255, g = 255, b = 255, a = 255;
  bool operator==(const Color4B&) const = default;
};
struct Color4F {
  float r = 1, g = 1, b = 1, a = 1;
  bool operator==(const Color4F&) const = default;
};

// ---- Debug log ---------------------------------------------------------------------------
// printf-style, no levels: to standard error, or where the back end sends it (the trace).
void log(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
void vlog(const char* fmt, va_list args);

// ---- Text ----------------------------------------------------------------------------------
// Whether bytes are well-formed UTF-8: no stray or missing continuation bytes, no overlong forms,
// surrogates or code points past U+10FFFF.
bool isValidUtf8(const std::string& text);

// ---- Random source -----------------------------------------------------------------------
// The game's draws, with the arc4random() contract (uniform over 32 bits): the system's
// arc4random, or the source a test or the simulator installs.
uint32_t random32();

// ---- Clock -------------------------------------------------------------------------------
// Wall clock for local dates: the system clock, or the one the simulator sets.
struct WallTime {
  int64_t seconds = 0;  // since the epoch, UTC
  int32_t microseconds = 0;
};
WallTime wallNow();

}  // namespace pe
