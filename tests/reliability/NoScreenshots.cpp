// Scripts fed to the in-process simulator never take pictures: no file is written from here.
#include "Screenshot.h"

ScreenshotResult writeScreenshot(const std::string&, std::string& why) {
  why = "screenshot not available";
  return ScreenshotResult::NotAvailable;
}
