// The native-interface utility's JVM back end: the platform side is Java code in a JVM (the app's
// own on a device, a desktop JVM in tests). Static methods are found by class, name and
// signature and called with strings, booleans and integers.
#pragma once

#include <jni.h>

#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "engine/backend/native.h"

namespace pe::jni {

// A method signature the utility can call: parameters of type Z, I or Ljava/lang/String;, and a
// result of type V, Z, I, a string or another object (handed back as NativeObject).
struct Signature {
  enum class Type { Void, Bool, Int, String, Object };
  std::vector<Type> params;
  Type result = Type::Void;
  std::string resultClass;  // for an object result: "java/lang/Object"
  static std::optional<Signature> parse(const std::string& sig);
};

class JniBackend : public NativeBackend {
 public:
  // A class named without a package ("GameActivity") is looked for in `appPackage`
  // ("org/panda/game"); one with a package is taken as it is.
  explicit JniBackend(std::string appPackage = {});
  ~JniBackend() override;

  // Runs on any thread (attached when needed). A missing class or method, or a signature the
  // utility cannot call, is logged and answers false; no Java exception is left pending.
  bool hasStaticMethod(const std::string& cls, const std::string& method,
                       const std::string& sig) override;
  // Calls the method with `args` (which must match the signature); a Java exception is cleared
  // and logged and the call gives nothing. Every local reference made is released.
  NativeResult callStatic(const MethodInfo& m, const std::vector<NativeArg>& args) override;

  std::string qualified(const std::string& cls) const;

 private:
  struct Target {
    jclass cls = nullptr;  // global reference, shared by the methods of one class
    jmethodID method = nullptr;
    Signature sig;
  };
  const Target* resolve(JNIEnv* env, const std::string& cls, const std::string& method,
                        const std::string& sig);

  std::string package_;
  std::mutex mutex_;
  std::map<std::string, jclass> classes_;  // qualified name -> global reference
  std::map<std::string, std::unique_ptr<Target>> targets_;
};

}  // namespace pe::jni
