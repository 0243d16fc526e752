// The application shell: language decision, launch order, background and foreground, the
// scene-flow and back-key tables, globals and keys.
#include <cmath>
#include <string>
#include <tuple>
#include <vector>

#include "GameFixture.h"
#include "kit/GameLanguage.h"

using namespace pe;

namespace {

// A code's index is the position LanguageCodePosition must return for it, so the order matters:
// "en" stands at 13 and "zh" at 54. Moving an entry shifts the cases of expectedLanguage too.
const char* kCodes[55] = {
    "ad", "af", "ar", "be", "bg", "bn", "bs", "ca", "cs", "da", "de", "el", "em", "en",
    "eo", "es", "et", "fa", "fi", "fr", "he", "hi", "hr", "hu", "id", "it", "ja", "ka",
    "kn", "ko", "lt", "lv", "mk", "mr", "nl", "no", "pa", "pl", "pt", "px", "ro", "ru",
    "sk", "sl", "sq", "sr", "sv", "ta", "te", "th", "tr", "uk", "ur", "vi", "zh",
};

// The expected ids are written out here instead of asking LanguageIdForPosition, so the game's
// table is checked against a second one. Eleven positions give the ids 0 to 10, each once; the
// other 44 give 11.
int expectedLanguage(int position) {
  switch (position) {
    case 2:
      return 8;
    case 10:
      return 2;
    case 13:
      return 10;
    case 15:
      return 3;
    case 19:
      return 1;
    case 21:
      return 9;
    case 26:
      return 6;
    case 29:
      return 5;
    case 34:
      return 7;
    case 41:
      return 4;
    case 54:
      return 0;
    default:
      return 11;
  }
}

}  // namespace

// ---- Language decision ----------------------------------------------------------------------

class LanguageTest : public GameTest {};

// Nothing is saved in the fresh store, so the device's code decides. Position and id are checked
// apart to show which step went wrong: "nl" is at position 34, which gives id 7, and
// DecideGameLanguage both returns that id and leaves it in LanguageID.
TEST_F(LanguageTest, EveryTableCodeMapsToItsGameLanguage) {
  for (int pos = 0; pos < 55; ++pos) {
    SCOPED_TRACE(kCodes[pos]);
    EXPECT_EQ(LanguageCodePosition(kCodes[pos]), pos);
    platform().setLanguage(kCodes[pos]);
    EXPECT_EQ(DecideGameLanguage(), expectedLanguage(pos));
    EXPECT_EQ(LanguageID, expectedLanguage(pos));
  }
}

// A code must match whole: "eng" and "e" are no more English by spelling than "xx" is. All of them
// get position 13, the place of "en", and so id 10.
TEST_F(LanguageTest, CodesOutsideTheTableAreEnglish) {
  for (const char* code : {"xx", "", "eng", "e", "zz"}) {
    SCOPED_TRACE(code);
    EXPECT_EQ(LanguageCodePosition(code), 13);
    platform().setLanguage(code);
    EXPECT_EQ(DecideGameLanguage(), kLanguageEnglish);
  }
  // These are the first positions outside 0 to 54 on either side. A bare bad position gives
  // "other", unlike an unknown code, which has already been turned into position 13.
  EXPECT_EQ(LanguageIdForPosition(-1), kLanguageOther);
  EXPECT_EQ(LanguageIdForPosition(55), kLanguageOther);
}

// The saved id 3 is Spanish and the device says German, so the result tells which source was used.
// The second half clears only the flag and leaves the 3 stored.
TEST_F(LanguageTest, SavedChoiceWinsOverTheDevice) {
  platform().setLanguage("de");
  store().setBoolForKey(keys::IsLocalAppLanguage, true);
  store().setIntegerForKey(keys::MyMultiLanguageID, 3);
  EXPECT_EQ(DecideGameLanguage(), kLanguageSpanish);
  // The id alone, without the flag, is no choice.
  store().setBoolForKey(keys::IsLocalAppLanguage, false);
  EXPECT_EQ(DecideGameLanguage(), kLanguageGerman);
}

TEST_F(LanguageTest, OutOfRangeSavedIdFallsBackToTheDevice) {
  platform().setLanguage("fr");
  store().setBoolForKey(keys::IsLocalAppLanguage, true);
  // The chooser saves only 0..10: 11 ("any other language") is damage too.
  for (int bad : {11, 12, -1, 42, 2147483647}) {
    // The log is not cleared between rounds. That works because none of these numbers begins
    // another one, so each text can be found only in the line of its own value.
    SCOPED_TRACE(bad);
    store().setIntegerForKey(keys::MyMultiLanguageID, bad);
    EXPECT_EQ(DecideGameLanguage(), kLanguageFrench);
    EXPECT_TRUE(logged("Ignoring saved language " + std::to_string(bad)));
  }
  // The top of the valid range, stored over the last bad value: it is used again at once, and
  // differs from the device's French.
  store().setIntegerForKey(keys::MyMultiLanguageID, 10);
  EXPECT_EQ(DecideGameLanguage(), kLanguageEnglish);
}

// The language is set before the side is taken away, so a lookup that still reached it would give
// Japanese, not English.
TEST_F(LanguageTest, NoPlatformSideMeansEnglish) {
  platform().setLanguage("ja");
  platformOff();
  EXPECT_EQ(DeviceLanguageCode(), "");
  EXPECT_EQ(DecideGameLanguage(), kLanguageEnglish);
}

// ---- Launch ---------------------------------------------------------------------------------

class LaunchTest : public GameTest {};

// Only the first three calls are compared, because the scenes may make calls of their own
// afterwards. The order is the point: the tracker is set first, and the button is hidden before
// the device's language is asked for.
TEST_F(LaunchTest, CallsThePlatformAndWritesTheStoreInOrderThenShowsTheSplash) {
  platform().setLanguage("ko");
  launch();
  auto methods = platformMethods();
  // The size is asserted first because building a range from begin() + 3 over a shorter list would
  // be undefined; an ASSERT leaves the test here.
  ASSERT_GE(methods.size(), 3u);
  EXPECT_EQ(
      std::vector<std::string>(methods.begin(), methods.begin() + 3),
      (std::vector<std::string>{"setTrackerWithTrackingId", "hideMore", "getCurrentLanguage"}));
  ASSERT_EQ(platformCalls()[0].args.size(), 1u);
  EXPECT_EQ(std::get<std::string>(platformCalls()[0].args[0]), GameApplication::trackingId());
  EXPECT_STRNE(GameApplication::trackingId(), "");
  // With no choice saved there is no language to send; the next test has one and expects the call.
  EXPECT_EQ(platformCount("call_multilang"), 0);

  EXPECT_FLOAT_EQ(store().getFloatForKey(keys::ScaleRatio), 1.0f);
  EXPECT_TRUE(store().getBoolForKey(keys::AdGravityBottom));
  EXPECT_EQ(LanguageID, kLanguageKorean);
  EXPECT_EQ(director().getWinSize(), Size(1024, 768));
  EXPECT_DOUBLE_EQ(director().getAnimationInterval(), 1.0 / 60);

  ASSERT_FALSE(scenesShown().empty());
  EXPECT_EQ(scenesShown()[0].name, "SplashActivity");
  EXPECT_EQ(scenesShown()[0].transition, "none");
  EXPECT_EQ(runningName(), "SplashActivity");
}

// The device is German and the choice Spanish, so LanguageID at the end shows that the later
// getCurrentLanguage query did not overwrite the choice.
TEST_F(LaunchTest, SavedLanguageIsSentBeforeTheButtonIsHiddenAndKeptAfterTheQuery) {
  platform().setLanguage("de");
  store().setBoolForKey(keys::IsLocalAppLanguage, true);
  store().setIntegerForKey(keys::MyMultiLanguageID, 3);
  launch();
  auto methods = platformMethods();
  ASSERT_GE(methods.size(), 4u);
  EXPECT_EQ(std::vector<std::string>(methods.begin(), methods.begin() + 4),
            (std::vector<std::string>{"setTrackerWithTrackingId", "call_multilang", "hideMore",
                                      "getCurrentLanguage"}));
  // The id travels as text, so the argument is the string "3" and not a number. Both std::get and
  // at() throw on a wrong type or a missing argument, which fails the test.
  EXPECT_EQ(std::get<std::string>(platformCalls()[1].args.at(0)), "3");
  EXPECT_EQ(LanguageID, kLanguageSpanish);
}

// The range check has to hold in two places, the language decision and the message to the
// platform. The device's "nl" then decides, as if nothing were saved.
TEST_F(LaunchTest, OutOfRangeSavedLanguageIsNeitherUsedNorSent) {
  platform().setLanguage("nl");
  store().setBoolForKey(keys::IsLocalAppLanguage, true);
  store().setIntegerForKey(keys::MyMultiLanguageID, 11);  // the chooser saves 0..10 only
  launch();
  EXPECT_EQ(platformCount("call_multilang"), 0);
  EXPECT_EQ(LanguageID, kLanguageDutch);
}

// The recording side is detached before the launch, so its list stays empty. The failed lookup is
// only logged, and the launch still writes the store and shows the splash.
TEST_F(LaunchTest, RunsTheSameScenesWithoutAPlatformSide) {
  platformOff();
  launch();
  EXPECT_TRUE(platformCalls().empty());
  EXPECT_TRUE(logged("Failed to find static method of setTrackerWithTrackingId"));
  EXPECT_EQ(runningName(), "SplashActivity");
  EXPECT_TRUE(store().getBoolForKey(keys::AdGravityBottom));
}

// ---- Background and foreground ------------------------------------------------------------

class BackgroundTest : public GameTest {
 protected:
  // Keeps the volume calls in the order they were made, music and effects mixed, so a test can
  // check both how many there were and their sequence.
  std::vector<std::pair<AudioCall::Kind, float>> volumeCalls() const {
    std::vector<std::pair<AudioCall::Kind, float>> v;
    for (const auto& c : audioCalls()) {
      if (c.kind == AudioCall::Kind::MusicVolume || c.kind == AudioCall::Kind::EffectsVolume) {
        v.push_back({c.kind, c.volume});
      }
    }
    return v;
  }
};

// Four calls are expected: music then effects going to zero, and music then effects coming back.
// Records are cleared after the launch so that volumes set there are not counted.
TEST_F(BackgroundTest, SoundOnMutesAndRestoresBothVolumes) {
  launch();
  clearRecords();
  background();
  EXPECT_FALSE(director().isAnimating());
  EXPECT_EQ(AudioEngine::getInstance().getBackgroundMusicVolume(), 0);
  EXPECT_EQ(AudioEngine::getInstance().getEffectsVolume(), 0);
  foreground();
  EXPECT_TRUE(director().isAnimating());
  EXPECT_GE(AudioEngine::getInstance().getBackgroundMusicVolume(), 1);
  EXPECT_GE(AudioEngine::getInstance().getEffectsVolume(), 1);
  auto v = volumeCalls();
  ASSERT_EQ(v.size(), 4u);
  EXPECT_EQ(v[0].first, AudioCall::Kind::MusicVolume);
  EXPECT_EQ(v[1].first, AudioCall::Kind::EffectsVolume);
  EXPECT_EQ(v[2].first, AudioCall::Kind::MusicVolume);
  EXPECT_EQ(v[3].first, AudioCall::Kind::EffectsVolume);
}

TEST_F(BackgroundTest, SoundOffLeavesTheVolumesAlone) {
  launch();
  // 0.25 is neither silence nor full volume, so either a mute or a restore would show. It is set
  // before clearRecords, which keeps this call itself out of the count.
  AudioEngine::getInstance().setBackgroundMusicVolume(0.25f);
  sound_flag = 0;
  clearRecords();
  background();
  EXPECT_FALSE(director().isAnimating());
  foreground();
  EXPECT_TRUE(director().isAnimating());
  EXPECT_TRUE(volumeCalls().empty());
  EXPECT_FLOAT_EQ(AudioEngine::getInstance().getBackgroundMusicVolume(), 0.25f);
}

// The 2 s in the background are four times the timer's delay, yet it must not fire. The 0.6 s
// afterwards cover the whole 0.5 s delay, so the test holds even if none of the background time
// counts.
TEST_F(BackgroundTest, TimersWaitWhileInTheBackground) {
  launch();
  int ticks = 0;
  director().getRunningScene()->scheduleOnce([&](float) { ++ticks; }, "probe", 0.5f);
  background();
  wait(2);
  EXPECT_EQ(ticks, 0);
  foreground();
  wait(0.6);
  EXPECT_EQ(ticks, 1);
}

// ---- Scene flow -----------------------------------------------------------------------------

struct FlowCase {
  // One step between scenes and the record it must leave. BackFlowTest hands only `from` to the
  // game; there `to` just tells the reader where the step leads.
  SceneId from, to;
  const char* name;
  const char* transition;
  float duration;
};

class FlowTest : public GameTest, public ::testing::WithParamInterface<FlowCase> {};

// The starting scene is put up directly, without the flow table, and its record is cleared, so the
// one record left is that of the step under test. A change without a transition is recorded as
// "none" with duration 0.
TEST_P(FlowTest, GoesWithTheTablesTransition) {
  const FlowCase& c = GetParam();
  runScene(c.from);
  clearRecords();
  SceneFlow::go(c.from, c.to);
  frames(1);
  ASSERT_EQ(scenesShown().size(), 1u);
  EXPECT_EQ(scenesShown()[0].name, c.name);
  EXPECT_EQ(scenesShown()[0].transition, c.transition);
  EXPECT_FLOAT_EQ(scenesShown()[0].duration, c.duration);
  EXPECT_EQ(runningName(), c.name);
}

// The transition depends on the pair and its direction: Title to Home turns the page forward, Home
// to Title backward. Minigames slide in from the right in 1 s, while a replay, where both ids are
// the same, slides from the bottom in 0.5 s.
INSTANTIATE_TEST_SUITE_P(
    Table, FlowTest,
    ::testing::Values(
        FlowCase{SceneId::Splash, SceneId::Title, "StartupScreen", "none", 0},
        FlowCase{SceneId::Title, SceneId::Home, "HomeScreen", "page-turn-forward", 1.2f},
        FlowCase{SceneId::Home, SceneId::Title, "StartupScreen", "page-turn-backward", 1.2f},
        FlowCase{SceneId::Home, SceneId::MiniGames, "MiniGames", "move-in-bottom", 0.5f},
        FlowCase{SceneId::Home, SceneId::Tricks, "Tricks", "move-in-bottom", 0.5f},
        FlowCase{SceneId::MiniGames, SceneId::Home, "HomeScreen", "move-in-top", 0.5f},
        FlowCase{SceneId::Tricks, SceneId::Home, "HomeScreen", "move-in-top", 0.5f},
        FlowCase{SceneId::MiniGames, SceneId::FruitPuzzle, "FruitPuzzleMinigame", "slide-in-right",
                 1.0f},
        FlowCase{SceneId::MiniGames, SceneId::Ant, "AntMinigame", "slide-in-right", 1.0f},
        FlowCase{SceneId::FlipCard, SceneId::MiniGames, "MiniGames", "slide-in-top", 0.8f},
        FlowCase{SceneId::BasketFruit, SceneId::MiniGames, "MiniGames", "slide-in-bottom", 0.8f},
        FlowCase{SceneId::Musical, SceneId::Musical, "MusicalMinigame", "slide-in-bottom", 0.5f},
        FlowCase{SceneId::BasketFruit, SceneId::BasketFruit, "BasketFruitMinigame",
                 "slide-in-bottom", 0.5f},
        FlowCase{SceneId::Tricks, SceneId::TricksPlayarea, "TricksPlayarea", "slide-in-right",
                 1.0f},
        FlowCase{SceneId::Tricks, SceneId::TricksPlayarea1, "TricksPlayarea1", "slide-in-right",
                 1.0f},
        FlowCase{SceneId::TricksPlayarea, SceneId::Tricks, "Tricks", "none", 0},
        FlowCase{SceneId::TricksPlayarea1, SceneId::Tricks, "Tricks", "none", 0}));

class BackFlowTest : public GameTest, public ::testing::WithParamInterface<FlowCase> {};

// The back key has its own transitions: MiniGames to Home moves in from the top in 0.5 s through
// go(), but changes at once through back(). Home to Title is the same both ways.
TEST_P(BackFlowTest, BackKeyStepOfTheTable) {
  const FlowCase& c = GetParam();
  runScene(c.from);
  clearRecords();
  SceneFlow::back(c.from);
  frames(1);
  ASSERT_EQ(scenesShown().size(), 1u);
  EXPECT_EQ(scenesShown()[0].name, c.name);
  EXPECT_EQ(scenesShown()[0].transition, c.transition);
  EXPECT_FLOAT_EQ(scenesShown()[0].duration, c.duration);
}

INSTANTIATE_TEST_SUITE_P(
    Table, BackFlowTest,
    ::testing::Values(
        FlowCase{SceneId::Home, SceneId::Title, "StartupScreen", "page-turn-backward", 1.2f},
        FlowCase{SceneId::MiniGames, SceneId::Home, "HomeScreen", "none", 0},
        FlowCase{SceneId::Tricks, SceneId::Home, "HomeScreen", "none", 0},
        FlowCase{SceneId::DustRemove, SceneId::MiniGames, "MiniGames", "none", 0},
        FlowCase{SceneId::FindTheDifference, SceneId::MiniGames, "MiniGames", "none", 0},
        FlowCase{SceneId::TricksPlayarea, SceneId::Tricks, "Tricks", "none", 0},
        FlowCase{SceneId::TricksPlayarea1, SceneId::Tricks, "Tricks", "none", 0}));

class SceneFlowTest : public GameTest {};

// A refused step must leave the running scene and the records untouched. Splash to Home is refused
// because it skips the title, and the splash and title have no back step. Two frames leave time
// for a wrongly accepted change to show.
TEST_F(SceneFlowTest, StepsOutsideTheTableChangeNothing) {
  runScene(SceneId::Splash);
  clearRecords();
  SceneFlow::go(SceneId::Splash, SceneId::Home);
  SceneFlow::go(SceneId::MiniGames, SceneId::Tricks);
  SceneFlow::go(SceneId::FruitPuzzle, SceneId::Ant);  // replay is only of the same minigame
  SceneFlow::back(SceneId::Splash);
  SceneFlow::back(SceneId::Title);
  frames(2);
  EXPECT_TRUE(scenesShown().empty());
  EXPECT_EQ(runningName(), "SplashActivity");
  EXPECT_TRUE(logged("No scene change from SplashActivity to HomeScreen"));
}

// The sendScreen calls stand for screens built: the title sends one, so a count still at 1 shows
// that the later requests made no scene, not merely that none was shown.
TEST_F(SceneFlowTest, AChangeAskedForWhileAnotherIsUnderWayBuildsNothing) {
  runScene(SceneId::Home);
  clearRecords();
  SceneFlow::go(SceneId::Home, SceneId::Title);  // the back button
  SceneFlow::back(SceneId::Home);                // the back key in the same frame
  SceneFlow::go(SceneId::Home, SceneId::MiniGames);
  EXPECT_EQ(platformCount("sendScreen"), 1);  // one title screen built, nothing else
  frames(1);
  ASSERT_EQ(scenesShown().size(), 1u);
  EXPECT_EQ(scenesShown()[0].name, "StartupScreen");
  // The page turn takes 1.2 s, so 0.5 s in it is still running. Title to Home is a valid step
  // otherwise, so the turn is what stops it. One more second ends the turn and shows that the
  // request was not kept for later.
  wait(0.5);  // during the page turn as well
  SceneFlow::go(SceneId::Title, SceneId::Home);
  EXPECT_EQ(platformCount("sendScreen"), 1);
  wait(1.0);
  EXPECT_EQ(scenesShown().size(), 1u);
  EXPECT_EQ(runningName(), "StartupScreen");
}

// Walks the scene table: one row per id, and each row's factory builds a new scene of one layer
// of the named class.
TEST_F(SceneFlowTest, EveryRowBuildsANewSceneOfItsNamedLayer) {
  auto rows = SceneFlow::rows();
  ASSERT_EQ(rows.size(), 15u);
  int minigames = 0, playareas = 0;
  for (size_t k = 0; k < rows.size(); ++k) {
    const SceneFlow::Row& row = rows[k];
    SCOPED_TRACE(row.name);
    // Rows stand in the order of the SceneId values, so an id is also an index. A new scene has to
    // go to the same place in both.
    EXPECT_EQ(row.id, SceneId(k));
    // Addresses are compared: row() must hand out the table's own entry, not an equal one.
    EXPECT_EQ(&SceneFlow::row(row.id), &row);
    // The RefPtrs keep both scenes alive through the round. Otherwise the second layer could be
    // given the freed address of the first, and comparing the pointers would prove nothing.
    RefPtr<Scene> first(row.create());
    RefPtr<Scene> second(SceneFlow::create(row.id));
    ASSERT_EQ(first->getChildren().size(), 1u);
    EXPECT_EQ(first->layerClassName(), row.name);
    EXPECT_STREQ(first->getChildren()[0]->className(), row.name);
    EXPECT_NE(first->getChildren()[0], second->getChildren()[0]);  // never re-entered
    const std::string name = row.name;
    // "Minigame" has 8 letters, so a name must have something before it. The menu, "MiniGames",
    // does not match: it has a capital G and a final s.
    bool minigame = name.size() > 8 && name.ends_with("Minigame");
    EXPECT_EQ(row.kind == SceneKind::Minigame, minigame);
    EXPECT_EQ(row.kind == SceneKind::TricksPlayarea, name.starts_with("TricksPlayarea"));
    minigames += row.kind == SceneKind::Minigame;
    playareas += row.kind == SceneKind::TricksPlayarea;
  }
  // 8 minigames and 2 play areas leave 5 of the 15 rows for splash, title, home and the two menus.
  EXPECT_EQ(minigames, 8);
  EXPECT_EQ(playareas, 2);
  // The minigames by menu number, each found again by its factory (as its frame finds it).
  EXPECT_EQ(SceneFlow::minigameCount(), minigames);
  // Menu numbers start at 1. The factory leads back to the very same row, which needs a separate
  // factory function for each minigame; two rows sharing one could not be told apart.
  for (int n = 1; n <= SceneFlow::minigameCount(); ++n) {
    const SceneFlow::Row& game = SceneFlow::minigame(n);
    SCOPED_TRACE(game.name);
    EXPECT_EQ(game.menuNo, n);
    EXPECT_EQ(game.kind, SceneKind::Minigame);
    EXPECT_EQ(SceneFlow::rowBuiltBy(game.create), &game);
  }
}

// ---- Globals and keys -----------------------------------------------------------------------

TEST(GlobalsTest, StartValuesAreThoseOfAFreshProcess) {
  // A local value shows the built-in start values, whatever earlier tests did to the shared one.
  const Globals fresh;
  EXPECT_EQ(fresh.LanguageID, 10);
  EXPECT_EQ(fresh.sound_flag, 1);
  EXPECT_EQ(fresh.Coins, 0);
  EXPECT_STREQ(fresh.Food_Item, "Foor_Item");
  EXPECT_EQ(fresh.ScalePixels, 100.0f);
  EXPECT_FALSE(fresh.IsScaleWithAnimation);
  EXPECT_FALSE(fresh.IsOpenMultiLanguage);
  EXPECT_EQ(fresh.lan, nullptr);
  EXPECT_FALSE(fresh.isLanguageByDevice || fresh.isBackfromLevelscrn || fresh.isFoodPannelOpen);
  EXPECT_EQ(fresh.levelNo + fresh.miniLevelNo, 0);
  EXPECT_EQ(fresh.timezoneOffset, 2147483647);
  EXPECT_EQ(fresh.My_ScreenSize, Size(0, 0));
}

TEST(GlobalsTest, TheGameReadsTheOneValueAndResetPutsAllOfItBack) {
  // Each member the test above checks gets a value other than its start value, or its reset would
  // go unproved. A new global needs a line here as well.
  LanguageID = 3;
  sound_flag = 0;
  Coins = 9;
  Food_Item = "x";
  ScalePixels = 12;
  IsScaleWithAnimation = IsOpenMultiLanguage = isLanguageByDevice = true;
  isBackfromLevelscrn = isFoodPannelOpen = true;
  // Any address that is not null will do: the pointer is only compared, not followed.
  lan = reinterpret_cast<LanguageSelection*>(&Coins);
  levelNo = miniLevelNo = 4;
  timezoneOffset = 0;
  My_ScreenSize = Size(3, 4);
  EXPECT_EQ(globals().LanguageID, 3);  // the names are the value's members
  EXPECT_EQ(globals().sound_flag, 0);
  // No fixture cleans up here, so this call also protects the tests that follow. The checks before
  // it are EXPECTs, which do not leave the test early.
  ResetGlobals();
  EXPECT_EQ(globals(), Globals{});
  EXPECT_EQ(LanguageID, 10);
  EXPECT_EQ(lan, nullptr);
}

// Saved stores hold these exact spellings, "Foor_Item" included: correcting one would leave a
// player's saved value under a key that is no longer read. Panda 12 shows that the number goes in
// without padding.
TEST(GlobalsTest, KeysAreBuiltAsStored) {
  EXPECT_EQ(keys::smileProgress(1), "PANDA_1_SMILE_PROGRESS");
  EXPECT_EQ(keys::energyProgress(12), "PANDA_12_ENERGY_PROGRESS");
  EXPECT_EQ(keys::fruitStock(1), "Foor_Item1");
  EXPECT_EQ(keys::fruitStock(5), "Foor_Item5");
}
