// The bridge to the platform's side: static method lookup by class, name and signature, and calls
// with strings, booleans and integers. Back ends: a JVM, the in-process desktop side, or none.
#pragma once

#include <memory>
#include <string>
#include <variant>
#include <vector>

namespace pe {

struct NativeObject {
  std::string description;
};  // an object handed back (ignored by callers)
using NativeArg = std::variant<std::string, bool, int>;
using NativeResult = std::variant<std::monostate, std::string, bool, int, NativeObject>;

struct MethodInfo {
  std::string className, methodName, signature;
  bool valid = false;
};

class NativeBackend {
 public:
  virtual ~NativeBackend() = default;
  virtual bool hasStaticMethod(const std::string& cls, const std::string& method,
                               const std::string& sig) = 0;
  virtual NativeResult callStatic(const MethodInfo& m, const std::vector<NativeArg>& args) = 0;
};

namespace native {
void setBackend(std::shared_ptr<NativeBackend> backend);  // null: every lookup fails
NativeBackend* backend();
// Looks up a static method; false when there is no platform side or no such method.
bool getStaticMethodInfo(MethodInfo& info, const char* cls, const char* method, const char* sig);
// Calls a method found by getStaticMethodInfo; nothing happens for an invalid one.
NativeResult callStatic(const MethodInfo& info, const std::vector<NativeArg>& args = {});
}  // namespace native

}  // namespace pe
