/*
 * Builds a desktop platform side that knows each method in platform::kAllMethods, and sets answers
 * for three method names: two switch multi-touch in the touch dispatcher, and one logs the image's
 * full path and queues the share callback on the main thread.
 */
#include "GamePlatformSide.h"

#include "bridge/NativeBridge.h"
#include "engine/backend/director.h"
#include "engine/backend/touch.h"
#include "engine/engine.h"
#include "kit/PlatformMethods.h"

using namespace pe;

std::shared_ptr<DesktopPlatformSide> makeGamePlatformSide() {
  std::vector<DesktopPlatformSide::Method> methods;
  for (const auto& m : platform::kAllMethods) methods.push_back({m.cls, m.method, m.sig});
  auto side = std::make_shared<DesktopPlatformSide>(std::move(methods));
  side->setLanguageQuery(platform::kLanguageQuery);
  for (bool on : {true, false}) {
    side->setAnswer(on ? "multitouchon" : "multitouchoff", [on](const std::vector<NativeArg>&) {
      backend::touchDispatcher().setMultiTouch(on);
      return NativeResult{};
    });
  }
  side->setAnswer("SaveImageAndroidJNI", [](const std::vector<NativeArg>& args) {
    // Null when there are no arguments or the first is not a string; then nothing is logged and no
    // share callback follows.
    const std::string* file = args.empty() ? nullptr : std::get_if<std::string>(&args.front());
    if (!file) return NativeResult{};
    std::string path = FileUtils::getInstance().getWritablePath() + *file;
    log("Share sheet: %s", path.c_str());
    // The sheet closes at once on the desktop; the platform then reports the share as done.
    Director::getInstance().runOnMainThread([] { NativeBridge::saveShareCallback(); });
    return NativeResult{};
  });
  return side;
}
