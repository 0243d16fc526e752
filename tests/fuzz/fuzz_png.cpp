// PNG files as the game reads pictures: the size from the header (every sprite), then the pixels
// (every back end that draws). A picture larger than a texture can be is refused from its header.
#include "FuzzSupport.h"
#include "engine/backend/png.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::quietLog();
  static const std::string path = fuzz::scratch() + "/picture.png";
  fuzz::writeFile(path, data, size);
  int w = 0, h = 0;
  bool sized = pe::readPngSize(path, w, h);
  if (sized) FUZZ_CHECK(w > 0 && h > 0 && w <= pe::kMaxImageSide && h <= pe::kMaxImageSide);
  std::vector<uint8_t> rgba;
  int dw = 0, dh = 0;
  if (pe::readPngRgba(path, dw, dh, rgba)) {
    FUZZ_CHECK(sized && dw == w && dh == h);
    FUZZ_CHECK(rgba.size() == size_t(dw) * size_t(dh) * 4);
  }
  return 0;
}
