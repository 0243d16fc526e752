// The game's platform side in a browser: the desktop's (it knows the game's methods, switches
// multi-touch and reports a share as done) with the browser's language and its share sheet (or
// a download where it has none). The more-apps button, advertisements and analytics have no
// service in a browser: each call is one log line and nothing else.
#pragma once

#include <memory>

#include "platform/desktop_platform_side.h"

std::shared_ptr<DesktopPlatformSide> makeWebPlatformSide();
