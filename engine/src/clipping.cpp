// Draw nodes keep their dots; clipping nodes show their children only where the stencil covers
// (or, inverted, where it does not).
#include "engine/clipping.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

#include "engine/backend/render.h"

namespace pe {

// ---- DrawNode ----

namespace {

constexpr int kSegments = 24;  // a dot is a fan of this many triangles
constexpr size_t kDotsPerChunk = 16;

uint8_t channel(float v) { return uint8_t(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); }

// The rim's directions, once.
const std::array<Vec2, kSegments + 1>& rimDirections() {
  static const auto dirs = [] {
    constexpr float kTwoPi = 6.28318530717958647692f;
    std::array<Vec2, kSegments + 1> d{};
    for (int i = 0; i <= kSegments; ++i) {
      float a = kTwoPi * float(i) / kSegments;
      d[size_t(i)] = Vec2(std::cos(a), std::sin(a));
    }
    return d;
  }();
  return dirs;
}

bool sameTransform(const Affine& x, const Affine& y) {
  return x.a == y.a && x.b == y.b && x.c == y.c && x.d == y.d && x.tx == y.tx && x.ty == y.ty;
}

}  // namespace

struct DrawNode::Mesh {
  // Sample points of the node's space, `cell` apart, inside an opaque dot of `colour` drawn
  // since the last dot of another colour or a translucent one (either may lie over them).
  float cell = 0;
  int x0 = 0, y0 = 0, w = 0, h = 0;
  std::vector<uint8_t> covered;
  Color4F colour;
  std::vector<bool> hidden;  // per dot: lies under earlier ones

  // The triangles in the world for one transform and opacity, in chunks of dots; frames share
  // them, and a chunk a frame still holds is copied before a dot is added to it.
  bool valid = false;
  Affine world;
  uint8_t opacity = 0;
  std::vector<std::shared_ptr<std::vector<Vertex>>> chunks;
  size_t dotsInLast = 0;

  // A twentieth of the radius: the sliver a hidden dot may leave undrawn at its rim (under a
  // point for the soap's dots; the dot's own polygon strays 0.13 points from its circle).
  void resetCoverage(float radius, Color4F c) {
    cell = std::max(radius / 20, 1e-3f);
    x0 = y0 = w = h = 0;
    covered.clear();
    colour = c;
  }

  // Calls f(y, xa, xb) for every row of sample points within `r` of `c`: the row and the first
  // and last column in the grid's own cells, which may lie outside it.
  template <class F>
  bool eachRow(Vec2 c, float r, F f) const {
    int iy0 = int(std::floor((c.y - r) / cell - 0.5f)), iy1 = int(std::ceil((c.y + r) / cell));
    for (int iy = iy0; iy <= iy1; ++iy) {
      float dy = (float(iy) + 0.5f) * cell - c.y;
      float span2 = r * r - dy * dy;
      if (span2 < 0) continue;
      float span = std::sqrt(span2);
      int ix0 = int(std::ceil((c.x - span) / cell - 0.5f));
      int ix1 = int(std::floor((c.x + span) / cell - 0.5f));
      if (ix0 > ix1) continue;
      if (!f(iy - y0, ix0 - x0, ix1 - x0)) return false;
    }
    return true;
  }

  // Every sample the dot covers, but for a sliver of one cell at its rim, is covered already.
  bool covers(Vec2 c, float r) const {
    if (covered.empty() || r <= cell) return false;
    return eachRow(c, r - cell, [&](int y, int xa, int xb) {
      if (y < 0 || y >= h || xa < 0 || xb >= w) return false;
      const uint8_t* row = &covered[size_t(y) * size_t(w)];
      return std::memchr(row + xa, 0, size_t(xb - xa + 1)) == nullptr;
    });
  }

  // Marks the samples inside the dot's polygon (its inscribed circle).
  void add(Vec2 c, float r) {
    float in = r * std::cos(3.14159265358979f / kSegments);
    int ix0 = int(std::floor((c.x - in) / cell)), ix1 = int(std::floor((c.x + in) / cell));
    int iy0 = int(std::floor((c.y - in) / cell)), iy1 = int(std::floor((c.y + in) / cell));
    if (!grow(ix0, iy0, ix1, iy1)) return;
    eachRow(c, in, [&](int y, int xa, int xb) {
      xa = std::max(xa, 0);
      xb = std::min(xb, w - 1);
      if (y >= 0 && y < h && xa <= xb)
        std::memset(&covered[size_t(y) * size_t(w) + size_t(xa)], 1, size_t(xb - xa + 1));
      return true;
    });
  }

  // Makes the grid reach the cells given, with room to spare; false past a sane size.
  bool grow(int ix0, int iy0, int ix1, int iy1) {
    if (!covered.empty() && ix0 >= x0 && iy0 >= y0 && ix1 < x0 + w && iy1 < y0 + h) return true;
    constexpr int kMargin = 32;
    constexpr int64_t kMostCells = int64_t(1) << 22;
    int nx0 = ix0 - kMargin, ny0 = iy0 - kMargin, nx1 = ix1 + kMargin, ny1 = iy1 + kMargin;
    if (!covered.empty()) {
      nx0 = std::min(nx0, x0);
      ny0 = std::min(ny0, y0);
      nx1 = std::max(nx1, x0 + w - 1);
      ny1 = std::max(ny1, y0 + h - 1);
    }
    int64_t nw = int64_t(nx1) - nx0 + 1, nh = int64_t(ny1) - ny0 + 1;
    if (nw * nh > kMostCells) return false;
    std::vector<uint8_t> bigger(size_t(nw * nh), 0);
    for (int y = 0; y < h; ++y) {
      std::copy_n(&covered[size_t(y) * size_t(w)], size_t(w),
                  &bigger[size_t(y + y0 - ny0) * size_t(nw) + size_t(x0 - nx0)]);
    }
    covered = std::move(bigger);
    x0 = nx0;
    y0 = ny0;
    w = int(nw);
    h = int(nh);
    return true;
  }

  // The dot's triangles, appended to the open chunk.
  void append(const Dot& d) {
    if (chunks.empty() || dotsInLast == kDotsPerChunk) {
      chunks.push_back(std::make_shared<std::vector<Vertex>>());
      chunks.back()->reserve(kDotsPerChunk * kSegments * 3);
      dotsInLast = 0;
    } else if (chunks.back().use_count() > 1) {
      chunks.back() = std::make_shared<std::vector<Vertex>>(*chunks.back());
    }
    Color4B c{channel(d.color.r), channel(d.color.g), channel(d.color.b),
              uint8_t((unsigned(channel(d.color.a)) * opacity + 127) / 255)};
    Vec2 centre = world.apply(d.center);
    std::array<Vec2, kSegments + 1> rim;
    const auto& dirs = rimDirections();
    for (size_t i = 0; i < rim.size(); ++i) rim[i] = world.apply(d.center + dirs[i] * d.radius);
    std::vector<Vertex>& v = *chunks.back();
    for (size_t i = 0; i < kSegments; ++i) {
      v.push_back(Vertex{centre, Vec2(0, 0), c});
      v.push_back(Vertex{rim[i], Vec2(0, 0), c});
      v.push_back(Vertex{rim[i + 1], Vec2(0, 0), c});
    }
    ++dotsInLast;
  }

  // At full opacity the hidden dots are left out; a translucent node shows every dot's layer.
  bool drawn(size_t k, const Dot& d) const {
    return d.radius > 0 && !(opacity == 255 && hidden[k]);
  }
};

DrawNode* DrawNode::create() {
  auto* d = new DrawNode();
  d->autorelease();
  return d;
}

DrawNode::DrawNode() : mesh_(std::make_unique<Mesh>()) { setAnchorPoint(Vec2(0, 0)); }

DrawNode::~DrawNode() = default;

void DrawNode::drawDot(Vec2 center, float radius, Color4F color) {
  Dot dot{center, radius, color};
  dots_.push_back(dot);
  Mesh& m = *mesh_;
  bool opaque = channel(color.a) == 255;
  bool hidden = false;
  if (!(radius > 0)) {
    hidden = true;
  } else if (!opaque) {
    m.resetCoverage(radius, color);  // drawn over what lay there: nothing below counts now
  } else {
    bool sameColour = !m.covered.empty() && channel(m.colour.r) == channel(color.r) &&
                      channel(m.colour.g) == channel(color.g) &&
                      channel(m.colour.b) == channel(color.b);
    if (sameColour && m.covers(center, radius)) {
      hidden = true;
    } else {
      if (!sameColour) m.resetCoverage(radius, color);
      m.add(center, radius);
    }
  }
  m.hidden.push_back(hidden);
  if (m.valid && m.drawn(dots_.size() - 1, dot)) m.append(dot);
}

void DrawNode::clear() {
  dots_.clear();
  mesh_ = std::make_unique<Mesh>();
}

size_t DrawNode::drawnDotCount() const {
  size_t n = 0;
  for (size_t k = 0; k < dots_.size(); ++k) n += dots_[k].radius > 0 && !mesh_->hidden[k];
  return n;
}

// One fan of triangles per dot, in the order the dots were drawn, built again only when the
// node's place in the world or its opacity changed.
void DrawNode::draw(RenderContext& ctx, const Affine& nodeToWorld, uint8_t opacity) {
  Mesh& m = *mesh_;
  if (!m.valid || m.opacity != opacity || !sameTransform(m.world, nodeToWorld)) {
    m.valid = true;
    m.world = nodeToWorld;
    m.opacity = opacity;
    m.chunks.clear();
    for (size_t k = 0; k < dots_.size(); ++k) {
      if (m.drawn(k, dots_[k])) m.append(dots_[k]);
    }
  }
  for (const auto& chunk : m.chunks) ctx.addKeptTriangles(nullptr, chunk);
}

// ---- ClippingNode ----

ClippingNode* ClippingNode::create() {
  auto* c = new ClippingNode();
  c->autorelease();
  return c;
}

ClippingNode* ClippingNode::create(Node* stencil) {
  ClippingNode* c = create();
  c->setStencil(stencil);
  return c;
}

ClippingNode::ClippingNode() { setAnchorPoint(Vec2(0, 0)); }

// The stencil lives and dies with the clipping node's time on screen.
void ClippingNode::setStencil(Node* stencil) {
  if (stencil == stencil_.get()) return;
  RefPtr<Node> old = stencil_;
  stencil_ = stencil;
  if (isRunning()) {
    if (old && old->isRunning()) old->onExit();
    if (stencil && !stencil->isRunning()) stencil->onEnter();
  }
}

void ClippingNode::onEnter() {
  Node::onEnter();
  if (stencil_ && !stencil_->isRunning()) stencil_->onEnter();
}

void ClippingNode::onExit() {
  if (stencil_ && stencil_->isRunning()) stencil_->onExit();
  Node::onExit();
}

// ClipBegin, the stencil's drawing in this node's space (it is never drawn on its own),
// ClipContent, this node and its children, ClipEnd. Without a stencil nothing is clipped.
void ClippingNode::visit(RenderContext& ctx, const Affine& parentToWorld, uint8_t parentOpacity) {
  if (!isVisible()) return;
  // With all its content hidden the clip changes no pixel: its stencil is not even visited.
  bool showsAny = false;
  for (Node* child : getChildren()) showsAny = showsAny || child->isVisible();
  if (!showsAny) return;
  if (!stencil_) {
    Node::visit(ctx, parentToWorld, parentOpacity);
    return;
  }
  Affine world = parentToWorld * nodeToParentTransform();
  DrawCommand begin;
  begin.kind = DrawCommand::Kind::ClipBegin;
  begin.inverted = inverted_;
  begin.alphaThreshold = alphaThreshold_;
  ctx.add(std::move(begin));
  // Full strength: fading the clipped content must not thin the stencil.
  visitNode(*stencil_, ctx, world, 255);
  DrawCommand content;
  content.kind = DrawCommand::Kind::ClipContent;
  ctx.add(std::move(content));
  Node::visit(ctx, parentToWorld, parentOpacity);
  DrawCommand end;
  end.kind = DrawCommand::Kind::ClipEnd;
  ctx.add(std::move(end));
}

}  // namespace pe
