/*
 * Keeps each panda's smile and energy as whole percents in the key-value store. A change reads the
 * stored number, adds or takes a point or two and writes it back through clampPercent with a
 * flush, so no copy is held here that could go stale.
 */
#include "home/PetNeeds.h"

#include <algorithm>
#include <cstdlib>

#include "app/Globals.h"
#include "app/StoredValues.h"
#include "engine/store.h"

using pe::KeyValueStore;

bool PetNeeds::restoresAfter(int currentHour, int lastPlayedHour) {
  return std::abs(currentHour - lastPlayedHour) <= kRestoreHours;
}

// Fractions are cut, not rounded: 99.9 gives 99. Both ends are tested before the cast, because
// converting a float outside int's range is undefined.
int PetNeeds::clampPercent(float percent) {
  if (!(percent > 0)) return 0;  // NaN too
  if (percent >= 100) return 100;
  return static_cast<int>(percent);
}

int PetNeeds::currentPandaNo() { return StoredValues::pandaNo(); }

int PetNeeds::storedSmile(int pandaNo) {
  return KeyValueStore::getInstance().getIntegerForKey(keys::smileProgress(pandaNo));
}

int PetNeeds::storedEnergy(int pandaNo) {
  return KeyValueStore::getInstance().getIntegerForKey(keys::energyProgress(pandaNo));
}

void PetNeeds::storeSmile(int pandaNo, float percent) {
  auto& store = KeyValueStore::getInstance();
  store.setIntegerForKey(keys::smileProgress(pandaNo), clampPercent(percent));
  store.flush();
}

void PetNeeds::storeEnergy(int pandaNo, float percent) {
  auto& store = KeyValueStore::getInstance();
  store.setIntegerForKey(keys::energyProgress(pandaNo), clampPercent(percent));
  store.flush();
}

void PetNeeds::DecreaseSmileEnergy() {
  int panda = currentPandaNo();
  int smile = storedSmile(panda);
  // A smile of 1 becomes -1 here and is stored as 0 by the clamp.
  if (smile > 0) storeSmile(panda, static_cast<float>(smile - 2));
  int energy = storedEnergy(panda);
  if (energy > 0) storeEnergy(panda, static_cast<float>(energy - 2));
}

void PetNeeds::TrickCost() {
  int panda = currentPandaNo();
  int smile = storedSmile(panda);
  // 99 + 2 = 101 is stored as 100, and at 100 the write is skipped.
  if (smile <= 99) storeSmile(panda, static_cast<float>(smile + 2));
  int energy = storedEnergy(panda);
  if (energy > 0) storeEnergy(panda, static_cast<float>(energy - 1));
}

void PetNeeds::FeedEnergy(int pandaNo) {
  int energy = storedEnergy(pandaNo);
  if (energy <= 99) storeEnergy(pandaNo, static_cast<float>(energy + 2));
}
