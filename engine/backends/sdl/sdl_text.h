// TrueType text through SDL2_ttf (shaped by HarfBuzz): font "X" is fonts/X.ttf among the
// resources, and text the font lacks glyphs for is drawn with the first font of fonts/fallback/
// (in name order) that has them all.
#pragma once

#include <memory>
#include <string>

#include "engine/backend/render.h"

namespace pe::sdl {

class SdlTextBackend : public TextBackend {
 public:
  // Real: labels measure what is drawn. Fixed: labels keep the headless fixed measure (layout
  // stays exactly as in tests and the simulator) and the drawn text is fitted into that box.
  enum class Measure { Real, Fixed };
  explicit SdlTextBackend(Measure measure = Measure::Real);
  ~SdlTextBackend() override;
  SdlTextBackend(const SdlTextBackend&) = delete;
  SdlTextBackend& operator=(const SdlTextBackend&) = delete;

  Size measure(const std::string& utf8, const std::string& font, float size) override;
  // White on transparent, its size the measured size; null when no font can draw at all.
  Texture2D* render(const std::string& utf8, const std::string& font, float size) override;

  // The font files a text is drawn with, in drawing order, separated by '|' (for checks).
  std::string fontsFor(const std::string& utf8, const std::string& font, float size);
  // The script a run of text is shaped as (ISO 15924, e.g. "Arab") and whether it runs right
  // to left.
  static const char* scriptOf(const std::u32string& run, bool& rightToLeft);

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
  Measure measure_;
};

}  // namespace pe::sdl
