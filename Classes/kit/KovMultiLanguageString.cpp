#include "kit/KovMultiLanguageString.h"

#include <optional>

#include "engine/engine.h"
#include "kit/GameLanguage.h"
#include "kit/Globals.h"

namespace {

constexpr const char* kTextFile = "MultiLanguage.plist";
constexpr int kEnglishIndex = 10;

// The texts, read from the file on the first lookup; a file that cannot be read is remembered
// too, so a broken install logs once instead of on every label.
struct TextCache {
  bool loaded = false;
  std::optional<pe::PlistValue> document;
};

TextCache& cache() {
  static TextCache c;
  return c;
}

// A text that is not valid UTF-8 is damage: it reads as missing (the English text, else the key),
// and the file is said once, with the first key that holds one.
void dropBrokenTexts(pe::PlistDict& texts) {
  int broken = 0;
  std::string first;
  for (auto& [key, entry] : texts) {
    auto* entries = std::get_if<pe::PlistArray>(&entry.v);
    if (!entries) continue;
    for (pe::PlistValue& text : *entries) {
      const std::string* s = text.string();
      if (!s || pe::isValidUtf8(*s)) continue;
      if (broken++ == 0) first = key;
      text.v = std::monostate{};
    }
  }
  if (broken > 0) {
    pe::log(
        "%s holds %d texts that are not valid UTF-8 (the first under \"%s\"); they read as "
        "missing",
        kTextFile, broken, first.c_str());
  }
}

const pe::PlistDict* texts() {
  TextCache& c = cache();
  if (!c.loaded) {
    c.loaded = true;
    // Checked and cleaned before it is kept.
    std::optional<pe::PlistValue> document = pe::loadPlist(kTextFile);
    if (pe::PlistDict* dict = document ? std::get_if<pe::PlistDict>(&document->v) : nullptr) {
      dropBrokenTexts(*dict);
      c.document = std::move(document);
    } else if (document) {
      pe::log("%s holds no dictionary of texts", kTextFile);
    }
  }
  return c.document ? c.document->dict() : nullptr;
}

const std::string* entryAt(const pe::PlistArray& entries, int index) {
  if (index < 0 || index >= int(entries.size())) return nullptr;
  return entries[size_t(index)].string();
}

}  // namespace

std::string KovMultiLanguageString(const std::string& key) {
  DecideGameLanguage();
  // 11 is any other language, which the game shows in English.
  int index = LanguageID == kLanguageOther ? kEnglishIndex : LanguageID;

  std::string text = key;  // a text the file lacks shows its key rather than nothing
  if (const pe::PlistDict* dict = texts()) {
    auto it = dict->find(key);
    if (it != dict->end() && it->second.array()) {
      const pe::PlistArray& entries = *it->second.array();
      if (const std::string* s = entryAt(entries, index)) {
        text = *s;
      } else if (const std::string* english = entryAt(entries, kEnglishIndex)) {
        text = *english;
      }
    }
  }
  pe::log("String %s", text.c_str());
  pe::log("LanguageID %d", index);
  return text;
}

void KovMultiLanguageStringReset() { cache() = TextCache{}; }
