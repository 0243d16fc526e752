#include "title/SplashActivity.h"

#include "app/SceneFlow.h"
#include "bridge/demoClass.h"

using namespace pe;

Scene* SplashActivity::scene() {
  Scene* s = Scene::create();
  s->addChild(create());
  return s;
}

SplashActivity* SplashActivity::create() {
  auto* layer = new SplashActivity();
  layer->init();
  layer->autorelease();
  return layer;
}

bool SplashActivity::init() {
  setKeypadEnabled(true);
  setTouchEnabled(true);
  winSize_ = Director::getInstance().getWinSize();
  demoClass::KOVPromotion_HideMoreButton();

  sx_ = winSize_.width / 1024;
  sy_ = winSize_.height / 768;

  splashSprite = Sprite::create("splash_zorbex_landscape.png");
  if (splashSprite) {
    splashSprite->setPosition(winSize_.width / 2, winSize_.height / 2);
    splashSprite->setScale(sx_, sy_);
    addChild(splashSprite);
  }
  playSprite = Sprite::create("play_portrait.png");
  if (playSprite) {
    playSprite->setPosition(538 * sx_, 203 * sy_);
    playSprite->setScale(sx_, sy_);
    addChild(playSprite);
  }
  return true;
}

void SplashActivity::storeTouch(const TouchSet& touches) {
  if (Touch* t = touches.anyObject()) lastTouch_ = convertTouchToNodeSpace(t);
}

void SplashActivity::onTouchesBegan(const TouchSet& touches) { storeTouch(touches); }

void SplashActivity::onTouchesMoved(const TouchSet& touches) { storeTouch(touches); }

void SplashActivity::onTouchesEnded(const TouchSet& touches) {
  storeTouch(touches);
  if (!leaving_ && playSprite && playSprite->getBoundingBox().containsPoint(lastTouch_)) {
    leaving_ = true;
    AudioEngine& audio = AudioEngine::getInstance();
    audio.playBackgroundMusic("LEVEL SCREEN.mp3", true);
    audio.setBackgroundMusicVolume(10);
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
