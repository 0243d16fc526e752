#include "home/HomeNeeds.h"

#include <string>

#include "home/HomeScreen.h"
#include "kit/Globals.h"
#include "kit/ParticleEffect.h"
#include "kit/PetNeeds.h"
#include "kit/Picture.h"
#include "kit/Sound.h"
#include "kit/StoredValues.h"
#include "kit/SwingingSign.h"
#include "panda/Panda.h"

using namespace pe;

// The first run and the coin load are one flush, the first run's done flag set last: a process
// killed before it starts the next launch with the whole first run again, never with the flag
// and no gift.
void HomeNeeds::buildNeedsState() {
  auto& store = KeyValueStore::getInstance();
  if (!store.getBoolForKey(keys::IsFirstRunDone)) {
    store.setIntegerForKey(keys::MinigameLevelNo, 0);
    store.setIntegerForKey(keys::CurrentPandaNo, 1);
    store.setIntegerForKey(keys::CoinsKey, 20);
    room_.setLastPlayed(*RefPtr<LocalDate>(LocalDate::create()));
    PetNeeds::setSmile(1, PetNeeds::kFirstRunValue);
    PetNeeds::setEnergy(1, PetNeeds::kFirstRunValue);
    for (int n = 1; n <= HomeScreen::kFruitCount; ++n) StoredValues::setFruitStock(n, 1);
    store.setBoolForKey(keys::IsFirstRunDone, true);
  }
  room_.pandaNo = StoredValues::pandaNo();
  Coins = StoredValues::coins();
  StoredValues::setCoins(Coins);
  store.flush();
}

void HomeNeeds::buildBars() {
  struct BarLayout {
    ProgressTimer** bar;
    const char *shadow, *background, *fill, *border, *icon;
    Vec2 shadowAt, frameAt, barAt, iconAt;
  };
  const BarLayout bars[] = {
      {&room_.smileBar,
       "Shadow_smile.png",
       "SmileLoadingBar1_pink.png",
       "SmileLoadingBar2_blue.png",
       "SmileLoadingBar3_border.png",
       "Smile.png",
       {679, 699},
       {691, 705},
       {692, 705},
       {553, 707}},
      {&room_.energyBar,
       "Shadow_energy.png",
       "EnergyLoadingBar1_pink.png",
       "EnergyLoadingBar2_blue.png",
       "EnergyLoadingBar3_border.png",
       "ENERGY.png",
       {299, 697},
       {313, 705},
       {312, 705},
       {173, 707}},
  };
  for (const BarLayout& b : bars) {
    Picture::place(&room_, b.shadow, b.shadowAt);
    Picture::place(&room_, b.background, b.frameAt);
    ProgressTimer* bar = ProgressTimer::create(Picture::create(b.fill));
    bar->setType(ProgressTimer::Type::Bar);
    bar->setMidpoint(Vec2(0, 0));
    bar->setBarChangeRate(Vec2(1, 0));
    bar->setPercentage(50);
    bar->setPosition(b.barAt);
    room_.addChild(bar);
    *b.bar = bar;
    Picture::place(&room_, b.border, b.frameAt);
    Picture::place(&room_, b.icon, b.iconAt);
  }
}

void HomeNeeds::Reload_Panda_Save_Data() {
  room_.restoreStamp = LocalDate::create();
  auto& store = KeyValueStore::getInstance();
  room_.lastPlayedDay = store.getIntegerForKey(keys::DayLastPlayed);
  room_.lastPlayedMonth = store.getIntegerForKey(keys::MonthLastPlayed);
  room_.lastPlayedYear = store.getIntegerForKey(keys::YearLastPlayed);
  room_.lastPlayedMinute = store.getIntegerForKey(keys::MinLastPlayed);
  room_.lastPlayedHour = store.getIntegerForKey(keys::HourLastPlayed);
  room_.savedSmile =
      static_cast<float>(PetNeeds::clampPercent(float(PetNeeds::storedSmile(room_.pandaNo))));
  room_.savedEnergy =
      static_cast<float>(PetNeeds::clampPercent(float(PetNeeds::storedEnergy(room_.pandaNo))));

  // The bars take their new values at once (the animation only shows the way there), so the
  // save below keeps what was restored or reset rather than the bars' built value.
  if (PetNeeds::restoresAfter(room_.restoreStamp->getHours(), room_.lastPlayedHour)) {
    room_.energyBar->setPercentage(room_.savedEnergy);
    room_.energyBar->runAction(ProgressFromTo::create(0.2f, 0, room_.savedEnergy));
    room_.smileBar->setPercentage(room_.savedSmile);
    room_.smileBar->runAction(ProgressFromTo::create(0.2f, 0, room_.savedSmile));
  } else {
    float energyFrom = room_.energyBar->getPercentage();
    float smileFrom = room_.smileBar->getPercentage();
    room_.energyBar->setPercentage(PetNeeds::kResetValue);
    room_.energyBar->runAction(ProgressFromTo::create(0.2f, energyFrom, PetNeeds::kResetValue));
    room_.smileBar->setPercentage(PetNeeds::kResetValue);
    room_.smileBar->runAction(ProgressFromTo::create(0.2f, smileFrom, PetNeeds::kResetValue));
  }

  Update_Panda_User_Data();
  room_.schedule(&HomeScreen::Update_Panda_User_Data, 10.0f);
}

// The stamp and both needs: one flush.
void HomeNeeds::Update_Panda_User_Data() {
  if (!room_.restoreStamp) return;
  room_.setLastPlayed(*room_.restoreStamp);
  PetNeeds::setSmile(room_.pandaNo, room_.smileBar->getPercentage());
  PetNeeds::setEnergy(room_.pandaNo, room_.energyBar->getPercentage());
  KeyValueStore::getInstance().flush();
}

void HomeNeeds::Update_Panda_Smile() {
  if (room_.smileBar->getPercentage() < 100) {
    room_.minigamesLocked = false;
    room_.smileBar->setPercentage(room_.smileBar->getPercentage() + 0.5f);
    PetNeeds::setSmile(room_.pandaNo, room_.smileBar->getPercentage());
    room_.savedSmile = room_.smileBar->getPercentage();
  } else {
    room_.minigamesLocked = true;
    Sound::play("let's play some tricks with panda.mp3");
    room_.tricksButton->runAction(HomeScreen::pulseForever());
  }
}

void HomeNeeds::Update_Panda_Energy() {
  float energy = room_.energyBar->getPercentage();
  if (energy > 10) {
    // A full smile keeps the minigames locked (the smile step has just locked them).
    if (room_.smileBar->getPercentage() < 100) room_.minigamesLocked = false;
    room_.tricksLocked = false;
    room_.energyBar->setPercentage(energy - 0.5f);
    PetNeeds::setEnergy(room_.pandaNo, room_.energyBar->getPercentage());
    room_.savedEnergy = room_.energyBar->getPercentage();
  } else if (energy < 10) {
    room_.pause();  // until the finger lifts
    // One bubble at a time: another one shown would cover the lamp bubble, drawn under it.
    for (Sprite* bubble : room_.thoughtBubbles) bubble->setVisible(bubble == room_.lampBubble);
    room_.minigamesLocked = true;
    room_.tricksLocked = true;
  }
}

void HomeNeeds::Increse_Energy() {
  if (room_.energyBar->getPercentage() + 0.5f <= 100) {
    room_.energyBar->setPercentage(room_.energyBar->getPercentage() + 0.5f);
  }
}
