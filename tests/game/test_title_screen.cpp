// The title screen: the logo per language, the panda's entrance, play, the logo's voice, the back
// key's delay, the settings fan with the sound switch, and sharing a snapshot.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>

#include "TitleFixture.h"
#include "png_io.h"

using namespace pe;

namespace {

bool near(Vec2 a, Vec2 b) { return std::abs(a.x - b.x) < 1e-3f && std::abs(a.y - b.y) < 1e-3f; }

int particleCount(Node* layer) {
  int n = 0;
  for (Node* child : layer->getChildren()) n += dynamic_cast<ParticleSystem*>(child) != nullptr;
  return n;
}

}  // namespace

// ---- Title image per language -------------------------------------------------------------

class TitleImageTest : public TitleTest {};

TEST_F(TitleImageTest, EachLanguageShowsItsImageAndComesToRestAtItsPlaceAndScale) {
  struct Case {
    int language;  // 11: the device is Thai, nothing saved
    const char* image;
    float scale;
    Vec2 rest;
    const char* told;  // what the platform side is told
  };
  const Case cases[] = {
      {0, "Title_Chinese(Simplified).png", 0.8f, {430, 356}, "0"},
      {1, "Title_French.png", 0.8f, {500, 356}, "1"},
      {2, "Title_German.png", 0.8f, {500, 356}, "2"},
      {3, "Title_Spanish.png", 0.8f, {480, 356}, "3"},
      {4, "Title_Russian.png", 1.0f, {500, 356}, "4"},
      {5, "Title_Korea.png", 0.8f, {430, 356}, "5"},
      {6, "Title_Japanese.png", 0.8f, {500, 356}, "6"},
      {7, "Title_Dutch.png", 0.8f, {500, 356}, "7"},
      {8, "Title_Arabic.png", 0.8f, {480, 366}, "8"},
      {9, "Title_Hindi.png", 0.8f, {500, 356}, "9"},
      {10, "Title_English.png", 1.0f, {500, 366}, "10"},
      {11, "Title_English.png", 1.0f, {500, 366}, "10"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.language);
    clearRecords();
    if (c.language == 11) {
      store().setBoolForKey(keys::IsLocalAppLanguage, false);
      platform().setLanguage("th");
    }
    StartupScreen* screen = openTitle(c.language == 11 ? -1 : c.language);
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(LanguageID, c.language);
    ASSERT_NE(screen->titleLogo, nullptr);
    EXPECT_EQ(screen->titleLogo->getImageName(), c.image);
    // It waits above the top edge, then drops and turns.
    EXPECT_FLOAT_EQ(screen->titleLogo->getPositionY(), 2000);
    wait(2.5);
    EXPECT_TRUE(near(screen->titleLogo->getPosition(), c.rest));
    EXPECT_FLOAT_EQ(screen->titleLogo->getScaleX(), c.scale);
    EXPECT_FLOAT_EQ(screen->titleLogo->getScaleY(), c.scale);
    EXPECT_EQ(argsOf("call_multilang"), std::vector<std::string>{c.told});
    EXPECT_EQ(logged("Dutch languagae selectd"), c.language == 7);
  }
}

TEST_F(TitleImageTest, LogoTurnsAboutItsVerticalAxisAfterLanding) {
  StartupScreen* screen = openTitle();
  wait(1.15);  // landed at 1.1 s; the turn runs from 1.2 s to 2.2 s
  EXPECT_FLOAT_EQ(screen->titleLogo->getScaleX(), 1.0f);
  float narrowest = 1;
  for (int f = 0; f < 66; ++f) {
    frames(1);
    narrowest = std::min(narrowest, screen->titleLogo->getScaleX());
    EXPECT_FLOAT_EQ(screen->titleLogo->getScaleY(), 1.0f);  // as tall as ever
  }
  EXPECT_LT(narrowest, 0.05f);
  EXPECT_FLOAT_EQ(screen->titleLogo->getScaleX(), 1.0f);
}

// ---- Creation and the panda's entrance ----------------------------------------------------

class TitleScreenTest : public TitleTest {};

TEST_F(TitleScreenTest, CreationTellsThePlatformAndShowsMoreAppsAfterOneSecond) {
  openTitle();
  auto methods = platformMethods();
  std::vector<std::string> expected = {"mainScreenTrue", "sendScreen", "getCurrentLanguage",
                                       "call_multilang"};
  EXPECT_EQ(methods, expected);
  EXPECT_EQ(argsOf("sendScreen"), std::vector<std::string>{"Kiwozi_StartupScreen"});
  EXPECT_EQ(effectCount("kiwozi.mp3"), 0);
  wait(0.25);
  EXPECT_EQ(effects(), std::vector<std::string>{"kiwozi.mp3"});
  wait(0.7);
  EXPECT_EQ(platformCount("showMore"), 0);
  wait(0.1);
  EXPECT_EQ(platformCount("showMore"), 1);
}

TEST_F(TitleScreenTest, PandaJumpsInWithFourLightsAndThreeLandingSounds) {
  const char* jump = "View 8  emotion jump.mp3";
  StartupScreen* screen = openTitle();
  wait(1.95);
  EXPECT_EQ(effectCount(jump), 0);
  EXPECT_EQ(particleCount(screen), 0);
  EXPECT_TRUE(near(screen->titlePanda->getPosition(), Vec2(1300, 583)));

  wait(0.1);  // 2.05 s
  EXPECT_EQ(effectCount(jump), 1);
  std::set<std::pair<int, int>> at;
  for (Node* child : screen->getChildren()) {
    if (auto* light = dynamic_cast<ParticleSystem*>(child)) {
      at.insert({int(light->getPositionX()), int(light->getPositionY())});
      EXPECT_EQ(light->getLocalZOrder(), 100);
      EXPECT_TRUE(light->isAutoRemoveOnFinish());
    }
  }
  std::set<std::pair<int, int>> expected = {{390, 466}, {751, 327}, {261, 348}, {537, 311}};
  EXPECT_EQ(at, expected);

  wait(0.6);  // 2.65 s
  EXPECT_EQ(effectCount(jump), 1);
  wait(0.1);
  EXPECT_EQ(effectCount(jump), 2);
  wait(0.7);  // 3.45 s
  EXPECT_EQ(effectCount(jump), 3);
  wait(0.6);  // 4.05 s: landed, and the first blink is on
  EXPECT_TRUE(near(screen->titlePanda->getPosition(), Vec2(448, 621)));
  EXPECT_EQ(screen->titlePanda->getImageName(), "PandaCloseEye.png");
  wait(0.4);
  EXPECT_EQ(screen->titlePanda->getImageName(), "panda.png");
  wait(3.0);
  EXPECT_EQ(effectCount(jump), 3);
}

TEST_F(TitleScreenTest, IdleMotionKeepsTheLogoNearItsRestingPlace) {
  StartupScreen* screen = openTitle();
  wait(4.5);
  EXPECT_EQ(screen->playButton->getNumberOfRunningActions(), 1u);  // the pulse
  wait(3.0);
  Vec2 p = screen->titleLogo->getPosition();
  EXPECT_GE(p.x, 490 - 1e-3f);
  EXPECT_LE(p.x, 500 + 1e-3f);
  EXPECT_GE(p.y, 366 - 1e-3f);
  EXPECT_LE(p.y, 369 + 1e-3f);
  EXPECT_GT(screen->languageIcon->getSkewY(), 0.0f);
  EXPECT_LT(screen->playButton->getScaleX(), 1.0f);
}

// ---- Touches ------------------------------------------------------------------------------

TEST_F(TitleScreenTest, TappingTheLogoTwiceWithinTwoSecondsPlaysItsVoiceOnce) {
  StartupScreen* screen = openTitle();
  wait(2.5);
  clearRecords();
  tapNode(screen->titleLogo);
  EXPECT_EQ(effectCount("kiwozi.mp3"), 1);
  EXPECT_FALSE(screen->logoTouchActive);
  wait(1.0);
  tapNode(screen->titleLogo);
  EXPECT_EQ(effectCount("kiwozi.mp3"), 1);
  wait(1.0);  // 2 s after the first tap the logo listens again
  tapNode(screen->titleLogo);
  EXPECT_EQ(effectCount("kiwozi.mp3"), 2);
}

TEST_F(TitleScreenTest, LogoSquashesAndComesBackToItsScale) {
  StartupScreen* screen = openTitle(6);  // logo scale 0.8
  wait(2.5);
  tapNode(screen->titleLogo);
  wait(0.15);
  EXPECT_LT(screen->titleLogo->getScaleX(), 0.8f);
  EXPECT_FLOAT_EQ(screen->titleLogo->getScaleY(), 0.8f);
  wait(0.8);
  EXPECT_FLOAT_EQ(screen->titleLogo->getScaleX(), 0.8f);
}

TEST_F(TitleScreenTest, TappingPlayTwiceChangesTheSceneOnceAfterItsDelay) {
  StartupScreen* screen = openTitle();
  wait(2.5);
  clearRecords();
  tapNode(screen->playButton);
  EXPECT_EQ(effectCount("PLAY BUTTON.mp3"), 1);
  wait(0.3);
  tapNode(screen->playButton);
  wait(0.5);  // the first tap was about 1.0 s ago
  EXPECT_TRUE(scenesShown().empty());
  wait(0.3);
  ASSERT_EQ(scenesShown().size(), 1u);
  EXPECT_EQ(scenesShown()[0].name, "HomeScreen");
  EXPECT_EQ(scenesShown()[0].transition, "page-turn-forward");
  EXPECT_FLOAT_EQ(scenesShown()[0].duration, 1.2f);
  wait(3.0);
  EXPECT_EQ(sceneCount("HomeScreen"), 1);
  EXPECT_EQ(platformCount("sendScreen"), 1);  // one home screen built
}

TEST_F(TitleScreenTest, BackKeyDoesNothingInTheFirstTwoSeconds) {
  StartupScreen* screen = openTitle();
  wait(0.5);
  back();
  frames(2);
  EXPECT_EQ(platformCount("getInstance"), 0);
  // Not even with the pop-up open.
  tapNode(screen->languageIcon);
  ASSERT_TRUE(IsOpenMultiLanguage);
  back();
  frames(2);
  EXPECT_TRUE(IsOpenMultiLanguage);
  EXPECT_NE(lan, nullptr);

  wait(1.5);  // past 2 s: the back key closes the pop-up, then asks for the activity
  back();
  frames(1);
  EXPECT_FALSE(IsOpenMultiLanguage);
  EXPECT_EQ(lan, nullptr);
  back();
  frames(1);
  EXPECT_EQ(platformCount("getInstance"), 1);
  EXPECT_EQ(title(), screen);  // the game never leaves the title by the back key
}

// ---- Settings fan -------------------------------------------------------------------------

class SettingsFanTest : public TitleTest {
 protected:
  StartupScreen* openFan() {
    StartupScreen* screen = openTitle();
    wait(0.5);
    tapNode(screen->settingsToggle);
    return screen;
  }
};

TEST_F(SettingsFanTest, OpensToTheRightAndItsButtonsAnswerOnlyAfterOneSecond) {
  StartupScreen* screen = openTitle();
  wait(0.5);
  for (MenuItemImage* item : {screen->settingsToggle, screen->soundButton, screen->shareButton}) {
    EXPECT_TRUE(near(item->getPosition(), Vec2(90, 350)));
    EXPECT_FLOAT_EQ(item->getScaleX(), 0.8f);
    EXPECT_FLOAT_EQ(item->getScaleY(), 1.0f);
  }
  EXPECT_FALSE(screen->soundButton->isEnabled());
  clearRecords();
  tapNode(screen->settingsToggle);
  EXPECT_TRUE(screen->settingsOpen);
  EXPECT_EQ(effects(), std::vector<std::string>{"other button.mp3"});
  wait(0.4);
  tapNode(screen->soundButton);  // still sliding and disabled
  EXPECT_EQ(sound_flag, 1);
  wait(0.7);
  // Button i stands at toggle x + i * (shown width 100 + 15).
  EXPECT_TRUE(near(screen->soundButton->getPosition(), Vec2(205, 350)));
  EXPECT_TRUE(near(screen->shareButton->getPosition(), Vec2(320, 350)));
  EXPECT_TRUE(screen->soundButton->isEnabled());
  EXPECT_TRUE(screen->shareButton->isEnabled());
}

TEST_F(SettingsFanTest, ClosingStopsThePendingEnableAndTheLastClick) {
  StartupScreen* screen = openFan();
  unsigned firstClick = screen->lastClick;
  wait(0.3);
  clearRecords();
  tapNode(screen->settingsToggle);  // folds before the buttons were enabled
  EXPECT_FALSE(screen->settingsOpen);
  bool stopped = false;
  for (const auto& c : audioCalls()) {
    stopped |= c.kind == AudioCall::Kind::StopEffect && c.id == firstClick;
  }
  EXPECT_TRUE(stopped);
  wait(1.5);
  EXPECT_FALSE(screen->soundButton->isEnabled());
  EXPECT_FALSE(screen->shareButton->isEnabled());
  EXPECT_TRUE(near(screen->soundButton->getPosition(), Vec2(90, 350)));
  EXPECT_TRUE(near(screen->shareButton->getPosition(), Vec2(90, 350)));
}

TEST_F(SettingsFanTest, SoundSwitchSurvivesARebuiltTitleButNotARestart) {
  StartupScreen* screen = openFan();
  wait(1.1);
  tapNode(screen->soundButton);
  EXPECT_EQ(sound_flag, 0);
  EXPECT_EQ(AudioEngine::getInstance().getBackgroundMusicVolume(), 0);
  EXPECT_EQ(AudioEngine::getInstance().getEffectsVolume(), 0);
  EXPECT_EQ(screen->soundButton->getImageName(), "sound_off.png");

  screen = openTitle();  // rebuilt in the same run
  EXPECT_EQ(screen->soundButton->getNormalImage()->getImageName(), "sound_off.png");
  EXPECT_EQ(screen->soundButton->getSelectedImage()->getImageName(), "sound_off.png");
  EXPECT_FALSE(screen->settingsOpen);

  // Switching it on again restores full volume.
  wait(0.5);
  tapNode(screen->settingsToggle);
  wait(1.1);
  tapNode(screen->soundButton);
  EXPECT_EQ(sound_flag, 1);
  EXPECT_GE(AudioEngine::getInstance().getBackgroundMusicVolume(), 1);
  EXPECT_GE(AudioEngine::getInstance().getEffectsVolume(), 1);
  EXPECT_EQ(screen->soundButton->getImageName(), "sound_on.png");

  // Off again, then a restart: the switch is not saved.
  tapNode(screen->soundButton);
  ASSERT_EQ(sound_flag, 0);
  ResetGlobals();
  launch();
  EXPECT_EQ(sound_flag, 1);
  screen = openTitle();
  EXPECT_EQ(screen->soundButton->getImageName(), "sound_on.png");
}

// ---- Sharing ------------------------------------------------------------------------------

// Records what a snapshot draws and paints it half transparent, as a drawing back end would.
class SnapshotSpy : public RenderBackend {
 public:
  void present(const std::vector<DrawCommand>&) override {}
  bool renderToPixels(const std::vector<DrawCommand>& commands, int width, int height,
                      std::vector<uint8_t>& rgba) override {
    ++renders;
    drawn.clear();
    const Rect picture(0, 0, float(width), float(height));
    for (const auto& cmd : commands) {
      if (!cmd.texture || cmd.vertices.empty()) continue;
      // Seen: not fully transparent, and somewhere inside the picture.
      bool opaque = false;
      float minX = 1e30f, minY = 1e30f, maxX = -1e30f, maxY = -1e30f;
      for (const auto& v : cmd.vertices) {
        opaque |= v.color.a > 0;
        minX = std::min(minX, v.pos.x);
        maxX = std::max(maxX, v.pos.x);
        minY = std::min(minY, v.pos.y);
        maxY = std::max(maxY, v.pos.y);
      }
      if (opaque && Rect(minX, minY, maxX - minX, maxY - minY).intersectsRect(picture)) {
        drawn.insert(cmd.texture->getName());
      }
    }
    rgba.assign(size_t(width) * size_t(height) * 4, 0);
    for (size_t i = 0; i < rgba.size(); i += 4) {
      rgba[i] = 40;
      rgba[i + 3] = 128;
    }
    return true;
  }
  int renders = 0;
  std::set<std::string> drawn;
};

class ShareTest : public SettingsFanTest {
 protected:
  ~ShareTest() override { setRenderBackend(nullptr); }
  std::string snapshotPath() const {
    return FileUtils::getInstance().getWritablePath() + StartupScreen::kSnapshotFile;
  }
};

TEST_F(ShareTest, SnapshotIsAnRgbaPngOfTheWindowWithoutTheButtons) {
  auto spy = std::make_shared<SnapshotSpy>();
  setRenderBackend(spy);
  StartupScreen* screen = openFan();
  wait(1.1);
  clearRecords();
  tapNode(screen->shareButton);

  ASSERT_EQ(spy->renders, 1);
  EXPECT_TRUE(spy->drawn.count("bgMain.png"));
  EXPECT_TRUE(spy->drawn.count("phot-frame.png"));
  for (const char* hidden :
       {"play.png", "multilanguage.png", "setting.png", "sound_on.png", "share.png"}) {
    EXPECT_FALSE(spy->drawn.count(hidden)) << hidden;
  }

  // A PNG of 1024 x 768 with an alpha channel (colour type 6), the picture as drawn.
  std::ifstream file(snapshotPath(), std::ios::binary);
  ASSERT_TRUE(file.good());
  unsigned char header[26] = {};
  file.read(reinterpret_cast<char*>(header), sizeof header);
  EXPECT_EQ(header[1], 'P');
  EXPECT_EQ(header[25], 6);
  int w = 0, h = 0;
  std::vector<uint8_t> rgba;
  ASSERT_TRUE(readPngRgba(snapshotPath(), w, h, rgba));
  EXPECT_EQ(w, 1024);
  EXPECT_EQ(h, 768);
  EXPECT_EQ(rgba[3], 128);

  EXPECT_TRUE(logged("Image Captured Successfully"));
  EXPECT_EQ(argsOf("SaveImageAndroidJNI"), std::vector<std::string>{"Image_Save.png"});
  // The title is whole again.
  EXPECT_TRUE(near(screen->playButton->getPosition(), Vec2(641, 633)));
  EXPECT_TRUE(near(screen->languageIcon->getPosition(), Vec2(152, 172)));
  EXPECT_TRUE(screen->settingsToggle->isVisible());
  EXPECT_TRUE(screen->soundButton->isVisible());
  EXPECT_TRUE(screen->shareButton->isVisible());
}

TEST_F(ShareTest, HeadlessSnapshotIsATransparentPictureOfTheWindow) {
  StartupScreen* screen = openFan();
  wait(1.1);
  tapNode(screen->shareButton);
  int w = 0, h = 0;
  std::vector<uint8_t> rgba;
  ASSERT_TRUE(readPngRgba(snapshotPath(), w, h, rgba));
  EXPECT_EQ(w, 1024);
  EXPECT_EQ(h, 768);
  EXPECT_EQ(rgba[3], 0);
  EXPECT_EQ(platformCount("SaveImageAndroidJNI"), 1);
}

TEST_F(ShareTest, SharingPausesTheButtonsAndTouchesAndBringsMoreAppsBack) {
  StartupScreen* screen = openFan();
  wait(1.1);
  clearRecords();
  tapNode(screen->shareButton);
  EXPECT_EQ(platformMethods().front(), "hideMore");
  EXPECT_EQ(effects(), std::vector<std::string>{"other button.mp3"});
  EXPECT_FALSE(screen->shareButton->isEnabled());
  EXPECT_FALSE(screen->isTouchEnabled());
  wait(0.5);
  EXPECT_EQ(platformCount("showMore"), 1);
  // A tap on play meanwhile is not heard.
  tapNode(screen->playButton);
  EXPECT_EQ(effectCount("PLAY BUTTON.mp3"), 0);
  wait(1.5);
  EXPECT_TRUE(screen->shareButton->isEnabled());
  EXPECT_TRUE(screen->soundButton->isEnabled());
  EXPECT_TRUE(screen->isTouchEnabled());
}

TEST_F(ShareTest, SnapshotThatCannotBeSavedOpensNoShareSheet) {
  std::filesystem::create_directories(snapshotPath());  // a folder stands where the file goes
  StartupScreen* screen = openFan();
  wait(1.1);
  clearRecords();
  tapNode(screen->shareButton);
  EXPECT_FALSE(logged("Image Captured Successfully"));
  EXPECT_TRUE(logged("Image not captured"));
  EXPECT_EQ(platformCount("SaveImageAndroidJNI"), 0);
  EXPECT_TRUE(near(screen->playButton->getPosition(), Vec2(641, 633)));
  EXPECT_TRUE(screen->settingsToggle->isVisible());
}
