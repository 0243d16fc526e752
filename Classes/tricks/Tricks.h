// The tricks menu: eight trick pictures file into a three-row grid; touching one enlarges it in a
// burst of stars, rewards the panda (smile up, energy down) and opens the play area that teaches
// that trick. The close button and the back key lead home.
#pragma once

#include <array>

#include "engine/engine.h"
#include "kit/SceneFlow.h"
#include "kit/SceneLayer.h"

class Tricks : public SceneLayer<Tricks> {
 public:
  static constexpr int kTrickCount = 8;
  static constexpr int kPictureTag = 1000;  // picture n has tag 1000 + n

  bool init();
  const char* className() const override { return "Tricks"; }

  void onTouchesBegan(const pe::TouchSet& touches) override;
  void keyBackClicked() override;

  void moveTricksIn();           // the pictures file in, 1.2 s after creation
  void displayTricksPlayArea();  // 1 s after the first choice, with the number of the last
  void GoToHomeScreen();         // 1 s after the close button

  static pe::Vec2 slot(int k);  // the grid, P1..P8

  // One entry a trick, in menu order: its name (a key of the localized texts, which its play
  // area shows), its picture on the menu and the play area that teaches it.
  struct Entry {
    const char* name;
    const char* picture;
    SceneId playArea;
  };
  static const Entry& entry(int n);  // n = 1..8; the first outside
  // The name trick n's play area shows, "" outside 1..8.
  static const char* trickName(int n);
  // Sit Down, Jump and Dance are taught by the standing panda (TricksPlayarea), the rest by
  // the seated one (TricksPlayarea1).
  static bool isWholeBodyTrick(int n);

  pe::Sprite* picture(int n) const { return pictures_[n - 1]; }  // n = 1..8
  pe::Sprite* closeButton() const { return closeButton_; }

 private:
  void choose(int n);
  void pressClose();

  pe::Sprite* background_ = nullptr;
  pe::Sprite* closeButton_ = nullptr;
  std::array<pe::Sprite*, kTrickCount> pictures_{};
};
