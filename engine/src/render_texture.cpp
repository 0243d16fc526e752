// Off-screen pictures: a subtree's drawing is rasterised by the drawing back end and can be
// saved as a PNG with alpha in the writable directory.
#include "engine/render_texture.h"

#include "engine/backend/png.h"
#include "engine/backend/render.h"
#include "engine/files.h"

namespace pe {

RenderTexture::RenderTexture() : gathered_(std::make_unique<RenderContext>()) {}
RenderTexture::~RenderTexture() = default;

RenderTexture* RenderTexture::create(int width, int height) {
  if (width <= 0 || height <= 0 || width > kMaxImageSide || height > kMaxImageSide) {
    log("Render texture of %dx%d refused", width, height);
    return nullptr;
  }
  auto* r = new RenderTexture();
  r->autorelease();
  r->width_ = width;
  r->height_ = height;
  r->rgba_.assign(size_t(width) * size_t(height) * 4, 0);
  r->texture_ = Texture2D::createFromPixels(width, height, r->rgba_);
  return r;
}

void RenderTexture::begin() {
  gathered_->clear();
  drawing_ = true;
}

void RenderTexture::end() {
  if (!drawing_) return;
  drawing_ = false;
  finish();
}

// As the node stands in the world: its parents' transforms apply, and an invisible node (or
// part of it) adds nothing.
void RenderTexture::render(Node* node) {
  bool own = !drawing_;
  if (own) begin();
  if (node) {
    Node* parent = node->getParent();
    visitNode(*node, *gathered_, parent ? parent->nodeToWorldTransform() : Affine{}, 255);
  }
  if (own) end();
}

void RenderTexture::finish() {
  std::vector<uint8_t> out;
  RenderBackend* backend = renderBackend();
  if (backend && backend->renderToPixels(gathered_->commands(), width_, height_, out) &&
      out.size() == rgba_.size()) {
    rgba_ = std::move(out);
  } else {
    // No way to draw (headless) or the back end failed: a fully transparent picture.
    if (backend) log("Render texture: the drawing back end could not draw %dx%d", width_, height_);
    rgba_.assign(size_t(width_) * size_t(height_) * 4, 0);
  }
  gathered_->clear();
  texture_ = Texture2D::createFromPixels(width_, height_, rgba_);
}

bool RenderTexture::saveToFile(const std::string& fileName) {
  // A plain file name only: the picture never lands outside the writable directory.
  if (fileName.empty() || fileName.find('/') != std::string::npos ||
      fileName.find('\\') != std::string::npos || fileName.find("..") != std::string::npos) {
    log("Render texture not saved: \"%s\" is not a plain file name", fileName.c_str());
    return false;
  }
  std::string path = FileUtils::getInstance().getWritablePath() + fileName;
  if (!writePngRgba(path, width_, height_, rgba_)) {
    log("Render texture not saved: cannot write %s", path.c_str());
    return false;
  }
  return true;
}

}  // namespace pe
