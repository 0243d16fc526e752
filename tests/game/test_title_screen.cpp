// The title screen: the logo per language, the panda's entrance, play, the logo's voice, the back
// key's delay, the settings fan with the sound switch, and sharing a snapshot.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>

#include "TitleFixture.h"
#include "bridge/NativeBridge.h"
#include "engine/backend/png.h"
#include "engine/backend/render.h"

using namespace pe;

namespace {

// Counts direct children only, so a particle system nested deeper would be missed. The comparison
// yields a bool that adds 0 or 1.
int particleCount(Node* layer) {
  int n = 0;
  for (Node* child : layer->getChildren()) n += dynamic_cast<ParticleSystem*>(child) != nullptr;
  return n;
}

}  // namespace

// ---- Title image per language -------------------------------------------------------------

class TitleImageTest : public TitleTest {};

// All twelve rows run within one test, each opening a new title over the last. Clearing the
// records at the start of a round is what lets the later checks expect exactly one call_multilang
// and judge the log line for that row alone.
TEST_F(TitleImageTest, EachLanguageShowsItsImageAndComesToRestAtItsPlaceAndScale) {
  struct Case {
    int language;  // 11: the device is Thai, nothing saved
    const char* image;
    float scale;
    Vec2 rest;
    const char* told;  // what the platform side is told
  };
  // Rows 10 and 11 share picture, scale and place. They differ in LanguageID, which stays 11 for
  // an unsupported device language while the platform is told 10, the English index.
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
    // Earlier rounds chose a language, and a saved choice wins over the device. The flag has to be
    // cleared here or the Thai device setting would not be looked at.
    if (c.language == 11) {
      store().setBoolForKey(keys::IsLocalAppLanguage, false);
      platform().setLanguage("th");
    }
    StartupScreen* screen = openTitle(c.language == 11 ? -1 : c.language);
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(LanguageID, c.language);
    ASSERT_NE(titleLogo(screen), nullptr);
    EXPECT_EQ(titleLogo(screen)->getImageName(), c.image);
    // It waits above the top edge, then drops and turns.
    EXPECT_FLOAT_EQ(titleLogo(screen)->getPositionY(), 2000);
    // Long enough for the delay, both drops and the turn, which are over by 2.25 s, yet well
    // before the idle motion at 5 s starts moving and scaling the logo again.
    wait(2.5);
    EXPECT_TRUE(near(titleLogo(screen)->getPosition(), c.rest));
    EXPECT_FLOAT_EQ(titleLogo(screen)->getScaleX(), c.scale);
    EXPECT_FLOAT_EQ(titleLogo(screen)->getScaleY(), c.scale);
    EXPECT_EQ(argsOf("call_multilang"), std::vector<std::string>{c.told});
    // Comparing two bools checks both directions: the line must be logged for language 7 and must
    // be absent for the other rows. The spelling has to match the logged text exactly.
    EXPECT_EQ(logged("Dutch languagae selectd"), c.language == 7);
  }
}

// The times here are absolute, read from the runtime's clock, so they hold only because the title
// is opened as the first step, at time 0.
TEST_F(TitleImageTest, LogoWaitsThenDropsTwiceAndTurnsAboutItsVerticalAxis) {
  StartupScreen* screen = openTitle();  // created at 0; its actions take their first step next
  Node* logo = titleLogo(screen);
  until(0.5);
  EXPECT_FLOAT_EQ(logo->getPositionY(), 2000);  // the 0.5 s delay
  // The first drop overshoots below its resting place (ease back out) and lands at 0.8 s.
  float lowest = 2000;
  // The overshoot lies between two resting values, so it is visible only by sampling each frame.
  // The limit of 0.84 leaves a little over two frames after the landing at 0.8 s.
  while (runtime().time() < 0.84) {
    frames(1);
    lowest = std::min(lowest, logo->getPositionY());
  }
  // The drop covers 2000 - 366 = 1634. A back-out ease usually overshoots by about a tenth, here
  // some 163, so the lowest point is near 203, clearly under the required 316. A plain ease would
  // stop at 366 and fail.
  EXPECT_LT(lowest, 366 - 50);
  EXPECT_TRUE(near(logo->getPosition(), Vec2(500, 366)));
  // The second drop has the same target: the logo stays, then waits 0.1 s more.
  while (runtime().time() < 1.2) {
    frames(1);
    EXPECT_TRUE(near(logo->getPosition(), Vec2(500, 366)));
    EXPECT_FLOAT_EQ(logo->getScaleX(), 1.0f);
  }
  // The turn: 0.5 s down to no width and 0.5 s back, as tall as ever.
  float narrowest = 1;
  // At 60 frames a second the half second of narrowing has 30 steps, so no frame needs to hit zero
  // width exactly. That is why the check below asks for less than 0.05 and not for 0.
  while (runtime().time() < 2.25) {
    frames(1);
    narrowest = std::min(narrowest, logo->getScaleX());
    EXPECT_FLOAT_EQ(logo->getScaleY(), 1.0f);
  }
  EXPECT_LT(narrowest, 0.05f);
  EXPECT_FLOAT_EQ(logo->getScaleX(), 1.0f);
  // No action may be left over from the entrance: the idle motion begins from this resting state
  // later on.
  EXPECT_EQ(logo->getNumberOfRunningActions(), 0u);
}

// ---- Creation and the panda's entrance ----------------------------------------------------

class TitleScreenTest : public TitleTest {};

// The platform calls are compared as an ordered list, so a changed order fails as well as a
// missing or extra call. The call for the more-apps button is not among them, since it comes
// later.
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
  // The waits add up: 0.25 + 0.7 = 0.95 s, just before the button is asked for, and 0.1 more gives
  // 1.05 s, just after.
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
  EXPECT_TRUE(near(titlePanda(screen)->getPosition(), Vec2(1300, 583)));

  wait(0.1);  // 2.05 s
  EXPECT_EQ(effectCount(jump), 1);
  // A set makes the comparison independent of the order in which the lights were added. Positions
  // are cut to whole numbers so that they can be compared exactly.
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
  EXPECT_TRUE(near(titlePanda(screen)->getPosition(), Vec2(448, 621)));
  EXPECT_EQ(titlePanda(screen)->getImageName(), "PandaCloseEye.png");
  wait(0.4);
  EXPECT_EQ(titlePanda(screen)->getImageName(), "panda.png");
  // Three more seconds of blinking must add no fourth landing sound.
  wait(3.0);
  EXPECT_EQ(effectCount(jump), 3);
}

TEST_F(TitleScreenTest, PandaEntranceIsFiveJumpsWithTheirHeightsAndEases) {
  StartupScreen* screen = openTitle();
  Node* panda = titlePanda(screen);
  struct Sample {
    double t;
    Vec2 at;
  };
  // Jump k starts where jump k - 1 landed; a plain jump is halfway along and `height` above the
  // straight line at its middle; an eased one (back in) first moves away from its target.
  auto backIn = [](float t) { return t * t * (2.70158f * t - 1.70158f); };
  // At 2.7 s the second jump is half done: x = (927 + 620) / 2 = 773.5 and y = (337 + 616) / 2 +
  // 100 = 576.5. For an eased jump backIn(0.5) is about -0.088, so at 2.2 s x = 1300 +
  // (-373)(-0.088), about 1332.7, to the right of its start. NAN marks a height that is not
  // checked.
  const Sample samples[] = {
      {2.0, {1300, 583}}, {2.2, {1300 + (927 - 1300) * backIn(0.5f), NAN}},
      {2.4, {927, 337}},  {2.7, {(927 + 620) / 2.0f, (337 + 616) / 2.0f + 100}},
      {3.0, {620, 616}},  {3.05, {620 + (589 - 620) * backIn(0.5f), NAN}},
      {3.1, {589, 498}},  {3.4, {(589 + 476) / 2.0f, (498 + 634) / 2.0f + 50}},
      {3.7, {476, 634}},  {3.8, {476 + (448 - 476) * backIn(0.5f), NAN}},
      {3.9, {448, 621}},  {4.5, {448, 621}},
  };
  // The clock only runs forward, so the samples have to stay sorted by time. A new one goes in at
  // its place, not at the end.
  for (const Sample& s : samples) {
    SCOPED_TRACE(s.t);
    until(s.t);
    EXPECT_NEAR(panda->getPositionX(), s.at.x, 0.05f);
    // NAN compares unequal to everything, itself included, so it needs isnan and must be kept away
    // from EXPECT_NEAR, which would fail on it.
    if (!std::isnan(s.at.y)) {
      EXPECT_NEAR(panda->getPositionY(), s.at.y, 0.05f);
    }
  }
}

// Each start is bracketed by a look 0.05 s before and one 0.05 s after. The exact counts also show
// that entrance actions have ended, because a leftover one would raise them.
TEST_F(TitleScreenTest, PulseAndIdleMotionStartAtFourAndFiveSeconds) {
  StartupScreen* screen = openTitle();
  until(3.95);
  EXPECT_EQ(playButton(screen)->getNumberOfRunningActions(), 0u);
  until(4.05);
  EXPECT_EQ(playButton(screen)->getNumberOfRunningActions(), 1u);  // the pulse
  until(4.95);
  EXPECT_EQ(titleLogo(screen)->getNumberOfRunningActions(), 0u);
  EXPECT_EQ(languageIcon(screen)->getNumberOfRunningActions(), 0u);
  EXPECT_EQ(titlePanda(screen)->getNumberOfRunningActions(), 1u);  // the blinking
  until(5.05);
  EXPECT_EQ(titleLogo(screen)->getNumberOfRunningActions(), 3u);  // bounce, drift, sway
  // The blinking goes on under the idle motion: one action before, two added.
  EXPECT_EQ(titlePanda(screen)->getNumberOfRunningActions(), 3u);
  EXPECT_EQ(playButton(screen)->getNumberOfRunningActions(), 2u);
  EXPECT_EQ(languageIcon(screen)->getNumberOfRunningActions(), 1u);
}

// Language 6 is used because its scale of 0.8 differs from 1, so a motion that returned to a fixed
// full size would show up in the logo's range.
TEST_F(TitleScreenTest, FrameRocksAndTheIdleMotionStaysWithinItsBounds) {
  StartupScreen* screen = openTitle(6);  // logo scale 0.8, resting at (500, 356)
  EXPECT_EQ(photoFrame(screen)->getImageName(), "phot-frame.png");
  EXPECT_TRUE(near(photoFrame(screen)->getAnchorPoint(), Vec2(0.52f, 0.97f)));
  EXPECT_TRUE(near(photoFrame(screen)->getPosition(), Vec2(52, 725)));
  // Sampling starts only once the entrance is over; otherwise the logo's height of 2000 and the
  // panda's start at x 1300 would end up in the ranges.
  until(5.0);
  struct Range {
    // The bounds start inside out, so the first value added sets both of them.
    float lo = 1e9f, hi = -1e9f;
    void add(float v) {
      lo = std::min(lo, v);
      hi = std::max(hi, v);
    }
  };
  Range frame, pulse, logoScale, logoX, logoY, pandaX, pandaY, skew;
  for (int f = 0; f < 8 * 60; ++f) {  // two whole rounds of the 4 s motions
    frames(1);
    frame.add(photoFrame(screen)->getRotation());
    pulse.add(playButton(screen)->getScaleX());
    logoScale.add(titleLogo(screen)->getScaleX());
    logoX.add(titleLogo(screen)->getPositionX());
    logoY.add(titleLogo(screen)->getPositionY());
    pandaX.add(titlePanda(screen)->getPositionX());
    pandaY.add(titlePanda(screen)->getPositionY());
    // All four nodes feed one range: none may leave 0 to 2, whichever of them reaches the ends.
    // The casts give the braced list a single element type, without which the range-for would not
    // compile.
    for (Node* n : {(Node*)titleLogo(screen), (Node*)playButton(screen), (Node*)titlePanda(screen),
                    (Node*)languageIcon(screen)}) {
      skew.add(n->getSkewY());
    }
  }
  // A turning point may fall between two frames, so the sampled extremes can lie slightly inside
  // the true ones.
  const float e = 0.05f;
  EXPECT_NEAR(frame.lo, -4, e);
  EXPECT_NEAR(frame.hi, 4, e);
  EXPECT_NEAR(pulse.lo, 0.85f, e);
  EXPECT_NEAR(pulse.hi, 1.0f, e);
  // The logo shrinks from its own scale, 0.8 down to 0.67, and never grows past it. Its drift is
  // one-sided too, 10 to the left and 3 up, while the panda swings to both sides of (448, 621).
  EXPECT_NEAR(logoScale.lo, 0.8f - 0.13f, e);
  EXPECT_NEAR(logoScale.hi, 0.8f, e);
  EXPECT_NEAR(logoX.lo, 490, e);
  EXPECT_NEAR(logoX.hi, 500, e);
  EXPECT_NEAR(logoY.lo, 356, e);
  EXPECT_NEAR(logoY.hi, 359, e);
  EXPECT_NEAR(pandaX.lo, 438, e);
  EXPECT_NEAR(pandaX.hi, 458, e);
  EXPECT_NEAR(pandaY.lo, 619, e);
  EXPECT_NEAR(pandaY.hi, 623, e);
  EXPECT_NEAR(skew.lo, 0, e);
  EXPECT_NEAR(skew.hi, 2, e);
}

// ---- Touches ------------------------------------------------------------------------------

TEST_F(TitleScreenTest, TappingTheLogoTwiceWithinTwoSecondsPlaysItsVoiceOnce) {
  StartupScreen* screen = openTitle();
  wait(2.5);
  // The same voice already played when the title appeared. Without clearing the records the counts
  // below would be one too high.
  clearRecords();
  tapNode(titleLogo(screen));
  EXPECT_EQ(effectCount("kiwozi.mp3"), 1);
  wait(1.0);
  tapNode(titleLogo(screen));
  EXPECT_EQ(effectCount("kiwozi.mp3"), 1);
  wait(1.0);  // 2 s after the first tap the logo listens again
  tapNode(titleLogo(screen));
  EXPECT_EQ(effectCount("kiwozi.mp3"), 2);
}

TEST_F(TitleScreenTest, LogoSquashesAndComesBackToItsScale) {
  StartupScreen* screen = openTitle(6);  // logo scale 0.8
  wait(2.5);
  tapNode(titleLogo(screen));
  wait(0.15);
  EXPECT_LT(titleLogo(screen)->getScaleX(), 0.8f);
  EXPECT_FLOAT_EQ(titleLogo(screen)->getScaleY(), 0.8f);
  wait(0.8);
  EXPECT_FLOAT_EQ(titleLogo(screen)->getScaleX(), 0.8f);
}

TEST_F(TitleScreenTest, TappingPlayTwiceChangesTheSceneOnceAfterItsDelay) {
  StartupScreen* screen = openTitle();
  wait(2.5);
  clearRecords();
  tapNode(playButton(screen));
  EXPECT_EQ(effectCount("PLAY BUTTON.mp3"), 1);
  wait(0.3);
  tapNode(playButton(screen));
  wait(0.5);  // the first tap was about 1.0 s ago
  EXPECT_TRUE(scenesShown().empty());
  wait(0.3);
  ASSERT_EQ(scenesShown().size(), 1u);
  EXPECT_EQ(scenesShown()[0].name, "HomeScreen");
  EXPECT_EQ(scenesShown()[0].transition, "page-turn-forward");
  EXPECT_FLOAT_EQ(scenesShown()[0].duration, 1.2f);
  // Time enough for a second scene change to show, had the tap made 0.3 s after the first one been
  // heard.
  wait(3.0);
  EXPECT_EQ(sceneCount("HomeScreen"), 1);
  // The title sends its own sendScreen on creation, but that was cleared above, so what is counted
  // here comes from the home screen alone.
  EXPECT_EQ(platformCount("sendScreen"), 1);  // one home screen built
}

TEST_F(TitleScreenTest, BackKeyDoesNothingInTheFirstTwoSeconds) {
  StartupScreen* screen = openTitle();
  wait(0.5);
  back();
  frames(2);
  EXPECT_EQ(platformCount("getInstance"), 0);
  // Not even with the pop-up open.
  tapNode(languageIcon(screen));
  ASSERT_TRUE(IsOpenMultiLanguage);
  back();
  frames(2);
  EXPECT_TRUE(IsOpenMultiLanguage);
  EXPECT_NE(lan, nullptr);

  // Together with the first 0.5 s this passes the two-second mark, counted from the title's
  // opening and not from the pop-up's.
  wait(1.5);  // past 2 s: the back key closes the pop-up, then asks for the activity
  back();
  frames(1);
  EXPECT_FALSE(IsOpenMultiLanguage);
  EXPECT_EQ(lan, nullptr);
  back();
  frames(1);
  // The records were not cleared in this test, so a count of 1 also proves that the two early
  // presses and the one that closed the pop-up asked for nothing.
  EXPECT_EQ(platformCount("getInstance"), 1);
  EXPECT_EQ(title(), screen);  // the game never leaves the title by the back key
}

// ---- Settings fan -------------------------------------------------------------------------

class SettingsFanTest : public TitleTest {
 protected:
  // Opens a title and presses the toggle, but does not wait for the fan: its buttons are still
  // disabled on return. Callers wait 1.1 s before they tap one.
  StartupScreen* openFan() {
    StartupScreen* screen = openTitle();
    wait(0.5);
    // The mark is taken before the tap so that only sounds of this press are searched for the
    // click's id.
    Mark press = mark();
    tapNode(settingsToggle(screen));
    fanClick = 0;
    for (const auto& c : audioSince(press)) {
      if (c.kind == AudioCall::Kind::Effect && c.file == "other button.mp3") fanClick = c.id;
    }
    return screen;
  }
  // It is 0 when no click was found, which the closing test asserts against before using the id.
  unsigned fanClick = 0;  // the click the toggle played
};

TEST_F(SettingsFanTest, OpensToTheRightAndItsButtonsAnswerOnlyAfterOneSecond) {
  StartupScreen* screen = openTitle();
  wait(0.5);
  EXPECT_EQ(settingsToggle(screen)->getTag(), 1000);
  EXPECT_EQ(soundButton(screen)->getTag(), 1002);
  EXPECT_EQ(shareButton(screen)->getTag(), 1003);
  EXPECT_EQ(settingsToggle(screen)->getImageName(), "setting.png");
  EXPECT_EQ(shareButton(screen)->getImageName(), "share.png");
  EXPECT_EQ(settingsToggle(screen)->getLocalZOrder(), 5);  // in front of the folded buttons
  for (MenuItemImage* item : {settingsToggle(screen), soundButton(screen), shareButton(screen)}) {
    EXPECT_TRUE(near(item->getPosition(), Vec2(90, 350)));
    // The shown width of 100 is the width at this horizontal scale of 0.8; the spacing of the
    // opened fan is reckoned from it.
    EXPECT_FLOAT_EQ(item->getScaleX(), 0.8f);
    EXPECT_FLOAT_EQ(item->getScaleY(), 1.0f);
  }
  EXPECT_FALSE(soundButton(screen)->isEnabled());
  clearRecords();
  tapNode(settingsToggle(screen));
  EXPECT_TRUE(StartupScreenProbe::settingsOpen(screen));
  EXPECT_EQ(effects(), std::vector<std::string>{"other button.mp3"});
  wait(0.4);
  // At 0.4 s the tap lands on the button wherever it has slid to, and sound_flag must stay 1. The
  // next wait brings the total to 1.1 s, past the enabling.
  tapNode(soundButton(screen));  // still sliding and disabled
  EXPECT_EQ(sound_flag, 1);
  wait(0.7);
  // Button i stands at toggle x + i * (shown width 100 + 15).
  EXPECT_TRUE(near(soundButton(screen)->getPosition(), Vec2(205, 350)));
  // 90 + 1 * 115 = 205 for the sound button and 90 + 2 * 115 = 320 for the share button.
  EXPECT_TRUE(near(shareButton(screen)->getPosition(), Vec2(320, 350)));
  EXPECT_TRUE(soundButton(screen)->isEnabled());
  EXPECT_TRUE(shareButton(screen)->isEnabled());
}

TEST_F(SettingsFanTest, ClosingStopsThePendingEnableAndTheLastClick) {
  StartupScreen* screen = openFan();
  unsigned firstClick = fanClick;
  ASSERT_NE(firstClick, 0u);
  wait(0.3);
  clearRecords();
  // Pressed 0.3 s after opening, while the enabling due at one second is still pending.
  tapNode(settingsToggle(screen));  // folds before the buttons were enabled
  EXPECT_FALSE(StartupScreenProbe::settingsOpen(screen));
  bool stopped = false;
  for (const auto& c : audioCalls()) {
    // The id is compared because both presses play the same file: it has to be the first press's
    // playback that is stopped.
    stopped |= c.kind == AudioCall::Kind::StopEffect && c.id == firstClick;
  }
  EXPECT_TRUE(stopped);
  // By now 1.8 s have passed since the opening, so an enabling that had not been cancelled would
  // have taken effect.
  wait(1.5);
  EXPECT_FALSE(soundButton(screen)->isEnabled());
  EXPECT_FALSE(shareButton(screen)->isEnabled());
  EXPECT_TRUE(near(soundButton(screen)->getPosition(), Vec2(90, 350)));
  EXPECT_TRUE(near(shareButton(screen)->getPosition(), Vec2(90, 350)));
}

TEST_F(SettingsFanTest, SoundSwitchSurvivesARebuiltTitleButNotARestart) {
  StartupScreen* screen = openFan();
  wait(1.1);
  tapNode(soundButton(screen));
  EXPECT_EQ(sound_flag, 0);
  EXPECT_EQ(AudioEngine::getInstance().getBackgroundMusicVolume(), 0);
  EXPECT_EQ(AudioEngine::getInstance().getEffectsVolume(), 0);
  EXPECT_EQ(soundButton(screen)->getImageName(), "sound_off.png");

  screen = openTitle();  // rebuilt in the same run
  // Both states of the button are checked, since a rebuilt item with only one of them set would
  // show the wrong picture while pressed or while at rest.
  EXPECT_EQ(soundButton(screen)->getNormalImage()->getImageName(), "sound_off.png");
  EXPECT_EQ(soundButton(screen)->getSelectedImage()->getImageName(), "sound_off.png");
  EXPECT_FALSE(StartupScreenProbe::settingsOpen(screen));

  // Switching it on again restores full volume.
  wait(0.5);
  // The rebuilt title starts with its fan folded, so it has to be opened and waited for again
  // before the sound button answers.
  tapNode(settingsToggle(screen));
  wait(1.1);
  tapNode(soundButton(screen));
  EXPECT_EQ(sound_flag, 1);
  EXPECT_GE(AudioEngine::getInstance().getBackgroundMusicVolume(), 1);
  EXPECT_GE(AudioEngine::getInstance().getEffectsVolume(), 1);
  EXPECT_EQ(soundButton(screen)->getImageName(), "sound_on.png");

  // Off again, then a restart: the switch is not saved.
  tapNode(soundButton(screen));
  ASSERT_EQ(sound_flag, 0);
  // Resetting the globals and launching plays the part of a new process. The switch lives in a
  // global, so it comes back as 1 even though it was off a moment ago.
  ResetGlobals();
  launch();
  EXPECT_EQ(sound_flag, 1);
  screen = openTitle();
  EXPECT_EQ(soundButton(screen)->getImageName(), "sound_on.png");
}

// ---- Sharing ------------------------------------------------------------------------------

// Records what a snapshot draws and paints it half transparent, as a drawing back end would.
class SnapshotSpy : public RenderBackend {
 public:
  void present(const std::vector<DrawCommand>&) override {}
  // Keeps a list of the pictures visible in the snapshot, then fills the buffer with a constant
  // pixel. The drawn set is renewed on each call, while boxes keeps entries from earlier calls
  // until the same picture is drawn again.
  bool renderToPixels(const std::vector<DrawCommand>& commands, int width, int height,
                      std::vector<uint8_t>& rgba) override {
    ++renders;
    drawn.clear();
    const Rect picture(0, 0, float(width), float(height));
    for (const auto& cmd : commands) {
      // A command without a texture has no name to record, and one without vertices has no box.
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
      // This is the upright box around the vertices, so a rotated picture gets a larger box than
      // its shape. That is enough to tell inside from outside.
      Rect box(minX, minY, maxX - minX, maxY - minY);
      // A node hidden by full transparency or by being moved out of the window still reaches the
      // back end as a command. This test counts it as not drawn.
      if (opaque && box.intersectsRect(picture)) {
        drawn.insert(cmd.texture->getName());
        boxes[cmd.texture->getName()] = box;
      }
    }
    // The casts come before the multiplication, so the size is computed in size_t and not in int.
    rgba.assign(size_t(width) * size_t(height) * 4, 0);
    for (size_t i = 0; i < rgba.size(); i += 4) {
      rgba[i] = 40;
      rgba[i + 3] = 128;
    }
    return true;
  }
  int renders = 0;
  std::set<std::string> drawn;
  std::map<std::string, Rect> boxes;  // where each picture was last drawn in the snapshot
};

class ShareTest : public SettingsFanTest {
 protected:
  // The back end is set globally. Taking it away here keeps the spy out of later tests and leaves
  // the headless test without one.
  ~ShareTest() override { setRenderBackend(nullptr); }
  // The full path where the picture lands; the platform is handed only the bare file name.
  std::string snapshotPath() const {
    return FileUtils::getInstance().getWritablePath() + "Image_Save.png";
  }
};

TEST_F(ShareTest, SnapshotIsAnRgbaPngOfTheWindowWithoutTheButtons) {
  auto spy = std::make_shared<SnapshotSpy>();
  setRenderBackend(spy);
  StartupScreen* screen = openFan();
  wait(1.1);
  clearRecords();
  tapNode(shareButton(screen));

  // An assertion, because the checks of drawn pictures mean nothing without a snapshot. Two
  // pictures that must be present come first, so an empty set cannot pass as hidden buttons.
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
  // In a PNG the 8-byte signature is followed by the first chunk's 8 bytes of length and type, 4
  // of width, 4 of height and 1 of bit depth: 8 + 8 + 4 + 4 + 1 = 25, the offset of the colour
  // type.
  unsigned char header[26] = {};
  file.read(reinterpret_cast<char*>(header), sizeof header);
  EXPECT_EQ(header[1], 'P');
  EXPECT_EQ(header[25], 6);
  int w = 0, h = 0;
  std::vector<uint8_t> rgba;
  ASSERT_TRUE(readPngRgba(snapshotPath(), w, h, rgba));
  EXPECT_EQ(w, 1024);
  EXPECT_EQ(h, 768);
  // The alpha of 128 painted by the spy must survive writing and reading back; a picture flattened
  // to opaque would give 255.
  EXPECT_EQ(rgba[3], 128);

  EXPECT_TRUE(logged("Image Captured Successfully"));
  EXPECT_EQ(argsOf("SaveImageAndroidJNI"), std::vector<std::string>{"Image_Save.png"});
  // The title is whole again.
  EXPECT_TRUE(near(playButton(screen)->getPosition(), Vec2(641, 633)));
  EXPECT_TRUE(near(languageIcon(screen)->getPosition(), Vec2(152, 172)));
  EXPECT_TRUE(settingsToggle(screen)->isVisible());
  EXPECT_TRUE(soundButton(screen)->isVisible());
  EXPECT_TRUE(shareButton(screen)->isVisible());
}

// Shrunk for a banner, the title still shares as the whole 1024 x 768 picture, and stays shrunk.
TEST_F(ShareTest, TheSnapshotIsTheWholeTitleAlsoWhileTheSceneIsShrunk) {
  auto spy = std::make_shared<SnapshotSpy>();
  setRenderBackend(spy);
  store().setBoolForKey(keys::AdGravityBottom, true);  // as every launch sets it
  StartupScreen* screen = openFan();
  NativeBridge::ScaleMyView("89");
  wait(1.1);
  Scene* scene = director().getRunningScene();
  // Makes sure the scene really is shrunk first; at full size the checks below would pass without
  // proving anything.
  ASSERT_FLOAT_EQ(scene->getScaleY(), 0.9f);
  tapNode(shareButton(screen));
  ASSERT_EQ(spy->renders, 1);
  ASSERT_TRUE(spy->boxes.count("bgMain.png"));
  Rect bg = spy->boxes["bgMain.png"];
  // Had the scene's scale been left in the snapshot, the background would be only 768 * 0.9 =
  // 691.2 high and miss an edge.
  EXPECT_NEAR(bg.getMinX(), 0, 1e-3);
  EXPECT_NEAR(bg.getMinY(), 0, 1e-3);
  EXPECT_NEAR(bg.getMaxX(), 1024, 1e-3);
  EXPECT_NEAR(bg.getMaxY(), 768, 1e-3);
  EXPECT_FLOAT_EQ(scene->getScaleY(), 0.9f);
}

// No back end is set here, so the pixels stay at zero alpha. The file is still written at full
// size and the share call still made once.
TEST_F(ShareTest, HeadlessSnapshotIsATransparentPictureOfTheWindow) {
  StartupScreen* screen = openFan();
  wait(1.1);
  tapNode(shareButton(screen));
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
  tapNode(shareButton(screen));
  // The platform's button has to go before anything else is asked of the platform, so its place at
  // the front matters and not just its presence.
  EXPECT_EQ(platformMethods().front(), "hideMore");
  EXPECT_EQ(effects(), std::vector<std::string>{"other button.mp3"});
  EXPECT_FALSE(shareButton(screen)->isEnabled());
  EXPECT_FALSE(screen->isTouchEnabled());
  wait(0.5);
  EXPECT_EQ(platformCount("showMore"), 1);
  // A tap on play meanwhile is not heard.
  tapNode(playButton(screen));
  EXPECT_EQ(effectCount("PLAY BUTTON.mp3"), 0);
  // Two seconds after sharing the pause is over. The button of the platform returned earlier,
  // within the first 0.5 s, while play was still deaf.
  wait(1.5);
  EXPECT_TRUE(shareButton(screen)->isEnabled());
  EXPECT_TRUE(soundButton(screen)->isEnabled());
  EXPECT_TRUE(screen->isTouchEnabled());
}

TEST_F(ShareTest, SnapshotThatCannotBeSavedOpensNoShareSheet) {
  // A file cannot be opened for writing where a folder has the same name, which makes the save
  // fail without touching permissions.
  std::filesystem::create_directories(snapshotPath());  // a folder stands where the file goes
  StartupScreen* screen = openFan();
  wait(1.1);
  clearRecords();
  tapNode(shareButton(screen));
  EXPECT_FALSE(logged("Image Captured Successfully"));
  EXPECT_TRUE(logged("Image not captured"));
  EXPECT_EQ(platformCount("SaveImageAndroidJNI"), 0);
  // The buttons must come back on the failing path too, or the title would be left without its
  // play button.
  EXPECT_TRUE(near(playButton(screen)->getPosition(), Vec2(641, 633)));
  EXPECT_TRUE(settingsToggle(screen)->isVisible());
}
