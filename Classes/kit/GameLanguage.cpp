/*
 * Turns the device's language code into a game language in two steps, code to table position and
 * position to id, and then lets a saved choice override it. DecideGameLanguage runs the whole
 * chain and leaves the result in the global LanguageID, asking the device and the store afresh on
 * each call.
 */
#include "kit/GameLanguage.h"

#include <array>
#include <cctype>
#include <string_view>
#include <variant>

#include "engine/engine.h"
#include "kit/Globals.h"
#include "kit/PlatformMethods.h"

namespace {

// LanguageIdForPosition and kEnglishPosition rely on this order, so an entry added or moved in the
// middle shifts their numbers: "ar" is 2, "en" 13, "zh" 54.
constexpr std::array<std::string_view, 55> kLanguageCodeTable = {
    "ad", "af", "ar", "be", "bg", "bn", "bs", "ca", "cs", "da", "de", "el", "em", "en",
    "eo", "es", "et", "fa", "fi", "fr", "he", "hi", "hr", "hu", "id", "it", "ja", "ka",
    "kn", "ko", "lt", "lv", "mk", "mr", "nl", "no", "pa", "pl", "pt", "px", "ro", "ru",
    "sk", "sl", "sq", "sr", "sv", "ta", "te", "th", "tr", "uk", "ur", "vi", "zh",
};
constexpr int kEnglishPosition = 13;

}  // namespace

int LanguageCodePosition(const std::string& code) {
  std::string lower;
  for (char c : code) lower.push_back(char(std::tolower(static_cast<unsigned char>(c))));
  for (size_t i = 0; i < kLanguageCodeTable.size(); ++i) {
    if (kLanguageCodeTable[i] == lower) return int(i);
  }
  // An unknown or empty code counts as English, while a listed one without a game language, such
  // as "it" at 25, ends as kLanguageOther.
  return kEnglishPosition;
}

int LanguageIdForPosition(int position) {
  switch (position) {
    case 2:
      return kLanguageArabic;
    case 10:
      return kLanguageGerman;
    case 13:
      return kLanguageEnglish;
    case 15:
      return kLanguageSpanish;
    case 19:
      return kLanguageFrench;
    case 21:
      return kLanguageHindi;
    case 26:
      return kLanguageJapanese;
    case 29:
      return kLanguageKorean;
    case 34:
      return kLanguageDutch;
    case 41:
      return kLanguageRussian;
    case 54:
      return kLanguageChinese;
    default:
      return kLanguageOther;
  }
}

std::string DeviceLanguageCode() {
  pe::MethodInfo m;
  if (!pe::native::getStaticMethodInfo(m, platform::kEngineActivity, platform::kLanguageQuery,
                                       platform::kReturnsString)) {
    return "";
  }
  pe::NativeResult r = pe::native::callStatic(m);
  if (const auto* code = std::get_if<std::string>(&r)) return *code;
  return "";
}

int SavedLanguageChoice() {
  auto& store = pe::KeyValueStore::getInstance();
  // The flag says whether a choice exists; the number alone cannot, as 0 is Chinese.
  if (!store.getBoolForKey(keys::IsLocalAppLanguage)) return -1;
  int saved = store.getIntegerForKey(keys::MyMultiLanguageID);
  // The chooser saves one of the eleven languages; "any other" (11) is no choice it can make.
  if (saved >= kLanguageChinese && saved <= kLanguageEnglish) return saved;
  // A damaged store must not put the texts out of range: keep the device language.
  pe::log("Ignoring saved language %d: not a game language", saved);
  return -1;
}

int DecideGameLanguage() {
  LanguageID = LanguageIdForPosition(LanguageCodePosition(DeviceLanguageCode()));
  if (int saved = SavedLanguageChoice(); saved >= 0) LanguageID = saved;
  return LanguageID;
}
