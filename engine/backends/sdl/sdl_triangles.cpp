// The software renderer's textured triangle, span by span. Its rule, kept here to the bit:
// corners are whole pixels (positions truncated), doubled into fixed point; a pixel is inside
// when its centre passes all three edge functions (with the top-left bias); its texel is the
// barycentric mix of the corners' texel indices, truncated; blending works on 0..255 channels
// with divisions by 255 (colour and alpha modulation, then premultiplication, then over or add).
#include "sdl/sdl_triangles.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <type_traits>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace pe::sdl {

namespace {

constexpr int kFpBits = 1;

struct Point {
  int x, y;
};

int cross(const Point& a, const Point& b, int cx, int cy) {
  return (b.x - a.x) * (cy - a.y) - (b.y - a.y) * (cx - a.x);
}

bool isTopLeft(const Point& a, const Point& b, bool clockwise) {
  if (clockwise) return (a.y == b.y && a.x < b.x) || b.y < a.y;
  return (a.y == b.y && b.x < a.x) || a.y < b.y;
}

// SDL_IntersectRect: an empty operand gives an empty result.
SDL_Rect intersect(SDL_Rect a, const SDL_Rect& b) {
  if (a.w <= 0 || a.h <= 0 || b.w <= 0 || b.h <= 0) return SDL_Rect{a.x, a.y, 0, 0};
  int x0 = std::max(a.x, b.x), x1 = std::min(a.x + a.w, b.x + b.w);
  int y0 = std::max(a.y, b.y), y1 = std::min(a.y + a.h, b.y + b.h);
  return SDL_Rect{x0, y0, x1 - x0, y1 - y0};
}

// Floor division by a positive divisor.
int64_t floorDiv(int64_t a, int64_t b) {
  int64_t q = a / b;
  return (a % b != 0 && a < 0) ? q - 1 : q;
}

// n / area for n >= 0, stepped pixel by pixel without dividing.
struct Stepper {
  int q = 0, r = 0, stepQ = 0, stepR = 0;
  void start(int64_t n, int64_t step, int area) {
    int64_t q64 = n / area;
    q = int(q64);
    r = int(n - q64 * area);
    int64_t sq = floorDiv(step, area);
    stepQ = int(sq);
    stepR = int(step - sq * area);
  }
};

enum class Op { Copy, CopyModulated, Blend, Add };

inline uint32_t div255(uint32_t v) { return v / 255; }

template <Op op, bool modColor, bool modAlpha, bool dstAlpha>
inline uint32_t shade(uint32_t s, uint32_t d, const SDL_Color& m) {
  if constexpr (op == Op::Copy) {
    return s;
  } else {
    uint32_t sA = s >> 24;
    if constexpr (op == Op::Blend && !modColor && !modAlpha) {
      if (sA == 255) return dstAlpha ? s : s & 0xFFFFFFu;
      if (sA == 0) return dstAlpha ? d : d & 0xFFFFFFu;
    }
    uint32_t sR = (s >> 16) & 255, sG = (s >> 8) & 255, sB = s & 255;
    if constexpr (modColor) {
      sR = div255(sR * m.r);
      sG = div255(sG * m.g);
      sB = div255(sB * m.b);
    }
    if constexpr (modAlpha) sA = div255(sA * m.a);
    uint32_t dA = dstAlpha ? d >> 24 : 255u;
    uint32_t dR = (d >> 16) & 255, dG = (d >> 8) & 255, dB = d & 255;
    if constexpr (op == Op::CopyModulated) {
      dR = sR, dG = sG, dB = sB, dA = sA;
    } else {
      if (sA < 255) {
        sR = div255(sR * sA);
        sG = div255(sG * sA);
        sB = div255(sB * sA);
      }
      if constexpr (op == Op::Blend) {
        if (sA == 0) return dstAlpha ? d : d & 0xFFFFFFu;
        dR = sR + div255((255 - sA) * dR);
        dG = sG + div255((255 - sA) * dG);
        dB = sB + div255((255 - sA) * dB);
        dA = sA + div255((255 - sA) * dA);
      } else {
        dR = std::min(255u, sR + dR);
        dG = std::min(255u, sG + dG);
        dB = std::min(255u, sB + dB);
      }
    }
    uint32_t rgb = dR << 16 | dG << 8 | dB;
    return dstAlpha ? (dA << 24 | rgb) : rgb;
  }
}

struct Setup {
  SDL_Rect rect;                   // pixels to visit, clipped
  int area;                        // |2 x triangle area| in fixed point
  int dx[3], dy[3];                // edge function steps a pixel right and a row down
  int row[3];                      // edge functions at the rect's first pixel centre
  int bias[3];                     // top-left rule
  int s2s0x, s2s1x, s2s0y, s2s1y;  // texel index differences
  int s2AreaX, s2AreaY;            // s2 * area, as SDL keeps them (32 bits)
};

template <Op op, bool modColor, bool modAlpha, bool dstAlpha>
void fill(const PixelRows& to, const PixelRows& from, const Setup& t, const SDL_Color& m) {
  const int area = t.area;
  int row0 = t.row[0], row1 = t.row[1], row2 = t.row[2];
  // The texel numerators' change a pixel to the right.
  const int64_t stepX = int64_t(t.dx[0]) * t.s2s0x + int64_t(t.dx[1]) * t.s2s1x;
  const int64_t stepY = int64_t(t.dx[0]) * t.s2s0y + int64_t(t.dx[1]) * t.s2s1y;
  const ptrdiff_t pitch = from.pitch;
  uint32_t* line = to.pixels + ptrdiff_t(t.rect.y) * to.pitch + t.rect.x;
  for (int y = 0; y < t.rect.h; ++y, line += to.pitch) {
    const int rows[3] = {row0, row1, row2};
    row0 += t.dy[0];
    row1 += t.dy[1];
    row2 += t.dy[2];
    // The span where every edge function passes: w + bias >= 0 with w = rows + x * dx.
    int lo = 0, hi = t.rect.w;
    for (int e = 0; e < 3 && lo < hi; ++e) {
      const int a = rows[e] + t.bias[e], d = t.dx[e];
      if (d > 0) {
        if (a < 0) lo = std::max(lo, int((int64_t(-a) + d - 1) / d));
      } else if (d < 0) {
        hi = a < 0 ? 0 : std::min(hi, a / -d + 1);
      } else if (a < 0) {
        hi = 0;
      }
    }
    if (lo >= hi) continue;
    const int64_t w0 = int64_t(rows[0]) + int64_t(lo) * t.dx[0];
    const int64_t w1 = int64_t(rows[1]) + int64_t(lo) * t.dx[1];
    Stepper sx, sy;
    sx.start(w0 * t.s2s0x + w1 * t.s2s1x + t.s2AreaX, stepX, area);
    sy.start(w0 * t.s2s0y + w1 * t.s2s1y + t.s2AreaY, stepY, area);
    // One texel pointer, moved by whole steps and by the carries of both fractions.
    const uint32_t* texel = from.pixels + ptrdiff_t(sy.q) * pitch + sx.q;
    const ptrdiff_t step = ptrdiff_t(sy.stepQ) * pitch + sx.stepQ;
    int rx = sx.r, ry = sy.r;
    for (uint32_t *d = line + lo, *stop = line + hi; d < stop; ++d) {
      *d = shade<op, modColor, modAlpha, dstAlpha>(*texel, *d, m);
      texel += step;
      rx += sx.stepR;
      ry += sy.stepR;
      if (rx >= area) {
        rx -= area;
        ++texel;
      }
      if (ry >= area) {
        ry -= area;
        texel += pitch;
      }
    }
  }
}

template <Op op>
void fillAs(const PixelRows& to, const PixelRows& from, const Setup& t, const SDL_Color& m) {
  const bool mc = m.r != 255 || m.g != 255 || m.b != 255, ma = m.a != 255;
  auto as = [&](auto dstAlpha) {
    constexpr bool d = decltype(dstAlpha)::value;
    if (mc && ma) return fill<op, true, true, d>(to, from, t, m);
    if (mc) return fill<op, true, false, d>(to, from, t, m);
    if (ma) return fill<op, false, true, d>(to, from, t, m);
    return fill<op, false, false, d>(to, from, t, m);
  };
  if (to.alpha) return as(std::true_type{});
  return as(std::false_type{});
}

}  // namespace

bool sameVertex(const SDL_Vertex& a, const SDL_Vertex& b) {
  return a.position.x == b.position.x && a.position.y == b.position.y &&
         a.tex_coord.x == b.tex_coord.x && a.tex_coord.y == b.tex_coord.y &&
         std::memcmp(&a.color, &b.color, sizeof(SDL_Color)) == 0;
}

bool formsRectangle(const SDL_Vertex* const prev[3], const SDL_Vertex* const cur[3]) {
  int shared = 0;
  for (int j = 0; j < 3; ++j)
    shared += (prev[j] == cur[0] || prev[j] == cur[1] || prev[j] == cur[2]) ? 1 : 0;
  if (shared != 2) return false;
  auto x = [](const SDL_Vertex* v) { return v->position.x; };
  auto y = [](const SDL_Vertex* v) { return v->position.y; };
  const SDL_Vertex *k0 = cur[0], *k1 = cur[1], *k2 = cur[2];
  const SDL_Vertex *a, *b;
  if (x(k0) <= x(k1) && y(k0) <= y(k1))
    a = (x(k0) <= x(k2) && y(k0) <= y(k2)) ? k0 : k2;
  else
    a = (x(k1) <= x(k2) && y(k1) <= y(k2)) ? k1 : k2;
  if (x(k0) >= x(k1) && y(k0) >= y(k1))
    b = (x(k0) >= x(k2) && y(k0) >= y(k2)) ? k0 : k2;
  else
    b = (x(k1) >= x(k2) && y(k1) >= y(k2)) ? k1 : k2;
  auto third = [&](const SDL_Vertex* const t[3]) {
    for (int j = 0; j < 2; ++j)
      if (t[j] != a && t[j] != b) return t[j];
    return t[2];
  };
  const SDL_Vertex *c = third(cur), *c2 = third(prev);
  auto upright = [&](const SDL_Vertex* v) {
    return (x(a) == x(v) && y(b) == y(v)) || (y(a) == y(v) && x(b) == x(v));
  };
  if (!upright(c) || !upright(c2)) return false;
  auto sameColour = [&](const SDL_Vertex* v) {
    return std::memcmp(&v->color, &a->color, sizeof(SDL_Color)) == 0;
  };
  return sameColour(b) && sameColour(c) && sameColour(c2);
}

namespace {
// v / 255 for v <= 255 * 255, without a branch (so whole rows go through vector lanes).
inline uint32_t exact255(uint32_t v) { return (v + 1 + (v >> 8)) >> 8; }

// The blitter's modulated blend, branch-free: a fully transparent or opaque pixel comes out of
// the same arithmetic as SDL's own shortcuts give.
template <bool modColor, bool modAlpha, bool dstAlpha>
void blendRows(const PixelRows& to, const SDL_Rect& at, const PixelRows& from, const SDL_Color& m) {
  const uint32_t mr = modColor ? m.r : 255, mg = modColor ? m.g : 255, mb = modColor ? m.b : 255;
  const uint32_t ma = modAlpha ? m.a : 255;
#ifdef __SSE2__
  // Two pixels at a time in 16-bit lanes (every product fits: at most 255 * 255).
  const __m128i zero = _mm_setzero_si128(), one = _mm_set1_epi16(1), full = _mm_set1_epi16(255);
  const __m128i mod = _mm_setr_epi16(short(mb), short(mg), short(mr), short(ma), short(mb),
                                     short(mg), short(mr), short(ma));
  const __m128i alphaLane = _mm_setr_epi16(0, 0, 0, -1, 0, 0, 0, -1);
  const __m128i keepTop = dstAlpha ? _mm_set1_epi32(-1) : _mm_set1_epi32(0x00FFFFFF);
  auto div = [&](__m128i v) {
    return _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(v, one), _mm_srli_epi16(v, 8)), 8);
  };
#endif
  for (int y = 0; y < at.h; ++y) {
    const uint32_t* s = from.pixels + ptrdiff_t(y) * from.pitch;
    uint32_t* d = to.pixels + ptrdiff_t(at.y + y) * to.pitch + at.x;
    int x = 0;
#ifdef __SSE2__
    for (; x + 2 <= at.w; x += 2) {
      __m128i sp =
          _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(s + x)), zero);
      __m128i dp =
          _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(d + x)), zero);
      if (modColor || modAlpha) sp = div(_mm_mullo_epi16(sp, mod));
      // Each pixel's alpha in all four lanes; the alpha lane itself is not premultiplied.
      __m128i a = _mm_shufflehi_epi16(_mm_shufflelo_epi16(sp, 0xFF), 0xFF);
      __m128i pre = div(_mm_mullo_epi16(
          sp, _mm_or_si128(_mm_andnot_si128(alphaLane, a), _mm_and_si128(alphaLane, full))));
      __m128i out = _mm_add_epi16(pre, div(_mm_mullo_epi16(_mm_sub_epi16(full, a), dp)));
      __m128i packed = _mm_and_si128(_mm_packus_epi16(out, zero), keepTop);
      _mm_storel_epi64(reinterpret_cast<__m128i*>(d + x), packed);
    }
#endif
    for (; x < at.w; ++x) {
      const uint32_t sp = s[x], dp = d[x];
      uint32_t sA = sp >> 24, sR = (sp >> 16) & 255, sG = (sp >> 8) & 255, sB = sp & 255;
      if constexpr (modColor) {
        sR = exact255(sR * mr);
        sG = exact255(sG * mg);
        sB = exact255(sB * mb);
      }
      if constexpr (modAlpha) sA = exact255(sA * ma);
      sR = exact255(sR * sA);  // premultiplied (unchanged where opaque)
      sG = exact255(sG * sA);
      sB = exact255(sB * sA);
      const uint32_t k = 255 - sA;
      const uint32_t dR = sR + exact255(k * ((dp >> 16) & 255));
      const uint32_t dG = sG + exact255(k * ((dp >> 8) & 255));
      const uint32_t dB = sB + exact255(k * (dp & 255));
      uint32_t out = dR << 16 | dG << 8 | dB;
      if constexpr (dstAlpha) out |= (sA + exact255(k * (dp >> 24))) << 24;
      d[x] = out;
    }
  }
}
}  // namespace

bool blendModulated(const PixelRows& to, const SDL_Rect& at, const PixelRows& from,
                    SDL_BlendMode mode, const SDL_Color& m) {
  const bool mc = m.r != 255 || m.g != 255 || m.b != 255, ma = m.a != 255;
  if (mode != SDL_BLENDMODE_BLEND || !(mc || ma) || at.w != from.width || at.h != from.height ||
      at.x < 0 || at.y < 0 || at.x + at.w > to.width || at.y + at.h > to.height)
    return false;
  auto rows = [&](auto dstAlpha) {
    constexpr bool d = decltype(dstAlpha)::value;
    if (mc && ma)
      blendRows<true, true, d>(to, at, from, m);
    else if (mc)
      blendRows<true, false, d>(to, at, from, m);
    else
      blendRows<false, true, d>(to, at, from, m);
  };
  if (to.alpha)
    rows(std::true_type{});
  else
    rows(std::false_type{});
  return true;
}

bool drawTriangle(const PixelRows& to, const SDL_Rect& clip, const PixelRows& from,
                  SDL_BlendMode mode, const SDL_Vertex v[3]) {
  const SDL_Color& c = v[0].color;
  for (int k = 1; k < 3; ++k)
    if (std::memcmp(&v[k].color, &c, sizeof(SDL_Color)) != 0) return false;
  if (mode != SDL_BLENDMODE_NONE && mode != SDL_BLENDMODE_BLEND && mode != SDL_BLENDMODE_ADD)
    return false;
  Point d[3], s[3];
  for (int k = 0; k < 3; ++k) {
    const float px = v[k].position.x, py = v[k].position.y;
    // Beyond this the renderer's own integer arithmetic would overflow: let it do its own.
    if (!(std::fabs(px) < 1 << 20 && std::fabs(py) < 1 << 20)) return false;
    d[k] = Point{int(px) << kFpBits, int(py) << kFpBits};
    s[k] = Point{int(v[k].tex_coord.x * float(from.width)),
                 int(v[k].tex_coord.y * float(from.height))};
  }
  int area = cross(d[0], d[1], d[2].x, d[2].y);
  if (area == 0) return true;

  // The bounding rectangle, in whole pixels (its last column and row are not visited).
  const int minX = std::min({d[0].x, d[1].x, d[2].x}), maxX = std::max({d[0].x, d[1].x, d[2].x});
  const int minY = std::min({d[0].y, d[1].y, d[2].y}), maxY = std::max({d[0].y, d[1].y, d[2].y});
  SDL_Rect rect{minX >> kFpBits, minY >> kFpBits, (maxX - minX) >> kFpBits,
                (maxY - minY) >> kFpBits};
  // Texel indices reach their maximum only on the far edge: one less there.
  {
    const int sMinX = std::min({s[0].x, s[1].x, s[2].x}),
              sMaxX = std::max({s[0].x, s[1].x, s[2].x});
    const int sMinY = std::min({s[0].y, s[1].y, s[2].y}),
              sMaxY = std::max({s[0].y, s[1].y, s[2].y});
    for (Point& p : s) {
      if (sMaxX > sMinX && p.x == sMaxX) --p.x;
      if (sMaxY > sMinY && p.y == sMaxY) --p.y;
    }
    // Every texel read lies between the corners': they must lie in the picture.
    for (const Point& p : s)
      if (p.x < 0 || p.y < 0 || p.x >= from.width || p.y >= from.height) return false;
  }
  rect = intersect(rect, SDL_Rect{0, 0, to.width, to.height});
  rect = intersect(rect, clip);
  if (rect.w <= 0 || rect.h <= 0) return true;

  const bool clockwise = area > 0;
  area = std::abs(area);
  Setup t{};
  t.rect = rect;
  t.area = area;
  t.dx[0] = (d[1].y - d[2].y) << kFpBits;
  t.dx[1] = (d[2].y - d[0].y) << kFpBits;
  t.dx[2] = (d[0].y - d[1].y) << kFpBits;
  t.dy[0] = (d[2].x - d[1].x) << kFpBits;
  t.dy[1] = (d[0].x - d[2].x) << kFpBits;
  t.dy[2] = (d[1].x - d[0].x) << kFpBits;
  const int px = (rect.x << kFpBits) + (1 << kFpBits) / 2;
  const int py = (rect.y << kFpBits) + (1 << kFpBits) / 2;
  t.row[0] = cross(d[1], d[2], px, py);
  t.row[1] = cross(d[2], d[0], px, py);
  t.row[2] = cross(d[0], d[1], px, py);
  if (!clockwise) {
    for (int e = 0; e < 3; ++e) {
      t.dx[e] = -t.dx[e];
      t.dy[e] = -t.dy[e];
      t.row[e] = -t.row[e];
    }
  }
  t.bias[0] = isTopLeft(d[1], d[2], clockwise) ? 0 : -1;
  t.bias[1] = isTopLeft(d[2], d[0], clockwise) ? 0 : -1;
  t.bias[2] = isTopLeft(d[0], d[1], clockwise) ? 0 : -1;
  t.s2s0x = s[0].x - s[2].x;
  t.s2s1x = s[1].x - s[2].x;
  t.s2s0y = s[0].y - s[2].y;
  t.s2s1y = s[1].y - s[2].y;
  // SDL keeps s2 * area in an int; where that would not fit, its texels are not these.
  const int64_t s2ax = int64_t(s[2].x) * area, s2ay = int64_t(s[2].y) * area;
  if (s2ax > std::numeric_limits<int>::max() || s2ay > std::numeric_limits<int>::max())
    return false;
  t.s2AreaX = int(s2ax);
  t.s2AreaY = int(s2ay);

  const bool modulated = c.r != 255 || c.g != 255 || c.b != 255 || c.a != 255;
  if (mode == SDL_BLENDMODE_NONE && to.alpha && !modulated) {
    fill<Op::Copy, false, false, true>(to, from, t, c);
  } else if (mode == SDL_BLENDMODE_NONE) {
    fillAs<Op::CopyModulated>(to, from, t, c);
  } else if (mode == SDL_BLENDMODE_BLEND) {
    fillAs<Op::Blend>(to, from, t, c);
  } else {
    fillAs<Op::Add>(to, from, t, c);
  }
  return true;
}

}  // namespace pe::sdl
