// Progress bars: a bar reveals a sub-rectangle of the picture from the midpoint along the change
// rate's axes; a radial one reveals a pie clockwise from twelve o'clock.
#include "engine/progress.h"

#include <algorithm>
#include <cmath>

#include "engine/backend/render.h"

namespace pe {

ProgressTimer* ProgressTimer::create(Sprite* sprite) {
  auto* p = new ProgressTimer();
  p->autorelease();
  p->setAnchorPoint(Vec2(0.5f, 0.5f));
  p->sprite_ = sprite;
  if (sprite) p->setContentSize(sprite->getContentSize());
  return p;
}

void ProgressTimer::setPercentage(float p) {
  percentage_ = std::isnan(p) ? 0.0f : std::clamp(p, 0.0f, 100.0f);
}

namespace {

Vec2 clamp01(Vec2 v) { return Vec2(std::clamp(v.x, 0.0f, 1.0f), std::clamp(v.y, 0.0f, 1.0f)); }

// Where a ray from `from` (inside the unit square) in direction `dir` leaves the square.
Vec2 exitPoint(Vec2 from, Vec2 dir) {
  float t = INFINITY;
  if (dir.x > 0) t = std::min(t, (1 - from.x) / dir.x);
  if (dir.x < 0) t = std::min(t, -from.x / dir.x);
  if (dir.y > 0) t = std::min(t, (1 - from.y) / dir.y);
  if (dir.y < 0) t = std::min(t, -from.y / dir.y);
  if (!std::isfinite(t)) t = 0;
  return clamp01(from + dir * t);
}

}  // namespace

void ProgressTimer::draw(RenderContext& ctx, const Affine& nodeToWorld, uint8_t opacity) {
  Sprite* sp = sprite_.get();
  if (!sp || !sp->getTexture() || percentage_ <= 0) return;
  const Size& s = getContentSize();
  if (!(s.width > 0 && s.height > 0)) return;
  Color3B c = sp->getColor();
  Color4B tint{c.r, c.g, c.b, uint8_t((unsigned(sp->getOpacity()) * opacity + 127) / 255)};
  float u0 = sp->isFlipX() ? 1.0f : 0.0f, du = sp->isFlipX() ? -1.0f : 1.0f;
  float v0 = sp->isFlipY() ? 0.0f : 1.0f, dv = sp->isFlipY() ? 1.0f : -1.0f;  // v = 0 at the top
  // A point of the unit square to a vertex: world position and picture coordinates.
  auto vertex = [&](Vec2 q) {
    return Vertex{nodeToWorld.apply(Vec2(q.x * s.width, q.y * s.height)),
                  Vec2(u0 + du * q.x, v0 + dv * q.y), tint};
  };
  float alpha = percentage_ / 100.0f;

  if (type_ == Type::Bar) {
    Vec2 rate = clamp01(rate_), mid = clamp01(midpoint_);
    Vec2 f(1 - rate.x + rate.x * alpha, 1 - rate.y + rate.y * alpha);  // revealed fraction
    Vec2 lo(mid.x * (1 - f.x), mid.y * (1 - f.y));
    Vec2 hi = lo + f;
    if (!(hi.x > lo.x && hi.y > lo.y)) return;
    Vec2 q[4] = {lo, Vec2(hi.x, lo.y), hi, Vec2(lo.x, hi.y)};
    std::vector<Vertex> v;
    for (int i : {0, 1, 2, 0, 2, 3}) v.push_back(vertex(q[i]));
    ctx.addTriangles(sp->getTexture(), std::move(v));
    return;
  }

  // Radial: a fan from the midpoint through the square's corners that the sweep passes.
  constexpr float kTwoPi = 6.28318530717958647692f;
  Vec2 mid = clamp01(midpoint_);
  float sweep = alpha * kTwoPi;
  float side = reverse_ ? -1.0f : 1.0f;
  auto dirAt = [side](float a) { return Vec2(side * std::sin(a), std::cos(a)); };
  std::vector<float> angles{0};
  for (Vec2 corner : {Vec2(1, 1), Vec2(1, 0), Vec2(0, 0), Vec2(0, 1)}) {
    Vec2 d = corner - mid;
    float a = std::atan2(side * d.x, d.y);
    if (a < 0) a += kTwoPi;
    if (a > 0 && a < sweep) angles.push_back(a);
  }
  std::sort(angles.begin(), angles.end());
  angles.push_back(sweep);
  std::vector<Vertex> v;
  for (size_t i = 0; i + 1 < angles.size(); ++i) {
    v.push_back(vertex(mid));
    v.push_back(vertex(exitPoint(mid, dirAt(angles[i]))));
    v.push_back(vertex(exitPoint(mid, dirAt(angles[i + 1]))));
  }
  ctx.addTriangles(sp->getTexture(), std::move(v));
}

}  // namespace pe
