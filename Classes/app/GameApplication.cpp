/*
 * Brings the game up and quiets it in the background. Launch sets up analytics and the director,
 * then the language and the stored banner settings, and builds the splash last, so that scene
 * starts with all of these in place.
 */
#include "app/GameApplication.h"

#include "bridge/GoogleAnalytics.h"
#include "bridge/demoClass.h"
#include "engine/engine.h"
#include "kit/GameLanguage.h"
#include "kit/Globals.h"
#include "kit/SceneFlow.h"

#ifndef PANDA_TRACKING_ID
#error "PANDA_TRACKING_ID must be set by the build"
#endif

using namespace pe;

const char* GameApplication::trackingId() { return PANDA_TRACKING_ID; }

bool GameApplication::applicationDidFinishLaunching() {
  GoogleAnalytics::setTrackerWithTrackingId(trackingId());

  Director& director = Director::getInstance();
  director.setDisplayStats(false);
  director.setProjection2D();
  director.setAnimationInterval(1.0 / 60);

  // A negative result means no choice is saved, while 0 is a real language id, hence the test for
  // >= 0.
  if (int saved = SavedLanguageChoice(); saved >= 0) {
    LanguageID = saved;
    demoClass::My_LanguageCodeIs(LanguageID);
  }

  demoClass::KOVPromotion_HideMoreButton();

  director.setDesignResolutionSize(1024, 768);

  // ScaleMyView_Global leaves the scene unscaled unless the bottom flag is stored, and the ratio
  // starts again at full height.
  auto& store = KeyValueStore::getInstance();
  store.setFloatForKey(keys::ScaleRatio, 1.0f);
  store.setBoolForKey(keys::AdGravityBottom, true);
  store.flush();

  DecideGameLanguage();
  log("Game language %d", LanguageID);

  director.runWithScene(SceneFlow::create(SceneId::Splash));
  return true;
}

void GameApplication::applicationDidEnterBackground() {
  Director::getInstance().stopAnimation();
  if (sound_flag == 1) {
    AudioEngine::getInstance().setBackgroundMusicVolume(0);
    AudioEngine::getInstance().setEffectsVolume(0);
  }
}

void GameApplication::applicationWillEnterForeground() {
  Director::getInstance().startAnimation();
  if (sound_flag == 1) {
    AudioEngine::getInstance().setBackgroundMusicVolume(10);
    AudioEngine::getInstance().setEffectsVolume(10);
  }
}
