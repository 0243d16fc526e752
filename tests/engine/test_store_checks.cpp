// Damage is never read as a value: every row carries a check of its key and value and the summary
// row their count and combined checks, so a changed, lost or garbled row is said once and read as
// missing; a store from before the checks gains them; a log that ended early says saves were lost.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "StoreFixture.h"
#include "store/store_file.h"

namespace fs = std::filesystem;
using pe::StoreFile;

namespace {

// A store as the game leaves it after some play.
const std::vector<std::pair<std::string, int>> kGame = {
    {"Coins", 1234},
    {"PANDA_1_SMILE_PROGRESS", 42},
    {"PANDA_1_ENERGY_PROGRESS", 55},
    {"Minigame_LevelNo", 3},
    {"Foor_Item1", 2},
    {"Foor_Item2", 1},
};

void writeGame(StoreFile& s) {
  for (const auto& [key, v] : kGame) s.setIntegerForKey(key, v);
  s.setBoolForKey("Is_First_Run_Done", true);
  s.setFloatForKey("Scale_Ratio", 1.0f);
}

class StoreChecksTest : public StoreTest {
 protected:
  // Runs SQL on the closed store from another connection: the file stays a valid database, so
  // only the checks can tell.
  void edit(const char* sql) { execSql(file_, sql); }

  // Opens the store expecting one log line that it is not a valid store, for `reason`.
  void expectDamageSaidOnce(StoreFile& s, const std::string& reason) {
    logs_.clear();
    ASSERT_TRUE(s.open(file_));
    ASSERT_EQ(logs_.size(), 1u) << ::testing::PrintToString(logs_);
    EXPECT_EQ(logs_[0].rfind("Store file " + file_ + " is not a valid store (" + reason, 0), 0u)
        << logs_[0];
    EXPECT_TRUE(fs::exists(file_ + ".corrupt-1"));
  }
};

// Damage that leaves the file a valid database: each is said once, the damaged value reads as its
// default (never as another value, nor under another key), every other value is kept, and the
// store opens clean after.
TEST_F(StoreChecksTest, AValueThatFailsItsCheckIsReadAsMissingAndSaidOnce) {
  struct Case {
    const char* name;
    const char* sql;
    const char* reason;
    std::string lost;  // the key that reads as missing
  };
  const Case cases[] = {
      {"a value changed", "UPDATE kv SET value = 2 WHERE key = 'PANDA_1_SMILE_PROGRESS'",
       "1 value fails its check", "PANDA_1_SMILE_PROGRESS"},
      {"a key changed", "UPDATE kv SET key = 'Cgins' WHERE key = 'Coins'",
       "1 value fails its check", "Coins"},
      {"a type changed", "UPDATE kv SET type = 2 WHERE key = 'Minigame_LevelNo'",
       "1 value fails its check", "Minigame_LevelNo"},
      {"a check gone", "UPDATE kv SET crc = NULL WHERE key = 'Foor_Item1'",
       "1 value fails its check", "Foor_Item1"},
      {"a row gone", "DELETE FROM kv WHERE key = 'Foor_Item2'",
       "its values do not match its summary", "Foor_Item2"},
      {"the summary changed", "UPDATE generation SET rows = rows - 1",
       "its summary fails its check", ""},
      {"the summary gone", "DELETE FROM generation", "its summary fails its check", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (const char* suffix : {"", "-wal", "-shm", "-generation", ".corrupt-1"}) {
      fs::remove(file_ + suffix);
    }
    {
      StoreFile s;
      ASSERT_TRUE(s.open(file_));
      writeGame(s);
      s.flush();
    }
    edit(c.sql);
    StoreFile s;
    expectDamageSaidOnce(s, c.reason);
    auto all = s.dump();
    EXPECT_EQ(all.count("Cgins"), 0u);
    for (const auto& [key, v] : kGame) {
      EXPECT_EQ(s.getIntegerForKey(key, -1), key == c.lost ? -1 : v) << key;
    }
    EXPECT_TRUE(s.getBoolForKey("Is_First_Run_Done"));
    s.close();
    logs_.clear();
    ASSERT_TRUE(s.open(file_));
    EXPECT_TRUE(logs_.empty()) << ::testing::PrintToString(logs_);
    auto again = s.dump();
    ASSERT_EQ(again.size(), all.size());
    for (const auto& [key, v] : all) {
      EXPECT_EQ(again[key].type, v.type) << key;
      EXPECT_EQ(again[key].number, v.number) << key;
    }
  }
}

// A store written before the checks: read as it was (a row that cannot be read is said and
// dropped, as before), and from its first open on every row carries its check, so damage to it
// is caught like any other.
TEST_F(StoreChecksTest, AStoreFromBeforeTheChecksIsReadAsItIsAndGainsThem) {
  execSql(file_, kOldStore);
  edit(
      "INSERT INTO kv VALUES ('Coins', 1, 20), ('Is_First_Run_Done', 0, 1), ('Scale_Ratio', 2, "
      "0.5), ('garbled', 9, 1)");
  {
    StoreFile s;
    ASSERT_TRUE(s.open(file_));
    ASSERT_EQ(logs_.size(), 1u) << ::testing::PrintToString(logs_);
    EXPECT_NE(logs_[0].find("ignoring key \"garbled\" with an unreadable value"), std::string::npos)
        << logs_[0];
    EXPECT_EQ(s.getIntegerForKey("precious"), 8);
    EXPECT_EQ(s.getIntegerForKey("Coins"), 20);
    EXPECT_TRUE(s.getBoolForKey("Is_First_Run_Done"));
    EXPECT_EQ(s.getFloatForKey("Scale_Ratio"), 0.5f);
  }
  {
    logs_.clear();
    StoreFile s;
    ASSERT_TRUE(s.open(file_));
    EXPECT_TRUE(logs_.empty()) << ::testing::PrintToString(logs_);
    EXPECT_EQ(s.dump().size(), 4u);
  }
  edit("UPDATE kv SET value = 21 WHERE key = 'Coins'");
  StoreFile s;
  expectDamageSaidOnce(s, "1 value fails its check");
  EXPECT_EQ(s.getIntegerForKey("Coins", -1), -1);
  EXPECT_EQ(s.getIntegerForKey("precious"), 8);
}

// The summary's flush count is also kept beside the store. A log that lost its last commits (a
// damaged frame ends it; or it is gone) leaves an older whole state: read as such, and said once.
TEST_F(StoreChecksTest, ALogThatEndsEarlySaysOnceThatSavesWereLost) {
  const std::string live = dir_ + "/live.sqlite3";
  constexpr size_t kFrame = 24 + 4096, kWalHeader = 32;
  struct Case {
    const char* name;
    std::function<void(std::string& wal, std::string& beside)> damage;
    bool lost;
  };
  const Case cases[] = {
      {"whole", [](std::string&, std::string&) {}, false},
      {"the last frame cut off",
       [](std::string& wal, std::string&) { wal.resize(wal.size() - kFrame); }, true},
      {"a byte of the last commit changed",
       [](std::string& wal, std::string&) { wal[wal.size() - 100] ^= 0x10; }, true},
      {"the log gone", [](std::string& wal, std::string&) { wal.clear(); }, true},
      {"the count beside it torn",
       [](std::string&, std::string& beside) {
         for (char& c : beside) c = char(c ^ 0x5a);
       },
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (const std::string& base : {live, file_}) {
      for (const char* suffix : {"", "-wal", "-shm", "-generation", ".corrupt-1"}) {
        fs::remove(base + suffix);
      }
    }
    std::string wal, beside, main;
    {
      StoreFile s;
      ASSERT_TRUE(s.open(live));
      writeGame(s);
      s.flush();
      s.close();  // folded into the file
      ASSERT_TRUE(s.open(live));
      for (int coins : {1, 2, 3}) {
        s.setIntegerForKey("Coins", coins);
        ASSERT_TRUE(flushDurable(s));
      }
      // The files as a crash now would leave them.
      main = readAll(live);
      wal = readAll(live + "-wal");
      beside = readAll(live + "-generation");
    }
    ASSERT_GT(wal.size(), kWalHeader + 3 * kFrame);
    c.damage(wal, beside);
    writeAll(file_, main);
    if (!wal.empty()) writeAll(file_ + "-wal", wal);
    writeAll(file_ + "-generation", beside);
    logs_.clear();
    StoreFile s;
    ASSERT_TRUE(s.open(file_));
    int coins = s.getIntegerForKey("Coins", -1);
    if (c.lost) {
      ASSERT_EQ(logs_.size(), 1u) << ::testing::PrintToString(logs_);
      EXPECT_EQ(logs_[0].rfind("Store file " + file_ +
                                   ": saves were lost: it holds the values of "
                                   "flush ",
                               0),
                0u)
          << logs_[0];
      EXPECT_NE(logs_[0].find(" of 4"), std::string::npos) << logs_[0];
      EXPECT_TRUE(coins == 1234 || coins == 1 || coins == 2) << coins;
    } else {
      EXPECT_TRUE(logs_.empty()) << ::testing::PrintToString(logs_);
      EXPECT_EQ(coins, 3);
    }
    for (const auto& [key, v] : kGame) {
      if (key != "Coins") {
        EXPECT_EQ(s.getIntegerForKey(key, -1), v) << key;
      }
    }
    s.close();
    logs_.clear();
    ASSERT_TRUE(s.open(file_));
    EXPECT_TRUE(logs_.empty()) << "said again: " << ::testing::PrintToString(logs_);
    EXPECT_EQ(s.getIntegerForKey("Coins", -1), coins);
  }
}

}  // namespace
