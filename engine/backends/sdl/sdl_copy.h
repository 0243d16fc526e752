// Upright, unflipped copies written straight into 32-bit pixels, exactly as SDL 2.26's blitter
// writes an unmodulated ARGB8888 picture blended onto ARGB8888 or RGB888 (its approximation:
// each channel s * a / 256 + d * (255 - a) / 256, each term truncated, the source's alpha
// counted as 255; alpha 0 leaves the pixel, alpha 255 copies it). Where a picture's rows show
// anything, and which are opaque, is found once; inside a row, four pixels that are all opaque
// are copied and four that are all clear left, only the others blended.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <vector>

#include "sdl/sdl_triangles.h"

namespace pe::sdl {

// Where each row of a picture shows anything: the stretch from its first to its last pixel that
// is not fully transparent, and whether all of that stretch is opaque (copied as it is).
struct RowSpans {
  struct Row {
    int start = 0, end = 0;
    bool opaque = false;
  };
  std::vector<Row> rows;

  static RowSpans of(const PixelRows& picture);
  size_t bytes() const { return rows.size() * sizeof(Row); }
};

// Blends `from` (ARGB8888, its spans `spans`) onto `to` at `at` (inside `to`), the pixel at
// (at.x, at.y) taking `from`'s pixel at `origin` (at's whole size inside `from`).
void copyBlended(const PixelRows& to, const SDL_Rect& at, const PixelRows& from, SDL_Point origin,
                 const RowSpans& spans);

}  // namespace pe::sdl
