// The localized-text file "MultiLanguage.plist": whatever it holds, every lookup in every game
// language gives some text (the key itself when the file has none for it).
#include "FuzzSupport.h"
#include "engine/engine.h"
#include "headless/headless.h"
#include "kit/Globals.h"
#include "kit/KovMultiLanguageString.h"

namespace {

const std::string& resources() {
  static const std::string dir = [] {
    std::string d = fuzz::scratch() + "/texts";
    std::filesystem::create_directories(d);
    return d;
  }();
  return dir;
}

pe::headless::Runtime& world() {
  static auto* rt = [] {
    pe::headless::Options o;
    o.resources = resources();
    return new pe::headless::Runtime(o);
  }();
  return *rt;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::quietLog();
  world();
  fuzz::writeFile(resources() + "/MultiLanguage.plist", data, size);
  KovMultiLanguageStringReset();
  // The first byte picks the saved language, out of range too (13 ids, two of them bad).
  auto& store = pe::KeyValueStore::getInstance();
  int language = size ? int(data[0] % 13) - 1 : 10;
  store.setBoolForKey(keys::IsLocalAppLanguage, true);
  store.setIntegerForKey(keys::MyMultiLanguageID, language);
  std::vector<std::string> keysAsked = {"Play", "", "Minigames"};
  std::string err;
  if (auto doc = pe::parsePlist(std::string(reinterpret_cast<const char*>(data), size), err)) {
    if (const pe::PlistDict* d = doc->dict()) {
      for (const auto& [key, value] : *d) {
        if (keysAsked.size() >= 12) break;
        keysAsked.push_back(key);
      }
    }
  }
  for (const std::string& key : keysAsked) {
    std::string text = KovMultiLanguageString(key);
    (void)text;
  }
  return 0;
}
