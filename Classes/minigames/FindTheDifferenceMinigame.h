// Minigame 7, odd one out: six, eight or ten cards drop onto the table, every one wearing the same
// accessory but one, which wears a different variant of it. A tap on the odd card is a point; a
// tap on another shows a cross. Either way a new set follows, larger as right answers add up.
#pragma once

#include <array>

#include "kit/SceneLayer.h"
#include "minigames/MinigameFrame.h"

class FindTheDifferenceMinigame : public SceneLayer<FindTheDifferenceMinigame, MinigameFrame> {
 public:
  FindTheDifferenceMinigame();

  static constexpr int kCardCount = 10;
  static constexpr int kKindCount = 7;
  static pe::Vec2 place(int card);     // card = 1..10, its place in a set of ten (or six)
  static int cardsOf(int setType);     // 2: 6 cards, 4: 8 cards, 5: 10 cards
  static int setTypeFor(int stageNo);  // the set dealt at a stage

  void New_Game(int type);
  void Generate_Random_Character(int n);
  void Create_New_Game();
  void Start_Touch();

  // The set on the table (tests and tools): 0 while none is open.
  int setType() const { return setType_; }
  int oddCard() const { return oddCard_; }
  int kind() const { return kind_; }
  int stageNo() const { return stageNo_; }
  pe::Node* card(int n) const { return cards_[n - 1].sprite; }  // n = 1..10

 private:
  void buildPlayField() override;
  void touchBegan(pe::Vec2 at) override;
  void rightAnswer();
  void wrongAnswer(int tapped);
  void popMark(const char* file, pe::Vec2 at);

  // A card with one picture of every accessory in both variants, all hidden until dressed.
  struct Card {
    pe::Sprite* sprite = nullptr;
    std::array<pe::Sprite*, kKindCount> normal{};  // accessory kind t at index t - 1
    std::array<pe::Sprite*, kKindCount> odd{};
  };
  std::array<Card, kCardCount> cards_{};

  int setType_ = 0;
  int oddCard_ = 0;
  int kind_ = 0;
  int stageNo_ = 1;
  bool canTap_ = false;
};
