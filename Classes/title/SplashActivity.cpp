/*
 * Places two pictures and waits for a touch to end on the second, which starts the music and asks
 * for the title scene. The three touch handlers store the latest position in the layer's own
 * space, and the end of a touch is tested against it.
 */
#include "title/SplashActivity.h"

#include "bridge/demoClass.h"
#include "kit/Picture.h"
#include "kit/SceneFlow.h"
#include "kit/Sound.h"

using namespace pe;

bool SplashActivity::init() {
  setKeypadEnabled(true);
  setTouchEnabled(true);
  demoClass::KOVPromotion_HideMoreButton();
  splashSprite = Picture::place(this, "splash_zorbex_landscape.png", Vec2(512, 384));
  playSprite = Picture::place(this, "play_portrait.png", Vec2(538, 203));
  return true;
}

void SplashActivity::storeTouch(const TouchSet& touches) {
  if (Touch* t = touches.anyObject()) lastTouch_ = convertTouchToNodeSpace(t);
}

void SplashActivity::onTouchesBegan(const TouchSet& touches) { storeTouch(touches); }

void SplashActivity::onTouchesMoved(const TouchSet& touches) { storeTouch(touches); }

void SplashActivity::onTouchesEnded(const TouchSet& touches) {
  storeTouch(touches);
  // The place where the finger lifts decides, so a touch may slide onto the picture. The flag goes
  // up before the scene change is asked for; later touches are still stored and logged.
  if (!leaving_ && playSprite->getBoundingBox().containsPoint(lastTouch_)) {
    leaving_ = true;
    Sound::music("LEVEL SCREEN.mp3");
    AudioEngine::getInstance().setBackgroundMusicVolume(10);
    SceneFlow::go(SceneId::Splash, SceneId::Title);
    log("method called");
  }
  log("ccp(POSX*%2.0f,POSY*%2.0f)", lastTouch_.x, lastTouch_.y);
}

void SplashActivity::keyBackClicked() {
  log("Open Web View......");
  demoClass::getInstance();
  log("Back Key Click");
}
