// Clipping nodes and draw nodes.
#pragma once

#include <vector>

#include "engine/node.h"

namespace pe {

// Keeps what is drawn on it: dots for now (the soap's wiping draws one per rub).
class DrawNode : public Node {
 public:
  static DrawNode* create();
  DrawNode();
  const char* className() const override { return "DrawNode"; }
  void drawDot(Vec2 center, float radius, Color4F color);
  void clear() { dots_.clear(); }
  struct Dot {
    Vec2 center;
    float radius;
    Color4F color;
  };
  const std::vector<Dot>& dots() const { return dots_; }

 protected:
  void draw(RenderContext& ctx, const Affine& nodeToWorld, uint8_t opacity) override;

 private:
  std::vector<Dot> dots_;
};

// Draws its children only where its stencil (in its own space, never drawn itself) covers, or,
// inverted, only where it does not. Its own content size clips nothing.
class ClippingNode : public Node {
 public:
  static ClippingNode* create();
  static ClippingNode* create(Node* stencil);
  ClippingNode();
  const char* className() const override { return "ClippingNode"; }
  void setStencil(Node* stencil);
  Node* getStencil() const { return stencil_.get(); }
  void setInverted(bool inv) { inverted_ = inv; }
  bool isInverted() const { return inverted_; }
  void setAlphaThreshold(float t) { alphaThreshold_ = t; }
  float getAlphaThreshold() const { return alphaThreshold_; }
  void onEnter() override;
  void onExit() override;

 protected:
  void visit(RenderContext& ctx, const Affine& parentToWorld, uint8_t parentOpacity) override;

 private:
  RefPtr<Node> stencil_;
  bool inverted_ = false;
  float alphaThreshold_ = 1.0f;
};

}  // namespace pe
