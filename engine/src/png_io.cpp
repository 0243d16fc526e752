// PNG reading and writing through libpng's simplified interface (no setjmp in our code).
#include "engine/backend/png.h"

#include <png.h>

#include <cstdio>
#include <cstring>

#include "engine/base.h"

namespace pe {

namespace {

// Starts reading a file; on success the caller must finish or free the image. A picture larger
// than a texture can be is refused here, from its header alone.
bool beginRead(const std::string& path, png_image& image, std::string* why) {
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.c_str())) {
    if (why) *why = "not a PNG image";
    png_image_free(&image);
    return false;
  }
  if (image.width == 0 || image.height == 0 || image.width > png_uint_32(kMaxImageSide) ||
      image.height > png_uint_32(kMaxImageSide)) {
    if (why) {
      *why = "declares " + std::to_string(image.width) + "x" + std::to_string(image.height) +
             " pixels (at most " + std::to_string(kMaxImageSide) + "x" +
             std::to_string(kMaxImageSide) + ")";
    }
    png_image_free(&image);
    return false;
  }
  return true;
}

}  // namespace

bool readPngSize(const std::string& path, int& width, int& height, std::string* why) {
  png_image image;
  if (!beginRead(path, image, why)) return false;
  width = int(image.width);
  height = int(image.height);
  png_image_free(&image);
  return true;
}

bool readPngRgba(const std::string& path, int& width, int& height, std::vector<uint8_t>& rgba,
                 std::string* why) {
  png_image image;
  if (!beginRead(path, image, why)) return false;
  image.format = PNG_FORMAT_RGBA;
  // Within the side limit this cannot overflow; PNG_IMAGE_SIZE's 32-bit arithmetic could.
  std::vector<uint8_t> buffer(size_t(image.width) * size_t(image.height) * 4);
  if (!png_image_finish_read(&image, nullptr, buffer.data(), 0, nullptr)) {
    if (why) *why = image.message;
    png_image_free(&image);
    return false;
  }
  width = int(image.width);
  height = int(image.height);
  rgba = std::move(buffer);
  return true;
}

bool writePngRgba(const std::string& path, int width, int height,
                  const std::vector<uint8_t>& rgba) {
  if (width <= 0 || height <= 0 || rgba.size() != size_t(width) * size_t(height) * 4) {
    log("PNG write refused: %s (%dx%d with %zu bytes)", path.c_str(), width, height, rgba.size());
    return false;
  }
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  image.width = png_uint_32(width);
  image.height = png_uint_32(height);
  image.format = PNG_FORMAT_RGBA;
  std::string tmp = path + ".part";
  if (!png_image_write_to_file(&image, tmp.c_str(), 0, rgba.data(), 0, nullptr)) {
    log("PNG write failed: %s (%s)", path.c_str(), image.message);
    std::remove(tmp.c_str());
    return false;
  }
  if (std::rename(tmp.c_str(), path.c_str()) != 0) {
    log("PNG write failed: %s (cannot rename into place)", path.c_str());
    std::remove(tmp.c_str());
    return false;
  }
  return true;
}

}  // namespace pe
