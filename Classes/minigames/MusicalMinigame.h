// Minigame 2: listen and repeat. Four animals stand in the four quarters of the screen, each with
// its own sound; the game plays a tune of their sounds, one note longer every round, and the
// child taps them in the same order. A round repeated without a slip puts a note on the staff
// and scores a point; a wrong tap shows a cross and a pointing hand at the animal that was due,
// and the child tries that note again. After the eighth round the board opens.
#pragma once

#include <array>

#include "kit/SceneLayer.h"
#include "minigames/MinigameFrame.h"

class MusicalMinigame : public SceneLayer<MusicalMinigame, MinigameFrame> {
 public:
  MusicalMinigame();

  static constexpr int kNotes = 8;
  static constexpr int kCharacters = 4;
  // Note k (1..8) of tune `sequenceNo` (1..4): the character (1..4) it names.
  static int tuneNote(int sequenceNo, int k);

  // The round start of each tune.
  void music_Sequence_Call() { startRound(); }
  void music_Sequence_Call2() { startRound(); }
  void music_Sequence_Call3() { startRound(); }
  void music_Sequence_Call4() { startRound(); }
  void setTouchOn();
  void HandIndicatorAnimatation();
  void playIncorrectSound();
  void callPause();
  void pause(int score);  // opens the board; resume is offered while `score` is below 8

  int sequenceNo() const { return sequenceNo_; }
  int roundLength() const { return roundLength_; }

 private:
  void buildBackdrop() override;
  void buildPlayField() override;
  void pausePressed() override { callPause(); }
  void touchBegan(pe::Vec2 at) override;

  void startRound();
  void scheduleRoundStart(float delay);
  void CharacterAnimatation(int c);     // the game plays character c's note (1..4)
  void TapCharacterAnimatation(int c);  // a correct tap on character c
  void roundComplete();
  void endGame();
  void openEndBoard() { pause(kNotes); }
  pe::Sprite* character(int c) const { return characters_[c - 1]; }

  std::array<pe::Sprite*, kCharacters> characters_{};
  std::array<pe::Sprite*, kCharacters> rings_{};
  std::array<pe::Sprite*, kCharacters> hands_{};
  std::array<pe::Sprite*, kCharacters> crosses_{};
  std::array<pe::Sprite*, kNotes> notes_{};
  int sequenceNo_ = 1;
  int roundLength_ = 0;
  int tapIndex_ = 0;
  bool isLevelOver_ = false;
};
