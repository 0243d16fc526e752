// Drawing a subtree into an off-screen picture and saving it.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/node.h"
#include "engine/sprite.h"

namespace pe {

class RenderTexture : public Node {
 public:
  static RenderTexture* create(int width, int height);
  const char* className() const override { return "RenderTexture"; }
  ~RenderTexture() override;
  // begin(); render(node) for each node; end() — or simply render(node).
  void begin();
  void end();
  // Draws the node's visible subtree at once (as it stands in the world).
  void render(Node* node);
  // Saves the picture as PNG with alpha in the writable directory; the file exists on return.
  bool saveToFile(const std::string& fileName);
  Texture2D* getTexture() const { return texture_.get(); }

 private:
  void finish();  // rasterises what was gathered into the picture
  RenderTexture();
  std::unique_ptr<RenderContext> gathered_;
  bool drawing_ = false;  // between begin() and end()
  int width_ = 0, height_ = 0;
  std::vector<uint8_t> rgba_;
  RefPtr<Texture2D> texture_;
};

}  // namespace pe
