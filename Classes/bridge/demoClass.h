// The game's calls to the platform side (all static). Each looks up a static method through the
// native-interface utility and does nothing when there is no platform side.
#pragma once

class demoClass {
 public:
  static void KOVPromotion_ShowMoreButton();
  static void KOVPromotion_HideMoreButton();
  static void KOVPromotion_ShowHomeScreenPopup(bool isMainScreen);
  static void setMultiTouchOn(bool on);
  static void ShowFullScreenAd();
  static void My_LanguageCodeIs(int languageId);
  static void Open_Share_Sheet();
  static void ScaleMyView_Global();
  static bool isAdcolonyAdAvailable();
  // Direct calls outside the promotion set.
  static void getInstance();                    // GameActivity.getInstance (result unused)
  static void callMultiLang(const char* text);  // GameActivity.call_multilang
};
