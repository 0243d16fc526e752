// The platform side behind the native-interface utility, as back ends implement and install it.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/native.h"

namespace pe {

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
}  // namespace native

}  // namespace pe
