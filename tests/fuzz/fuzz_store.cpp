// The store opening a damaged file: whatever the file holds, opening it gives a store that reads,
// takes a write and keeps it across a flush and a reopening.
#include "FuzzSupport.h"
#include "store/store_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::quietLog();
  namespace fs = std::filesystem;
  static const std::string dir = fuzz::scratch() + "/store";
  std::error_code ec;
  fs::remove_all(dir, ec);  // the damaged files moved aside last time go too
  fs::create_directories(dir);
  const std::string path = dir + "/store.sqlite3";
  fuzz::writeFile(path, data, size);
  {
    pe::StoreFile store;
    FUZZ_CHECK(store.open(path));
    for (const auto& [key, v] : store.dump()) {
      (void)store.getIntegerForKey(key, 0);
      (void)store.getFloatForKey(key, 0);
      (void)v;
    }
    (void)store.getIntegerForKey("Coins", 0);
    store.setIntegerForKey("Coins", 123);
    store.setFloatForKey("Scale_Ratio", 0.5f);
    FUZZ_CHECK(store.flush());
  }
  pe::StoreFile again;
  FUZZ_CHECK(again.open(path));
  FUZZ_CHECK(again.getIntegerForKey("Coins", 0) == 123);
  FUZZ_CHECK(again.getFloatForKey("Scale_Ratio", 0) == 0.5f);
  return 0;
}
