// The language pop-up over the title screen: eleven language buttons and a close button. A choice
// is saved, wins over the device language from then on, and rebuilds the title screen.
#pragma once

#include <string>
#include <vector>

#include "engine/engine.h"

class LanguageSelection : public pe::Layer {
 public:
  static LanguageSelection* create();
  // Every picture the box shows, for the title to have them decoded before it opens.
  static std::vector<std::string> pictures();
  bool init();
  ~LanguageSelection() override;
  const char* className() const override { return "LanguageSelection"; }

  void onTouchesBegan(const pe::TouchSet& touches) override;
  void onTouchesMoved(const pe::TouchSet& touches) override;
  void onTouchesEnded(const pe::TouchSet& touches) override;
  void onExit() override;

  void Button_TouchMethod(pe::MenuItem* item);
  // The pop-up is no longer open: the title is the main screen again, with its more-apps button
  // (the close button and the title screen's back key).
  static void markClosed();

  static constexpr const char* kButtonSound = "OTHER  BUTTON.mp3";  // also the title's opener

  static constexpr int kBackgroundTag = 1000;
  static constexpr int kCloseTag = 1001;
  static constexpr int kLanguageCount = 11;
  static pe::Vec2 languageButtonPosition(int language);  // 0..10
  // How far below where it is made the title screen opens the pop-up; the backdrop makes up for
  // it, so that it still dims the whole window (and the box stays this far below the middle).
  static constexpr float kOpenDrop = 10;
  // Where the pop-up goes when it is put away: far outside the window.
  static constexpr pe::Vec2 kPutAway{564654592, 56456456};

 private:
  pe::MenuItemImage* backgroundItem = nullptr;
  pe::Sprite* box = nullptr;
  pe::MenuItemImage* closeButton = nullptr;
  pe::MenuItemImage* languageButtons[kLanguageCount] = {};

  void forgetGlobal();
  void storeTouch(const pe::TouchSet& touches);

  pe::Vec2 lastTouch_;
};
