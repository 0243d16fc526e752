// The game's platform side on the desktop, as panda-sim, panda-play and the tests all use it: the
// desktop platform side knowing every method the game calls, switching multi-touch and acting
// like a share sheet.
#pragma once

#include <memory>

#include "platform/desktop_platform_side.h"

std::shared_ptr<DesktopPlatformSide> makeGamePlatformSide();
