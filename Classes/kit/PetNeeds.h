// The panda's two stored needs, smile and energy, as whole percents in the store. The rules that
// change them without a bar live here: the menus call these when a minigame or a trick opens, and
// the home screen stores its bars through them. Every stored value stays within 0..100. The
// setters only set, for the action that calls them to flush once with the rest of its values;
// the two menu costs are whole actions and flush themselves.
#pragma once

class PetNeeds {
 public:
  static constexpr int kFirstRunValue = 55;  // both needs on the first run
  static constexpr float kResetValue = 30;   // both bars after a long absence
  static constexpr int kRestoreHours = 3;    // an hour difference up to this restores

  // Whether the saved needs are restored (hour difference at most 3) or reset. Only the hour of
  // the day counts: day, month and year play no part.
  static bool restoresAfter(int currentHour, int lastPlayedHour);

  static int currentPandaNo();          // "CURRENT_PANDA_NO"
  static int storedSmile(int pandaNo);  // as stored (older saves may hold values out of range)
  static int storedEnergy(int pandaNo);
  // Sets a bar's percentage, truncated toward zero and clamped to 0..100.
  static void setSmile(int pandaNo, float percent);
  static void setEnergy(int pandaNo, float percent);

  // Opening a minigame: smile and energy each drop by 2 while above 0, never below 0; one flush.
  static void DecreaseSmileEnergy();
  // Opening a trick: smile +2 while at most 99 (never above 100), energy -1 while above 0; one
  // flush.
  static void TrickCost();
  // A fruit reaching the mouth: stored energy +2 while at most 99, never above 100 (set only).
  static void FeedEnergy(int pandaNo);

  static int clampPercent(float percent);  // truncation toward zero, then 0..100
};
