// Minigame 4: twelve face-down cards in two rows hide six pairs of fruit. The child turns two
// cards: a pair stays open with sparkles and a cheer and earns a point, two different cards turn
// back after a moment. The round ends when every pair is open or when the countdown runs out.
#pragma once

#include <array>

#include "kit/SceneLayer.h"
#include "minigames/MinigameFrame.h"

class FlipCardMinigame : public SceneLayer<FlipCardMinigame, MinigameFrame> {
 public:
  FlipCardMinigame();

  static constexpr int kCardCount = 12;
  static constexpr int kPairCount = 6;
  static constexpr int kFaceTag = 1001;  // faces 2j and 2j + 1 carry 1001 + j
  static pe::Vec2 slot(int k);           // k = 0..11

  void RND_NO_GENERATOR();
  void RND_CARD_POSITION();
  void CardSelectionAllow();

  // The deal, as the cards show it: the fruit on face f and the slot it lies on.
  int faceValue(int f) const { return pairValues_[f / 2]; }
  int faceSlot(int f) const { return faceSlot_[f]; }

 private:
  void buildPlayField() override;
  void touchBegan(pe::Vec2 at) override;
  void touchEnded(pe::Vec2 at) override;
  void judgeTry();
  void turnBack(int face, int slot);

  std::array<pe::Sprite*, kCardCount> backs_{};
  std::array<pe::Sprite*, kCardCount> faces_{};
  std::array<pe::Sprite*, kCardCount> slotHits_{};
  std::array<pe::Sprite*, kCardCount> faceHits_{};
  std::array<int, kPairCount> pairValues_{};  // fruit 1..6 of pair j
  std::array<int, kCardCount> faceSlot_{};    // where face f was dealt
  std::array<bool, kCardCount> isFaceUp_{};

  int openCount_ = 0;
  int firstFace_ = 0, firstSlot_ = 0, firstTag_ = 0;
  int secondFace_ = 0, secondSlot_ = 0, secondTag_ = 0;
  bool canSelect_ = true;
  bool isWon_ = false;
};
