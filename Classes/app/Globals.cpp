/*
 * Holds the one definition of each global the scenes share, and builds the store keys that carry a
 * number.
 */
#include "app/Globals.h"

#include <cstdio>

int LanguageID = 10;
int sound_flag = 1;
int Coins = 0;
const char* Food_Item = "Foor_Item";
float ScalePixels = 100.0f;
bool IsScaleWithAnimation = false;
bool IsOpenMultiLanguage = false;
LanguageSelection* lan = nullptr;
bool isLanguageByDevice = false;
bool isBackfromLevelscrn = false;
bool isFoodPannelOpen = false;
int levelNo = 0;
int miniLevelNo = 0;
int flag = 0;
int isTouch = 0;
// The largest int serves as "not known yet", since no real offset in seconds comes near it.
int timezoneOffset = 2147483647;
pe::Size My_ScreenSize;

// These values repeat the initialisers above, so a changed start value or a new global must be
// entered in both places.
void ResetGlobals() {
  LanguageID = 10;
  sound_flag = 1;
  Coins = 0;
  Food_Item = "Foor_Item";
  ScalePixels = 100.0f;
  IsScaleWithAnimation = false;
  IsOpenMultiLanguage = false;
  lan = nullptr;
  isLanguageByDevice = false;
  isBackfromLevelscrn = false;
  isFoodPannelOpen = false;
  levelNo = 0;
  miniLevelNo = 0;
  flag = 0;
  isTouch = 0;
  timezoneOffset = 2147483647;
  My_ScreenSize = pe::Size();
}

namespace keys {
std::string smileProgress(int pandaNo) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "PANDA_%d_SMILE_PROGRESS", pandaNo);
  return buf;
}
std::string energyProgress(int pandaNo) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "PANDA_%d_ENERGY_PROGRESS", pandaNo);
  return buf;
}
// Fruit 3 gives "Foor_Item3". The odd spelling is part of the stored key: changing it would lose
// the stock already saved.
std::string fruitStock(int fruitNo) {
  char buf[128];
  std::snprintf(buf, sizeof buf, "%s%d", Food_Item ? Food_Item : "", fruitNo);
  return buf;
}
}  // namespace keys
