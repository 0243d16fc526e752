/*
 * Draws the running scene into a command list, renders that off screen to RGBA bytes and saves
 * them as a PNG. On NotAvailable and WriteFailed `why` holds the reason; on success it is left
 * untouched.
 */
#include "Screenshot.h"

#include <vector>

#include "engine/backend/director.h"
#include "engine/backend/png.h"
#include "engine/backend/render.h"
#include "engine/engine.h"
#ifdef PANDA_SIM_SDL_SCREENSHOTS
#include "sdl/sdl_render.h"
#endif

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
  pe::backend::drawScene(ctx);
  std::vector<uint8_t> rgba;
  // The size check makes sure that the alpha loop and the PNG writer get a full picture: 1024 *
  // 768 * 4 = 3145728 bytes.
  if (!renderer->renderToPixels(ctx.commands(), kWidth, kHeight, rgba) ||
      rgba.size() != size_t(kWidth) * kHeight * 4) {
    why = "screenshot not available";
    return ScreenshotResult::NotAvailable;
  }
  // What the window shows: the picture over the window's black, fully opaque.
  for (size_t i = 3; i < rgba.size(); i += 4) rgba[i] = 255;
  if (!pe::writePngRgba(file, kWidth, kHeight, rgba)) {
    why = "cannot write " + file;
    return ScreenshotResult::WriteFailed;
  }
  return ScreenshotResult::Written;
}
