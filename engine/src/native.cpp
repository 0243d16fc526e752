// The native-interface utility: static method lookups and calls through the chosen back end.
#include "engine/backend/native.h"

namespace pe {

namespace {

// No platform side: every lookup fails and the game runs on unchanged.
class NoneBackend : public NativeBackend {
 public:
  bool hasStaticMethod(const std::string&, const std::string&, const std::string&) override {
    return false;
  }
  NativeResult callStatic(const MethodInfo&, const std::vector<NativeArg>&) override {
    return std::monostate{};
  }
};

std::shared_ptr<NativeBackend>& current() {
  static std::shared_ptr<NativeBackend> backend = std::make_shared<NoneBackend>();
  return backend;
}

}  // namespace

namespace native {

void setBackend(std::shared_ptr<NativeBackend> backend) {
  current() = backend ? std::move(backend) : std::make_shared<NoneBackend>();
}

NativeBackend* backend() { return current().get(); }

bool getStaticMethodInfo(MethodInfo& info, const char* cls, const char* method, const char* sig) {
  info = MethodInfo{};
  if (!cls || !method || !sig) return false;
  info.className = cls;
  info.methodName = method;
  info.signature = sig;
  info.valid = current()->hasStaticMethod(info.className, info.methodName, info.signature);
  return info.valid;
}

NativeResult callStatic(const MethodInfo& info, const std::vector<NativeArg>& args) {
  if (!info.valid) return std::monostate{};
  // Keeps the back end alive through the call even if the call replaces it.
  std::shared_ptr<NativeBackend> b = current();
  return b->callStatic(info, args);
}

}  // namespace native

}  // namespace pe
