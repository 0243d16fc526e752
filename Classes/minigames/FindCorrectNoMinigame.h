// Minigame 5: a counting quiz. Two to nine fruits of one kind fly onto the field and four number
// buttons offer four counts; the child taps the right one. Every question is answered once: a
// right answer is a point, a wrong one shows the right button, and the next question follows.
#pragma once

#include <array>

#include "kit/SceneLayer.h"
#include "minigames/MinigameFrame.h"

class FindCorrectNoMinigame : public SceneLayer<FindCorrectNoMinigame, MinigameFrame> {
 public:
  FindCorrectNoMinigame();

  static constexpr int kKinds = 10;
  static constexpr int kPerKind = 10;
  static constexpr int kButtons = 4;
  // The numbers on buttons 1 to 4 for a question of `count` (2..9) fruits of `kind` (0..9); the
  // right one is on button kind % 4 + 1.
  static std::array<int, kButtons> answerLayout(int kind, int count);
  static int rightButton(int kind) { return kind % 4 + 1; }

  void RandmFruits();
  void setSound();

 private:
  void buildPlayField() override;
  void touchBegan(pe::Vec2 at) override;

  pe::Sprite* fruit(int kind, int j) const { return fruits_[kind][j - 1]; }  // j = 1..10
  pe::FiniteTimeAction* buttonPop() const;

  std::array<std::array<pe::Sprite*, kPerKind>, kKinds> fruits_{};
  std::array<pe::Sprite*, kButtons> buttons_{};
  std::array<pe::Label*, kButtons> labels_{};
  std::array<pe::Sprite*, kButtons> crosses_{};
  std::array<pe::Sprite*, kButtons> ticks_{};
  int fruitKind_ = 0;
  int fruitCount_ = 0;
  unsigned answerLock_ = 0;  // the id of the last answer's voice line; taps wait while it is held
  bool asked_ = false;       // the first question is on the field
};
