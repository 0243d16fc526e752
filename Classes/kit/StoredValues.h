// The stored values whose range has a meaning, read and written as that meaning allows. A value
// outside it (a damaged or hand-edited store) is bad input: it is read as the nearest sound value,
// with a log line, and the sound value is set in its place, so the store holds it from then on
// (durable with the next flush). Every scene reads and writes these keys through here, never
// through the store directly. "Minigame_LevelNo" is not among them: outside 0..7 it means that
// every minigame is open.
//
// The setters only set: one child action is one flush, made by the action once all its values
// are set, so a process killed in between never keeps half of it.
#pragma once

#include <climits>

class StoredValues {
 public:
  static constexpr int kPandaNo = 1;             // the one panda
  static constexpr int kMaxStock = INT_MAX - 1;  // a purchase can never wrap it
  static constexpr int kMaxCoins = INT_MAX;

  // "Coins": 0 or more.
  static int coins();
  // Sets coins, kept within 0..kMaxCoins.
  static void setCoins(int coins);
  // Adds earned coins without wrapping; returns the new count.
  static int addCoins(int earned);

  // "CURRENT_PANDA_NO": always 1.
  static int pandaNo();

  // The stock of fruit 1..5: 0..kMaxStock.
  static int fruitStock(int fruitNo);
  // Sets a stock, kept within 0..kMaxStock.
  static void setFruitStock(int fruitNo, int stock);
};
