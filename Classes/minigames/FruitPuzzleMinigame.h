// Minigame 1: a bowl shows the grey silhouette of one fruit; the child drags that fruit into
// the bowl among one to three wrong ones. A wrong fruit let go spins back crossed and cannot be
// picked again in that puzzle. Every solved puzzle is a point; the countdown ends the round.
#pragma once

#include <array>

#include "kit/SceneLayer.h"
#include "minigames/MinigameFrame.h"

class FruitPuzzleMinigame : public SceneLayer<FruitPuzzleMinigame, MinigameFrame> {
 public:
  FruitPuzzleMinigame();

  static constexpr int kFruitCount = 10;
  static constexpr int kPuzzleCount = 30;
  static constexpr int kMarks = 4;  // crosses and blockers, one pair per wrong fruit
  struct Puzzle {
    pe::Vec2 asked;  // where the asked fruit, (p mod 10) + 1, lies
    int wrongCount;  // 1, 2 or 3
    struct Wrong {
      int fruit;
      pe::Vec2 at;
    } wrong[3];
  };
  static const Puzzle& puzzle(int p);  // p = 0..29
  static int askedFruit(int p) { return p % kFruitCount + 1; }
  static pe::Vec2 bowlPoint(int fruit);  // fruit = 1..10

  void GenerateRandomFruitShadow();
  void TouchedFruitsAction();
  void DisplayParticles();
  void IncorrectFruitAction();
  void incorrectSound();
  void makeSoundFalse();

  int puzzleNo() const { return puzzleNo_; }  // the puzzle on the table

 private:
  void buildPlayField() override;
  void freezeWithBoard(bool frozen) override;
  void touchBegan(pe::Vec2 at) override;
  void touchMoved(pe::Vec2 at) override;
  void touchEnded(pe::Vec2 at) override;

  pe::Sprite* fruit(int n) const { return fruits_[n - 1]; }
  int wrongSlotOf(int fruit) const;  // 0..2 in the current puzzle, -1 for none
  void spinBack(pe::Sprite* s);

  pe::Sprite* bowl_ = nullptr;
  pe::Sprite* tick_ = nullptr;
  std::array<pe::Sprite*, kFruitCount> fruits_{};
  std::array<pe::Sprite*, kFruitCount> silhouettes_{};
  std::array<pe::Sprite*, kFruitCount> inBowl_{};
  std::array<pe::Sprite*, kMarks> crosses_{};
  std::array<pe::MenuItemImage*, kMarks> blockers_{};
  std::array<pe::Menu*, kMarks> blockerMenus_{};
  std::array<pe::Vec2, kFruitCount> home_{};  // where each fruit of the puzzle lies

  int puzzleNo_ = 0;
  int heldFruit_ = 0;  // 1..10 while isTouch is 1
  pe::Vec2 heldFruitStart_;
  bool canPick_ = false;
  bool wrongSoundReady_ = true;
  int isTouch_ = 0;  // 1 while a fruit is held
};
