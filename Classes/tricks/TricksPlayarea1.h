// The play area of the face and small-gesture tricks: "Close Eyes" (1, a swipe left), "Affection"
// (2, a still tap), "Tongue" (3, a swipe right), "Rotate" (4, one finger landing) and "Play Dead"
// (6, two fingers sliding down). The home screen's seated panda drops in and answers with its
// expressions; a wrong gesture hurts it a little.
#pragma once

#include "kit/SceneLayer.h"
#include "tricks/TricksFrame.h"

class Panda;
class SwipeGestureRecognizer;
class TapGestureRecognizer;

class TricksPlayarea1 : public SceneLayer<TricksPlayarea1, TricksFrame> {
 public:
  const char* className() const override { return "TricksPlayarea1"; }

  void onTouchesBegan(const pe::TouchSet& touches) override;
  void onTouchesMoved(const pe::TouchSet& touches) override;
  void onTouchesEnded(const pe::TouchSet& touches) override;

  void PandaNoSignAnim() override;

 protected:
  Room room() override;
  void buildPanda() override;
  void buildTrick() override;

 public:
  void playExpretion();  // every 3 s: the panda's idle routine when it is ready for it

  // The recognizers' handlers (Rotate's double tap, Play Dead's swipe down): log lines only.
  void didTap(pe::Ref* info);
  void didSwipeUp(pe::Ref* info);
  void didSwipeDown(pe::Ref* info);

 private:
  friend struct TricksProbe;

  Panda* panda = nullptr;
  TapGestureRecognizer* doubleTap = nullptr;    // Rotate only
  SwipeGestureRecognizer* swipeDown = nullptr;  // Play Dead only

  void beforeReady() override;  // the panda back to its normal pose
  void rightAnswer();
  void wrongAnswer();
  void logTouch(const char* phase);
};
