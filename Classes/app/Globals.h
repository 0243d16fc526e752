// Process-wide state that crosses scene changes (none of it is saved), and the stored keys.
#pragma once

#include <string>

#include "engine/base.h"

class LanguageSelection;

extern int LanguageID;         // game language 0..11 (11: any other, shown as English)
extern int sound_flag;         // the title screen's sound switch: 1 on, 0 off
extern int Coins;              // mirror of the stored "Coins"
extern const char* Food_Item;  // prefix of the fruit stock keys ("Foor_Item")
extern float ScalePixels;      // screen-fitting percent
extern bool IsScaleWithAnimation;
extern bool IsOpenMultiLanguage;  // the language pop-up is open
extern LanguageSelection* lan;    // the open language pop-up
extern bool isLanguageByDevice;
extern bool isBackfromLevelscrn;
extern bool isFoodPannelOpen;
extern int levelNo;             // the minigame or trick picked last
extern int miniLevelNo;         // the running minigame's menu number
extern int flag;                // per-minigame state
extern int isTouch;             // per-minigame state
extern int timezoneOffset;      // cached local - universal seconds; 2147483647 until known
extern pe::Size My_ScreenSize;  // centre reference of the share snapshot

// Puts every global back to its value at process start (tests and the simulator's launch).
void ResetGlobals();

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
