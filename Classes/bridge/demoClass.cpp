#include "bridge/demoClass.h"

#include <string>

#include "engine/engine.h"
#include "kit/Globals.h"
#include "kit/PlatformMethods.h"

using namespace pe;

namespace {

// Looks the method up and calls it; nothing happens when the platform side lacks it.
void callPlatform(const char* cls, const char* method, const char* sig,
                  const std::vector<NativeArg>& args = {}) {
  MethodInfo info;
  if (native::getStaticMethodInfo(info, cls, method, sig)) native::callStatic(info, args);
}

// The running scene's shrink for the banner, and where it is going while it runs (the action
// lives on that scene only, so a new scene never sees an old target).
constexpr int kBannerScaleTag = 0xba22e2;
float bannerTarget = 1.0f;

}  // namespace

void demoClass::KOVPromotion_ShowMoreButton() {
  callPlatform(platform::kGameActivity, "showMore", platform::kReturnsObject);
}

void demoClass::KOVPromotion_HideMoreButton() {
  callPlatform(platform::kGameActivity, "hideMore", platform::kReturnsObject);
}

void demoClass::KOVPromotion_ShowHomeScreenPopup(bool isMainScreen) {
  callPlatform(platform::kGameActivity, isMainScreen ? "mainScreenTrue" : "mainScreenFalse",
               platform::kReturnsObject);
}

void demoClass::setMultiTouchOn(bool on) {
  callPlatform(platform::kEngineGLSurfaceView, on ? "multitouchon" : "multitouchoff",
               platform::kVoid);
}

void demoClass::ShowFullScreenAd() {
  callPlatform(platform::kEngineActivity, "showInterstitialAd", platform::kVoid);
}

void demoClass::My_LanguageCodeIs(int languageId) {
  callMultiLang(std::to_string(languageId).c_str());
}

void demoClass::Open_Share_Sheet() {
  callPlatform(platform::kNativeBridge, "SaveImageAndroidJNI", platform::kTakesString,
               {std::string("Image_Save.png")});
}

void demoClass::ScaleMyView_Global() {
  auto& store = KeyValueStore::getInstance();
  Scene* scene = Director::getInstance().getRunningScene();
  if (!scene) {
    log("No running scene to scale");
    return;
  }
  if (!store.getBoolForKey(keys::AdGravityBottom)) {
    // Launch always sets the banner at the bottom; without it there is no edge to keep clear.
    log("Banner is not at the bottom: scene left as it is");
    return;
  }
  scene->setAnchorPoint(Vec2(0.5f, 1.0f));  // keep the top edge where it is
  float target = ScalePixels / 100.0f;
  log("Scale : %f", target);
  // While its shrink runs, the scene is on its way to that shrink's target: the same report again
  // must not start it over from full height.
  float heading = scene->getActionByTag(kBannerScaleTag) ? bannerTarget : scene->getScaleY();
  if (heading != target) {
    scene->setScaleY(1.0f);
    scene->stopActionByTag(kBannerScaleTag);
    scene->runAction(ScaleTo::create(0.5f, 1.0f, target))->setTag(kBannerScaleTag);
    bannerTarget = target;
    store.setFloatForKey(keys::ScaleRatio, target);
    store.flush();
  }
}

bool demoClass::isAdcolonyAdAvailable() {
  return KeyValueStore::getInstance().getBoolForKey(keys::IsAdColonyAdAvailable);
}

void demoClass::getInstance() {
  callPlatform(platform::kGameActivity, "getInstance", platform::kReturnsObject);
}

void demoClass::callMultiLang(const char* text) {
  callPlatform(platform::kGameActivity, "call_multilang", platform::kTakesString,
               {std::string(text ? text : "")});
}
