// The pet-care room: the panda, its two need bars, feeding and the fruit shop, washing with the
// soap, the bedside lamp for sleep, the two navigation buttons, thought bubbles and spoken prompts.
// The room is composed of its parts (HomeNeeds, HomeShop, HomeWash, HomeNight, HomePrompts); it
// builds the room, the buttons and the bubbles, pets the panda and dispatches the touches.
#pragma once

#include <array>

#include "engine/engine.h"
#include "home/HomeNeeds.h"
#include "home/HomeNight.h"
#include "home/HomeShop.h"
#include "home/HomeWash.h"
#include "home/LocalDate.h"
#include "kit/SceneLayer.h"

class Panda;

class HomeScreen : public SceneLayer<HomeScreen> {
 public:
  bool init();
  const char* className() const override { return "HomeScreen"; }

  void onTouchesBegan(const pe::TouchSet& touches) override;
  void onTouchesMoved(const pe::TouchSet& touches) override;
  void onTouchesEnded(const pe::TouchSet& touches) override;
  void onTouchesCancelled(const pe::TouchSet& touches) override;
  void keyBackClicked() override;

  // ---- Needs ----
  void Reload_Panda_Save_Data();
  void Update_Panda_User_Data();
  void Update_Panda_Smile();
  void Update_Panda_Energy();
  void Increse_Energy();

  // ---- Navigation ----
  void method_level();
  void GoToMiniGamesScene();
  void GoToTrickScene();

  // ---- Timers of the room ----
  void playExpretion();
  void displayThinkbubble();
  void checkFoodTouch();
  void PandaTouchActive();
  void SoapTouchActive();

  // ---- Spoken prompts ----
  void idealSound();
  void letsFeedFoodSound();
  void letsPlayMusicSound();
  void foodPannelSound();
  void foodEatingSound();
  void cleanSound();
  void dustSound();

  // ---- Feeding and shop ----
  void buyFruitPannel();
  void goBack();
  void purchaseFruit(pe::MenuItem* item);
  void displayFoodParticles();
  void etingExpretions();

  // ---- Cleaning ----
  void playSoapSound();
  void displaySoapParticles();
  void displayCleanParticles();

  // ---- Sleep ----
  void Night_Lamp_Button_Action_Bedroom();
  void Sleep_Panda();
  void Wake_Up_Panda();
  void sleapPanda();

  static constexpr int kFruitCount = 5;  // piece 1 is the shop button, 2..5 the fruits
  static constexpr int kSpotCount = 13;
  static constexpr int kBubbleCount = 23;
  static pe::Vec2 fruitSlot(int n);  // n = 1..5
  static pe::Vec2 dustSpotPosition(int k);
  static int fruitPrice(int tag);  // 1001..1004

 private:
  friend struct HomeScreenProbe;  // the tests' reader of the few values a child cannot see

  // ---- Parts of the room, by concern (the spoken prompts are HomePrompts) ----
  // Each works on the room's nodes and bookkeeping below; the room builds, dispatches touches
  // and keeps the timers, whose names are the game's.
  friend class HomeNeeds;
  friend class HomeShop;
  friend class HomeWash;
  friend class HomeNight;
  HomeNeeds homeNeeds_{*this};
  HomeShop homeShop_{*this};
  HomeWash homeWash_{*this};
  HomeNight homeNight_{*this};

  // ---- Nodes ----
  pe::MenuItemImage* nightOverlay = nullptr;
  pe::Menu* nightOverlayMenu = nullptr;
  pe::MenuItemImage* lampButton = nullptr;
  pe::Menu* lampMenu = nullptr;
  pe::Sprite* photoFrame = nullptr;
  pe::Sprite* foodBowl = nullptr;
  pe::Sprite* foodShadow = nullptr;
  pe::Sprite* pandaTouchArea = nullptr;
  Panda* panda = nullptr;
  pe::ProgressTimer* smileBar = nullptr;
  pe::ProgressTimer* energyBar = nullptr;
  pe::MenuItemImage* backButton = nullptr;
  pe::Menu* backMenu = nullptr;
  pe::Sprite* minigamesButton = nullptr;
  pe::Sprite* tricksButton = nullptr;
  pe::Sprite* soapDish = nullptr;
  pe::Sprite* soap = nullptr;
  pe::ClippingNode* dustClip = nullptr;
  pe::DrawNode* soapStencil = nullptr;
  pe::Sprite* dustSprite = nullptr;
  std::array<pe::Sprite*, kSpotCount> dustSpots{};
  pe::Sprite* foodPanel = nullptr;
  std::array<pe::Sprite*, kFruitCount> fruitPieces{};  // index n - 1
  std::array<pe::Sprite*, kFruitCount> fruitIcons{};
  pe::MenuItemImage* shopCloseButton = nullptr;
  std::array<pe::MenuItemImage*, 4> buyButtons{};
  // 0 the lamp bubble, 1..10 minigame bubbles, 11..18 trick bubbles, 19..22 fruit bubbles.
  std::array<pe::Sprite*, kBubbleCount> thoughtBubbles{};
  pe::Sprite* lampBubble = nullptr;
  pe::ParticleSystem* sleepParticles = nullptr;

  // ---- Scene state ----
  bool pandaTouchActive = true;
  bool soapTouchActive = true;
  bool foodTouchActive = true;
  bool petted = false;
  bool fruitSelected = false;
  int selectedFruit = 0;
  int currentSpot = 0;
  bool isSoaping = false;
  bool cleanFinished = false;
  bool isAsleep = false;
  bool lampOff = false;
  bool minigamesLocked = false;
  bool tricksLocked = false;
  bool shopOpen = false;

  int pandaNo = 1;
  float savedSmile = 0, savedEnergy = 0;
  int lastPlayedHour = 0, lastPlayedMinute = 0, lastPlayedDay = 0, lastPlayedMonth = 0,
      lastPlayedYear = 0;
  pe::RefPtr<LocalDate> restoreStamp;
  pe::Vec2 lastTouch;
  unsigned snoringEffect = 0;

  void buildRoom();
  void buildButtons();
  void buildThoughtBubbles();

  void leaveRoom();

  static void setLastPlayed(const LocalDate& when);
  static pe::FiniteTimeAction* panelTo(float scale);
  static pe::FiniteTimeAction* pulseOnce();
  static pe::Action* pulseForever();
  static pe::FiniteTimeAction* squashOnce();
};
