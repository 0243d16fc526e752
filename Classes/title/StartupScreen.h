// The title screen: the logo in the game language drops in, the panda jumps into the picture, the
// play button leads to the home screen; the language button, and a settings fan with the sound
// switch and sharing a snapshot.
#pragma once

#include "engine/engine.h"
#include "kit/SceneLayer.h"

class StartupScreen : public SceneLayer<StartupScreen> {
 public:
  bool init();
  const char* className() const override { return "StartupScreen"; }
  void onEnter() override;

  void onTouchesBegan(const pe::TouchSet& touches) override;
  void onTouchesMoved(const pe::TouchSet& touches) override;
  void keyBackClicked() override;

  // The title image of a language with its scale and resting place (11 and any other: English).
  struct TitleImage {
    const char* image;
    float scale;
    int x, y;
  };
  static TitleImage titleImageFor(int languageId);

  static constexpr int kSettingsToggleTag = 1000;
  static constexpr int kSoundButtonTag = 1002;
  static constexpr int kShareButtonTag = 1003;
  static constexpr const char* kSnapshotFile = "Image_Save.png";
  static constexpr pe::Vec2 kPlayButtonPosition{641, 633};
  static constexpr pe::Vec2 kLanguageIconPosition{152, 172};
  static constexpr pe::Vec2 kSettingsPosition{90, 350};

  void GoToHomeScene();
  void MultiLanguagePopUp();
  void ActionOnSettingPanel(pe::MenuItem* item);
  void KiwoziSound();
  void PandaEnterSound();
  void setTouchOn();
  void EnabledPanel();
  void DisabledPanel();
  void TouchEnable();
  void makeKeyPadEnableTrue();
  void displayShowMoreApp();
  void More_delay();
  void ShowSettingPanel();
  void HideSettingPanel();
  void animPandaEnter();
  void animatePandaEyeMovement();
  void animPlayButton();
  void animLogo();
  void create_SettingPanel();

 private:
  friend struct StartupScreenProbe;  // the tests' reader of the one value a child cannot see

  // ---- Nodes ----
  pe::Sprite* background = nullptr;
  pe::Sprite* photoFrame = nullptr;
  pe::Sprite* titleLogo = nullptr;
  pe::Sprite* titlePanda = nullptr;
  pe::Sprite* playButton = nullptr;
  pe::Sprite* languageIcon = nullptr;
  pe::MenuItemImage* languageButton = nullptr;
  pe::Menu* languageMenu = nullptr;
  pe::MenuItemImage* settingsToggle = nullptr;
  pe::MenuItemImage* soundButton = nullptr;
  pe::MenuItemImage* shareButton = nullptr;
  pe::Menu* settingsMenu = nullptr;

  // ---- State ----
  float logoScale = 1.0f;
  int logoX = 500;
  int logoY = 366;
  bool logoTouchActive = true;
  bool settingsOpen = false;
  unsigned lastClick = 0;

  void playClick();
  void showMoreAppsUnlessChoosing();
  void shareSnapshot();

  pe::Vec2 lastTouch_;
};
