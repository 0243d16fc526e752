// Clipping nodes and draw nodes.
#pragma once

#include <memory>
#include <vector>

#include "engine/node.h"

namespace pe {

// Keeps what is drawn on it: dots for now (the soap's wiping draws one per rub). Its triangles
// are built once per dot and handed on to every frame as they are; a dot that lands wholly on
// opaque dots of its own colour changes no pixel, so it is kept but not drawn again. So a frame
// costs the same however long the child has been rubbing.
class DrawNode : public Node {
 public:
  static DrawNode* create();
  DrawNode();
  ~DrawNode() override;
  const char* className() const override { return "DrawNode"; }
  void drawDot(Vec2 center, float radius, Color4F color);
  void clear();
  struct Dot {
    Vec2 center;
    float radius;
    Color4F color;
  };
  const std::vector<Dot>& dots() const { return dots_; }
  // How many of the dots a frame draws at full opacity (the others lie under earlier ones).
  size_t drawnDotCount() const;

 protected:
  void draw(RenderContext& ctx, const Affine& nodeToWorld, uint8_t opacity) override;

 private:
  struct Mesh;
  std::vector<Dot> dots_;
  std::unique_ptr<Mesh> mesh_;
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
