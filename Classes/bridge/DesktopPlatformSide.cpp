#include "bridge/DesktopPlatformSide.h"

#include <cctype>
#include <cstdlib>

#include "bridge/NativeBridge.h"
#include "bridge/PlatformMethods.h"
#include "engine/backend/director.h"
#include "engine/backend/touch.h"
#include "engine/engine.h"

using namespace pe;

DesktopPlatformSide::DesktopPlatformSide() : language_(environmentLanguage()) {}

// Takes the letters up to the first other character, in lower case, and accepts just two of them:
// "DE" gives "de", while "fil_PH" gives "en".
std::string DesktopPlatformSide::localeLanguage(const char* locale) {
  std::string code;
  if (locale) {
    for (const char* p = locale; *p && std::isalpha(static_cast<unsigned char>(*p)); ++p) {
      code.push_back(char(std::tolower(static_cast<unsigned char>(*p))));
    }
  }
  if (code.size() != 2) return "en";  // "C", "POSIX", empty or unusual names
  return code;
}

std::string DesktopPlatformSide::environmentLanguage() {
  // The first variable that is set and not empty decides, so LC_ALL=C gives "en" even when LANG is
  // fr_FR.
  for (const char* var : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* value = std::getenv(var);
    if (value && *value) return localeLanguage(value);
  }
  return "en";
}

bool DesktopPlatformSide::hasStaticMethod(const std::string& cls, const std::string& method,
                                          const std::string& sig) {
  for (const auto& m : platform::kAllMethods) {
    if (cls == m.cls && method == m.method && sig == m.sig) return true;
  }
  return false;
}

NativeResult DesktopPlatformSide::callStatic(const MethodInfo& m,
                                             const std::vector<NativeArg>& args) {
  // Told before anything is acted on, so the record also holds calls that do nothing here.
  if (observer_) observer_(Call{m.className, m.methodName, m.signature, args});

  const std::string& method = m.methodName;
  if (method == platform::kLanguageQuery) return language_;
  if (method == "multitouchon" || method == "multitouchoff") {
    pe::backend::touchDispatcher().setMultiTouch(method == "multitouchon");
    return {};
  }
  if (method == "SaveImageAndroidJNI") {
    // A missing first argument, or one that isn't a string, ends the call with no share reported.
    const std::string* file = args.empty() ? nullptr : std::get_if<std::string>(&args.front());
    if (!file) return {};
    std::string path = FileUtils::getInstance().getWritablePath() + *file;
    log("Share sheet: %s", path.c_str());
    // The sheet closes at once on the desktop; the platform then reports the share as done.
    Director::getInstance().runOnMainThread([] { NativeBridge::saveShareCallback(); });
    return {};
  }
  if (m.signature == platform::kReturnsObject) return NativeObject{m.className};
  return {};
}
