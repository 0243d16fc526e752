// The minigame menu: the eight minigame pictures glide in along a snake path onto two rows; those
// still locked are faded and do not answer. A tapped picture pops and sparkles, and a second
// later its minigame opens, paid for by the panda's smile and energy. The close button and the
// back key lead home; a swinging banner shows the coins.
#pragma once

#include <array>

#include "engine/engine.h"
#include "kit/SceneFlow.h"
#include "kit/SceneLayer.h"

class MiniGames : public SceneLayer<MiniGames> {
 public:
  static constexpr int kEntryCount = 8;
  static constexpr int kEntryTag = 1000;   // entry n has tag 1000 + n
  static constexpr uint8_t kLocked = 150;  // opacity of a locked entry; unlocked ones are 255

  bool init();
  const char* className() const override { return "MiniGames"; }

  void onTouchesBegan(const pe::TouchSet& touches) override;
  void onTouchesMoved(const pe::TouchSet& touches) override;
  void onTouchesEnded(const pe::TouchSet& touches) override;
  void keyBackClicked() override;

  static pe::Vec2 pathPoint(int k);  // P1..P8, where entry k comes to rest

  void MoveMinigamesAnim();
  void displayParticles(int);
  void DecreaseSmileEnergy();
  void GoToHomeScreen();
  void displayFruitPuzzleMinigame();
  void displayMusicalMinigame();
  void displayDustRemoveMinigame();
  void displayFlipCardMinigame();
  void displayFindCorrectNoMinigame();
  void displayAntMinigame();
  void displayFindTheDifferenceMinigame();
  void displayBasketFruitMinigame();

  pe::Node* entry(int n) const { return entries_[n - 1]; }  // n = 1..8

 private:
  void applyLockState();
  void buildBanner();
  void pressClose();
  void choose(int n);
  void open(SceneId minigame);

  pe::Sprite* closeButton_ = nullptr;
  std::array<pe::MenuItemImage*, kEntryCount> entries_{};
};
