// Process-wide state that crosses scene changes (none of it is saved), and the stored keys.
#pragma once

#include <string>

#include "engine/base.h"

class LanguageSelection;

// The fruit stock keys' prefix, as the game has always spelled it (one object, one address).
inline constexpr char kFoodItemPrefix[] = "Foor_Item";

// Everything that crosses scene changes, as one value: its start values are written once, here,
// and ResetGlobals puts all of it back, so nothing is forgotten between replays or tests. What
// belongs to one minigame round (a touch flag, a phase) is the round's, not the game's.

struct Globals {
  int LanguageID = 10;                      // game language 0..11 (11: any other, shown as English)
  int sound_flag = 1;                       // the title screen's sound switch: 1 on, 0 off
  int Coins = 0;                            // mirror of the stored "Coins"
  const char* Food_Item = kFoodItemPrefix;  // prefix of the fruit stock keys
  float ScalePixels = 100.0f;               // screen-fitting percent
  bool IsScaleWithAnimation = false;
  bool IsOpenMultiLanguage = false;  // the language pop-up is open
  LanguageSelection* lan = nullptr;  // the open language pop-up
  bool isLanguageByDevice = false;
  bool isBackfromLevelscrn = false;
  bool isFoodPannelOpen = false;
  int levelNo = 0;                  // the minigame or trick picked last
  int miniLevelNo = 0;              // the running minigame's menu number
  int timezoneOffset = 2147483647;  // cached local - universal seconds; this until known
  pe::Size My_ScreenSize;           // centre reference of the share snapshot

  bool operator==(const Globals&) const = default;
};

// The one value of the process.
Globals& globals();
// Puts every global back to its value at process start (tests and the simulator's launch).
void ResetGlobals();

// The names the game reads them by.
extern int& LanguageID;
extern int& sound_flag;
extern int& Coins;
extern const char*& Food_Item;
extern float& ScalePixels;
extern bool& IsScaleWithAnimation;
extern bool& IsOpenMultiLanguage;
extern LanguageSelection*& lan;
extern bool& isLanguageByDevice;
extern bool& isBackfromLevelscrn;
extern bool& isFoodPannelOpen;
extern int& levelNo;
extern int& miniLevelNo;
extern int& timezoneOffset;
extern pe::Size& My_ScreenSize;

// Stored keys.
namespace keys {
inline constexpr const char* IsFirstRunDone = "Is_First_Run_Done";
inline constexpr const char* CurrentPandaNo = "CURRENT_PANDA_NO";
inline constexpr const char* DayLastPlayed = "DAY_LAST_PLAYED";
inline constexpr const char* MonthLastPlayed = "MONTH_LAST_PLAYED";
inline constexpr const char* YearLastPlayed = "YEAR_LAST_PLAYED";
inline constexpr const char* MinLastPlayed = "MIN_LAST_PLAYED";
inline constexpr const char* HourLastPlayed = "HOUR_LAST_PLAYED";
inline constexpr const char* CoinsKey = "Coins";
inline constexpr const char* MinigameLevelNo = "Minigame_LevelNo";
inline constexpr const char* IsLocalAppLanguage = "IsLocalAppLanguage";
inline constexpr const char* MyMultiLanguageID = "MyMultiLanguageID";
inline constexpr const char* ScaleRatio = "Scale_Ratio";
inline constexpr const char* AdGravityBottom = "Ad_Gravity_Bottom";
inline constexpr const char* IsAdColonyAdAvailable = "isAdColonyAdAvailable";
std::string smileProgress(int pandaNo);   // "PANDA_%d_SMILE_PROGRESS"
std::string energyProgress(int pandaNo);  // "PANDA_%d_ENERGY_PROGRESS"
std::string fruitStock(int fruitNo);      // "%s%d" of Food_Item and the fruit number 1..5
}  // namespace keys
