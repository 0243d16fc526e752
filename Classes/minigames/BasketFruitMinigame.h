// Minigame 8: a column of six fruits stands on a stand in the middle; the bottom one is active.
// The child swipes it towards the side where its basket stands; a right swipe sends it spinning
// into the basket, scores a point, and the column moves down by one. Two baskets to start with,
// a third after 10 s and a fourth 5 s later.
#pragma once

#include <array>

#include "kit/SceneLayer.h"
#include "minigames/MinigameFrame.h"

class BasketFruitMinigame : public SceneLayer<BasketFruitMinigame, MinigameFrame> {
 public:
  BasketFruitMinigame();

  static constexpr int kSlots = 6;
  static constexpr int kKinds = 4;
  struct Layout {
    int kind[kKinds];  // the basket kind at bottom left, bottom right, upper left, upper right
    bool mirrored[kKinds];
    int column[kSlots];    // the six fruits' kinds, slots 0 (top) to 5
    int newFruit[kKinds];  // what a delivered fruit may become, by baskets on screen
  };
  static const Layout& layout(int basketLayout);  // 1..6
  static constexpr float kColumnX = 533;
  static constexpr float kSlotYs[kSlots] = {940, 780, 620, 460, 300, 140};

  void Start_Game();
  void randomBox();
  void addBox3();
  void addBox4();
  void changeImage();
  void moveSprite();
  void incorrectSound();
  void makeTrueSound();
  void fadeOut();

  int basketLayout() const { return basketLayout_; }
  int basketCount() const { return basketCount_; }

 private:
  void buildPlayField() override;
  void touchBegan(pe::Vec2 at) override;
  void touchMoved(pe::Vec2 at) override;

  void placeBasket(int place);  // 0..3, in order of arrival
  pe::Sprite* active() const { return fruits_[flag_]; }
  void setKind(pe::Sprite* fruit, int kind);

  std::array<pe::Sprite*, kSlots> fruits_{};  // by sprite number; slotOf_ says where each is
  std::array<int, kSlots> slotOf_{};
  std::array<pe::Sprite*, kKinds> baskets_{};   // by kind 1..4
  std::array<pe::Sprite*, kKinds> bagBacks_{};  // by place
  pe::Sprite* cross_ = nullptr;
  int basketLayout_ = 0;
  int basketCount_ = 2;
  int flag_ = 5;  // the active fruit's sprite number
  int delivered_ = 0;
  bool dragArmed_ = false;
  pe::Vec2 swipeStart_;
  int moveEventCount_ = 0;
  bool wrongSoundArmed_ = true;
  bool flying_ = false;  // the active fruit is on its way into its basket
};
