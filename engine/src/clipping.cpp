// Draw nodes keep their dots; clipping nodes show their children only where the stencil covers
// (or, inverted, where it does not).
#include "engine/clipping.h"

#include <algorithm>
#include <cmath>

#include "engine/backend/render.h"

namespace pe {

// ---- DrawNode ----

DrawNode* DrawNode::create() {
  auto* d = new DrawNode();
  d->autorelease();
  return d;
}

DrawNode::DrawNode() { setAnchorPoint(Vec2(0, 0)); }

void DrawNode::drawDot(Vec2 center, float radius, Color4F color) {
  dots_.push_back(Dot{center, radius, color});
}

namespace {
uint8_t channel(float v) { return uint8_t(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); }
}  // namespace

// One fan of triangles per dot, in the order the dots were drawn.
void DrawNode::draw(RenderContext& ctx, const Affine& nodeToWorld, uint8_t opacity) {
  constexpr int kSegments = 24;
  constexpr float kTwoPi = 6.28318530717958647692f;
  for (const Dot& d : dots_) {
    if (!(d.radius > 0)) continue;
    Color4B c{channel(d.color.r), channel(d.color.g), channel(d.color.b),
              uint8_t((unsigned(channel(d.color.a)) * opacity + 127) / 255)};
    std::vector<Vertex> v;
    v.reserve(kSegments * 3);
    Vec2 centre = nodeToWorld.apply(d.center);
    auto rim = [&](int i) {
      float a = kTwoPi * float(i) / kSegments;
      return nodeToWorld.apply(d.center + Vec2(std::cos(a), std::sin(a)) * d.radius);
    };
    for (int i = 0; i < kSegments; ++i) {
      v.push_back(Vertex{centre, Vec2(0, 0), c});
      v.push_back(Vertex{rim(i), Vec2(0, 0), c});
      v.push_back(Vertex{rim(i + 1), Vec2(0, 0), c});
    }
    ctx.addTriangles(nullptr, std::move(v));
  }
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
