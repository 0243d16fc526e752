// PNG files: the size from the header, RGBA pixels, and writing RGBA with alpha.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace pe {

// The largest picture a texture can be, on each side. A header that declares more is refused
// before anything is allocated for it.
constexpr int kMaxImageSide = 4096;

// Reads only the header; false when the file is missing, not a PNG or larger than a texture can
// be. Nothing is logged: `why`, when given, says what is wrong, for the caller's one line.
bool readPngSize(const std::string& path, int& width, int& height, std::string* why = nullptr);
// Decodes any PNG to 8-bit RGBA, straight alpha, top row first; `why` as above.
bool readPngRgba(const std::string& path, int& width, int& height, std::vector<uint8_t>& rgba,
                 std::string* why = nullptr);
// Writes RGBA (width * height * 4 bytes, top row first) with its alpha. The file appears whole
// or not at all: it is written beside the target and renamed over it.
bool writePngRgba(const std::string& path, int width, int height, const std::vector<uint8_t>& rgba);

}  // namespace pe
