// The platform side on the desktop, in process: it knows the methods the game calls, tells each
// call to an observer (the simulator's trace, a test's record), answers the language query and
// acts like a share sheet.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/backend/native.h"

class DesktopPlatformSide : public pe::NativeBackend {
 public:
  struct Call {
    std::string cls, method, sig;
    std::vector<pe::NativeArg> args;
  };
  using Observer = std::function<void(const Call&)>;

  // The language starts as the desktop locale's (LC_ALL, LC_MESSAGES, LANG; "en" for none).
  DesktopPlatformSide();

  bool hasStaticMethod(const std::string& cls, const std::string& method,
                       const std::string& sig) override;
  pe::NativeResult callStatic(const pe::MethodInfo& m,
                              const std::vector<pe::NativeArg>& args) override;

  // The two-letter code the language query answers.
  void setLanguage(const std::string& code) { language_ = code; }
  const std::string& language() const { return language_; }
  // The code of a locale name such as "fr_FR.UTF-8" ("en" for "C", "POSIX" or nothing).
  static std::string localeLanguage(const char* locale);
  static std::string environmentLanguage();

  void setObserver(Observer o) { observer_ = std::move(o); }

 private:
  std::string language_;
  Observer observer_;
};
