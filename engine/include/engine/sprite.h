// Textures, the texture cache and sprites.
#pragma once

#include <map>
#include <memory>
#include <set>
#include <string>

#include "engine/node.h"

namespace pe {

// An image as the engine knows it: its file, its pixel size (read from the PNG itself) and, once a
// drawing back end has seen it, the back end's handle. Pixels are loaded only by back ends that
// draw.
class Texture2D : public Ref {
 public:
  // Reads the image's size from the file; null (and one log line) when it is missing or not a PNG.
  static Texture2D* createFromFile(const std::string& name);
  // A texture made in memory (render targets, label pictures); RGBA, width * height * 4 bytes.
  static Texture2D* createFromPixels(int width, int height, std::vector<uint8_t> rgba);
  ~Texture2D() override;

  const std::string& getName() const { return name_; }  // as asked for, e.g. "fruit1.png"
  const std::string& getPath() const { return path_; }  // full path on disk, empty if in memory
  Size getContentSize() const { return Size(float(width_), float(height_)); }
  int getPixelsWide() const { return width_; }
  int getPixelsHigh() const { return height_; }
  // RGBA pixels (loaded from the file on first use); empty if the file cannot be decoded.
  const std::vector<uint8_t>& pixels();
  // For back ends, once they hold the picture themselves: a file's pixels are let go (decoded
  // again if asked for); a picture made in memory keeps its own, having nowhere else to come from.
  void releasePixels();
  bool holdsPixels() const { return !pixels_.empty(); }
  // Back-end data kept with the texture (a GPU texture, say), released with it.
  struct BackendData {
    virtual ~BackendData() = default;
  };
  std::map<const void*, std::unique_ptr<BackendData>>& backendData() { return backend_; }

 private:
  Texture2D() = default;
  std::string name_, path_;
  int width_ = 0, height_ = 0;
  bool pixelsLoaded_ = false;
  std::vector<uint8_t> pixels_;
  std::map<const void*, std::unique_ptr<BackendData>> backend_;
};

// Shared textures by file name. Removing all drops only the cache's hold: nodes still showing a
// texture keep it. An image that cannot be loaded is remembered as such (per resources folder),
// so it is looked at and reported once, not on every use.
class TextureCache {
 public:
  static TextureCache& getInstance();
  Texture2D* addImage(const std::string& name);  // null when the image cannot be loaded
  void removeAllTextures();
  // Pictures the running scene may soon show (a pop-up one tap away): the drawing back end, if
  // there is one, decodes them ahead, so the frame that first shows them need not.
  void prefetch(const std::vector<std::string>& names);
  size_t count() const { return textures_.size(); }
  // Lets go of pictures only the cache holds (nothing shows them), least recently asked for
  // first, until those left take at most `bytes` decoded. The director trims to this after
  // every scene change.
  void trim(size_t bytes);
  static constexpr size_t kUnshownBytesKept = size_t(4) << 20;

 private:
  std::map<std::string, RefPtr<Texture2D>> textures_;
  std::map<std::string, uint64_t> asked_;  // when each was last asked for
  uint64_t asks_ = 0;
  std::set<std::string> broken_;  // resources folder + "/" + name
};

class Sprite : public Node {
 public:
  static Sprite* create();                         // no picture, size 0
  static Sprite* create(const std::string& file);  // null when the image is missing
  static Sprite* createWithTexture(Texture2D* texture);
  Sprite();
  const char* className() const override { return "Sprite"; }

  // Swapping the picture takes the new image's size as the content size.
  void setTexture(const std::string& file);
  void setTexture(Texture2D* texture);
  Texture2D* getTexture() const { return texture_.get(); }
  const std::string& getImageName() const;  // the file now shown ("" for none or in-memory)
  // Flip belongs to the sprite and survives picture swaps.
  void setFlipX(bool f) { flipX_ = f; }
  void setFlipY(bool f) { flipY_ = f; }
  bool isFlipX() const { return flipX_; }
  bool isFlipY() const { return flipY_; }

 protected:
  void draw(RenderContext& ctx, const Affine& nodeToWorld, uint8_t opacity) override;
  // Shows this picture stretched over the content size, which stays (a label's text picture).
  void showOverContent(Texture2D* texture) { texture_ = texture; }

 private:
  RefPtr<Texture2D> texture_;
  bool flipX_ = false, flipY_ = false;
};

}  // namespace pe
