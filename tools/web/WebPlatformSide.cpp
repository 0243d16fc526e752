#include "WebPlatformSide.h"

#include <string_view>

#include "bridge/PlatformMethods.h"
#include "engine/engine.h"
#include "web/web_page.h"

WebPlatformSide::WebPlatformSide() { setLanguage(pe::web::browserLanguage()); }

namespace {

// The calls whose service a browser does not have, and what the log says of them.
const char* withoutService(const pe::MethodInfo& m) {
  std::string_view cls = m.className, method = m.methodName;
  if (cls == platform::kAnalyticsBridge) return "No analytics in the browser";
  if (method == "showInterstitialAd") return "No advertisements in the browser";
  if (method == "showMore" || method == "hideMore" || method == "mainScreenTrue" ||
      method == "mainScreenFalse")
    return "No more-apps button in the browser";
  return nullptr;
}

}  // namespace

pe::NativeResult WebPlatformSide::callStatic(const pe::MethodInfo& m,
                                             const std::vector<pe::NativeArg>& args) {
  if (const char* why = withoutService(m)) pe::log("%s: %s", why, m.methodName.c_str());
  if (m.methodName == "SaveImageAndroidJNI" && !args.empty()) {
    if (const auto* file = std::get_if<std::string>(&args.front())) {
      // A name from the game, never a path: only a plain file of the writable directory.
      if (!file->empty() && file->find('/') == std::string::npos && *file != "." && *file != "..")
        pe::web::shareFile(pe::FileUtils::getInstance().getWritablePath() + *file, "Panda");
    }
  }
  return DesktopPlatformSide::callStatic(m, args);
}
