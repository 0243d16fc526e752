// Sleep by the bedside lamp, and the spoken prompts that keep the room talking.
#include <algorithm>
#include <functional>

#include "HomeFixture.h"

namespace {

class HomeSleepTest : public HomeTest {
 protected:
  void pressLamp() { tap(centreOf(lampButton())); }
  // The id of the looping snore started after the mark (0 without one).
  unsigned snoreSince(const Mark& m) {
    for (const auto& c : audioSince(m)) {
      if (c.kind == AudioCall::Kind::Effect && c.file == "snoring.mp3" && c.loop) return c.id;
    }
    return 0;
  }

  // When each effect started, from the audio record (filled by the observer below).
  std::vector<std::pair<double, std::string>> timed;
  void recordEffectTimes() {
    runtime().audio().setObserver([this](const AudioCall& c) {
      if (c.kind == AudioCall::Kind::Effect) timed.emplace_back(runtime().time(), c.file);
    });
  }
  void TearDown() override { runtime().audio().setObserver({}); }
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
  energyBar()->setPercentage(30);
  Mark lamp = mark();
  pressLamp();
  ASSERT_TRUE(asleep());
  EXPECT_EQ(lampButton()->getImageName(), "Lamp2.png");
  EXPECT_FALSE(panda()->leftEyeShut->isVisible());
  EXPECT_FALSE(panda()->rightEyeShut->isVisible());
  EXPECT_TRUE(nightOverlay()->isVisible());
  ASSERT_NE(sleepParticles(), nullptr);
  EXPECT_TRUE(sleepParticles()->isVisible());
  EXPECT_NE(snoreSince(lamp), 0u);

  wait(70);
  EXPECT_NEAR(energyBar()->getPercentage(), 65, 0.6);
  wait(71);
  EXPECT_FLOAT_EQ(energyBar()->getPercentage(), 100);
  wait(5);
  EXPECT_FLOAT_EQ(energyBar()->getPercentage(), 100);

  // Waking stores the energy at once.
  store().setIntegerForKey(keys::energyProgress(1), 0);
  pressLamp();
  EXPECT_FALSE(asleep());
  EXPECT_EQ(lampButton()->getImageName(), "Lamp1.png");
  EXPECT_TRUE(panda()->leftEyeShut->isVisible());
  EXPECT_TRUE(panda()->rightEyeShut->isVisible());
  EXPECT_EQ(storedEnergy(), 100);
  EXPECT_FALSE(nightOverlay()->isVisible());
  EXPECT_FALSE(sleepParticles()->isVisible());
  EXPECT_EQ(panda()->leftEyeBack->getImageName(), "eyeback_L.png");
  EXPECT_TRUE(panda()->leftEyeball->isVisible());
  EXPECT_TRUE(panda()->rightEyeball->isVisible());
}

TEST_F(HomeSleepTest, WhileAsleepOnlyTheLampAndTheBackButtonRespond) {
  openHome();
  pressLamp();
  wait(1.1);
  float smile = smileBar()->getPercentage();
  clearRecords();
  tap(kPetPoint);
  tap(centreOf(foodBowl()));
  tap(centreOf(soap()));
  tap(centreOf(minigamesButton()));
  tap(centreOf(tricksButton()));
  wait(1.5);
  EXPECT_FLOAT_EQ(smileBar()->getPercentage(), smile);
  EXPECT_FALSE(isFoodPannelOpen);
  EXPECT_FALSE(washing());
  EXPECT_TRUE(effects().empty());
  EXPECT_EQ(runningName(), "HomeScreen");

  tap(centreOf(backButton()));
  frames(1);
  EXPECT_TRUE(played("other button.mp3"));
  ASSERT_EQ(scenesShown().size(), 1u);
  EXPECT_EQ(scenesShown()[0].name, "StartupScreen");
}

// The shop darkens the room at opacity 200 above everything; the night after it is the usual one,
// full dark under the lamp, the Z particles and the back button.
TEST_F(HomeSleepTest, AfterAShopVisitTheNightStillShowsTheLampAboveTheDark) {
  openHome();
  tap(centreOf(fruitPiece(1)));
  ASSERT_TRUE(shopOpen());
  EXPECT_EQ(nightOverlay()->getOpacity(), 200);
  wait(0.6);
  tap(centreOf(shopCloseButton()));
  ASSERT_FALSE(shopOpen());
  wait(1.6);
  pressLamp();
  ASSERT_TRUE(asleep());
  EXPECT_EQ(nightOverlay()->getOpacity(), 255);
  int night = nightOverlay()->getParent()->getLocalZOrder();
  EXPECT_LT(night, lampButton()->getParent()->getLocalZOrder());
  EXPECT_LT(night, sleepParticles()->getLocalZOrder());
  EXPECT_LT(night, backButton()->getParent()->getLocalZOrder());
  pressLamp();
  EXPECT_FALSE(asleep());
}

TEST_F(HomeSleepTest, LeavingByTheBackKeyWhileAsleepEndsTheSnoring) {
  openHome();
  Mark lamp = mark();
  pressLamp();
  unsigned snore = snoreSince(lamp);
  ASSERT_NE(snore, 0u);
  wait(2);
  Mark press = mark();  // the lamp itself stopped all effects before the snore began
  back();
  frames(2);
  EXPECT_TRUE(stoppedSince(press, snore));
  wait(1.5);
  EXPECT_EQ(runningName(), "StartupScreen");
}

// A navigation button pressed just before the lamp still changes the scene; the snore ends there.
TEST_F(HomeSleepTest, APendingSceneChangeAfterTheLampLeavesNoSnoringBehind) {
  struct Case {
    const char* button;
    const char* scene;
  };
  const Case cases[] = {{"trick-button.png", "Tricks"}, {"mini-games-button.png", "MiniGames"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.scene);
    openHome();
    Mark press = mark();
    tap(centreOf(nodeShowing(c.button)));
    Mark lamp = mark();
    pressLamp();
    ASSERT_TRUE(asleep());
    unsigned snore = snoreSince(lamp);
    ASSERT_NE(snore, 0u);
    Mark asleepMark = mark();
    wait(1.2);
    auto shown = scenesSince(press);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].name, c.scene);
    EXPECT_TRUE(stoppedSince(asleepMark, snore));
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
}

TEST_F(HomeSleepTest, APendingPromptAskedAgainKeepsItsTimer) {
  recordEffectTimes();
  openHome();
  double opened = runtime().time();
  tap(centreOf(foodBowl()));  // open: the panel line is asked for after 2.5 s
  wait(1.1);
  tap(centreOf(foodBowl()));  // close
  wait(1.1);
  random().push(2);           // "panda would be loving them.mp3"
  tap(centreOf(foodBowl()));  // open again while the first request is still pending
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

// Whatever the room had asked to say before the lamp, the sleeping panda hears nothing and lies
// still (no idle routine, no eating face); on waking it moves again at once and the room talks
// again 20 s later.
TEST_F(HomeSleepTest, WhileThePandaSleepsNoPromptPlaysAndItsIdleRoutineRests) {
  struct Case {
    const char* before;
    std::function<void()> setUp;
  };
  const Case cases[] = {
      {"the panel just opened", [this] { tap(centreOf(foodBowl())); }},
      {"a fruit just eaten",
       [this] {
         openPanel();
         dragFruit(2, kMouth);
       }},
      {"the wash just done",
       [this] {
         for (int k = 0; k < HomeScreen::kSpotCount; ++k) dustSpot(k)->setTag(10);
         dustSpot(7)->setTag(9);
         pe::Vec2 soapAt = centreOf(soap());
         pe::Vec2 spot = HomeScreen::dustSpotPosition(7);
         runtime().down(soapAt.x, soapAt.y);
         frames(1);
         for (int rub = 0; rub < 2; ++rub) {
           runtime().move(spot.x + float(rub), spot.y - 25);
           frames(1);
         }
         runtime().up(spot.x, spot.y - 25);
         frames(1);
         ASSERT_EQ(findByImage("dust.png"), nullptr);  // washed
       }},
      {"a pet just given",
       [this] {
         random().push(3);  // the 5 s happy face, which asks for the idle routine at its end
         tap(kPetPoint);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.before);
    openHome();
    c.setUp();
    ASSERT_FALSE(HasFatalFailure());
    wait(0.2);
    pressLamp();
    ASSERT_NE(findByImage("black.png"), nullptr);
    clearRecords();
    wait(40);
    for (const std::string& file : effects()) EXPECT_FALSE(isPromptLine(file)) << file;
    EXPECT_FALSE(logged("Idel expression"));
    EXPECT_TRUE(logged("Sliping expression"));

    clearRecords();
    pressLamp();
    ASSERT_EQ(findByImage("black.png"), nullptr);
    wait(5);
    // The panda's own idle routine is back, every second.
    EXPECT_GE(std::count_if(logLines().begin(), logLines().end(),
                            [](const std::string& l) { return l == "Idel expression"; }),
              4);
    wait(15.6);
    int spoken = 0;
    for (const std::string& file : effects()) spoken += isPromptLine(file);
    EXPECT_EQ(spoken, 1);
  }
}

// Woken, the panda's thought bubbles take turns again; the low-energy lamp bubble gives way.
TEST_F(HomeSleepTest, AfterWakingTheThoughtBubblesCycleAgain) {
  seedReturningPlayer(50, 8, 10);
  runtime().setClock(localEpoch(2024, 3, 15, 10));
  openHome();
  pet();  // below 10 energy: the lamp bubble asks for sleep
  ASSERT_NE(findByImage("lamp_bubble.png"), nullptr);
  pressLamp();
  wait(2);
  pressLamp();
  wait(19.9);
  random().push(0);  // the idle line at 20 s
  wait(0.2);
  random().push(19);  // the bubble at 30 s: the first fruit
  wait(10);
  EXPECT_EQ(findByImage("lamp_bubble.png"), nullptr);
  EXPECT_NE(findByImage("fruit1_bubble.png"), nullptr);
}

// Leaving the room stores the needs as the bars show them: energy slept since the last 10 s save
// is kept whichever way the child leaves.
TEST_F(HomeSleepTest, LeavingTheRoomStoresTheNeedsTheBarsShow) {
  const char* ways[] = {"back button", "back key"};
  for (const char* way : ways) {
    SCOPED_TRACE(way);
    seedReturningPlayer(40, 30, 10);
    runtime().setClock(localEpoch(2024, 3, 15, 10));
    openHome();
    pressLamp();
    wait(6.5);  // 6 sleeping steps: 33 on the bar, 30 in the store
    ASSERT_EQ(storedEnergy(), 30);
    if (std::string(way) == "back key") {
      back();
      frames(1);
    } else {
      ASSERT_TRUE(tapImage("prev.png"));
    }
    EXPECT_EQ(storedEnergy(), 33);
    EXPECT_EQ(storedSmile(), 40);
    wait(1.5);
    ASSERT_EQ(runningName(), "StartupScreen");
  }
}

// The sleeping lamp shows its off picture until it is pressed and let go over it.
TEST_F(HomeSleepTest, TheSleepingLampKeepsItsOffPictureWhenPressedAndSlidOff) {
  openHome();
  pressLamp();
  ASSERT_NE(findByImage("Lamp2.png"), nullptr);
  clearRecords();
  pe::Vec2 lamp = centreOf(findByImage("Lamp2.png"));
  runtime().down(lamp.x, lamp.y);
  frames(2);
  runtime().move(lamp.x + 300, lamp.y + 200);
  frames(2);
  runtime().up(lamp.x + 300, lamp.y + 200);
  frames(1);
  EXPECT_NE(findByImage("Lamp2.png"), nullptr);
  EXPECT_EQ(findByImage("Lamp1.png"), nullptr);
  EXPECT_NE(findByImage("black.png"), nullptr);  // still asleep
  EXPECT_TRUE(effects().empty());
  // Pressed and let go over it, it wakes the panda and shows the lamp on.
  pressLamp();
  EXPECT_NE(findByImage("Lamp1.png"), nullptr);
  EXPECT_EQ(findByImage("black.png"), nullptr);
}

}  // namespace
