// TrueType text by the browser's own text engine (a 2-D canvas): it shapes every script the
// game's languages need (Arabic joined right to left, Devanagari conjuncts, CJK). Font "X" is
// fonts/X.ttf among the resources; the fonts of fonts/fallback/ follow it, in name order, for
// characters it lacks, then the browser's own.
#pragma once

#include <string>

#include "engine/backend/render.h"

namespace pe::web {

class WebTextBackend : public TextBackend {
 public:
  // `pixelScale`: text pictures are drawn this many pixels a design point, so they stay sharp
  // on a canvas larger than the design space (they are stretched over the measured size).
  explicit WebTextBackend(float pixelScale = 1);
  Size measure(const std::string& utf8, const std::string& font, float size) override;
  // White on transparent; null when the browser cannot draw it.
  Texture2D* render(const std::string& utf8, const std::string& font, float size) override;

  // Loads the resources' fonts into the page (asynchronously); ready() tells when they are.
  static void loadFonts();
  static bool ready();

 private:
  float scale_;
};

}  // namespace pe::web
