// Property lists, XML or binary, as the particle descriptions and the localized texts are read.
#include "FuzzSupport.h"
#include "engine/plist.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::quietLog();
  std::string error;
  auto v = pe::parsePlist(std::string(reinterpret_cast<const char*>(data), size), error);
  // Either a whole value or a refusal that says why.
  FUZZ_CHECK(v.has_value() == error.empty());
  return 0;
}
