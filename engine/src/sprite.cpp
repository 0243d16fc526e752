// Textures (sizes from the PNG header, pixels on first use), the texture cache and sprites.
#include "engine/sprite.h"

#include <algorithm>
#include <set>
#include <utility>
#include <vector>

#include "engine/backend/png.h"
#include "engine/backend/render.h"
#include "engine/files.h"

namespace pe {

namespace {
// Paths whose decode failure has already been logged, shared by every texture in the process. The
// set is allocated once and never freed, so it stays usable while other statics are being
// destroyed.
std::set<std::string>& undecodable() {
  static auto* files = new std::set<std::string>();
  return *files;
}
}  // namespace

// Reads only the PNG header, so a texture costs no pixel memory until pixels() is first called.
// The result is autoreleased: a caller that wants to keep it must hold its own reference.
Texture2D* Texture2D::createFromFile(const std::string& name) {
  std::string path = FileUtils::getInstance().fullPathForFilename(name);
  if (path.empty()) return nullptr;  // already logged as a missing asset
  int w = 0, h = 0;
  std::string why;
  if (!readPngSize(path, w, h, &why)) {
    if (why == "not a PNG image") {
      log("Not a PNG image: %s", name.c_str());
    } else {
      log("PNG refused: %s %s", name.c_str(), why.c_str());
    }
    return nullptr;
  }
  auto* t = new Texture2D();
  t->name_ = name;
  t->path_ = path;
  t->width_ = w;
  t->height_ = h;
  t->autorelease();
  return t;
}

Texture2D* Texture2D::createFromPixels(int width, int height, std::vector<uint8_t> rgba) {
  // Widening to size_t before multiplying keeps the product out of int range trouble; a 2x3
  // picture must bring exactly 24 bytes.
  if (width <= 0 || height <= 0 || width > kMaxImageSide || height > kMaxImageSide ||
      rgba.size() != size_t(width) * size_t(height) * 4) {
    log("Texture from pixels refused: %dx%d with %zu bytes", width, height, rgba.size());
    return nullptr;
  }
  auto* t = new Texture2D();
  t->width_ = width;
  t->height_ = height;
  t->pixels_ = std::move(rgba);
  t->pixelsLoaded_ = true;
  t->autorelease();
  return t;
}

Texture2D::~Texture2D() = default;

const std::vector<uint8_t>& Texture2D::pixels() {
  if (!pixelsLoaded_) {
    // Set before the attempt, so a file that fails to decode is not read again on each call. The
    // result then stays empty until releasePixels() clears the flag, and callers must expect that.
    pixelsLoaded_ = true;
    int w = 0, h = 0;
    std::vector<uint8_t> rgba;
    // This reason stands when the file decodes but no longer has the size its header gave at
    // creation.
    std::string why = "its size changed";
    if (readPngRgba(path_, w, h, rgba, &why) && w == width_ && h == height_) {
      pixels_ = std::move(rgba);
    } else if (undecodable().insert(path_).second) {
      // Said once: the texture is made anew for every scene that asks for the picture.
      log("Cannot decode image: %s (%s)", name_.c_str(), why.c_str());
    }
  }
  return pixels_;
}

void Texture2D::releasePixels() {
  // Pixels handed in by createFromPixels have no file to be read from again, so they are kept.
  if (path_.empty()) return;
  pixelsLoaded_ = false;
  // Swapping with an empty temporary frees the storage; clear() would keep the capacity.
  std::vector<uint8_t>().swap(pixels_);
}

TextureCache& TextureCache::getInstance() {
  static auto* c = new TextureCache();
  return *c;
}

Texture2D* TextureCache::addImage(const std::string& name) {
  auto it = textures_.find(name);
  if (it != textures_.end()) {
    asked_[name] = ++asks_;
    return it->second.get();
  }
  // Failures are remembered by resource root and name, so a picture missing under one root is
  // tried again once the root changes.
  std::string where = FileUtils::getInstance().getResourceRoot() + "/" + name;
  if (broken_.count(where)) return nullptr;
  Texture2D* t = Texture2D::createFromFile(name);
  if (t) {
    textures_.emplace(name, t);
    asked_[name] = ++asks_;
  } else {
    broken_.insert(std::move(where));
  }
  return t;
}

void TextureCache::prefetch(const std::vector<std::string>& names) {
  RenderBackend* backend = renderBackend();
  if (!backend) return;  // nothing is drawn: nothing to decode
  std::vector<Texture2D*> textures;
  for (const std::string& name : names)
    if (Texture2D* t = addImage(name)) textures.push_back(t);
  backend->prefetch(textures);
}

// Only the cache's hold goes: sprites showing a texture keep theirs.
void TextureCache::removeAllTextures() {
  textures_.clear();
  asked_.clear();
}

// Drops textures that only the cache holds, least recently asked for first, until those left fit
// in the limit. Each counts as width x height x 4 whether or not its pixels are loaded. With three
// unshown 1024x1024 textures (4 MiB each) and a limit of 8 MiB, only the oldest goes.
void TextureCache::trim(size_t bytes) {
  std::vector<std::pair<uint64_t, std::string>> unshown;
  size_t total = 0;
  for (const auto& [name, t] : textures_) {
    if (t->referenceCount() > 1) continue;  // a node shows it
    total += size_t(t->getPixelsWide()) * size_t(t->getPixelsHigh()) * 4;
    unshown.emplace_back(asked_[name], name);
  }
  std::sort(unshown.begin(), unshown.end());
  for (const auto& [when, name] : unshown) {
    if (total <= bytes) break;
    const Texture2D* t = textures_[name].get();
    // Subtracted before the erase, which may destroy the texture. The name is a copy, so it
    // outlives the map entry.
    total -= size_t(t->getPixelsWide()) * size_t(t->getPixelsHigh()) * 4;
    textures_.erase(name);
    asked_.erase(name);
  }
}

Sprite* Sprite::create() {
  auto* s = new Sprite();
  s->autorelease();
  return s;
}

Sprite* Sprite::create(const std::string& file) {
  Texture2D* t = TextureCache::getInstance().addImage(file);
  return t ? createWithTexture(t) : nullptr;
}

Sprite* Sprite::createWithTexture(Texture2D* texture) {
  Sprite* s = create();
  s->setTexture(texture);
  return s;
}

Sprite::Sprite() { setAnchorPoint(Vec2(0.5f, 0.5f)); }

void Sprite::setTexture(const std::string& file) {
  // A missing picture is logged by the lookup; the sprite keeps showing what it showed.
  if (Texture2D* t = TextureCache::getInstance().addImage(file)) setTexture(t);
}

// The content size is overwritten on every change, so a custom size must be set again afterwards.
// Null leaves a zero size, and draw() then adds nothing.
void Sprite::setTexture(Texture2D* texture) {
  texture_ = texture;
  setContentSize(texture ? texture->getContentSize() : Size());
}

const std::string& Sprite::getImageName() const {
  static const std::string none;
  return texture_ ? texture_->getName() : none;
}

void Sprite::draw(RenderContext& ctx, const Affine& nodeToWorld, uint8_t opacity) {
  const Size& s = getContentSize();
  // Written as a negated test so that a NaN size is rejected too.
  if (!texture_ || !(s.width > 0 && s.height > 0)) return;
  // Bottom left, bottom right, top right, top left: uvs must follow the same order, as addQuad
  // pairs them by index.
  Vec2 corners[4] = {nodeToWorld.apply(Vec2(0, 0)), nodeToWorld.apply(Vec2(s.width, 0)),
                     nodeToWorld.apply(Vec2(s.width, s.height)),
                     nodeToWorld.apply(Vec2(0, s.height))};
  // Flipping swaps texture coordinates and leaves the corners alone: with flipX_ set, u0 is 1 and
  // u1 is 0, so the left edge shows the image's right side.
  float u0 = flipX_ ? 1.0f : 0.0f, u1 = 1.0f - u0;
  float vTop = flipY_ ? 1.0f : 0.0f, vBottom = 1.0f - vTop;  // v = 0 is the image's top row
  Vec2 uvs[4] = {Vec2(u0, vBottom), Vec2(u1, vBottom), Vec2(u1, vTop), Vec2(u0, vTop)};
  ctx.addQuad(texture_.get(), corners, uvs,
              Color4B{getColor().r, getColor().g, getColor().b, opacity});
}

}  // namespace pe
