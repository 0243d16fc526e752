// The play area of the whole-body tricks: "Sit Down" (5, a swipe down), "Jump" (7, a swipe up)
// and "Dance" (8, two fingers moving up). A standing panda, drawn here from its own parts, idles;
// a hand shows the gesture; the right gesture makes the panda do the trick, a wrong one makes it
// shake its head, and a voice praises or corrects.
#pragma once

#include "kit/SceneLayer.h"
#include "tricks/TricksFrame.h"

class SwipeGestureRecognizer;

class TricksPlayarea : public SceneLayer<TricksPlayarea, TricksFrame> {
 public:
  const char* className() const override { return "TricksPlayarea"; }

  void onTouchesBegan(const pe::TouchSet& touches) override;
  void onTouchesMoved(const pe::TouchSet& touches) override;
  void onTouchesEnded(const pe::TouchSet& touches) override;

  void PandaNoSignAnim() override;

 protected:
  Room room() override;
  void buildPanda() override;
  void buildTrick() override;

 public:
  void playIdealTrick();      // the idle of tricks 5 and 7 again every 2 s
  void displaySittingLegs();  // sitting legs shown, standing legs hidden
  void Trick8Sound();
  void didSwipeUp(pe::Ref* info);  // trick 8's recognizer: the swipe is only taken away

  // ---- Animations ----
  void IdealAnimation();  // idle of tricks 5 and 7
  void idealAnimTrick8();
  void SitPandaAnimation();
  void JumpPandaAnim();
  void DancePanda();
  void DenyPandaAnimation();  // refusal, tricks 5 and 7
  void DenyPandaAnimTrick8();

 private:
  friend struct TricksProbe;

  // ---- The standing panda ----
  pe::LayerColor* bodyFrame = nullptr;
  pe::LayerColor* torsoFrame = nullptr;
  pe::LayerColor* headFrame = nullptr;
  pe::Sprite* leftStandingLeg = nullptr;
  pe::Sprite* rightStandingLeg = nullptr;
  pe::Sprite* leftSittingLeg = nullptr;
  pe::Sprite* rightSittingLeg = nullptr;
  pe::Sprite* leftSittingUpperLeg = nullptr;
  pe::Sprite* rightSittingUpperLeg = nullptr;
  pe::Sprite* torsoSprite = nullptr;
  pe::Sprite* leftHand = nullptr;
  pe::Sprite* rightHand = nullptr;
  pe::Sprite* faceSprite = nullptr;
  pe::Sprite* lipsSprite = nullptr;
  pe::Sprite* leftEar = nullptr;
  pe::Sprite* rightEar = nullptr;
  pe::Sprite* leftEyeBack = nullptr;
  pe::Sprite* rightEyeBack = nullptr;
  pe::Sprite* leftEyeball = nullptr;
  pe::Sprite* rightEyeball = nullptr;
  pe::Sprite* leftEyeShut = nullptr;
  pe::Sprite* rightEyeShut = nullptr;
  pe::Sprite* leftEyeClosed = nullptr;
  pe::Sprite* rightEyeClosed = nullptr;
  pe::Sprite* leftEyelid = nullptr;
  pe::Sprite* rightEyelid = nullptr;
  SwipeGestureRecognizer* swipeUp = nullptr;  // trick 8 only

  void wrongAnswer();

  // Pieces of the animations.
  void showEyes(bool open);
  void blink();
  void breathe();
  void wagHead(float degrees);
  void flickEars();
  void holdMouth(int picture);  // a mouth picture held 10 s
  void handsToIdle();
  void showStandingLegs(bool standing);
  void shakeHead();
};
