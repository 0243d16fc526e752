// TrueType labels.
#pragma once

#include <string>

#include "engine/sprite.h"

namespace pe {

// A line of text in a named font ("Impact" is looked up as fonts/Impact.ttf, with fallback fonts
// for scripts it lacks). Its content size is the measured text.
class Label : public Sprite {
 public:
  static Label* create(const std::string& text, const std::string& font, float size);
  const char* className() const override { return "Label"; }

  void setString(const std::string& text);
  const std::string& getString() const { return text_; }
  const std::string& getFontName() const { return font_; }
  float getFontSize() const { return fontSize_; }
  // Label colour is its tint: the text is drawn white and multiplied by it.
  void setTextColor(Color3B c) { setColor(c); }

 protected:
  void draw(RenderContext& ctx, const Affine& nodeToWorld, uint8_t opacity) override;

 private:
  void refresh();
  std::string text_, font_;
  float fontSize_ = 12;
  bool pictureDirty_ = true;
  uint64_t pictureGeneration_ = 0;  // the text back end that made the picture
};
using LabelTTF = Label;

}  // namespace pe
