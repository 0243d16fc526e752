// The game language: the device's code mapped to a LanguageID, then the saved choice.
#pragma once

#include <string>

enum GameLanguage {
  kLanguageChinese = 0,
  kLanguageFrench = 1,
  kLanguageGerman = 2,
  kLanguageSpanish = 3,
  kLanguageRussian = 4,
  kLanguageKorean = 5,
  kLanguageJapanese = 6,
  kLanguageDutch = 7,
  kLanguageArabic = 8,
  kLanguageHindi = 9,
  kLanguageEnglish = 10,
  kLanguageOther = 11,
};

// Position of a two-letter code in the platform's 55-code table; 13 ("en") when absent.
int LanguageCodePosition(const std::string& code);
// The game language of a table position (13 -> English, unlisted positions -> 11).
int LanguageIdForPosition(int position);
// The device's two-letter language code as the platform side reports it ("" without one).
std::string DeviceLanguageCode();
// The language the child picked and saved, or -1 when there is none (a saved id outside the
// chooser's 0..10 is damage: none, with a log line).
int SavedLanguageChoice();
// Decides LanguageID: the device language, then the saved choice when there is one (an
// out-of-range saved id is ignored). Used at launch, by the title screen and by text lookups.
int DecideGameLanguage();
