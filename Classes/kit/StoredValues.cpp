/*
 * Guards coins, the panda number and fruit stocks with two clamping helpers. A getter may also
 * write, because readWithin() puts the corrected value back when the stored one is out of range.
 * Nothing here flushes.
 */
#include "kit/StoredValues.h"

#include <algorithm>
#include <string>

#include "engine/base.h"
#include "engine/store.h"
#include "kit/Globals.h"

using pe::KeyValueStore;

namespace {

// The stored integer, or the nearest value within [low, high] set in its place.
int readWithin(const std::string& key, int low, int high) {
  auto& store = KeyValueStore::getInstance();
  int stored = store.getIntegerForKey(key);
  int sound = std::clamp(stored, low, high);
  if (sound != stored) {
    pe::log("Stored \"%s\" %d is out of range: read as %d", key.c_str(), stored, sound);
    store.setIntegerForKey(key, sound);
  }
  return sound;
}

void writeWithin(const std::string& key, int value, int low, int high) {
  KeyValueStore::getInstance().setIntegerForKey(key, std::clamp(value, low, high));
}

}  // namespace

int StoredValues::coins() { return readWithin(keys::CoinsKey, 0, kMaxCoins); }

void StoredValues::setCoins(int coins) { writeWithin(keys::CoinsKey, coins, 0, kMaxCoins); }

int StoredValues::addCoins(int earned) {
  // Summed in long long because an int could overflow: 2147483647 coins plus 5 is clamped back to
  // 2147483647. A negative amount stops at 0.
  long long total = static_cast<long long>(coins()) + earned;
  int sound = static_cast<int>(std::clamp<long long>(total, 0, kMaxCoins));
  setCoins(sound);
  return sound;
}

// Equal bounds force the result: a stored 3 is logged, rewritten and returned as 1.
int StoredValues::pandaNo() { return readWithin(keys::CurrentPandaNo, kPandaNo, kPandaNo); }

int StoredValues::fruitStock(int fruitNo) {
  return readWithin(keys::fruitStock(fruitNo), 0, kMaxStock);
}

void StoredValues::setFruitStock(int fruitNo, int stock) {
  writeWithin(keys::fruitStock(fruitNo), stock, 0, kMaxStock);
}
