// Minigame 3: germs with blinking eyes pop up over the upper half of the screen, faster as the
// countdown runs down, and older ones burst by themselves. The child drags germs into the dust
// bin, which jumps to a new place now and then; every germ let go in the bin is a point.
#pragma once

#include <array>

#include "kit/SceneLayer.h"
#include "minigames/MinigameFrame.h"

class DustRemoveMinigame : public SceneLayer<DustRemoveMinigame, MinigameFrame> {
 public:
  DustRemoveMinigame();

  static constexpr int kGermCount = 100;
  // The spawn and burst intervals, by the countdown's band (bandFor).
  struct Rates {
    float spawn, burst;
  };
  static constexpr Rates kRates[6] = {{0.9f, 1.4f}, {0.8f, 1.2f}, {0.7f, 1.0f},
                                      {0.6f, 0.8f}, {0.5f, 0.7f}, {0.4f, 0.5f}};
  static constexpr float kBinXs[3] = {860, 626, 380};  // Movebin's r = 1, 2, 3

  void PooRandmPosition();
  void blastPoo();
  void Movebin();

  int spawnCount() const { return spawnCount_; }

 private:
  struct Germ {
    pe::Sprite* sprite = nullptr;
    int dragMark = 1;     // 1 while it may be dragged, 0 once it has fallen into the bin
    int life = 0;         // spawns so far: a spawn starts a new germ on the same sprite
    int scoredLife = -1;  // the life in which it was counted into the bin
  };

  void buildPlayField() override;
  void everySecond(int secondsLeft) override;
  void freezeWithBoard(bool frozen) override;
  void onRoundOver() override;
  void touchBegan(pe::Vec2 at) override;
  void touchMoved(pe::Vec2 at) override;
  void touchEnded(pe::Vec2 at) override;

  void dropIntoBin(Germ& germ);

  std::array<Germ, kGermCount> germs_{};
  std::array<int, kGermCount> spawnList_{};  // the germ of spawn number 1..99
  pe::Sprite* bin_ = nullptr;
  int spawnCount_ = 0;
  int heldGerm_ = 0;
  int heldLife_ = 0;  // the held germ's life when the finger took it
  bool isHolding_ = false;
  bool heldDropped_ = false;  // the held germ fell into the bin during this touch
  int binCount_ = 0;
};
