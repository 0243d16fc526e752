// The first scene: the maker's splash picture with a play picture that starts the music and
// opens the title screen.
#pragma once

#include "engine/engine.h"
#include "kit/SceneLayer.h"

class SplashActivity : public SceneLayer<SplashActivity> {
 public:
  bool init();
  const char* className() const override { return "SplashActivity"; }

  void onTouchesBegan(const pe::TouchSet& touches) override;
  void onTouchesMoved(const pe::TouchSet& touches) override;
  void onTouchesEnded(const pe::TouchSet& touches) override;
  void keyBackClicked() override;

 private:
  pe::Sprite* splashSprite = nullptr;
  pe::Sprite* playSprite = nullptr;

  void storeTouch(const pe::TouchSet& touches);

  pe::Vec2 lastTouch_;
  bool leaving_ = false;  // the title screen is asked for: a second touch starts nothing more
};
