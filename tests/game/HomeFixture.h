// Shared by the panda and home-screen tests: the home screen on screen, its layer, and the
// gestures a child makes in it (petting, dragging a fruit, rubbing the soap).
#pragma once

#include <ctime>
#include <string>
#include <vector>

#include "GameFixture.h"
#include "home/HomeScreen.h"
#include "kit/PetNeeds.h"
#include "panda/Panda.h"

// The few values of the room a child cannot see: read, never set.
struct HomeScreenProbe {
  static bool minigamesLocked(const HomeScreen* h) { return h->minigamesLocked; }
  static bool tricksLocked(const HomeScreen* h) { return h->tricksLocked; }
  static int currentSpot(const HomeScreen* h) { return h->currentSpot; }
};

class HomeTest : public GameTest {
 protected:
  // Every line the room speaks by itself.
  static constexpr const char* kPromptLines[] = {"aww the panda is missing you.mp3",
                                                 "come back.mp3",
                                                 "hurry up and continue.mp3",
                                                 "let's feed something.mp3",
                                                 "let's play some music for the panda.mp3",
                                                 "aww that must be delicious.mp3",
                                                 "aww the fruit seems to be fresh.mp3",
                                                 "panda would be loving them.mp3",
                                                 "the panda would be loving it.mp3",
                                                 "hey he is enjoying that 1.mp3",
                                                 "wow tasty hmmm so fresh and good.mp3",
                                                 "wow the panda is clean now.mp3",
                                                 "the panda is tottly clean now.mp3",
                                                 "apply the soap.mp3"};
  static bool isPromptLine(const std::string& file) {
    for (const char* line : kPromptLines) {
      if (file == line) return true;
    }
    return false;
  }

  HomeScreen* home() { return runningLayer<HomeScreen>(); }

  // ---- The room as the child sees it, found by picture ----
  Panda* panda() {
    auto pandas = nodesOf<Panda>();
    return pandas.empty() ? nullptr : pandas.front();
  }
  pe::ProgressTimer* smileBar() { return barFilledWith("SmileLoadingBar2_blue.png"); }
  pe::ProgressTimer* energyBar() { return barFilledWith("EnergyLoadingBar2_blue.png"); }
  pe::Sprite* foodBowl() { return nodeShowing("food-bowl.png"); }
  pe::Sprite* soap() { return nodeShowing("soap.png"); }
  pe::Sprite* dustSprite() { return nodeShowing("dust.png"); }
  pe::Sprite* dustSpot(int k) { return nodeShowing("CloseSelected.png", k + 1); }  // 0..12
  pe::DrawNode* soapStencil() {
    auto clips = nodesOf<pe::ClippingNode>();
    return clips.empty() ? nullptr : dynamic_cast<pe::DrawNode*>(clips.front()->getStencil());
  }
  pe::Sprite* minigamesButton() { return nodeShowing("mini-games-button.png"); }
  pe::Sprite* tricksButton() { return nodeShowing("trick-button.png"); }
  // Fruit n (1..5) of the food panel: its icon and the piece that is dragged (piece 1: the shop).
  pe::Sprite* fruitIcon(int n) { return nodeShowing(fruitPicture(n), 1); }
  pe::Sprite* fruitPiece(int n) { return nodeShowing(fruitPicture(n), 2); }
  pe::MenuItemImage* lampButton() {  // shows "Lamp1.png" lit, "Lamp2.png" off
    pe::MenuItemImage* lit = button("Lamp1.png");
    return lit ? lit : button("Lamp2.png");
  }
  pe::MenuItemImage* backButton() { return button("prev.png"); }
  pe::MenuItemImage* nightOverlay() { return button("black.png"); }
  pe::MenuItemImage* shopCloseButton() { return button("Minigame_Close.png"); }
  pe::MenuItemImage* buyButton(int k) {  // 1..4
    return button("buyFruits" + std::to_string(k) + ".png");
  }
  // 0 the lamp bubble, 1..10 minigame bubbles, 11..18 trick bubbles, 19..22 fruit bubbles.
  std::vector<pe::Sprite*> thoughtBubbles() {
    std::vector<pe::Sprite*> out;
    for (pe::Sprite* s : nodesOf<pe::Sprite>()) {
      if (s->getImageName().ends_with("_bubble.png")) out.push_back(s);
    }
    return out;
  }
  pe::Sprite* thoughtBubble(int b) { return thoughtBubbles().at(size_t(b)); }
  pe::Sprite* lampBubble() { return nodeShowing("lamp_bubble.png"); }
  // The floating Z of a sleep: the room's only particle system that never ends.
  pe::ParticleSystem* sleepParticles() {
    for (pe::ParticleSystem* p : nodesOf<pe::ParticleSystem>()) {
      if (p->getDuration() < 0) return p;
    }
    return nullptr;
  }
  // While the soap is in hand the panda holds still.
  bool washing() { return panda()->isPaused(); }
  // The shop shows its red cross.
  bool shopOpen() { return shopCloseButton()->isVisible(); }
  // The room is dark with the Z floating.
  bool asleep() {
    pe::ParticleSystem* z = sleepParticles();
    return nightOverlay()->isVisible() && z && z->isVisible();
  }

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
    tap(centreOf(foodBowl()));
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

 private:
  static std::string fruitPicture(int n) { return "pannelfruit" + std::to_string(n) + ".png"; }
  // The image button whose normal picture is `file`.
  pe::MenuItemImage* button(const std::string& file) {
    for (pe::MenuItemImage* item : nodesOf<pe::MenuItemImage>()) {
      if (item->getNormalImage() && item->getNormalImage()->getImageName() == file) return item;
    }
    return nullptr;
  }
  pe::ProgressTimer* barFilledWith(const std::string& file) {
    for (pe::ProgressTimer* bar : nodesOf<pe::ProgressTimer>()) {
      if (bar->getSprite() && bar->getSprite()->getImageName() == file) return bar;
    }
    return nullptr;
  }
};
