// The home screen's needs: first run, restore or reset by the hour, the saves, petting and the
// locks it puts on the navigation buttons; and the ways out of the room.
#include <ctime>

#include "HomeFixture.h"

namespace {

class HomeNeedsTest : public HomeTest {};

TEST_F(HomeNeedsTest, FreshInstallHoldsEveryFirstRunValue) {
  openHome();
  auto& s = store();
  EXPECT_TRUE(s.getBoolForKey(keys::IsFirstRunDone));
  EXPECT_EQ(s.getIntegerForKey(keys::CurrentPandaNo), 1);
  EXPECT_EQ(s.getIntegerForKey(keys::CoinsKey), 20);
  EXPECT_EQ(Coins, 20);
  EXPECT_EQ(s.getIntegerForKey(keys::MinigameLevelNo), 0);
  EXPECT_EQ(storedSmile(), 55);
  EXPECT_EQ(storedEnergy(), 55);
  for (int n = 1; n <= 5; ++n) EXPECT_EQ(s.getIntegerForKey(keys::fruitStock(n)), 1) << n;

  std::time_t now = static_cast<std::time_t>(kDefaultClock);
  std::tm local{};
  localtime_r(&now, &local);
  EXPECT_EQ(s.getIntegerForKey(keys::HourLastPlayed), local.tm_hour);
  EXPECT_EQ(s.getIntegerForKey(keys::MinLastPlayed), local.tm_min);
  EXPECT_EQ(s.getIntegerForKey(keys::DayLastPlayed), local.tm_mday);
  EXPECT_EQ(s.getIntegerForKey(keys::MonthLastPlayed), local.tm_mon);
  EXPECT_EQ(s.getIntegerForKey(keys::YearLastPlayed), local.tm_year + 1900);
  // The hour difference is 0, so both bars come up to the first-run 55.
  EXPECT_FLOAT_EQ(smileBar()->getPercentage(), 55);
  EXPECT_FLOAT_EQ(energyBar()->getPercentage(), 55);
}

TEST_F(HomeNeedsTest, RemovingOnlyTheFirstRunFlagStartsAfresh) {
  seedReturningPlayer(80, 70, 10, 500);
  store().setIntegerForKey(keys::fruitStock(3), 7);
  store().removeKey(keys::IsFirstRunDone);
  openHome();
  EXPECT_EQ(store().getIntegerForKey(keys::CoinsKey), 20);
  EXPECT_EQ(store().getIntegerForKey(keys::fruitStock(3)), 1);
  EXPECT_EQ(storedSmile(), 55);
}

// Only the hour of the day counts: |now - saved| <= 3 restores, 4 or more resets both to 30.
TEST_F(HomeNeedsTest, RestoreOrResetByTheHourDifference) {
  struct Case {
    int savedHour, dayNow, hourNow;
    bool restores;
  };
  const Case cases[] = {
      {23, 16, 1, false},   // 22 hours apart on the clock face
      {10, 16, 12, true},   // yesterday at 10, today at 12
      {10, 15, 13, true},   // 3 hours
      {10, 15, 14, false},  // 4 hours, same day
      {1, 15, 23, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.savedHour << " -> " << c.hourNow);
    seedReturningPlayer(80, 70, c.savedHour);
    runtime().setClock(localEpoch(2024, 3, c.dayNow, c.hourNow, 20));
    runScene(SceneId::Home);
    wait(0.15);  // just after the restore and its save, before the bars have moved
    int smile = c.restores ? 80 : 30, energy = c.restores ? 70 : 30;
    EXPECT_EQ(storedSmile(), smile);
    EXPECT_EQ(storedEnergy(), energy);
    EXPECT_EQ(store().getIntegerForKey(keys::HourLastPlayed), c.hourNow);
    wait(0.3);
    EXPECT_FLOAT_EQ(smileBar()->getPercentage(), float(smile));
    EXPECT_FLOAT_EQ(energyBar()->getPercentage(), float(energy));
  }
}

TEST_F(HomeNeedsTest, LeavingWithinTenSecondsKeepsTheSavedNeeds) {
  seedReturningPlayer(80, 70, 10);
  runtime().setClock(localEpoch(2024, 3, 15, 11));
  runScene(SceneId::Home);
  wait(2);
  back();
  wait(2);
  EXPECT_EQ(runningName(), "StartupScreen");
  EXPECT_EQ(storedSmile(), 80);
  EXPECT_EQ(storedEnergy(), 70);
}

TEST_F(HomeNeedsTest, TheTenSecondSaveWritesTheBarsWithTheRestoreStamp) {
  seedReturningPlayer(80, 70, 10);
  runtime().setClock(localEpoch(2024, 3, 15, 11, 5));
  openHome();
  smileBar()->setPercentage(64.5f);
  wait(10);
  EXPECT_EQ(storedSmile(), 64);
  // Stamped with the moment of the restore, not the clock of the save.
  runtime().setClock(localEpoch(2024, 3, 15, 17, 40));
  wait(10);
  EXPECT_EQ(store().getIntegerForKey(keys::HourLastPlayed), 11);
  EXPECT_EQ(store().getIntegerForKey(keys::MinLastPlayed), 5);
}

TEST_F(HomeNeedsTest, PettingRaisesTheSmileLowersTheEnergyAndPlaysTheEffects) {
  openHome();
  pet();
  EXPECT_FLOAT_EQ(smileBar()->getPercentage(), 55.5f);
  EXPECT_FLOAT_EQ(energyBar()->getPercentage(), 54.5f);
  EXPECT_EQ(storedSmile(), 55);
  EXPECT_EQ(storedEnergy(), 54);
  EXPECT_TRUE(played("View 5  emotion.mp3"));
}

TEST_F(HomeNeedsTest, HoldingTheFingerDownPetsOnceAndPettingRestsASecondAfterTheLift) {
  openHome();
  runtime().down(kPetPoint.x, kPetPoint.y);
  wait(3);
  runtime().up(kPetPoint.x, kPetPoint.y);
  frames(1);
  EXPECT_FLOAT_EQ(smileBar()->getPercentage(), 55.5f);
  tap(kPetPoint);  // within the second after the lift: no pet
  EXPECT_FLOAT_EQ(smileBar()->getPercentage(), 55.5f);
}

// The expression is drawn with random % 5, only when the panda is ready for idle.
TEST_F(HomeNeedsTest, PettingAReadyPandaStartsTheDrawnExpression) {
  openHome();
  ASSERT_TRUE(panda()->isReadyForIdle);
  random().push(2);  // NackExpression_R: shows both eyelids
  size_t queued = random().queued();
  tap(kPetPoint);
  EXPECT_EQ(random().queued(), queued - 1);
  EXPECT_TRUE(panda()->leftEyelid->isVisible());
}

// A petted expression plays its whole length: the panda's repeating reset neither marks it ready
// for the room's idle routine meanwhile nor lets that routine cut the expression short.
TEST_F(HomeNeedsTest, APettedExpressionLastsItsLength) {
  struct Case {
    unsigned draw;
    const char* expression;
    double length;
  };
  const Case cases[] = {
      {1, "happy, looking left", 4.5}, {3, "happy, looking right", 5.0}, {0, "blink", 3.0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.expression);
    openHome();
    random().push(c.draw);
    runtime().down(kPetPoint.x, kPetPoint.y);
    frames(1);  // the expression starts here
    clearRecords();
    runtime().up(kPetPoint.x, kPetPoint.y);
    wait(c.length - 0.1);
    EXPECT_FALSE(logged("Idel expression"));
    EXPECT_FALSE(logged("Normal expression"));
    wait(0.2);
    EXPECT_TRUE(logged("Normal expression"));
  }
}

TEST_F(HomeNeedsTest, PettingAtFullSmileLocksTheMinigamesAndPromptsTricks) {
  openHome();
  smileBar()->setPercentage(99.5f);
  pet();
  EXPECT_FLOAT_EQ(smileBar()->getPercentage(), 100);
  EXPECT_EQ(storedSmile(), 100);
  EXPECT_FALSE(HomeScreenProbe::minigamesLocked(home()));
  EXPECT_FALSE(played("let's play some tricks with panda.mp3"));
  Mark full = mark();
  pet();
  EXPECT_TRUE(playedSince(full, "let's play some tricks with panda.mp3"));
  EXPECT_TRUE(HomeScreenProbe::minigamesLocked(home()));
  EXPECT_FALSE(HomeScreenProbe::tricksLocked(home()));

  // The locked minigames button does nothing.
  clearRecords();
  tap(centreOf(minigamesButton()));
  wait(1.5);
  EXPECT_TRUE(effects().empty());
  EXPECT_EQ(runningName(), "HomeScreen");
}

TEST_F(HomeNeedsTest, EnergyStopsFallingAtTen) {
  openHome();
  energyBar()->setPercentage(10.5f);
  pet();
  EXPECT_FLOAT_EQ(energyBar()->getPercentage(), 10);
  EXPECT_EQ(storedEnergy(), 10);
  pet();
  EXPECT_FLOAT_EQ(energyBar()->getPercentage(), 10);
  EXPECT_FLOAT_EQ(smileBar()->getPercentage(), 56);
  EXPECT_FALSE(home()->isPaused());
  EXPECT_FALSE(HomeScreenProbe::tricksLocked(home()));
  EXPECT_FALSE(lampBubble()->isVisible());
}

TEST_F(HomeNeedsTest, PettingBelowTenEnergyPausesTheRoomWhileTheFingerIsDown) {
  openHome();
  energyBar()->setPercentage(9);
  runtime().down(kPetPoint.x, kPetPoint.y);
  frames(2);
  EXPECT_TRUE(home()->isPaused());
  EXPECT_TRUE(lampBubble()->isVisible());
  EXPECT_TRUE(HomeScreenProbe::minigamesLocked(home()));
  EXPECT_TRUE(HomeScreenProbe::tricksLocked(home()));
  // The room's own timers wait: the 10 s save does not run while the finger stays down.
  store().setIntegerForKey(keys::energyProgress(1), 77);
  wait(12);
  EXPECT_EQ(storedEnergy(), 77);
  runtime().up(kPetPoint.x, kPetPoint.y);
  frames(2);
  EXPECT_FALSE(home()->isPaused());
  EXPECT_TRUE(lampBubble()->isVisible());

  // Both navigation buttons stay locked.
  clearRecords();
  wait(1.1);
  tap(centreOf(tricksButton()));
  tap(centreOf(minigamesButton()));
  wait(1.5);
  EXPECT_TRUE(effects().empty());
  EXPECT_EQ(runningName(), "HomeScreen");
}

// The bubbles share one spot and the lamp bubble is drawn under the others: asking for sleep, it
// is the one bubble that shows.
TEST_F(HomeNeedsTest, LowEnergyLampBubbleIsTheOnlyBubbleShown) {
  openHome();
  random().push(19);  // the first fruit bubble at 30 s
  wait(30.5);
  ASSERT_TRUE(thoughtBubble(19)->isVisible());
  energyBar()->setPercentage(9);
  pet();
  EXPECT_TRUE(lampBubble()->isVisible());
  EXPECT_GT(lampBubble()->getScale(), 0.9f);
  for (int b = 1; b < HomeScreen::kBubbleCount; ++b) {
    EXPECT_FALSE(thoughtBubble(b)->isVisible()) << thoughtBubble(b)->getImageName();
  }
}

TEST_F(HomeNeedsTest, NavigationButtonsChangeSceneAfterTheirDelay) {
  struct Case {
    const char* button;
    const char* sound;
    double delay;
    const char* scene;
  };
  const Case cases[] = {
      {"mini-games-button.png", "mini games.mp3", 1.0, "MiniGames"},
      {"trick-button.png", "OTHER  BUTTON.mp3", 0.8, "Tricks"},
  };
  for (const Case& c : cases) {
    openHome();
    clearRecords();
    tap(centreOf(nodeShowing(c.button)));
    EXPECT_TRUE(played(c.sound));
    wait(c.delay - 0.15);
    EXPECT_TRUE(scenesShown().empty()) << c.scene;
    wait(0.2);
    ASSERT_EQ(scenesShown().size(), 1u) << c.scene;
    EXPECT_EQ(scenesShown()[0].name, c.scene);
    EXPECT_EQ(scenesShown()[0].transition, "move-in-bottom");
    wait(1);
  }
}

TEST_F(HomeNeedsTest, BackButtonAndBackKeyTurnThePageToTheTitle) {
  openHome();
  clearRecords();
  tap(centreOf(backButton()));
  frames(1);  // the change shows at the next frame
  EXPECT_TRUE(played("other button.mp3"));
  ASSERT_EQ(scenesShown().size(), 1u);
  EXPECT_EQ(scenesShown()[0].name, "StartupScreen");
  EXPECT_EQ(scenesShown()[0].transition, "page-turn-backward");
  EXPECT_FLOAT_EQ(scenesShown()[0].duration, 1.2f);
  wait(1.5);  // the page turn ends

  openHome();
  clearRecords();
  back();
  frames(2);
  EXPECT_TRUE(effects().empty());
  ASSERT_EQ(scenesShown().size(), 1u);
  EXPECT_EQ(scenesShown()[0].transition, "page-turn-backward");
}

TEST_F(HomeNeedsTest, ThoughtBubbleDrawnEveryThirtySeconds) {
  openHome();
  random().push(0);   // the lamp bubble
  random().push(19);  // the first fruit bubble
  wait(30);
  EXPECT_TRUE(lampBubble()->isVisible());
  wait(30);
  EXPECT_FALSE(lampBubble()->isVisible());
  EXPECT_TRUE(thoughtBubble(19)->isVisible());
  EXPECT_EQ(thoughtBubble(19)->getImageName(), "fruit1_bubble.png");
}

TEST(PetNeedsRules, MinigameAndTrickCostsStayWithinBounds) {
  pe::headless::Runtime rt;
  auto& s = pe::KeyValueStore::getInstance();
  s.setIntegerForKey(keys::CurrentPandaNo, 1);
  struct Case {
    bool trick;
    int smile, energy, smileAfter, energyAfter;
  };
  const Case cases[] = {
      {false, 1, 1, 0, 0},   {false, 0, 0, 0, 0},    {false, 50, 40, 48, 38},
      {true, 99, 0, 100, 0}, {true, 100, 5, 100, 4}, {true, 50, 40, 52, 39},
  };
  for (const Case& c : cases) {
    s.setIntegerForKey(keys::smileProgress(1), c.smile);
    s.setIntegerForKey(keys::energyProgress(1), c.energy);
    c.trick ? PetNeeds::TrickCost() : PetNeeds::DecreaseSmileEnergy();
    EXPECT_EQ(s.getIntegerForKey(keys::smileProgress(1)), c.smileAfter) << c.trick << c.smile;
    EXPECT_EQ(s.getIntegerForKey(keys::energyProgress(1)), c.energyAfter) << c.trick << c.energy;
  }
}

}  // namespace

namespace {

TEST(LocalDateRules, ReadsTheReplaceableClockAsLocalTime) {
  pe::headless::Runtime rt;
  std::tm want{};
  want.tm_year = 2024 - 1900;
  want.tm_mon = 11;
  want.tm_mday = 31;
  want.tm_hour = 23;
  want.tm_min = 59;
  want.tm_isdst = -1;
  std::time_t at = std::mktime(&want);
  rt.setClock(static_cast<int64_t>(at));
  pe::RefPtr<LocalDate> d(LocalDate::create());
  EXPECT_EQ(d->getYear(), 2024);
  EXPECT_EQ(d->getMonth(), 11);
  EXPECT_EQ(d->getDay(), 31);
  EXPECT_EQ(d->getHours(), 23);
  EXPECT_EQ(d->getMinutes(), 59);

  timezoneOffset = 2147483647;
  std::tm local{};
  localtime_r(&at, &local);
  EXPECT_EQ(LocalDate::timezoneOffsetSeconds(), static_cast<int>(local.tm_gmtoff));
  EXPECT_EQ(timezoneOffset, static_cast<int>(local.tm_gmtoff));  // kept for later asks
  timezoneOffset = 2147483647;
}

}  // namespace
