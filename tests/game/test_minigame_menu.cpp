// The minigame menu: lock states from the stored level, the glide onto two rows, choosing a
// picture (pop, sparkles, the needs lowered once, the minigame 1 s later), the coins banner and
// the ways home.
#include <algorithm>

#include "MinigameFixture.h"
#include "minigames/MiniGames.h"

using namespace pe;

namespace {

// In entry order: entries count from 1 and this table from 0, so entry n must open kGames[n - 1].
const char* const kGames[] = {
    "FruitPuzzleMinigame",   "MusicalMinigame", "DustRemoveMinigame",        "FlipCardMinigame",
    "FindCorrectNoMinigame", "AntMinigame",     "FindTheDifferenceMinigame", "BasketFruitMinigame"};

// Shared steps for the menu tests: the store is filled first, then the scene runs, so the menu is
// built from the seeded values. Needs are kept under panda 1, which seedNeeds also makes the
// current one.
class MenuTest : public MinigameTest {
 protected:
  MiniGames* menu() { return runningLayer<MiniGames>(); }
  // The menu with every entry at rest in its row (the glide ends at 3.1 s).
  void openMenu(int level) {
    seed(500, level);
    runScene(SceneId::MiniGames);
    // A fatal assertion leaves only this helper: the wait is skipped, but the calling test goes
    // on.
    ASSERT_NE(menu(), nullptr);
    wait(3.2);
  }
  Vec2 entryCentre(int n) { return centreOf(menu()->entry(n)); }
  // Tests call this before openMenu, so they count on seed() leaving these keys as they are.
  void seedNeeds(int smile, int energy) {
    store().setIntegerForKey(keys::CurrentPandaNo, 1);
    store().setIntegerForKey(keys::smileProgress(1), smile);
    store().setIntegerForKey(keys::energyProgress(1), energy);
    store().flush();
  }
  int smile() { return store().getIntegerForKey(keys::smileProgress(1)); }
  int energy() { return store().getIntegerForKey(keys::energyProgress(1)); }
};

TEST_F(MenuTest, TheStoredLevelUnlocksTheEntriesUpToTheNext) {
  struct Case {
    int stored, open;
  };
  // A stored level L opens entries 1 to L + 1, so 3 opens four. The result stops at the eight
  // entries there are (9 opens 8), and -1 opens them all.
  for (Case c : {Case{0, 1}, Case{3, 4}, Case{7, 8}, Case{9, 8}, Case{-1, 8}}) {
    SCOPED_TRACE(c.stored);
    openMenu(c.stored);
    for (int n = 1; n <= MiniGames::entryCount(); ++n) {
      EXPECT_EQ(menu()->entry(n)->getOpacity(), n <= c.open ? 255 : MiniGames::kLocked) << n;
    }
  }
}

TEST_F(MenuTest, ALockedPictureGivesNoSoundNoAnimationAndOpensNothing) {
  seedNeeds(50, 50);
  openMenu(0);
  Mark m = mark();
  tap(entryCentre(2));
  // Longer than the second an open entry takes to bring up its minigame, so a late scene change
  // would be seen too.
  wait(1.5);
  EXPECT_TRUE(effectsSince(m).empty());
  EXPECT_EQ(menu()->entry(2)->getScale(), 1);
  EXPECT_EQ(menu()->entry(2)->getLocalZOrder(), 0);
  EXPECT_EQ(menu()->entry(2)->getNumberOfRunningActions(), 0u);
  EXPECT_TRUE(scenesSince(m).empty());
  EXPECT_EQ(smile(), 50);
}

TEST_F(MenuTest, TheGlideEndsInTwoRowsWithTheFirstEntryLastAt3Point1Seconds) {
  // The scene is run directly because openMenu would wait until the glide is over.
  seed(0, 7);
  runScene(SceneId::MiniGames);
  const double start = runtime().time();  // its clock starts with its first frame
  // Each entry sets off after its own delay from the glide's start at 1.2 s, the bottom row's
  // last entry first, and walks 0.1 s a step to its own point.
  const double delays[] = {1.8, 1.6, 1.4, 1.2, 0.4, 0.6, 0.8, 1.0};
  // Indexed like delays, by entry number less one. Entry 5 sets off at 1.2 + 0.4 = 1.6 s and walks
  // 8 steps, arriving at 2.4 s; entry 1 sets off at 3.0 s and walks one step, arriving at 3.1 s.
  const int steps[] = {1, 2, 3, 4, 8, 7, 6, 5};
  std::vector<Vec2> from;
  for (int n = 1; n <= MiniGames::entryCount(); ++n)
    from.push_back(menu()->entry(n)->getPosition());
  // -1 means not seen yet, so each time is written once, at the first frame that shows the change.
  std::vector<double> setOff(MiniGames::entryCount(), -1), arrived(MiniGames::entryCount(), -1);
  // Entry 1 is due last, so its arrival ends the watch; the 5 s limit turns a glide that never
  // ends into a failure instead of a hang.
  while (arrived[0] < 0 && runtime().time() - start < 5) {
    frames(1);
    for (int n = 1; n <= MiniGames::entryCount(); ++n) {
      const Vec2 at = menu()->entry(n)->getPosition();
      const size_t i = static_cast<size_t>(n - 1);
      if (setOff[i] < 0 && at != from[i]) setOff[i] = runtime().time() - start;
      if (arrived[i] < 0 && at == MiniGames::pathPoint(n)) arrived[i] = runtime().time() - start;
    }
  }
  for (size_t i = 0; i < std::size(delays); ++i) {
    SCOPED_TRACE(i + 1);
    // A start shows only once a frame has moved the entry off its old point, hence one frame of
    // slack. An arrival gets none.
    EXPECT_NEAR(setOff[i], 1.2 + delays[i], 1.0 / 60 + 1e-6);
    EXPECT_NEAR(arrived[i], 1.2 + delays[i] + 0.1 * steps[i], 1e-6);
  }
  EXPECT_NEAR(arrived[0], 3.1, 1e-6);
  for (int n = 1; n <= MiniGames::entryCount(); ++n) {
    SCOPED_TRACE(n);
    EXPECT_EQ(menu()->entry(n)->getPosition(), MiniGames::pathPoint(n));
    EXPECT_EQ(menu()->entry(n)->getNumberOfRunningActions(), 0u);
  }
  // Top row 1..4 and bottom row 5..8, left to right, 80 points below their design rows.
  EXPECT_EQ(MiniGames::pathPoint(1), Vec2(148, 509));
  EXPECT_EQ(MiniGames::pathPoint(4), Vec2(870, 509));
  EXPECT_EQ(MiniGames::pathPoint(5), Vec2(148, 309));
  EXPECT_EQ(MiniGames::pathPoint(8), Vec2(870, 309));
}

TEST_F(MenuTest, AChosenPicturePopsSparklesAndOpensItsMinigameASecondLater) {
  openMenu(0);
  Mark m = mark();
  // Press and release are sent apart to show that the press alone makes the choice: sound, drawing
  // order and levelNo are checked before the finger lifts.
  runtime().down(entryCentre(1).x, entryCentre(1).y);
  frames(1);
  const double touched = runtime().time();
  EXPECT_EQ(effectsSince(m), std::vector<std::string>{"win particle.mp3"});
  EXPECT_EQ(menu()->entry(1)->getLocalZOrder(), 20);
  EXPECT_EQ(levelNo, 1);
  runtime().up(entryCentre(1).x, entryCentre(1).y);
  wait(0.45);
  EXPECT_NEAR(menu()->entry(1)->getScale(), 0.9f, 1e-4);
  bool sparkles = false;
  for (Node* child : menu()->getChildren()) {
    // One above the chosen picture's 20, so the sparkles are drawn over it.
    sparkles |= dynamic_cast<ParticleSystem*>(child) && child->getLocalZOrder() == 21;
  }
  EXPECT_TRUE(sparkles);
  while (scenesSince(m).empty() && runtime().time() - touched < 2) frames(1);
  EXPECT_NEAR(runtime().time() - touched, 1.0, 1.0 / 60 + 1e-6);  // shown the frame after
  ASSERT_EQ(scenesSince(m).size(), 1u);
  EXPECT_EQ(scenesSince(m)[0].name, "FruitPuzzleMinigame");
  EXPECT_EQ(scenesSince(m)[0].transition, "slide-in-right");
  EXPECT_FLOAT_EQ(scenesSince(m)[0].duration, 1.0f);
}

TEST_F(MenuTest, WithEveryEntryOpenEachOpensItsOwnMinigame) {
  for (int n = 1; n <= MiniGames::entryCount(); ++n) {
    SCOPED_TRACE(n);
    // 7 is the lowest level that opens all eight. The menu is opened anew on each pass because the
    // last choice has left it.
    openMenu(7);
    // Marked after the menu has opened, so its own showing is not among the scenes counted below.
    Mark m = mark();
    tap(entryCentre(n));
    // The sparkles stand on the chosen entry.
    int sparkles = 0;
    for (Node* child : menu()->getChildren()) {
      if (dynamic_cast<ParticleSystem*>(child) && child->getLocalZOrder() == 21) {
        ++sparkles;
        EXPECT_EQ(child->getPosition(), menu()->entry(n)->getPosition());
      }
    }
    EXPECT_EQ(sparkles, 1);
    wait(2.1);  // the choice's second and the slide
    ASSERT_EQ(scenesSince(m).size(), 1u);
    EXPECT_EQ(scenesSince(m)[0].name, kGames[n - 1]);
  }
}

TEST_F(MenuTest, OpeningAMinigameLowersTheNeedsOnceClampedAtZeroAndReplayDoesNot) {
  struct Case {
    int smile, energy, smileAfter, energyAfter;
  };
  // Each need drops by 2 and stops at zero: 50 becomes 48, while 1 becomes 0 and not -1.
  for (Case c : {Case{50, 40, 48, 38}, Case{1, 2, 0, 0}, Case{0, 0, 0, 0}}) {
    SCOPED_TRACE(c.smile);
    seedNeeds(c.smile, c.energy);
    // Level 1 opens entries 1 and 2, the two this test presses.
    openMenu(1);
    // Two pictures chosen in one frame, so both fall due together: one minigame opens, paid
    // for once.
    Vec2 first = entryCentre(1), second = entryCentre(2);
    runtime().down(first.x, first.y);
    runtime().up(first.x, first.y);
    runtime().down(second.x, second.y);
    runtime().up(second.x, second.y);
    frames(1);
    // The later press has set levelNo, yet the first picture's minigame is the one that opens.
    // Paying for both choices would leave 46 of 50 instead of 48.
    ASSERT_EQ(levelNo, 2);
    wait(1.2);
    EXPECT_EQ(runningName(), "FruitPuzzleMinigame");
    EXPECT_EQ(smile(), c.smileAfter);
    EXPECT_EQ(energy(), c.energyAfter);
    // Lets the one-second slide finish before the pause board is used.
    wait(1.0);
    openBoard();
    ASSERT_TRUE(tapImage("resume_pause.png"));  // replay
    wait(1.0);
    EXPECT_EQ(runningName(), "FruitPuzzleMinigame");
    EXPECT_EQ(smile(), c.smileAfter);
    EXPECT_EQ(energy(), c.energyAfter);
  }
}

TEST_F(MenuTest, TheBannerShowsTheStoredCoins) {
  struct Case {
    int stored;
    const char* shown;
  };
  for (Case c : {Case{345, "345"}, Case{0, "0"}, Case{-7, "0"}}) {
    SCOPED_TRACE(c.stored);
    openMenu(0);
    // openMenu seeds 500 coins, so the case's amount is written after it and the scene run again
    // to build the banner from it.
    store().setIntegerForKey(keys::CoinsKey, c.stored);
    runScene(SceneId::MiniGames);
    Node* banner = findByImage("tricks-letter.png");
    ASSERT_NE(banner, nullptr);
    std::vector<std::string> texts;
    for (Node* child : banner->getChildren()) {
      if (auto* label = dynamic_cast<Label*>(child)) texts.push_back(label->getString());
    }
    EXPECT_EQ(texts, (std::vector<std::string>{c.shown, "Score"}));  // in drawing order
  }
}

TEST_F(MenuTest, ReportsItselfAndAsksForTheFullScreenAdvertisement) {
  Mark m = mark();
  runScene(SceneId::MiniGames);
  std::vector<std::string> calls = platformMethodsSince(m);
  EXPECT_EQ(std::count(calls.begin(), calls.end(), "sendScreen"), 1);
  // Reads the first platform call after the mark, so the screen report must come before the
  // advertisement request.
  EXPECT_EQ(std::get<std::string>(platformCalls().at(m.platform).args.at(0)), "Kiwozi_MiniGames");
  EXPECT_EQ(std::count(calls.begin(), calls.end(), "showInterstitialAd"), 1);
}

TEST_F(MenuTest, TheCloseButtonAndTheBackKeyLeadHome) {
  openMenu(0);
  Mark m = mark();
  ASSERT_TRUE(tapImage("Minigame_Close.png"));
  EXPECT_EQ(effectsSince(m), std::vector<std::string>{"OTHER  BUTTON.mp3"});
  // Nothing may show at 0.9 s and one scene must by 1.1 s, which brackets a delay of about a
  // second.
  wait(0.9);
  EXPECT_TRUE(scenesSince(m).empty());
  wait(0.2);
  ASSERT_EQ(scenesSince(m).size(), 1u);
  EXPECT_EQ(scenesSince(m)[0].name, "HomeScreen");
  EXPECT_EQ(scenesSince(m)[0].transition, "move-in-top");
  EXPECT_FLOAT_EQ(scenesSince(m)[0].duration, 0.5f);
  // Outlasts the half-second transition before the menu is opened again.
  wait(0.6);

  openMenu(0);
  m = mark();
  // Kept from before the key press, since menu() looks up whichever layer is running.
  MiniGames* leaving = menu();
  back();
  frames(1);
  // The keypad must be off one frame after the key; the new scene is checked a frame later.
  EXPECT_FALSE(leaving->isKeypadEnabled());
  frames(1);
  ASSERT_EQ(scenesSince(m).size(), 1u);
  EXPECT_EQ(scenesSince(m)[0].name, "HomeScreen");
  EXPECT_EQ(scenesSince(m)[0].transition, "none");
}

}  // namespace
