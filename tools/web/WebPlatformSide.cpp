/*
 * Builds the browser's platform side by taking the desktop one and replacing some of its answers.
 * A pass over the method table gives analytics, advertisement and more-apps calls an answer that
 * only logs, and sharing an image is then routed to the page. Methods not matched here keep the
 * desktop's behaviour.
 */
#include "WebPlatformSide.h"

#include "GamePlatformSide.h"
#include "bridge/NativeBridge.h"
#include "engine/engine.h"
#include "kit/PlatformMethods.h"
#include "web/web_page.h"

using namespace pe;

std::shared_ptr<DesktopPlatformSide> makeWebPlatformSide() {
  auto side = makeGamePlatformSide();
  side->setLanguage(web::browserLanguage());
  for (const auto& m : platform::kAllMethods) {
    std::string_view cls = m.cls, method = m.method;
    // The analytics test matches by class, so it covers every method of that class; the others go
    // by method name.
    const char* why = cls == platform::kAnalyticsBridge ? "No analytics in the browser"
                      : method == "showInterstitialAd"  ? "No advertisements in the browser"
                      : cls == platform::kGameActivity &&
                              (method == "showMore" || method == "hideMore" ||
                               method == "mainScreenTrue" || method == "mainScreenFalse")
                          ? "No more-apps button in the browser"
                          : nullptr;
    if (!why) continue;
    // The answer has to fit the signature: a method returning an object gets one of its own class,
    // the rest an empty result.
    bool object = std::string_view(m.sig) == platform::kReturnsObject;
    side->setAnswer(m.method, [why, name = std::string(m.method), object,
                               cls = std::string(m.cls)](const std::vector<NativeArg>&) {
      log("%s: %s", why, name.c_str());
      return object ? NativeResult{NativeObject{cls}} : NativeResult{};
    });
  }
  side->setAnswer("SaveImageAndroidJNI", [](const std::vector<NativeArg>& args) {
    // Null when there are no arguments or the first isn't a string; both are refused below.
    const std::string* file = args.empty() ? nullptr : std::get_if<std::string>(&args.front());
    // A name from the game, never a path: only a plain file of the writable directory.
    if (!file || file->empty() || file->find('/') != std::string::npos || *file == "." ||
        *file == "..")
      return NativeResult{};
    std::string path = FileUtils::getInstance().getWritablePath() + *file;
    log("Share sheet: %s", path.c_str());
    web::shareFile(path, "Panda");
    // The browser's sheet answers later, or never (a download): the share counts as handed over.
    Director::getInstance().runOnMainThread([] { NativeBridge::saveShareCallback(); });
    return NativeResult{};
  });
  return side;
}
