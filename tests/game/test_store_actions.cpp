// One child action is one commit of the store: the launch, the first run, the needs save, a pet,
// a purchase, a fruit eaten, opening a minigame or a trick (a round's pay: the frame's tests). A
// process killed between two commits of an action would keep half of it: a first run's flag
// without its gift, a fruit without its price.
#include "HomeFixture.h"
#include "kit/StoredValues.h"

namespace {

class StoreActionsTest : public HomeTest {
 protected:
  // The action since `m` reached the file in one commit; that commit.
  StoreState oneCommit(const Mark& m) {
    std::vector<StoreState> commits = commitsSince(m);
    EXPECT_EQ(commits.size(), 1u) << "commits since the mark";
    return commits.empty() ? StoreState{} : commits.back();
  }
  static double at(const StoreState& s, const std::string& key) {
    auto it = s.find(key);
    return it == s.end() ? -1 : it->second;
  }
};

TEST_F(StoreActionsTest, TheLaunchAndTheFirstRunAreOneCommitEachTheFlagWithTheGift) {
  Mark m = mark();
  launch();
  StoreState launched = oneCommit(m);
  EXPECT_EQ(at(launched, keys::ScaleRatio), 1.0);
  EXPECT_EQ(at(launched, keys::AdGravityBottom), 1);

  m = mark();
  runScene(SceneId::Home);
  StoreState first = oneCommit(m);
  EXPECT_EQ(at(first, keys::IsFirstRunDone), 1);
  EXPECT_EQ(at(first, keys::CoinsKey), 20);
  EXPECT_EQ(at(first, keys::CurrentPandaNo), 1);
  EXPECT_EQ(at(first, keys::MinigameLevelNo), 0);
  EXPECT_EQ(at(first, keys::smileProgress(1)), 55);
  EXPECT_EQ(at(first, keys::energyProgress(1)), 55);
  for (int n = 1; n <= 5; ++n) EXPECT_EQ(at(first, keys::fruitStock(n)), 1) << n;
  for (const char* key : {keys::DayLastPlayed, keys::MonthLastPlayed, keys::YearLastPlayed,
                          keys::MinLastPlayed, keys::HourLastPlayed}) {
    EXPECT_GE(at(first, key), 0) << key;
  }
}

// The save 0.1 s after the room opens (and every 10 s, and on leaving) writes the stamp and both
// needs, here reset after a long absence.
TEST_F(StoreActionsTest, TheNeedsSaveIsOneCommitOfTheStampAndBothNeeds) {
  seedReturningPlayer(70, 60, 2);
  runtime().setClock(localEpoch(2024, 3, 15, 10, 25));
  runScene(SceneId::Home);
  Mark m = mark();
  wait(0.2);
  StoreState saved = oneCommit(m);
  EXPECT_EQ(at(saved, keys::smileProgress(1)), 30);
  EXPECT_EQ(at(saved, keys::energyProgress(1)), 30);
  EXPECT_EQ(at(saved, keys::HourLastPlayed), 10);
  EXPECT_EQ(at(saved, keys::MinLastPlayed), 25);
}

TEST_F(StoreActionsTest, APetAPurchaseAndAFruitEatenAreOneCommitEach) {
  seedReturningPlayer(50, 50, 10, 500);
  runtime().setClock(localEpoch(2024, 3, 15, 10));
  openHome();

  Mark m = mark();
  tap(kPetPoint);
  StoreState petted = oneCommit(m);
  EXPECT_EQ(at(petted, keys::energyProgress(1)), 49);  // 49.5, truncated
  wait(1.1);

  tap(HomeScreen::fruitSlot(1));  // the shop
  wait(0.6);
  m = mark();
  ASSERT_TRUE(tapImage("buyFruits1.png"));  // fruit 2, 100 coins
  StoreState bought = oneCommit(m);
  EXPECT_EQ(at(bought, keys::fruitStock(2)), 2);
  EXPECT_EQ(at(bought, keys::CoinsKey), 400);
  wait(1.6);  // the panel opens again and its pieces fly home

  m = mark();
  dragFruit(2, kMouth);
  StoreState fed = oneCommit(m);
  EXPECT_EQ(at(fed, keys::fruitStock(2)), 1);
  EXPECT_EQ(at(fed, keys::energyProgress(1)), 51);
}

// The menus' costs: opening a minigame lowers both needs, opening a trick moves both.
TEST_F(StoreActionsTest, TheMinigameAndTrickCostsAreOneCommitEach) {
  seedReturningPlayer(50, 40, 10);
  for (bool trick : {false, true}) {
    SCOPED_TRACE(trick ? "trick" : "minigame");
    Mark m = mark();
    trick ? PetNeeds::TrickCost() : PetNeeds::DecreaseSmileEnergy();
    StoreState paid = oneCommit(m);
    EXPECT_EQ(at(paid, keys::smileProgress(1)), trick ? 50 : 48);
    EXPECT_EQ(at(paid, keys::energyProgress(1)), trick ? 37 : 38);
  }
}

}  // namespace
