// Textured triangles written straight into 32-bit pixels, exactly as SDL 2.26's software
// renderer writes them (the same pixels covered, the same texel for each, the same blending
// arithmetic), but a span at a time instead of testing and dividing at every pixel of the
// triangle's bounding box. Turned pictures are most of what the software renderer draws.
#pragma once

#include <SDL.h>

#include <cstdint>

namespace pe::sdl {

// 32-bit pixels, `pitch` in pixels; `alpha`: the top byte is alpha (ARGB8888), otherwise it is
// unused and written as 0 (RGB888).
struct PixelRows {
  uint32_t* pixels = nullptr;
  int pitch = 0, width = 0, height = 0;
  bool alpha = true;
};

// Draws the triangles of `vertices` (positions in target pixels, texture coordinates 0..1 of the
// whole texture) as SDL_RenderGeometry on the software renderer draws them into `to`, clipped to
// `clip`: pairs of triangles that it would copy as a rectangle instead are handed to
// `throughSdl` (six vertices, for SDL itself to draw), and so is any triangle this code does not
// write (colours that differ between corners; three vertices). `mode` is the texture's blend
// mode (none, blend or add). `from` is ARGB8888.
template <class Fallback>
void drawTriangles(const PixelRows& to, const SDL_Rect& clip, const PixelRows& from,
                   SDL_BlendMode mode, const SDL_Vertex* vertices, int count,
                   Fallback&& throughSdl);

// One triangle (three vertices); false when it is not one this code writes (the caller draws it
// through SDL). True also when it covers nothing.
bool drawTriangle(const PixelRows& to, const SDL_Rect& clip, const PixelRows& from,
                  SDL_BlendMode mode, const SDL_Vertex v[3]);

// SDL's modulated blend of a whole ARGB8888 picture onto `to` at `at` (inside it), as its
// blitter for tinted or faded pictures writes it; false for what that blitter does not do (no
// modulation, or a mode other than blend).
bool blendModulated(const PixelRows& to, const SDL_Rect& at, const PixelRows& from,
                    SDL_BlendMode mode, const SDL_Color& mod);

// Whether the software renderer's geometry call would treat triangles `prev` and `cur` (as
// remapped by its duplicate check) as one rectangle and copy it. Exposed for drawTriangles.
bool formsRectangle(const SDL_Vertex* const prev[3], const SDL_Vertex* const cur[3]);
bool sameVertex(const SDL_Vertex& a, const SDL_Vertex& b);

template <class Fallback>
void drawTriangles(const PixelRows& to, const SDL_Rect& clip, const PixelRows& from,
                   SDL_BlendMode mode, const SDL_Vertex* vertices, int count,
                   Fallback&& throughSdl) {
  // A texture coordinate outside 0..1 makes SDL refuse the whole call; let it.
  for (int i = 0; i < count; ++i) {
    const SDL_FPoint& uv = vertices[i].tex_coord;
    if (!(uv.x >= 0 && uv.x <= 1 && uv.y >= 0 && uv.y <= 1)) {
      throughSdl(vertices, count);
      return;
    }
  }
  // The pairing of SDL_RenderGeometry on the software renderer: each triangle is held back,
  // and drawn on its own unless the next one shares two corners with it and the two make an
  // upright rectangle of one colour.
  const SDL_Vertex* prev[3] = {nullptr, nullptr, nullptr};
  auto flushPrev = [&] {
    if (!prev[0]) return;
    SDL_Vertex tri[3] = {*prev[0], *prev[1], *prev[2]};
    if (!drawTriangle(to, clip, from, mode, tri)) throughSdl(tri, 3);
  };
  for (int i = 0; i + 3 <= count; i += 3) {
    const SDL_Vertex* cur[3];
    for (int k = 0; k < 3; ++k) {
      cur[k] = &vertices[i + k];
      if (prev[0]) {
        for (const SDL_Vertex* p : prev) {
          if (sameVertex(*p, *cur[k])) {
            cur[k] = p;
            break;
          }
        }
      }
    }
    if (!prev[0]) {
      for (int k = 0; k < 3; ++k) prev[k] = cur[k];
      continue;
    }
    if (formsRectangle(prev, cur)) {
      SDL_Vertex six[6] = {*prev[0], *prev[1], *prev[2], *cur[0], *cur[1], *cur[2]};
      throughSdl(six, 6);
      prev[0] = nullptr;
      continue;
    }
    flushPrev();
    for (int k = 0; k < 3; ++k) prev[k] = cur[k];
  }
  flushPrev();
}

}  // namespace pe::sdl
