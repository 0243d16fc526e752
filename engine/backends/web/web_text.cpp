// Labels through a 2-D canvas. A text is cut into lines at '\n'; each line is measured and drawn
// centred, with the canvas's direction set from its first strong character so a right-to-left
// line lays out from the right. Measuring and drawing share one layout, so the picture is always
// the measured size (times the pixel scale).
#include "web/web_text.h"

#include <emscripten/emscripten.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <vector>

#include "engine/backend/assets.h"
#include "engine/backend/png.h"
#include "engine/files.h"
#include "engine/sprite.h"

// In the page's script library (web_text.js).
extern "C" {
void pe_web_add_font(const char* path, const char* family, int fallback);
void pe_web_fonts_added();
int pe_web_fonts_ready();
int pe_web_text(const char* utf8, const char* font, float px, int draw, int* out,
                unsigned char* pixels, int pw, int ph);
}

namespace pe::web {

namespace {

float pixelSize(float size) { return std::max(1.0f, std::round(size)); }

}  // namespace

WebTextBackend::WebTextBackend(float pixelScale) : scale_(std::clamp(pixelScale, 1.0f, 3.0f)) {}

// Each font of fonts/ (its family the file's name) and of fonts/fallback/ (in name order), once
// the core has found it a font fit to use: a bad file is said once and never handed on.
void WebTextBackend::loadFonts() {
  namespace fs = std::filesystem;
  auto fontsIn = [](const std::string& sub) {
    std::vector<std::string> names;
    std::error_code ec;
    fs::path dir = fs::path(FileUtils::getInstance().getResourceRoot()) / "fonts" / sub;
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
      std::string ext = it->path().extension().string();
      if (it->is_regular_file(ec) && (ext == ".ttf" || ext == ".otf"))
        names.push_back(it->path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
  };
  for (const std::string& name : fontsIn("")) {
    std::string path = usableFont(name);
    if (!path.empty()) pe_web_add_font(path.c_str(), fs::path(name).stem().string().c_str(), 0);
  }
  int n = 0;
  for (const std::string& name : fontsIn("fallback")) {
    std::string path = usableFont("fallback/" + name);
    if (path.empty()) continue;
    std::string family = "panda-fallback-" + std::to_string(n++);
    pe_web_add_font(path.c_str(), family.c_str(), 1);
  }
  pe_web_fonts_added();
}

bool WebTextBackend::ready() { return pe_web_fonts_ready() != 0; }

Size WebTextBackend::measure(const std::string& utf8, const std::string& font, float size) {
  int out[2] = {0, 0};
  if (!pe_web_text(utf8.c_str(), font.c_str(), pixelSize(size), 0, out, nullptr, 0, 0))
    return FixedTextBackend().measure(utf8, font, size);
  return Size(float(out[0]), float(out[1]));
}

Texture2D* WebTextBackend::render(const std::string& utf8, const std::string& font, float size) {
  if (utf8.empty()) return nullptr;
  int out[2] = {0, 0};
  if (!pe_web_text(utf8.c_str(), font.c_str(), pixelSize(size), 0, out, nullptr, 0, 0))
    return nullptr;
  int w = int(std::ceil(float(out[0]) * scale_)), h = int(std::ceil(float(out[1]) * scale_));
  if (w <= 0 || h <= 0 || w > kMaxImageSide || h > kMaxImageSide) return nullptr;
  std::vector<uint8_t> rgba(size_t(w) * size_t(h) * 4, 0);
  if (!pe_web_text(utf8.c_str(), font.c_str(), pixelSize(size), 1, out, rgba.data(), w, h))
    return nullptr;
  return Texture2D::createFromPixels(w, h, std::move(rgba));
}

}  // namespace pe::web
