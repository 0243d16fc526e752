// Rendering the running scene to a 1024 x 768 PNG. It needs a drawing back end that can render
// off screen; without one the screenshot is not available.
#pragma once

#include <string>

enum class ScreenshotResult { Written, NotAvailable, WriteFailed };

ScreenshotResult writeScreenshot(const std::string& file, std::string& why);
