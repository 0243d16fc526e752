// TrueType labels: measured by the text back end, drawn from a picture it renders on demand.
#include "engine/label.h"

#include "engine/backend/assets.h"
#include "engine/backend/render.h"

namespace pe {

Label* Label::create(const std::string& text, const std::string& font, float size) {
  auto* l = new Label();
  l->autorelease();
  l->text_ = text;
  l->font_ = font;
  l->fontSize_ = size;
  usableFont(font);  // a bad font file is said here, once, by every back end alike
  l->refresh();
  return l;
}

void Label::setString(const std::string& text) {
  if (text == text_) return;
  text_ = text;
  refresh();
}

void Label::refresh() {
  setContentSize(textBackend().measure(text_, font_, fontSize_));
  pictureDirty_ = true;
}

// The picture is asked for once per text, font, size and text back end; the headless back end
// has none, so a headless label draws nothing.
void Label::draw(RenderContext& ctx, const Affine& nodeToWorld, uint8_t opacity) {
  if (pictureDirty_ || pictureGeneration_ != textBackendGeneration()) {
    pictureDirty_ = false;
    pictureGeneration_ = textBackendGeneration();
    showOverContent(text_.empty() ? nullptr : textBackend().render(text_, font_, fontSize_));
  }
  Sprite::draw(ctx, nodeToWorld, opacity);
}

}  // namespace pe
