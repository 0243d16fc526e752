/*
 * Keeps the panda's smile and energy as integers in the key-value store, under keys made from the
 * panda's number. Each change reads the stored value, works out the new one and passes it to a
 * setter, where clampPercent bounds it. The two menu costs flush once at their end, while the
 * setters and FeedEnergy leave the flush to their caller.
 */
#include "kit/PetNeeds.h"

#include <algorithm>
#include <cstdlib>

#include "engine/store.h"
#include "kit/Globals.h"
#include "kit/StoredValues.h"

using pe::KeyValueStore;

bool PetNeeds::restoresAfter(int currentHour, int lastPlayedHour) {
  // The limit itself counts: hours 10 and 13 restore, 10 and 14 do not.
  return std::abs(currentHour - lastPlayedHour) <= kRestoreHours;
}

int PetNeeds::clampPercent(float percent) {
  // The negated test matters: NaN fails every comparison, so a plain percent <= 0 would let it
  // through to the cast, which is undefined for it.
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

void PetNeeds::setSmile(int pandaNo, float percent) {
  KeyValueStore::getInstance().setIntegerForKey(keys::smileProgress(pandaNo),
                                                clampPercent(percent));
}

void PetNeeds::setEnergy(int pandaNo, float percent) {
  KeyValueStore::getInstance().setIntegerForKey(keys::energyProgress(pandaNo),
                                                clampPercent(percent));
}

void PetNeeds::DecreaseSmileEnergy() {
  int panda = currentPandaNo();
  int smile = storedSmile(panda);
  // A stored 1 becomes -1 here, and the setter's clamp stores 0.
  if (smile > 0) setSmile(panda, static_cast<float>(smile - 2));
  int energy = storedEnergy(panda);
  if (energy > 0) setEnergy(panda, static_cast<float>(energy - 2));
  KeyValueStore::getInstance().flush();
}

void PetNeeds::TrickCost() {
  int panda = currentPandaNo();
  int smile = storedSmile(panda);
  // At 99 the sum is 101, stored as 100.
  if (smile <= 99) setSmile(panda, static_cast<float>(smile + 2));
  int energy = storedEnergy(panda);
  if (energy > 0) setEnergy(panda, static_cast<float>(energy - 1));
  KeyValueStore::getInstance().flush();
}

void PetNeeds::FeedEnergy(int pandaNo) {
  int energy = storedEnergy(pandaNo);
  if (energy <= 99) setEnergy(pandaNo, static_cast<float>(energy + 2));
}
