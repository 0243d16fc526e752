// Localized texts from "MultiLanguage.plist", by key, in the current game language.
#pragma once

#include <string>

// Decides the language afresh, then returns the text of `key` (index 11 is looked up as 10).
// A key missing from the file gives the key itself. The file is read once and cached.
std::string KovMultiLanguageString(const std::string& key);
// Drops the cached file (tests that swap resources).
void KovMultiLanguageStringReset();
