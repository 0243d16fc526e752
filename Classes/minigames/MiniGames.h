// The minigame menu: the eight minigame pictures glide in along a snake path onto two rows; those
// still locked are faded and do not answer. A tapped picture pops and sparkles, and a second
// later its minigame opens, paid for by the panda's smile and energy. The close button and the
// back key lead home; a swinging banner shows the coins.
#pragma once

#include <vector>

#include "engine/engine.h"
#include "kit/SceneFlow.h"
#include "kit/SceneLayer.h"

class MiniGames : public SceneLayer<MiniGames> {
 public:
  // One entry a minigame row of the scene flow, in the order of the menu numbers.
  static int entryCount() { return SceneFlow::minigameCount(); }
  static constexpr int kEntryTag = 1000;   // entry n has tag 1000 + n
  static constexpr uint8_t kLocked = 150;  // opacity of a locked entry; unlocked ones are 255

  bool init();
  const char* className() const override { return "MiniGames"; }

  void onTouchesBegan(const pe::TouchSet& touches) override;
  void onTouchesMoved(const pe::TouchSet& touches) override;
  void onTouchesEnded(const pe::TouchSet& touches) override;
  void keyBackClicked() override;

  // P1, P2, ..., where entry k comes to rest: rows of four from the top left, 200 points apart.
  static pe::Vec2 pathPoint(int k);

  void MoveMinigamesAnim();
  void displayParticles(int);
  void DecreaseSmileEnergy();
  void GoToHomeScreen();
  // The openings by the names the game gives them; the menu opens every game by its row.
  void displayFruitPuzzleMinigame();
  void displayMusicalMinigame();
  void displayDustRemoveMinigame();
  void displayFlipCardMinigame();
  void displayFindCorrectNoMinigame();
  void displayAntMinigame();
  void displayFindTheDifferenceMinigame();
  void displayBasketFruitMinigame();

  pe::Node* entry(int n) const { return entries_[n - 1]; }  // n = 1..entryCount()

 private:
  void applyLockState();
  void buildBanner();
  void pressClose();
  void choose(int n);
  void open(SceneId minigame);

  pe::Sprite* closeButton_ = nullptr;
  std::vector<pe::MenuItemImage*> entries_;
};
