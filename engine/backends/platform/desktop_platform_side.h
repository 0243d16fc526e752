// The platform side on the desktop, in process: it knows the methods it is told of, tells each
// call to an observer (the simulator's trace, a test's record), answers the language query and
// the methods given an answer. What the game's platform side does on the desktop is the caller's
// table (tools/common/GamePlatformSide.h).
#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/backend/native.h"

class DesktopPlatformSide : public pe::NativeBackend {
 public:
  struct Method {
    std::string cls, method, sig;
  };
  struct Call {
    std::string cls, method, sig;
    std::vector<pe::NativeArg> args;
  };
  using Observer = std::function<void(const Call&)>;
  using Answer = std::function<pe::NativeResult(const std::vector<pe::NativeArg>&)>;

  // Knows exactly `methods`. The language starts as the desktop locale's (LC_ALL, LC_MESSAGES,
  // LANG; "en" for none).
  explicit DesktopPlatformSide(std::vector<Method> methods);

  bool hasStaticMethod(const std::string& cls, const std::string& method,
                       const std::string& sig) override;
  // A method with an answer gives it; one without answers nothing, or an object when its
  // signature returns one.
  pe::NativeResult callStatic(const pe::MethodInfo& m,
                              const std::vector<pe::NativeArg>& args) override;

  void setAnswer(const std::string& method, Answer answer) { answers_[method] = std::move(answer); }
  // The method that answers with the language's two-letter code.
  void setLanguageQuery(const std::string& method);

  void setLanguage(const std::string& code) { language_ = code; }
  const std::string& language() const { return language_; }
  // The code of a locale name such as "fr_FR.UTF-8" ("en" for "C", "POSIX" or nothing).
  static std::string localeLanguage(const char* locale);
  static std::string environmentLanguage();

  void setObserver(Observer o) { observer_ = std::move(o); }

 private:
  std::vector<Method> methods_;
  std::map<std::string, Answer> answers_;
  std::string language_;
  Observer observer_;
};
