// The pet: one layer drawn from separate body-part images, so that every part can move on its
// own, with its idle cycle and its expressions. Hosts place and scale it and call expressions.
#pragma once

#include <initializer_list>
#include <map>

#include "engine/engine.h"

class Panda : public pe::Layer {
 public:
  static Panda* create();
  bool init();
  const char* className() const override { return "Panda"; }

  // ---- Idle cycle ----
  void playExpression();     // the idle routine every 1.0 s
  void ResetToNormal();      // sets isReadyForIdle (every 2.0 s once the reset has run)
  void Normal_Expression();  // back to the normal pose
  void Idel_Expression();    // the idle routine
  void SkewExpression();     // head sway (part of the idle routine)
  void BreathExpression();   // breathing

  // ---- Expressions called by hosts ----
  void Happy_Expression_Left();
  void Happy_Expression_Right();
  void Ease_Happy();
  void NackExpression_R();
  void EyeBlink();
  void EyeBlink1();
  void EyeCloseOpen();
  void HurtExpression();
  void playDead();
  void Sliping_Expression();
  void RotateLeft();
  void RotateRight();

  // Where a part stood when the panda was built (local to its parent frame).
  pe::Vec2 restPosition(const pe::Node* part) const;

  // ---- Parts (hosts may read and change them) ----
  pe::LayerColor* bodyFrame = nullptr;
  pe::LayerColor* torsoFrame = nullptr;
  pe::LayerColor* headFrame = nullptr;
  pe::Sprite* torsoSprite = nullptr;
  pe::Sprite* faceSprite = nullptr;
  pe::Sprite* lipsSprite = nullptr;
  pe::Sprite* leftEar = nullptr;
  pe::Sprite* rightEar = nullptr;
  pe::Sprite* leftEyeball = nullptr;
  pe::Sprite* rightEyeball = nullptr;
  pe::Sprite* leftEyeShut = nullptr;
  pe::Sprite* rightEyeShut = nullptr;
  pe::Sprite* leftEyeBack = nullptr;
  pe::Sprite* rightEyeBack = nullptr;
  pe::Sprite* leftEyelid = nullptr;
  pe::Sprite* rightEyelid = nullptr;
  pe::Sprite* leftHand = nullptr;
  pe::Sprite* rightHand = nullptr;
  pe::Sprite* leftLeg = nullptr;
  pe::Sprite* rightLeg = nullptr;
  pe::Sprite* leftUpperLeg = nullptr;
  pe::Sprite* rightUpperLeg = nullptr;

  std::map<const pe::Node*, pe::Vec2> restPositions;
  bool isReadyForIdle = false;

 private:
  // Clears the flag, drops the pending reset and the repeating idle timer, and stops the mouth
  // (the expression sets its own).
  void openExpression(bool clearFlag = true);
  // Asks for the reset and the idle restart once, after the expression's length.
  void closeExpression(float normalAfter, float idleAfter);
  void putAtRest(pe::Node* part);

  void runEarWiggle();
  void runHandSwing();
  void runLegKick(bool rightFirst);
  void runNod(float angle);
  void runShutEyes(float shutFor, float after);
  void runMouth(const char* picture, std::initializer_list<int> pictures, float pace);
  void runLook(pe::Vec2 left, pe::Vec2 right);
  void runHeadDip();
  void rollOver(float angle, bool mouthFirst);

  float sx_ = 1, sy_ = 1;
};
