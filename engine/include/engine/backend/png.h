// PNG files: the size from the header, RGBA pixels, and writing RGBA with alpha.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace pe {

// Reads only the header; false when the file is missing or not a PNG.
bool readPngSize(const std::string& path, int& width, int& height);
// Decodes any PNG to 8-bit RGBA, straight alpha, top row first.
bool readPngRgba(const std::string& path, int& width, int& height, std::vector<uint8_t>& rgba);
// Writes RGBA (width * height * 4 bytes, top row first) with its alpha. The file appears whole
// or not at all: it is written beside the target and renamed over it.
bool writePngRgba(const std::string& path, int width, int height, const std::vector<uint8_t>& rgba);

}  // namespace pe
