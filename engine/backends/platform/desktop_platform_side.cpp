/*
 * Stands in for the platform's static methods with a table of known signatures and a map of
 * answers. A call goes to the observer first, then to the answer stored for its name, and last to
 * a default chosen by the signature.
 */
#include "platform/desktop_platform_side.h"

#include <cctype>
#include <cstdlib>

using namespace pe;

DesktopPlatformSide::DesktopPlatformSide(std::vector<Method> methods)
    : methods_(std::move(methods)), language_(environmentLanguage()) {}

std::string DesktopPlatformSide::localeLanguage(const char* locale) {
  std::string code;
  if (locale) {
    for (const char* p = locale; *p && std::isalpha(static_cast<unsigned char>(*p)); ++p) {
      code.push_back(char(std::tolower(static_cast<unsigned char>(*p))));
    }
  }
  // "fr_FR.UTF-8" stops at the underscore and gives "fr"; a three-letter code such as "fil" falls
  // back too.
  if (code.size() != 2) return "en";  // "C", "POSIX", empty or unusual names
  return code;
}

std::string DesktopPlatformSide::environmentLanguage() {
  for (const char* var : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* value = std::getenv(var);
    // The first variable that is not empty decides, so LC_ALL=C gives "en" even when LANG names
    // French.
    if (value && *value) return localeLanguage(value);
  }
  return "en";
}

void DesktopPlatformSide::setLanguageQuery(const std::string& method) {
  // Reads language_ at call time, so a later setLanguage is seen; the closure holds this object's
  // address.
  setAnswer(method, [this](const std::vector<NativeArg>&) -> NativeResult { return language_; });
}

bool DesktopPlatformSide::hasStaticMethod(const std::string& cls, const std::string& method,
                                          const std::string& sig) {
  for (const auto& m : methods_) {
    if (cls == m.cls && method == m.method && sig == m.sig) return true;
  }
  return false;
}

NativeResult DesktopPlatformSide::callStatic(const MethodInfo& m,
                                             const std::vector<NativeArg>& args) {
  if (observer_) observer_(Call{m.className, m.methodName, m.signature, args});
  // Looked up by method name alone: classes sharing a name share the answer.
  auto answer = answers_.find(m.methodName);
  if (answer != answers_.end()) return answer->second(args);
  const std::string returnsObject = ")Ljava/lang/Object;";
  if (m.signature.ends_with(returnsObject)) return NativeObject{m.className};
  return {};
}
