// Labels through SDL2_ttf. A text is cut into lines at '\n' and each line into runs of one font
// and one script; each run is shaped with its script and direction set, so Arabic joins and runs
// right to left and Devanagari forms its conjuncts. Measuring and drawing share one layout, so the
// picture is always exactly the measured size.
#include "sdl/sdl_text.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>
#include <set>
#include <vector>

#include "engine/backend/assets.h"
#include "engine/files.h"
#include "engine/sprite.h"

namespace pe::sdl {

namespace {

// Turns UTF-8 labels into sizes and into white pictures whose alpha carries the glyphs. Text is
// decoded to code points, classed by script, given fonts and laid out as lines of runs; measuring,
// rendering and listing fonts each start from such a layout, made anew per call. Layouts borrow
// their fonts from a cache in Impl, which keeps them open until it is destroyed. A cached font
// also holds the script and direction last set on it, so these are set again before a run is sized
// or drawn. Without a usable font, measuring falls back to the fixed measure and rendering returns
// null.
enum class Script {
  Neutral,
  Latin,
  Cyrillic,
  Greek,
  Arabic,
  Hebrew,
  Devanagari,
  Han,
  Hiragana,
  Katakana,
  Hangul,
  Thai,
  Other
};

Script scriptOfChar(char32_t c) {
  // Setting bit 0x20 folds upper case onto lower case ('A' 0x41 becomes 0x61), so one range test
  // covers both.
  if (c < 0x80) return ((c | 0x20) >= 'a' && (c | 0x20) <= 'z') ? Script::Latin : Script::Neutral;
  if (c < 0xC0) return Script::Neutral;  // Latin-1 punctuation and signs
  // The tests above have taken everything below 0xC0, so this range needs no lower bound; the
  // order of these lines matters.
  if (c <= 0x024F || (c >= 0x1E00 && c <= 0x1EFF)) return Script::Latin;
  if (c >= 0x0300 && c <= 0x036F) return Script::Neutral;  // combining marks join their base
  if (c >= 0x0370 && c <= 0x03FF) return Script::Greek;
  if (c >= 0x0400 && c <= 0x052F) return Script::Cyrillic;
  if (c >= 0x0590 && c <= 0x05FF) return Script::Hebrew;
  if ((c >= 0x0600 && c <= 0x06FF) || (c >= 0x0750 && c <= 0x077F) ||
      (c >= 0x08A0 && c <= 0x08FF) || (c >= 0xFB50 && c <= 0xFDFF) || (c >= 0xFE70 && c <= 0xFEFF))
    return Script::Arabic;
  if ((c >= 0x0900 && c <= 0x097F) || (c >= 0xA8E0 && c <= 0xA8FF)) return Script::Devanagari;
  if (c >= 0x0E00 && c <= 0x0E7F) return Script::Thai;
  if ((c >= 0x1100 && c <= 0x11FF) || (c >= 0xAC00 && c <= 0xD7AF) || (c >= 0x3130 && c <= 0x318F))
    return Script::Hangul;
  if (c >= 0x2000 && c <= 0x2BFF) return Script::Neutral;  // punctuation, symbols, arrows
  if (c >= 0x3000 && c <= 0x303F) return Script::Neutral;  // CJK punctuation
  if (c >= 0x3040 && c <= 0x309F) return Script::Hiragana;
  if (c >= 0x30A0 && c <= 0x30FF) return Script::Katakana;
  if ((c >= 0x3400 && c <= 0x4DBF) || (c >= 0x4E00 && c <= 0x9FFF) || (c >= 0xF900 && c <= 0xFAFF))
    return Script::Han;
  if (c >= 0xFF01 && c <= 0xFF20) return Script::Neutral;  // full-width punctuation and digits
  if (c >= 0xFF21 && c <= 0xFF5A) return Script::Latin;
  return Script::Other;
}

// Gives the four-letter tag the shaper expects, and sets `rtl` on each call, whatever it held
// before.
const char* scriptName(Script s, bool& rtl) {
  rtl = s == Script::Arabic || s == Script::Hebrew;
  switch (s) {
    case Script::Latin:
      return "Latn";
    case Script::Cyrillic:
      return "Cyrl";
    case Script::Greek:
      return "Grek";
    case Script::Arabic:
      return "Arab";
    case Script::Hebrew:
      return "Hebr";
    case Script::Devanagari:
      return "Deva";
    case Script::Han:
      return "Hani";
    case Script::Hiragana:
      return "Hira";
    case Script::Katakana:
      return "Kana";
    case Script::Hangul:
      return "Hang";
    case Script::Thai:
      return "Thai";
    case Script::Neutral:
      return "Latn";  // digits and punctuation alone
    case Script::Other:
      return "Zyyy";
  }
  return "Zyyy";
}

// Invalid bytes become U+FFFD, so SDL_ttf is never handed broken UTF-8.
std::u32string decode(const std::string& s) {
  std::u32string out;
  for (size_t i = 0; i < s.size();) {
    auto b = static_cast<unsigned char>(s[i]);
    // The lead byte's high bits give the length: 0xC3 >> 5 is 6, so two bytes; 0xE2 >> 4 is 14, so
    // three. A stray continuation byte such as 0x80 matches none and gets 0, which counts as
    // invalid.
    int len = b < 0x80 ? 1 : (b >> 5) == 6 ? 2 : (b >> 4) == 14 ? 3 : (b >> 3) == 30 ? 4 : 0;
    char32_t c = len == 1 ? b : len == 2 ? (b & 0x1F) : len == 3 ? (b & 0x0F) : (b & 0x07);
    bool ok = len > 0 && i + size_t(len) <= s.size();
    for (int k = 1; ok && k < len; ++k) {
      auto cb = static_cast<unsigned char>(s[i + size_t(k)]);
      ok = (cb & 0xC0) == 0x80;
      c = (c << 6) | (cb & 0x3F);
    }
    // Well-formed bytes can still be illegal: overlong forms (C0 AF would give 0x2F, below 0x80),
    // values past U+10FFFF, and surrogates.
    if (ok && ((len == 2 && c < 0x80) || (len == 3 && c < 0x800) || (len == 4 && c < 0x10000) ||
               c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)))
      ok = false;
    out.push_back(ok ? c : U'\uFFFD');
    // After a bad sequence only one byte is skipped, so a valid character right behind it is still
    // read. A cut-off E2 82 gives two U+FFFD.
    i += ok ? size_t(len) : 1;
  }
  return out;
}

// The inverse of decode(), without checks of its own: it relies on code points that decode() let
// through. U+20AC becomes E2 82 AC.
std::string encode(const std::u32string& s) {
  std::string out;
  for (char32_t c : s) {
    if (c < 0x80) {
      out += char(c);
    } else if (c < 0x800) {
      out += char(0xC0 | (c >> 6));
      out += char(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
      out += char(0xE0 | (c >> 12));
      out += char(0x80 | ((c >> 6) & 0x3F));
      out += char(0x80 | (c & 0x3F));
    } else {
      out += char(0xF0 | (c >> 18));
      out += char(0x80 | ((c >> 12) & 0x3F));
      out += char(0x80 | ((c >> 6) & 0x3F));
      out += char(0x80 | (c & 0x3F));
    }
  }
  return out;
}

// Characters no font needs to have: controls, joiners, variation selectors.
bool invisible(char32_t c) {
  return c < 0x20 || (c >= 0x200B && c <= 0x200F) || c == 0x2060 || c == 0xFEFF ||
         (c >= 0xFE00 && c <= 0xFE0F);
}

// A stretch of text drawn with one font and one script. `font` belongs to Impl's cache, not to the
// run; `path` is kept so that fontsFor() can name the file.
struct Run {
  TTF_Font* font = nullptr;
  std::string path;
  std::u32string text;
  Script script = Script::Neutral;
  int width = 0, ascent = 0;
};

// `ascent` is the largest among the runs, and `height` adds the largest descent, so all runs can
// share one baseline.
struct Line {
  std::vector<Run> runs;  // in visual order, left to right
  int width = 0, ascent = 0, height = 0;
};

// `width` is that of the widest line and `height` the sum of the lines, in pixels at the size laid
// out.
struct Layout {
  std::vector<Line> lines;
  int width = 0, height = 0;
  bool drawable = false;  // some font was found
};

void shapeAs(TTF_Font* f, Script s) {
  bool rtl = false;
  const char* name = scriptName(s, rtl);
  TTF_SetFontScriptName(f, name);
  TTF_SetFontDirection(f, rtl ? TTF_DIRECTION_RTL : TTF_DIRECTION_LTR);
}

}  // namespace

// The first character that is not neutral decides. An empty or wholly neutral run gives "Latn",
// left to right.
const char* SdlTextBackend::scriptOf(const std::u32string& run, bool& rightToLeft) {
  Script s = Script::Neutral;
  for (char32_t c : run) {
    Script k = scriptOfChar(c);
    if (k != Script::Neutral) {
      s = k;
      break;
    }
  }
  return scriptName(s, rightToLeft);
}

struct SdlTextBackend::Impl {
  struct Face {
    std::string path;
    TTF_Font* font;
  };
  // Keyed by path and pixel size. A null entry records a font that failed to open, so it is not
  // tried again at that size.
  std::map<std::pair<std::string, int>, TTF_Font*> fonts;
  std::vector<std::string> fallbackPaths;
  bool fallbacksScanned = false;
  // Keys already logged: font paths that failed to open, and "no font:" plus a font name. Each is
  // logged once, however many sizes are asked for.
  std::set<std::string> reported;
  bool ttfReady = false;

  ~Impl() {
    // The fonts have to be closed before TTF_Quit() shuts the library down.
    for (auto& [key, f] : fonts)
      if (f) TTF_CloseFont(f);
    if (ttfReady) TTF_Quit();
  }

  TTF_Font* open(const std::string& path, int px) {
    auto key = std::make_pair(path, px);
    auto it = fonts.find(key);
    if (it != fonts.end()) return it->second;
    TTF_Font* f = TTF_OpenFont(path.c_str(), px);
    if (!f && reported.insert(path).second)
      log("Cannot open font %s: %s", path.c_str(), TTF_GetError());
    fonts[key] = f;
    return f;
  }

  std::string mainPath(const std::string& name) { return usableFont(name); }

  const std::vector<std::string>& fallbacks() {
    if (!fallbacksScanned) {
      // Set before the scan, so a missing folder is not searched again either; files added later
      // are not noticed.
      fallbacksScanned = true;
      namespace fs = std::filesystem;
      std::error_code ec;
      fs::path dir = fs::path(FileUtils::getInstance().getResourceRoot()) / "fonts" / "fallback";
      // The error-code overloads make a missing or unreadable folder end the loop instead of
      // throwing.
      for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        std::string ext = it->path().extension().string();
        if (it->is_regular_file(ec) && (ext == ".ttf" || ext == ".otf"))
          fallbackPaths.push_back(it->path().string());
      }
      // Directory order is unspecified; sorting keeps the order of preference the same from run to
      // run.
      std::sort(fallbackPaths.begin(), fallbackPaths.end());
    }
    return fallbackPaths;
  }

  // True for empty text. Line breaks count as invisible, so a text of several lines can be tested
  // in one go.
  static bool hasAll(TTF_Font* f, const std::u32string& text) {
    for (char32_t c : text)
      if (!invisible(c) && !TTF_GlyphIsProvided32(f, c)) return false;
    return true;
  }

  // The faces in order of preference: the main font, then the fallbacks.
  std::vector<Face> faces(const std::string& fontName, int px) {
    std::vector<Face> out;
    std::string main = mainPath(fontName);
    if (!main.empty())
      if (TTF_Font* f = open(main, px)) out.push_back(Face{main, f});
    for (const std::string& p : fallbacks())
      if (TTF_Font* f = open(p, px)) out.push_back(Face{p, f});
    return out;
  }

  // Yields no lines and `drawable` false when SDL_ttf did not start or no face opens. Otherwise
  // there is at least one line, even for empty text.
  Layout layout(const std::string& utf8, const std::string& fontName, int px) {
    Layout L;
    if (!ttfReady) return L;
    std::vector<Face> fs = faces(fontName, px);
    if (fs.empty()) {
      if (reported.insert("no font:" + fontName).second)
        log("No font can draw text in \"%s\"", fontName.c_str());
      return L;
    }
    L.drawable = true;
    std::u32string text = decode(utf8);
    // One font for the whole text when one has every glyph: the main font first.
    const Face* whole = nullptr;
    for (const Face& f : fs)
      if (hasAll(f.font, text)) {
        whole = &f;
        break;
      }
    auto faceFor = [&](char32_t c) -> const Face& {
      if (whole) return *whole;
      for (const Face& f : fs)
        if (TTF_GlyphIsProvided32(f.font, c)) return f;
      return fs.front();  // nobody has it: the main font's missing-glyph box
    };

    size_t start = 0;
    // `<=` lets an empty text, or the part after a final '\n', still make a line: "a\n" gives two,
    // the second blank. The last line leaves `start` at size + 1, which ends the loop.
    while (start <= text.size()) {
      size_t end = text.find(U'\n', start);
      if (end == std::u32string::npos) end = text.size();
      Line line;
      std::vector<Run> runs;
      for (size_t i = start; i < end; ++i) {
        char32_t c = text[i];
        // Dropped so that "\r\n" breaks a line just as '\n' does.
        if (c == U'\r') continue;
        Script s = scriptOfChar(c);
        const Face& f = faceFor(c);
        bool joins = false;
        if (!runs.empty()) {
          Run& cur = runs.back();
          // A neutral character stays in the current run if that run's font has it, even when
          // faceFor() prefers another; an invisible one stays regardless. This keeps spaces and
          // joiners from splitting a word's shaping.
          bool fontOk =
              cur.font == f.font || ((s == Script::Neutral || invisible(c)) &&
                                     (invisible(c) || TTF_GlyphIsProvided32(cur.font, c)));
          bool scriptOk = s == Script::Neutral || cur.script == Script::Neutral || s == cur.script;
          joins = fontOk && scriptOk;
        }
        if (!joins) {
          Run r;
          r.font = f.font;
          r.path = f.path;
          runs.push_back(std::move(r));
        }
        Run& cur = runs.back();
        cur.text.push_back(c);
        // A run that began neutral takes the first real script it meets: "12 abc" is one Latin
        // run, while "abc, где" splits before the Cyrillic letter.
        if (cur.script == Script::Neutral) cur.script = s;
      }
      // A line that starts right to left lays its runs out from the right.
      bool rtlLine = false;
      for (const Run& r : runs)
        if (r.script != Script::Neutral) {
          scriptName(r.script, rtlLine);
          break;
        }
      // Only the order of the runs is turned; the text inside each stays in logical order, and the
      // shaper handles its direction.
      if (rtlLine) std::reverse(runs.begin(), runs.end());
      int descent = 0;
      for (Run& r : runs) {
        shapeAs(r.font, r.script);
        int w = 0, h = 0;
        // A run that cannot be sized takes no width but still counts towards the line's height.
        if (TTF_SizeUTF8(r.font, encode(r.text).c_str(), &w, &h) != 0) w = 0;
        r.width = w;
        r.ascent = TTF_FontAscent(r.font);
        line.width += w;
        line.ascent = std::max(line.ascent, r.ascent);
        // Ascent and descent are maximised apart: runs of ascent 20, height 26 and ascent 16,
        // height 24 give 20 + 8 = 28, more than either alone.
        descent = std::max(descent, TTF_FontHeight(r.font) - r.ascent);
      }
      // A blank line has no runs to measure, so it takes its height from the preferred face.
      if (runs.empty()) {
        line.ascent = TTF_FontAscent(fs.front().font);
        descent = TTF_FontHeight(fs.front().font) - line.ascent;
      }
      line.height = line.ascent + descent;
      line.runs = std::move(runs);
      L.width = std::max(L.width, line.width);
      L.height += line.height;
      L.lines.push_back(std::move(line));
      start = end + 1;
    }
    return L;
  }

  // Draws a layout into an RGBA canvas (white, alpha from the glyphs), lines centred.
  void draw(const Layout& L, std::vector<uint8_t>& canvas, int cw, int ch, int ox, int oy) {
    int top = oy;
    for (const Line& line : L.lines) {
      int x = ox + (L.width - line.width) / 2;
      for (const Run& r : line.runs) {
        std::string s = encode(r.text);
        shapeAs(r.font, r.script);
        SDL_Surface* surf =
            s.empty() ? nullptr
                      : TTF_RenderUTF8_Blended(r.font, s.c_str(), SDL_Color{255, 255, 255, 255});
        // In RGBA32 the bytes lie in memory as R, G, B, A on any machine, so alpha is at offset 3
        // below.
        SDL_Surface* rgba =
            surf ? SDL_ConvertSurfaceFormat(surf, SDL_PIXELFORMAT_RGBA32, 0) : nullptr;
        if (rgba && SDL_LockSurface(rgba) == 0) {
          // Lowers runs with a smaller ascent onto the shared baseline: ascent 16 in a line of 20
          // starts 4 pixels down.
          int y0 = top + (line.ascent - r.ascent);
          for (int y = 0; y < rgba->h; ++y) {
            int cy = y0 + y;
            // `ox` and `oy` are negative when the layout is larger than the canvas, so rows and
            // columns outside it are skipped.
            if (cy < 0 || cy >= ch) continue;
            const auto* src = static_cast<const uint8_t*>(rgba->pixels) + y * rgba->pitch;
            for (int xx = 0; xx < rgba->w; ++xx) {
              int cx = x + xx;
              if (cx < 0 || cx >= cw) continue;
              unsigned a = src[xx * 4 + 3];
              if (a == 0) continue;
              uint8_t* d = &canvas[(size_t(cy) * size_t(cw) + size_t(cx)) * 4];
              d[0] = d[1] = d[2] = 255;
              // For example, 128 over 128 gives 128 + 128 * 127 / 255 = 191; the sum cannot pass
              // 255.
              d[3] = uint8_t(a + d[3] * (255 - a) / 255);  // overlapping runs add up
            }
          }
          SDL_UnlockSurface(rgba);
        }
        if (rgba) SDL_FreeSurface(rgba);
        if (surf) SDL_FreeSurface(surf);
        // Advances by the measured width, not the surface's, so the runs stay where layout() put
        // them even if one failed to render.
        x += r.width;
      }
      top += line.height;
    }
  }
};

SdlTextBackend::SdlTextBackend(Measure measure)
    : impl_(std::make_unique<Impl>()), measure_(measure) {
  // On failure the object stays usable: layout() returns nothing drawable, and the destructor
  // skips TTF_Quit().
  impl_->ttfReady = TTF_Init() == 0;
  if (!impl_->ttfReady) log("TrueType text not available: %s", TTF_GetError());
}

// Defined here, where Impl is a complete type, so that its destructor can run and close the fonts.
SdlTextBackend::~SdlTextBackend() = default;

namespace {
// Rounds to the nearest whole pixel, at least 1: 12.5 gives 13 and 0.2 gives 1.
int pixelSize(float size) { return std::max(1, int(std::lround(size))); }
}  // namespace

Size SdlTextBackend::measure(const std::string& utf8, const std::string& font, float size) {
  if (measure_ == Measure::Fixed) return FixedTextBackend().measure(utf8, font, size);
  Layout L = impl_->layout(utf8, font, pixelSize(size));
  if (!L.drawable) return FixedTextBackend().measure(utf8, font, size);
  return Size(float(L.width), float(L.height));
}

Texture2D* SdlTextBackend::render(const std::string& utf8, const std::string& font, float size) {
  if (utf8.empty()) return nullptr;
  int px = pixelSize(size);
  Layout L = impl_->layout(utf8, font, px);
  if (!L.drawable) return nullptr;
  int cw = L.width, ch = L.height;
  if (measure_ == Measure::Fixed) {
    // The box the layout reserved; a text too big for it is drawn smaller, never stretched.
    Size box = FixedTextBackend().measure(utf8, font, size);
    cw = int(std::ceil(box.width));
    ch = int(std::ceil(box.height));
    // Scales by the tighter axis and lays out again: 125 wide in a box of 100 at 24 px gives k =
    // 0.8 and 19 px. Glyph widths do not scale exactly with size, hence the repeats; after eight
    // tries, draw() clips what still sticks out.
    for (int tries = 0; tries < 8 && px > 1 && (L.width > cw || L.height > ch); ++tries) {
      float k = std::min(float(cw) / float(std::max(1, L.width)),
                         float(ch) / float(std::max(1, L.height)));
      int next = std::max(1, int(std::floor(float(px) * k)));
      // Makes the size fall by at least one pixel per try, even if float rounding leaves `next`
      // equal to `px`.
      px = next < px ? next : px - 1;
      L = impl_->layout(utf8, font, px);
    }
  }
  if (cw <= 0 || ch <= 0) return nullptr;
  std::vector<uint8_t> canvas(size_t(cw) * size_t(ch) * 4, 0);
  // Centres the text in the box; the offsets are 0 when the canvas was sized from the layout
  // itself.
  impl_->draw(L, canvas, cw, ch, (cw - L.width) / 2, (ch - L.height) / 2);
  return Texture2D::createFromPixels(cw, ch, std::move(canvas));
}

// Lists one file name per run, in visual order and with repeats, joined by '|'. It uses the
// requested size, before any shrinking by render(), and is empty when there are no runs.
std::string SdlTextBackend::fontsFor(const std::string& utf8, const std::string& font, float size) {
  Layout L = impl_->layout(utf8, font, pixelSize(size));
  std::string out;
  for (const Line& line : L.lines)
    for (const Run& r : line.runs) {
      std::string name = std::filesystem::path(r.path).filename().string();
      if (!out.empty()) out += '|';
      out += name;
    }
  return out;
}

}  // namespace pe::sdl
