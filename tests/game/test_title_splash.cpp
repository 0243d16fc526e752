// The splash: the play picture starts the music and opens the title screen; the back key stays.
#include "TitleFixture.h"
#include "title/SplashActivity.h"

using namespace pe;

// Each test runs the splash as a live scene, feeds it touches or the back key, steps frames, and
// then checks what was recorded: audio calls, log lines, platform calls and scenes shown. Tests
// that judge a single input call clearRecords() between opening the splash and that input, so
// whole-list and index 0 checks see only its effects. The first test skips the clearing because it
// checks what opening itself causes.
class SplashTest : public TitleTest {
 protected:
  SplashActivity* openSplash() {
    runScene(SceneId::Splash);
    return runningLayer<SplashActivity>();
  }
  // Counts only the Music kind, since audioCalls() holds other kinds of call as well; each
  // comparison adds 0 or 1.
  int musicStarts() const {
    int n = 0;
    for (const auto& c : audioCalls()) n += c.kind == AudioCall::Kind::Music;
    return n;
  }
};

TEST_F(SplashTest, ShowsThePicturesAndHidesTheMoreAppsButton) {
  SplashActivity* splash = openSplash();
  ASSERT_NE(splash, nullptr);
  EXPECT_EQ(splashSprite(splash)->getImageName(), "splash_zorbex_landscape.png");
  EXPECT_EQ(splashSprite(splash)->getPosition(), Vec2(512, 384));
  EXPECT_EQ(playSprite(splash)->getImageName(), "play_portrait.png");
  EXPECT_EQ(playSprite(splash)->getPosition(), Vec2(538, 203));
  for (Sprite* sprite : {splashSprite(splash), playSprite(splash)}) {
    EXPECT_FLOAT_EQ(sprite->getScaleX(), 1.0f);  // the window is the design size
    EXPECT_FLOAT_EQ(sprite->getScaleY(), 1.0f);
  }
  EXPECT_TRUE(splash->isTouchEnabled());
  EXPECT_TRUE(splash->isKeypadEnabled());
  // Comparing the whole list also rules out any other platform call while the splash opens.
  EXPECT_EQ(platformMethods(), std::vector<std::string>{"hideMore"});
  EXPECT_EQ(platformCount("sendScreen"), 0);  // the splash reports no screen
}

TEST_F(SplashTest, PlayStartsTheMusicAtFullVolumeAndOpensTheTitleAtOnce) {
  // Even after the sound was switched off earlier in the run.
  sound_flag = 0;
  // Starting from 0 means the volume of 1 read further down must have been set after this line.
  AudioEngine::getInstance().setBackgroundMusicVolume(0);
  SplashActivity* splash = openSplash();
  clearRecords();
  tapNode(playSprite(splash));
  frames(1);  // the title arrives with the next frame
  // An ASSERT, because the lines below index the first entry and would read past the end of an
  // empty list.
  ASSERT_GE(audioCalls().size(), 2u);
  EXPECT_EQ(audioCalls()[0].kind, AudioCall::Kind::Music);
  EXPECT_EQ(audioCalls()[0].file, "LEVEL SCREEN.mp3");
  EXPECT_TRUE(audioCalls()[0].loop);
  EXPECT_EQ(AudioEngine::getInstance().getBackgroundMusicVolume(), 1);
  EXPECT_TRUE(logged("method called"));
  EXPECT_TRUE(logged("ccp(POSX*538,POSY*203)"));
  ASSERT_EQ(scenesShown().size(), 1u);
  EXPECT_EQ(scenesShown()[0].name, "StartupScreen");
  EXPECT_EQ(scenesShown()[0].transition, "none");
  EXPECT_EQ(runningName(), "StartupScreen");
}

TEST_F(SplashTest, TouchThatBeginsOnPlayButEndsOutsideDoesNothing) {
  SplashActivity* splash = openSplash();
  clearRecords();
  Rect box = worldBox(playSprite(splash));
  runtime().down(box.getMidX(), box.getMidY());
  frames(2);
  // Far outside the picture, which is centred on (538, 203), so the finger lifts off it.
  runtime().move(100, 700);
  frames(2);
  runtime().up(100, 700);
  frames(2);
  EXPECT_EQ(musicStarts(), 0);
  EXPECT_TRUE(scenesShown().empty());
  // Shows that the far point did reach the splash, so the missing music and scene are not due to a
  // lost touch.
  EXPECT_TRUE(logged("ccp(POSX*100,POSY*700)"));
  EXPECT_EQ(runningName(), "SplashActivity");
}

TEST_F(SplashTest, SecondTouchOnPlayBeforeTheTitleArrivesStartsNothingMore) {
  SplashActivity* splash = openSplash();
  clearRecords();
  Rect box = worldBox(playSprite(splash));
  // Two fingers lift in one frame: the first is on its way out already.
  runtime().touches(TouchPhase::Began, {{0, {box.getMidX(), box.getMidY()}}});
  runtime().touches(TouchPhase::Ended, {{0, {box.getMidX(), box.getMidY()}}});
  // A different finger id makes this a separate touch, and no frame has run since the first one
  // lifted, so the splash is still the running scene.
  runtime().touches(TouchPhase::Began, {{1, {box.getMidX(), box.getMidY()}}});
  runtime().touches(TouchPhase::Ended, {{1, {box.getMidX(), box.getMidY()}}});
  frames(3);
  EXPECT_EQ(musicStarts(), 1);
  EXPECT_EQ(sceneCount("StartupScreen"), 1);
}

TEST_F(SplashTest, BackKeyAsksForTheActivityAndLeavesTheSplash) {
  openSplash();
  clearRecords();
  back();
  frames(2);
  EXPECT_TRUE(logged("Open Web View......"));
  EXPECT_TRUE(logged("Back Key Click"));
  EXPECT_EQ(platformMethods(), std::vector<std::string>{"getInstance"});
  EXPECT_EQ(runningName(), "SplashActivity");
  EXPECT_TRUE(scenesShown().empty());
}

TEST_F(SplashTest, LaunchLeadsThroughTheTitleToTheHomeScreen) {
  launch();
  ASSERT_EQ(runningName(), "SplashActivity");
  ASSERT_TRUE(tapImage("play_portrait.png"));
  frames(1);
  ASSERT_EQ(runningName(), "StartupScreen");
  wait(4.0);  // the panda has landed
  ASSERT_TRUE(tapImage("play.png"));
  wait(1.3);
  ASSERT_EQ(runningName(), "HomeScreen");
  std::vector<std::string> names, transitions;
  for (const auto& s : scenesShown()) {
    names.push_back(s.name);
    transitions.push_back(s.transition);
  }
  // Nothing was cleared after launch(), so the list starts with the splash itself.
  EXPECT_EQ(names, (std::vector<std::string>{"SplashActivity", "StartupScreen", "HomeScreen"}));
  EXPECT_EQ(transitions, (std::vector<std::string>{"none", "none", "page-turn-forward"}));
  // Three scenes but two reports, as the splash sends none.
  EXPECT_EQ(argsOf("sendScreen"),
            (std::vector<std::string>{"Kiwozi_StartupScreen", "Kiwozi_HomeScreen"}));
  auto played = effects();
  // Guards begin() + 5 below, which needs at least five entries; effects after the fifth are not
  // compared.
  ASSERT_GE(played.size(), 5u);
  EXPECT_EQ(std::vector<std::string>(played.begin(), played.begin() + 5),
            (std::vector<std::string>{"kiwozi.mp3", "View 8  emotion jump.mp3",
                                      "View 8  emotion jump.mp3", "View 8  emotion jump.mp3",
                                      "PLAY BUTTON.mp3"}));
}
