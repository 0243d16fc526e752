// The platform side in a browser: the desktop's stand-in (it answers the language query,
// switches multi-touch and reports a share as done) with the browser's language and share sheet.
// The more-apps button, advertisements and analytics have no service in a browser: each call is
// one log line and nothing else.
#pragma once

#include "bridge/DesktopPlatformSide.h"

class WebPlatformSide : public DesktopPlatformSide {
 public:
  WebPlatformSide();  // the language is the browser's
  pe::NativeResult callStatic(const pe::MethodInfo& m,
                              const std::vector<pe::NativeArg>& args) override;
};
