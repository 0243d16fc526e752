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
  // A new bee and a buzz every so many seconds, by the countdown's band (bandFor).
  struct Rhythm {
    float bee, buzz;
  };
  static constexpr Rhythm kRhythms[6] = {{1.0f, 10}, {0.9f, 10}, {0.8f, 10},
                                         {0.7f, 8},  {0.6f, 5},  {0.5f, 5}};

  void DisplayAnt();
  void AntBackToStartPos();
  // The buzz's timer, by the name the game gives it. It hides the kit's Sound in this class, so
  // AntMinigame.cpp writes ::Sound.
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
