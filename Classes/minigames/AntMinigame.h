// Minigame 6: bees hop across the bottom of the screen from left to right along one of five
// paths, each bee's by its number; the child taps them, every bee hit a point. New bees start
// ever faster as the countdown runs down. Opening the board freezes the whole field.
#pragma once

#include <array>
#include <vector>

#include "kit/SceneLayer.h"
#include "minigames/MinigameFrame.h"

class AntMinigame : public SceneLayer<AntMinigame, MinigameFrame> {
 public:
  AntMinigame();

  static constexpr int kBeeCount = 100;
  static constexpr float kRightEdge = 1050;  // a bee this far has run its path
  struct Hop {
    pe::Vec2 to;  // design point
    float duration;
    float height;  // points
  };
  // The hops of bee n (0..99), by what its number is divisible by.
  static std::vector<Hop> path(int n);
  // A new bee and a buzz every so many seconds for the seconds left; false where the tick
  // changes nothing.
  struct Rhythm {
    float bee, buzz;
  };
  static bool rhythmFor(int secondsLeft, Rhythm& rhythm);

  void DisplayAnt();
  void AntBackToStartPos();
  void Sound();

 private:
  void buildBackdrop() override;
  void buildPlayField() override;
  void everySecond(int secondsLeft) override;
  void freezeWithBoard(bool frozen) override;
  void onRoundOver() override;
  void touchBegan(pe::Vec2 at) override;

  bool isRunning(const pe::Sprite* bee) const;

  std::array<pe::Sprite*, kBeeCount> bees_{};
  pe::Sprite* blast_ = nullptr;
  int beeIndex_ = 0;
  int hitCount_ = 0;
};
