// What a frame draws, as a flat list of commands in world (design) coordinates, the interfaces
// that drawing and text back ends implement, and drawing a node. The core never draws pixels.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/base.h"

namespace pe {

class Node;
class Texture2D;

struct Vertex {
  Vec2 pos;       // world (design) coordinates, origin bottom left
  Vec2 uv;        // 0..1, v = 0 at the image's top row
  Color4B color;  // tint and opacity multiplied in
};

// Triangles a node builds only when the frame is drawn or read: a headless frame, which nobody
// looks at, never pays for them. The node builds them itself before it changes what they show,
// so they are always the triangles of the frame they were asked for in.
class LazyTriangles {
 public:
  virtual ~LazyTriangles() = default;
  const std::vector<Vertex>& get() {
    if (!built_) {
      vertices_.clear();
      build(vertices_);
      built_ = true;
    }
    return vertices_;
  }

 protected:
  virtual void build(std::vector<Vertex>& out) = 0;
  bool built_ = false;
  std::vector<Vertex> vertices_;
};

struct DrawCommand {
  enum class Kind {
    Triangles,     // textured (or, with no texture, solid) triangles
    ClipBegin,     // a clipping node starts: the stencil commands follow
    ClipContent,   // the stencil is complete: the clipped content follows
    ClipEnd,       // the clipping node ends
    ScissorBegin,  // content until ScissorEnd shows only inside `scissor` (world rectangle)
    ScissorEnd,
  };
  Kind kind = Kind::Triangles;
  Texture2D* texture = nullptr;  // kept alive by the node for the frame
  std::vector<Vertex> vertices;  // three per triangle
  bool additive = false;         // additive blending (particles that ask for it)
  bool inverted = false;         // ClipBegin: content shows where the stencil does not cover
  float alphaThreshold = 1.0f;   // ClipBegin: stencil pixels count with alpha above this (1: any)
  Rect scissor;                  // ScissorBegin
  // Geometry a node keeps from frame to frame, handed on instead of `vertices` without a copy.
  std::shared_ptr<const std::vector<Vertex>> kept;
  // Geometry built when first read (`triangles()`), in place of both.
  std::shared_ptr<LazyTriangles> lazy;

  // The triangles to draw, whichever way they came.
  const std::vector<Vertex>& triangles() const {
    return lazy ? lazy->get() : kept ? *kept : vertices;
  }
  // Vertices that may be changed: kept or lazy geometry is copied first.
  std::vector<Vertex>& ownVertices() {
    if (lazy || kept) {
      vertices = triangles();
      lazy.reset();
      kept.reset();
    }
    return vertices;
  }
};

// Collects a frame's commands while the tree is visited.
class RenderContext {
 public:
  void addQuad(Texture2D* tex, const Vec2 corners[4], const Vec2 uvs[4], Color4B color,
               bool additive = false);  // corners: bottom-left, bottom-right, top-right, top-left
  void addTriangles(Texture2D* tex, std::vector<Vertex> vertices, bool additive = false);
  void addKeptTriangles(Texture2D* tex, std::shared_ptr<const std::vector<Vertex>> vertices,
                        bool additive = false);
  void addLazyTriangles(Texture2D* tex, std::shared_ptr<LazyTriangles> triangles,
                        bool additive = false);
  void add(DrawCommand cmd) { commands_.push_back(std::move(cmd)); }
  const std::vector<DrawCommand>& commands() const { return commands_; }
  std::vector<DrawCommand>& commands() { return commands_; }
  void clear() { commands_.clear(); }

 private:
  std::vector<DrawCommand> commands_;
};

// A drawing back end: shows frames and renders command lists off screen.
class RenderBackend {
 public:
  virtual ~RenderBackend() = default;
  // Draws one frame of the design space (1024 x 768) to the screen.
  virtual void present(const std::vector<DrawCommand>& commands) = 0;
  // Draws into an RGBA buffer of width x height design points (top row first); false if unable.
  virtual bool renderToPixels(const std::vector<DrawCommand>& commands, int width, int height,
                              std::vector<uint8_t>& rgba) = 0;
  // What the first frame of a scene about to be shown will draw: a back end may decode its
  // pictures ahead, off the frame that shows them. Nothing by default.
  virtual void prepare(const std::vector<DrawCommand>& commands) { (void)commands; }
  // Pictures a scene may soon show (a pop-up one tap away): decoded ahead as well, after what
  // was asked before. Nothing by default.
  virtual void prefetch(const std::vector<Texture2D*>& textures) { (void)textures; }
};

// Text measuring and rasterising for TrueType labels.
class TextBackend {
 public:
  virtual ~TextBackend() = default;
  virtual Size measure(const std::string& utf8, const std::string& font, float size) = 0;
  // A white-on-transparent picture of the text (tinted when drawn); null when it cannot draw.
  virtual Texture2D* render(const std::string& utf8, const std::string& font, float size) = 0;
};

// The headless text measure: a fixed advance per character, so tests never depend on fonts.
class FixedTextBackend : public TextBackend {
 public:
  Size measure(const std::string& utf8, const std::string& font, float size) override;
  Texture2D* render(const std::string&, const std::string&, float) override { return nullptr; }
};

// Adds a node's visible subtree to a context: `parentToWorld` places its parent in the world,
// `parentOpacity` is the group opacity it inherits (255 at the root).
void visitNode(Node& node, RenderContext& ctx, const Affine& parentToWorld, uint8_t parentOpacity);

void setRenderBackend(std::shared_ptr<RenderBackend> backend);  // null: draw nothing
RenderBackend* renderBackend();
void setTextBackend(std::shared_ptr<TextBackend> backend);  // null: the fixed measure
TextBackend& textBackend();
// Changes whenever a text back end is installed, so pictures made by the last one are redone.
uint64_t textBackendGeneration();

}  // namespace pe
