// Shared by the panda and home-screen tests: the home screen on screen, its layer, and the
// gestures a child makes in it (petting, dragging a fruit, rubbing the soap).
#pragma once

#include <ctime>
#include <string>

#include "GameFixture.h"
#include "home/HomeScreen.h"
#include "home/PetNeeds.h"
#include "panda/Panda.h"

class HomeTest : public GameTest {
 protected:
  HomeScreen* home() { return runningLayer<HomeScreen>(); }

  // A new home screen, then time for the needs restore (0.1 s) and its 0.2 s bar animation.
  void openHome(double settle = 0.4) {
    runScene(SceneId::Home);
    ASSERT_NE(home(), nullptr);
    wait(settle);
  }

  // A store as a returning player left it.
  void seedReturningPlayer(int smile, int energy, int lastHour, int coins = 20) {
    auto& s = store();
    s.setBoolForKey(keys::IsFirstRunDone, true);
    s.setIntegerForKey(keys::CurrentPandaNo, 1);
    s.setIntegerForKey(keys::CoinsKey, coins);
    s.setIntegerForKey(keys::smileProgress(1), smile);
    s.setIntegerForKey(keys::energyProgress(1), energy);
    s.setIntegerForKey(keys::HourLastPlayed, lastHour);
    for (int n = 1; n <= 5; ++n) s.setIntegerForKey(keys::fruitStock(n), 1);
    s.flush();
  }

  // Seconds since the epoch of a local date and time (the clock the game reads is local).
  static int64_t localEpoch(int year, int month, int day, int hour, int minute = 0) {
    std::tm t{};
    t.tm_year = year - 1900;
    t.tm_mon = month - 1;
    t.tm_mday = day;
    t.tm_hour = hour;
    t.tm_min = minute;
    t.tm_isdst = -1;
    return static_cast<int64_t>(std::mktime(&t));
  }

  int storedSmile() { return store().getIntegerForKey(keys::smileProgress(1)); }
  int storedEnergy() { return store().getIntegerForKey(keys::energyProgress(1)); }

  pe::Vec2 centreOf(const pe::Node* node) {
    pe::Rect b = worldBox(node);
    return {b.getMidX(), b.getMidY()};
  }

  // Inside the petting area (396, 100)-(641, 430), away from every button.
  static constexpr pe::Vec2 kPetPoint{518, 300};
  // One pet, then long enough for the next touch to pet again (petting rests 1 s after a lift).
  void pet() {
    tap(kPetPoint);
    wait(1.1);
  }

  // ---- Feeding ----
  static constexpr pe::Vec2 kMouth{520, 276};

  void openPanel() {
    tap(centreOf(home()->foodBowl));
    ASSERT_TRUE(isFoodPannelOpen);
    wait(1.6);  // the pieces fly to their slots
  }

  // Drags fruit n from its slot; the piece rides 60 above the finger.
  void dragFruit(int n, pe::Vec2 to) {
    pe::Vec2 from = HomeScreen::fruitSlot(n);
    runtime().down(from.x, from.y);
    frames(1);
    runtime().move((from.x + to.x) / 2, (from.y + to.y) / 2);
    frames(1);
    runtime().move(to.x, to.y - 60);
    frames(1);
    runtime().up(to.x, to.y - 60);
    frames(1);
  }

  bool played(const std::string& file) {
    for (const auto& f : effects()) {
      if (f == file) return true;
    }
    return false;
  }
  int playCount(const std::string& file) {
    int n = 0;
    for (const auto& f : effects()) n += f == file;
    return n;
  }
};
