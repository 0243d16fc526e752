// Sleep by the bedside lamp, and the spoken prompts that keep the room talking.
#include "HomeFixture.h"

namespace {

class HomeSleepTest : public HomeTest {
 protected:
  void pressLamp() { tap(centreOf(home()->lampButton)); }

  // When each effect started, from the audio record (filled by the observer below).
  std::vector<std::pair<double, std::string>> timed;
  void recordEffectTimes() {
    pe::AudioEngine::getInstance().setObserver([this](const pe::AudioCall& c) {
      if (c.kind == pe::AudioCall::Kind::Effect) timed.emplace_back(runtime().time(), c.file);
    });
  }
  void TearDown() override { pe::AudioEngine::getInstance().setObserver({}); }
  double firstTime(const std::string& file, double after = 0) {
    for (const auto& [t, f] : timed) {
      if (f == file && t >= after) return t;
    }
    return -1;
  }
  int countOf(const std::string& file) {
    int n = 0;
    for (const auto& e : timed) n += e.second == file;
    return n;
  }
};

TEST_F(HomeSleepTest, SleepingFromThirtyForTwoMinutesTwentyReachesAHundred) {
  openHome();
  home()->energyBar->setPercentage(30);
  pressLamp();
  ASSERT_TRUE(home()->isAsleep);
  EXPECT_EQ(home()->lampButton->getImageName(), "Lamp2.png");
  EXPECT_FALSE(home()->panda->leftEyeShut->isVisible());
  EXPECT_FALSE(home()->panda->rightEyeShut->isVisible());
  EXPECT_TRUE(home()->nightOverlay->isVisible());
  ASSERT_NE(home()->sleepParticles, nullptr);
  EXPECT_TRUE(home()->sleepParticles->isVisible());
  bool snoring = false;
  for (const auto& c : audioCalls()) snoring |= c.file == "snoring.mp3" && c.loop;
  EXPECT_TRUE(snoring);

  wait(70);
  EXPECT_NEAR(home()->energyBar->getPercentage(), 65, 0.6);
  wait(71);
  EXPECT_FLOAT_EQ(home()->energyBar->getPercentage(), 100);
  wait(5);
  EXPECT_FLOAT_EQ(home()->energyBar->getPercentage(), 100);

  // Waking stores the energy at once.
  store().setIntegerForKey(keys::energyProgress(1), 0);
  pressLamp();
  EXPECT_FALSE(home()->isAsleep);
  EXPECT_EQ(home()->lampButton->getImageName(), "Lamp1.png");
  EXPECT_TRUE(home()->panda->leftEyeShut->isVisible());
  EXPECT_TRUE(home()->panda->rightEyeShut->isVisible());
  EXPECT_EQ(storedEnergy(), 100);
  EXPECT_FALSE(home()->nightOverlay->isVisible());
  EXPECT_FALSE(home()->sleepParticles->isVisible());
  EXPECT_EQ(home()->panda->leftEyeBack->getImageName(), "eyeback_L.png");
  EXPECT_TRUE(home()->panda->leftEyeball->isVisible());
  EXPECT_TRUE(home()->panda->rightEyeball->isVisible());
}

TEST_F(HomeSleepTest, WhileAsleepOnlyTheLampAndTheBackButtonRespond) {
  openHome();
  pressLamp();
  wait(1.1);
  float smile = home()->smileBar->getPercentage();
  clearRecords();
  tap(kPetPoint);
  tap(centreOf(home()->foodBowl));
  tap(centreOf(home()->soap));
  tap(centreOf(home()->minigamesButton));
  tap(centreOf(home()->tricksButton));
  wait(1.5);
  EXPECT_FLOAT_EQ(home()->smileBar->getPercentage(), smile);
  EXPECT_FALSE(isFoodPannelOpen);
  EXPECT_FALSE(home()->isSoaping);
  EXPECT_TRUE(effects().empty());
  EXPECT_EQ(runningName(), "HomeScreen");

  tap(centreOf(home()->backButton));
  frames(1);
  EXPECT_TRUE(played("other button.mp3"));
  ASSERT_EQ(scenesShown().size(), 1u);
  EXPECT_EQ(scenesShown()[0].name, "StartupScreen");
}

// The shop darkens the room at opacity 200 above everything; the night after it is the usual one,
// full dark under the lamp, the Z particles and the back button.
TEST_F(HomeSleepTest, AfterAShopVisitTheNightStillShowsTheLampAboveTheDark) {
  openHome();
  tap(centreOf(home()->fruitPieces[0]));
  ASSERT_TRUE(home()->shopOpen);
  EXPECT_EQ(home()->nightOverlay->getOpacity(), 200);
  wait(0.6);
  tap(centreOf(home()->shopCloseButton));
  ASSERT_FALSE(home()->shopOpen);
  wait(1.6);
  pressLamp();
  ASSERT_TRUE(home()->isAsleep);
  EXPECT_EQ(home()->nightOverlay->getOpacity(), 255);
  int night = home()->nightOverlayMenu->getLocalZOrder();
  EXPECT_LT(night, home()->lampMenu->getLocalZOrder());
  EXPECT_LT(night, home()->sleepParticles->getLocalZOrder());
  EXPECT_LT(night, home()->backMenu->getLocalZOrder());
  pressLamp();
  EXPECT_FALSE(home()->isAsleep);
}

TEST_F(HomeSleepTest, LeavingByTheBackKeyWhileAsleepEndsTheSnoring) {
  openHome();
  pressLamp();
  unsigned snore = 0;
  for (const auto& c : audioCalls()) {
    if (c.kind == pe::AudioCall::Kind::Effect && c.file == "snoring.mp3") snore = c.id;
  }
  ASSERT_NE(snore, 0u);
  wait(2);
  back();
  frames(2);
  bool stopped = false;
  for (const auto& c : audioCalls()) {
    stopped |= (c.kind == pe::AudioCall::Kind::StopEffect && c.id == snore) ||
               c.kind == pe::AudioCall::Kind::StopAll;
  }
  EXPECT_TRUE(stopped);
  wait(1.5);
  EXPECT_EQ(runningName(), "StartupScreen");
}

// A navigation button pressed just before the lamp still changes the scene; the snore ends there.
TEST_F(HomeSleepTest, APendingSceneChangeAfterTheLampLeavesNoSnoringBehind) {
  struct Case {
    pe::Node* (*button)(HomeScreen*);
    const char* scene;
  };
  const Case cases[] = {
      {[](HomeScreen* h) -> pe::Node* { return h->tricksButton; }, "Tricks"},
      {[](HomeScreen* h) -> pe::Node* { return h->minigamesButton; }, "MiniGames"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.scene);
    openHome();
    clearRecords();
    tap(centreOf(c.button(home())));
    pressLamp();
    ASSERT_TRUE(home()->isAsleep);
    wait(1.2);
    ASSERT_EQ(scenesShown().size(), 1u);
    EXPECT_EQ(scenesShown()[0].name, c.scene);
    unsigned snore = 0;
    bool stopped = false;
    for (const auto& call : audioCalls()) {
      if (call.kind == pe::AudioCall::Kind::Effect && call.file == "snoring.mp3") snore = call.id;
      stopped |=
          snore != 0 && ((call.kind == pe::AudioCall::Kind::StopEffect && call.id == snore) ||
                         call.kind == pe::AudioCall::Kind::StopAll);
    }
    EXPECT_NE(snore, 0u);
    EXPECT_TRUE(stopped);
    wait(1);
  }
}

TEST_F(HomeSleepTest, LampPressStopsPromptsAndWakingRestartsTheChain) {
  recordEffectTimes();
  openHome();
  pressLamp();
  wait(1);
  pressLamp();  // awake again: idealSound, letsPlayMusicSound, letsFeedFoodSound every 20 s
  double woke = runtime().time();
  random().push(1);  // idealSound: "come back.mp3"
  wait(19.8);
  EXPECT_EQ(firstTime("come back.mp3"), -1);
  wait(0.4);
  // All three fall due together; the first asked fires and cancels the other two.
  EXPECT_NEAR(firstTime("come back.mp3"), woke + 20, 0.05);
  EXPECT_EQ(firstTime("let's feed something.mp3"), -1);
  EXPECT_EQ(firstTime("let's play some music for the panda.mp3"), -1);
  // idealSound then asks for the music line after 20 s, which asks for the food line after 10.
  wait(20);
  EXPECT_NEAR(firstTime("let's play some music for the panda.mp3"), woke + 40, 0.05);
  wait(10);
  EXPECT_NEAR(firstTime("let's feed something.mp3"), woke + 50, 0.05);
  EXPECT_EQ(countOf("come back.mp3") + countOf("aww the panda is missing you.mp3") +
                countOf("hurry up and continue.mp3"),
            1);
  // The thought bubbles do not come back after a sleep.
  for (pe::Sprite* bubble : home()->thoughtBubbles) EXPECT_FALSE(bubble->isVisible());
}

TEST_F(HomeSleepTest, APendingPromptAskedAgainKeepsItsTimer) {
  recordEffectTimes();
  openHome();
  double opened = runtime().time();
  tap(centreOf(home()->foodBowl));  // open: the panel line is asked for after 2.5 s
  wait(1.1);
  tap(centreOf(home()->foodBowl));  // close
  wait(1.1);
  random().push(2);                 // "panda would be loving them.mp3"
  tap(centreOf(home()->foodBowl));  // open again while the first request is still pending
  wait(4);
  double spoke = firstTime("panda would be loving them.mp3");
  EXPECT_NEAR(spoke, opened + 2.5, 0.1);
  EXPECT_EQ(countOf("panda would be loving them.mp3") + countOf("aww that must be delicious.mp3") +
                countOf("aww the fruit seems to be fresh.mp3") +
                countOf("the panda would be loving it.mp3"),
            1);
  // It starts the chain: 20 s later the idle line (random % 3) plays.
  random().push(0);
  wait(19);
  EXPECT_NEAR(firstTime("aww the panda is missing you.mp3"), spoke + 20, 0.1);
}

}  // namespace
