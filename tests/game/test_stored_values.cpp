// Stored values outside their meaning are bad input: read as the nearest sound value, with a log
// line, and that value set in their place.
#include <climits>

#include "HomeFixture.h"
#include "kit/StoredValues.h"

namespace {

class StoredValuesTest : public HomeTest {};

TEST_F(StoredValuesTest, OutOfRangeValuesAreReadAsTheNearestSoundOneAndWrittenBack) {
  struct Case {
    const char* what;
    std::string key;
    int (*read)();
    int stored, sound;
  };
  const Case cases[] = {
      {"coins below 0", keys::CoinsKey, StoredValues::coins, -5, 0},
      {"coins at the lowest int", keys::CoinsKey, StoredValues::coins, INT_MIN, 0},
      {"coins", keys::CoinsKey, StoredValues::coins, 1234, 1234},
      {"no panda number", keys::CurrentPandaNo, StoredValues::pandaNo, 0, 1},
      {"panda 2", keys::CurrentPandaNo, StoredValues::pandaNo, 2, 1},
      {"panda -7", keys::CurrentPandaNo, StoredValues::pandaNo, -7, 1},
      {"panda 1", keys::CurrentPandaNo, StoredValues::pandaNo, 1, 1},
      {"stock below 0", keys::fruitStock(3), [] { return StoredValues::fruitStock(3); }, -3, 0},
      {"stock at the limit", keys::fruitStock(2), [] { return StoredValues::fruitStock(2); },
       INT_MAX, INT_MAX - 1},
      {"stock", keys::fruitStock(4), [] { return StoredValues::fruitStock(4); }, 6, 6},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    store().setIntegerForKey(c.key, c.stored);
    store().flush();
    clearRecords();
    Mark m = mark();
    EXPECT_EQ(c.read(), c.sound);
    EXPECT_EQ(store().getIntegerForKey(c.key), c.sound);
    // A read is no action of its own: the sound value lands with the next flush.
    EXPECT_TRUE(commitsSince(m).empty());
    store().flush();
    if (c.stored == c.sound) {
      EXPECT_TRUE(commitsSince(m).empty());
      EXPECT_TRUE(logLines().empty());
    } else {
      ASSERT_EQ(commitsSince(m).size(), 1u);
      EXPECT_EQ(commitsSince(m)[0].at(c.key), c.sound);
      ASSERT_EQ(logLines().size(), 1u);
      EXPECT_NE(logLines()[0].find(c.key), std::string::npos) << logLines()[0];
    }
  }
}

TEST_F(StoredValuesTest, WritesAndEarnedCoinsStayWithinRange) {
  StoredValues::setCoins(-40);
  EXPECT_EQ(store().getIntegerForKey(keys::CoinsKey), 0);
  StoredValues::setCoins(INT_MAX - 5);
  EXPECT_EQ(StoredValues::addCoins(100), INT_MAX);
  EXPECT_EQ(store().getIntegerForKey(keys::CoinsKey), INT_MAX);
  StoredValues::setCoins(30);
  EXPECT_EQ(StoredValues::addCoins(12), 42);
  StoredValues::setFruitStock(5, INT_MAX);
  EXPECT_EQ(store().getIntegerForKey(keys::fruitStock(5)), StoredValues::kMaxStock);
  StoredValues::setFruitStock(5, -1);
  EXPECT_EQ(store().getIntegerForKey(keys::fruitStock(5)), 0);
}

// The home screen reads through them: a damaged panda number still shows and stores panda 1's
// needs, negative coins buy nothing, and a stock at the limit does not wrap on a purchase.
TEST_F(StoredValuesTest, TheHomeScreenReadsCoinsPandaAndStockThroughThem) {
  seedReturningPlayer(70, 60, 10, -20);
  store().setIntegerForKey(keys::CurrentPandaNo, 3);
  store().setIntegerForKey(keys::fruitStock(2), INT_MAX);
  store().flush();
  runtime().setClock(localEpoch(2024, 3, 15, 10));
  openHome();
  EXPECT_EQ(store().getIntegerForKey(keys::CurrentPandaNo), 1);
  EXPECT_EQ(store().getIntegerForKey(keys::CoinsKey), 0);
  EXPECT_EQ(Coins, 0);
  EXPECT_FLOAT_EQ(smileBar()->getPercentage(), 70);
  EXPECT_TRUE(logged("CURRENT_PANDA_NO"));
  EXPECT_TRUE(logged("Coins"));

  Coins = 150;
  tap(HomeScreen::fruitSlot(1));  // the shop button, also while the panel is closed
  wait(0.6);
  ASSERT_TRUE(tapImage("buyFruits1.png"));  // fruit 2, 100 coins
  EXPECT_EQ(store().getIntegerForKey(keys::fruitStock(2)), StoredValues::kMaxStock);
  EXPECT_EQ(store().getIntegerForKey(keys::CoinsKey), 50);
}

}  // namespace
