/*
 * Blends one picture onto another row by row, with the work cut down in two stages. A scan made
 * beforehand trims each row to its visible stretch and marks the fully opaque ones, which are
 * copied whole. Other stretches go through the span blender, four pixels at a time with SSE2 and
 * singly for the rest, and both ways give the same bits.
 */
#include "sdl/sdl_copy.h"

#include <algorithm>
#include <cstring>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace pe::sdl {

namespace {

// With s = 200, d = 100, a = 128: 25600 >> 8 = 100 plus 12700 >> 8 = 49 gives 149. The sum stays
// below 256, so the packed channels cannot carry into each other.
inline uint32_t blendChannel(uint32_t s, uint32_t d, uint32_t a) {
  return ((s * a) >> 8) + ((d * (255 - a)) >> 8);
}

inline uint32_t blendPixel(uint32_t s, uint32_t d) {
  const uint32_t a = s >> 24;
  // Both ends need their own case, since the truncated formula would turn a 255 into 254 even at
  // alpha 0 or 255.
  if (a == 0) return d;
  if (a == 255) return s;
  return blendChannel(255, d >> 24, a) << 24 |
         blendChannel((s >> 16) & 255, (d >> 16) & 255, a) << 16 |
         blendChannel((s >> 8) & 255, (d >> 8) & 255, a) << 8 | blendChannel(s & 255, d & 255, a);
}

void blendSpan(uint32_t* d, const uint32_t* s, int n) {
  int x = 0;
#ifdef __SSE2__
  // Four pixels a step, two in each half's 16-bit lanes (every product fits: at most 255 * 255).
  const __m128i zero = _mm_setzero_si128(), full = _mm_set1_epi16(255);
  const __m128i alphaLane = _mm_setr_epi16(0, 0, 0, 255, 0, 0, 0, 255);
  const __m128i alphaBits = _mm_set1_epi32(int(0xFF000000u));
  auto half = [&](__m128i sp, __m128i dp) {
    // Copies each pixel's alpha, its fourth lane, over all four of its lanes.
    __m128i a = _mm_shufflehi_epi16(_mm_shufflelo_epi16(sp, 0xFF), 0xFF);
    __m128i s255 = _mm_or_si128(sp, alphaLane);  // the source's alpha counts as 255
    return _mm_add_epi16(_mm_srli_epi16(_mm_mullo_epi16(s255, a), 8),
                         _mm_srli_epi16(_mm_mullo_epi16(dp, _mm_sub_epi16(full, a)), 8));
  };
  for (; x + 4 <= n; x += 4) {
    const __m128i sp = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + x));
    const __m128i alpha = _mm_and_si128(sp, alphaBits);
    const __m128i isOpaque = _mm_cmpeq_epi32(alpha, alphaBits);
    const int opaque = _mm_movemask_epi8(isOpaque);
    if (opaque == 0xFFFF) {
      _mm_storeu_si128(reinterpret_cast<__m128i*>(d + x), sp);
      continue;
    }
    const __m128i isEmpty = _mm_cmpeq_epi32(alpha, zero);
    const int empty = _mm_movemask_epi8(isEmpty);
    if (empty == 0xFFFF) continue;
    const __m128i dp = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d + x));
    __m128i out = _mm_packus_epi16(half(_mm_unpacklo_epi8(sp, zero), _mm_unpacklo_epi8(dp, zero)),
                                   half(_mm_unpackhi_epi8(sp, zero), _mm_unpackhi_epi8(dp, zero)));
    // In a mixed group the formula would be off by one on the clear and opaque pixels, so the
    // masks put back the exact destination or source there.
    if (opaque | empty)
      out = _mm_or_si128(_mm_or_si128(_mm_and_si128(isOpaque, sp), _mm_and_si128(isEmpty, dp)),
                         _mm_andnot_si128(_mm_or_si128(isOpaque, isEmpty), out));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(d + x), out);
  }
#endif
  // Finishes the last n % 4 pixels, or does the whole span without SSE2.
  for (; x < n; ++x) d[x] = blendPixel(s[x], d[x]);
}

}  // namespace

RowSpans RowSpans::of(const PixelRows& picture) {
  RowSpans out;
  out.rows.resize(size_t(std::max(0, picture.height)));
  for (int y = 0; y < picture.height; ++y) {
    const uint32_t* p = picture.pixels + ptrdiff_t(y) * picture.pitch;
    Row& row = out.rows[size_t(y)];
    int start = 0, end = picture.width;
    while (start < end && p[start] >> 24 == 0) ++start;
    while (end > start && p[end - 1] >> 24 == 0) --end;
    // A row with nothing to show ends with start equal to end and is not opaque, so the copy skips
    // it. A clear pixel inside the stretch makes the row not opaque.
    row.start = start;
    row.end = end;
    row.opaque = start < end;
    for (int x = start; x < end && row.opaque; ++x) row.opaque = p[x] >> 24 == 255;
  }
  return out;
}

void copyBlended(const PixelRows& to, const SDL_Rect& at, const PixelRows& from, SDL_Point origin,
                 const RowSpans& spans) {
  const int x0 = origin.x, x1 = origin.x + at.w;
  for (int y = 0; y < at.h; ++y) {
    const int sy = origin.y + y;
    const RowSpans::Row& row = spans.rows[size_t(sy)];
    // The stretch is cut to the columns asked for: origin.x = 4, at.w = 10 and a row of 6 to 20
    // give a = 6, b = 14, so 8 pixels land from at.x + 2.
    const int a = std::max(row.start, x0), b = std::min(row.end, x1);
    if (a >= b) continue;
    const uint32_t* s = from.pixels + ptrdiff_t(sy) * from.pitch + a;
    uint32_t* d = to.pixels + ptrdiff_t(at.y + y) * to.pitch + at.x + (a - x0);
    if (row.opaque)
      std::memcpy(d, s, size_t(b - a) * 4);
    else
      blendSpan(d, s, b - a);
  }
}

}  // namespace pe::sdl
