#include "Screenshot.h"

#include <png.h>

#include <cstdio>
#include <vector>

#include "engine/engine.h"
#ifdef PANDA_SIM_SDL_SCREENSHOTS
#include "sdl/sdl_render.h"
#endif

namespace {

bool writePng(const std::string& file, int width, int height, const std::vector<uint8_t>& rgba,
              std::string& why) {
  FILE* out = std::fopen(file.c_str(), "wb");
  if (!out) {
    why = "cannot write " + file;
    return false;
  }
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (!png || !info || setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    std::fclose(out);
    why = "cannot encode " + file;
    return false;
  }
  png_init_io(png, out);
  png_set_IHDR(png, info, png_uint_32(width), png_uint_32(height), 8, PNG_COLOR_TYPE_RGBA,
               PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  for (int row = 0; row < height; ++row) {
    png_write_row(png, rgba.data() + size_t(row) * size_t(width) * 4);
  }
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  if (std::fclose(out) != 0) {
    why = "cannot write " + file;
    return false;
  }
  return true;
}

}  // namespace

ScreenshotResult writeScreenshot(const std::string& file, std::string& why) {
  constexpr int kWidth = 1024, kHeight = 768;
#ifdef PANDA_SIM_SDL_SCREENSHOTS
  pe::sdl::installOffscreenDrawing();  // the software renderer: no display needed
#endif
  pe::RenderBackend* renderer = pe::renderBackend();
  if (!renderer) {
    why = "screenshot not available";
    return ScreenshotResult::NotAvailable;
  }
  pe::RenderContext ctx;
  pe::Director::getInstance().drawScene(ctx);
  std::vector<uint8_t> rgba;
  if (!renderer->renderToPixels(ctx.commands(), kWidth, kHeight, rgba) ||
      rgba.size() != size_t(kWidth) * kHeight * 4) {
    why = "screenshot not available";
    return ScreenshotResult::NotAvailable;
  }
  // What the window shows: the picture over the window's black, fully opaque.
  for (size_t i = 3; i < rgba.size(); i += 4) rgba[i] = 255;
  return writePng(file, kWidth, kHeight, rgba, why) ? ScreenshotResult::Written
                                                    : ScreenshotResult::WriteFailed;
}
