/*
 * Holds the process's one Globals value and binds the plain global names to its fields, so a write
 * through either is seen through both. It also builds the numbered store keys.
 */
#include "kit/Globals.h"

#include <cstdio>

namespace {
Globals theGlobals;
}  // namespace

Globals& globals() { return theGlobals; }

// Assigns into the same object instead of replacing it, so the references below stay bound.
void ResetGlobals() { theGlobals = Globals{}; }

int& LanguageID = theGlobals.LanguageID;
int& sound_flag = theGlobals.sound_flag;
int& Coins = theGlobals.Coins;
const char*& Food_Item = theGlobals.Food_Item;
float& ScalePixels = theGlobals.ScalePixels;
bool& IsScaleWithAnimation = theGlobals.IsScaleWithAnimation;
bool& IsOpenMultiLanguage = theGlobals.IsOpenMultiLanguage;
LanguageSelection*& lan = theGlobals.lan;
bool& isLanguageByDevice = theGlobals.isLanguageByDevice;
bool& isBackfromLevelscrn = theGlobals.isBackfromLevelscrn;
bool& isFoodPannelOpen = theGlobals.isFoodPannelOpen;
int& levelNo = theGlobals.levelNo;
int& miniLevelNo = theGlobals.miniLevelNo;
int& timezoneOffset = theGlobals.timezoneOffset;
pe::Size& My_ScreenSize = theGlobals.My_ScreenSize;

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
std::string fruitStock(int fruitNo) {
  char buf[128];
  // A null prefix counts as empty. With the default prefix fruit 2 gives "Foor_Item2"; a key
  // longer than 127 characters would be cut.
  std::snprintf(buf, sizeof buf, "%s%d", Food_Item ? Food_Item : "", fruitNo);
  return buf;
}
}  // namespace keys
