// The bridge to the platform's side: static method lookup by class, name and signature, and calls
// with strings, booleans and integers. Which side answers is the back end's choice
// (engine/backend/native.h): a JVM, the in-process desktop side, or none.
#pragma once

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

namespace native {
// Looks up a static method; false when there is no platform side or no such method.
bool getStaticMethodInfo(MethodInfo& info, const char* cls, const char* method, const char* sig);
// Calls a method found by getStaticMethodInfo; nothing happens for an invalid one.
NativeResult callStatic(const MethodInfo& info, const std::vector<NativeArg>& args = {});
}  // namespace native

}  // namespace pe
