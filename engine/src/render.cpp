// Draw command lists, the fixed text measure and the back-end registries.
#include "engine/backend/render.h"

#include <algorithm>

namespace pe {

void RenderContext::addQuad(Texture2D* tex, const Vec2 corners[4], const Vec2 uvs[4], Color4B color,
                            bool additive) {
  static constexpr int kOrder[6] = {0, 1, 2, 0, 2, 3};
  std::vector<Vertex> v;
  v.reserve(6);
  for (int i : kOrder) v.push_back(Vertex{corners[i], uvs[i], color});
  addTriangles(tex, std::move(v), additive);
}

void RenderContext::addTriangles(Texture2D* tex, std::vector<Vertex> vertices, bool additive) {
  DrawCommand cmd;
  cmd.kind = DrawCommand::Kind::Triangles;
  cmd.texture = tex;
  cmd.vertices = std::move(vertices);
  cmd.additive = additive;
  commands_.push_back(std::move(cmd));
}

void RenderContext::addKeptTriangles(Texture2D* tex,
                                     std::shared_ptr<const std::vector<Vertex>> vertices,
                                     bool additive) {
  addTriangles(tex, {}, additive);
  commands_.back().kept = std::move(vertices);
}

void RenderContext::addLazyTriangles(Texture2D* tex, std::shared_ptr<LazyTriangles> triangles,
                                     bool additive) {
  addTriangles(tex, {}, additive);
  commands_.back().lazy = std::move(triangles);
}

// Every code point advances 0.6 of the size and a line is 1.2 sizes high; lines break at '\n'
// and the widest line sets the width. Deterministic, so tests never depend on installed fonts.
Size FixedTextBackend::measure(const std::string& utf8, const std::string&, float size) {
  size_t lines = 1, column = 0, widest = 0;
  for (unsigned char ch : utf8) {
    if (ch == '\n') {
      ++lines;
      column = 0;
      continue;
    }
    if ((ch & 0xC0) != 0x80) widest = std::max(widest, ++column);  // not a continuation byte
  }
  return Size(0.6f * size * float(widest), 1.2f * size * float(lines));
}

namespace {
std::shared_ptr<RenderBackend>& renderSlot() {
  static auto* s = new std::shared_ptr<RenderBackend>();
  return *s;
}
std::shared_ptr<TextBackend>& textSlot() {
  static auto* s = new std::shared_ptr<TextBackend>();
  return *s;
}
}  // namespace

void setRenderBackend(std::shared_ptr<RenderBackend> backend) { renderSlot() = std::move(backend); }
RenderBackend* renderBackend() { return renderSlot().get(); }
namespace {
uint64_t textGeneration = 0;
}  // namespace

void setTextBackend(std::shared_ptr<TextBackend> backend) {
  textSlot() = std::move(backend);
  ++textGeneration;
}
uint64_t textBackendGeneration() { return textGeneration; }
TextBackend& textBackend() {
  static auto* fixed = new FixedTextBackend();
  if (auto& t = textSlot()) return *t;
  return *fixed;
}

}  // namespace pe
