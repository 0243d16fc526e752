// The key-value store: typed values, read-your-writes, durable flushes, bad files moved aside.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <chrono>
#include <climits>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <future>
#include <random>
#include <thread>

#include "SlowDisk.h"
#include "StoreFixture.h"
#include "engine/backend/base.h"
#include "engine/backend/store.h"
#include "engine/base.h"
#include "engine/files.h"
#include "store/store_file.h"

namespace fs = std::filesystem;
using pe::StoreFile;

namespace {

TEST_F(StoreTest, KeysNeverWrittenReadAsTheirDefaults) {
  StoreFile s;
  ASSERT_TRUE(s.open(file_));
  EXPECT_FALSE(s.getBoolForKey("nothing"));
  EXPECT_EQ(s.getIntegerForKey("nothing"), 0);
  EXPECT_EQ(s.getFloatForKey("nothing"), 0.0f);
  EXPECT_TRUE(s.getBoolForKey("nothing", true));
  EXPECT_EQ(s.getIntegerForKey("nothing", 7), 7);
  EXPECT_EQ(s.getFloatForKey("nothing", 2.5f), 2.5f);
  EXPECT_TRUE(s.dump().empty());
}

TEST_F(StoreTest, TypedValuesReadBackAtOnceAndAfterAReopen) {
  struct Case {
    const char* key;
    StoreFile::Type type;
    double value;
  };
  const Case cases[] = {
      {"b_true", StoreFile::Type::Bool, 1},
      {"b_false", StoreFile::Type::Bool, 0},
      {"i_neg", StoreFile::Type::Int, -42},
      {"i_max", StoreFile::Type::Int, INT_MAX},
      {"i_min", StoreFile::Type::Int, INT_MIN},
      {"f", StoreFile::Type::Float, 0.25},
      {"f_neg", StoreFile::Type::Float, -1e-3f},
      {"", StoreFile::Type::Int, 5},
      {"PANDA_0_SMILE_PROGRESS", StoreFile::Type::Int, 73},
  };
  auto check = [&](StoreFile& s, const char* when) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(when) + " key '" + c.key + "'");
      switch (c.type) {
        case StoreFile::Type::Bool:
          EXPECT_EQ(s.getBoolForKey(c.key), c.value != 0);
          break;
        case StoreFile::Type::Int:
          EXPECT_EQ(s.getIntegerForKey(c.key), int(c.value));
          break;
        case StoreFile::Type::Float:
          EXPECT_EQ(s.getFloatForKey(c.key), float(c.value));
          break;
      }
      auto all = s.dump();
      ASSERT_TRUE(all.count(c.key));
      EXPECT_EQ(all[c.key].type, c.type);
    }
  };
  {
    StoreFile s;
    ASSERT_TRUE(s.open(file_));
    for (const Case& c : cases) {
      switch (c.type) {
        case StoreFile::Type::Bool:
          s.setBoolForKey(c.key, c.value != 0);
          break;
        case StoreFile::Type::Int:
          s.setIntegerForKey(c.key, int(c.value));
          break;
        case StoreFile::Type::Float:
          s.setFloatForKey(c.key, float(c.value));
          break;
      }
    }
    check(s, "before flush");
    s.flush();
    check(s, "after flush");
  }
  StoreFile again;
  ASSERT_TRUE(again.open(file_));
  check(again, "after reopen");
  EXPECT_EQ(again.dump().size(), std::size(cases));
}

TEST_F(StoreTest, ValuesReadAcrossTypesWithoutUndefinedConversions) {
  StoreFile s;
  ASSERT_TRUE(s.open(file_));
  s.setFloatForKey("huge", 1e30f);
  s.setFloatForKey("tiny", -1e30f);
  s.setFloatForKey("nan", std::nanf(""));
  s.setFloatForKey("frac", 2.75f);
  s.setIntegerForKey("three", 3);
  s.flush();
  s.close();
  ASSERT_TRUE(s.open(file_));
  EXPECT_EQ(s.getIntegerForKey("huge"), INT_MAX);
  EXPECT_EQ(s.getIntegerForKey("tiny"), INT_MIN);
  EXPECT_EQ(s.getIntegerForKey("frac"), 2);
  EXPECT_TRUE(std::isnan(s.getFloatForKey("nan")));  // kept through the file
  EXPECT_EQ(s.getIntegerForKey("nan"), 0);
  EXPECT_EQ(s.getFloatForKey("three"), 3.0f);
  EXPECT_TRUE(s.getBoolForKey("three"));
}

TEST_F(StoreTest, UnflushedValuesAndRemovalsAreLostOnClose) {
  StoreFile s;
  ASSERT_TRUE(s.open(file_));
  s.setIntegerForKey("kept", 1);
  s.setIntegerForKey("gone_later", 2);
  s.flush();
  s.setIntegerForKey("kept", 99);
  s.setIntegerForKey("never_flushed", 3);
  s.removeKey("gone_later");
  EXPECT_EQ(s.getIntegerForKey("gone_later"), 0);
  EXPECT_EQ(s.dump().count("gone_later"), 0u);
  s.close();
  ASSERT_TRUE(s.open(file_));
  EXPECT_EQ(s.getIntegerForKey("kept"), 1);
  EXPECT_EQ(s.getIntegerForKey("never_flushed"), 0);
  EXPECT_EQ(s.getIntegerForKey("gone_later"), 2);
  s.removeKey("gone_later");
  s.flush();
  s.close();
  ASSERT_TRUE(s.open(file_));
  EXPECT_EQ(s.dump().count("gone_later"), 0u);
  EXPECT_EQ(s.getIntegerForKey("gone_later", -1), -1);
}

TEST_F(StoreTest, KeysAreDataNeverSql) {
  const std::string nasty[] = {"x'); DROP TABLE kv; --", "quote\"s", "semi;colon",
                               std::string("nul\0byte", 8), "日本語"};
  {
    StoreFile s;
    ASSERT_TRUE(s.open(file_));
    s.setIntegerForKey("plain", 1);
    int n = 10;
    for (const auto& k : nasty) s.setIntegerForKey(k, n++);
    s.flush();
  }
  StoreFile s;
  ASSERT_TRUE(s.open(file_));
  EXPECT_EQ(s.getIntegerForKey("plain"), 1);
  int n = 10;
  for (const auto& k : nasty) EXPECT_EQ(s.getIntegerForKey(k), n++) << k;
  EXPECT_EQ(s.getIntegerForKey("nul"), 0);  // the whole key counts, not up to the NUL
  EXPECT_TRUE(logs_.empty());
}

TEST_F(StoreTest, ObserverIsToldOfEverySetRemoveAndFlush) {
  StoreFile s;
  ASSERT_TRUE(s.open(file_));
  std::vector<std::string> seen;
  s.setObserver([&](const char* op, const std::string& key, const StoreFile::Value* v) {
    std::string e = std::string(op) + ":" + key;
    if (v) e += ":" + std::to_string(int(v->type)) + "=" + std::to_string(v->number);
    seen.push_back(e);
  });
  s.setBoolForKey("b", true);
  s.setIntegerForKey("i", 4);
  s.setFloatForKey("f", 0.5f);
  s.removeKey("i");
  s.flush();
  s.flush();
  const std::vector<std::string> want = {"set:b:0=1.000000", "set:i:1=4.000000", "set:f:2=0.500000",
                                         "remove:i",         "flush:",           "flush:"};
  EXPECT_EQ(seen, want);
}

TEST_F(StoreTest, OpensTheWritableDirectorysStoreOnFirstUse) {
  auto& files = pe::FileUtils::getInstance();
  std::string saved = files.getWritablePath();
  files.setWritablePath(dir_ + "/");
  {
    StoreFile s;
    s.setIntegerForKey("first", 11);
    s.flush();
    EXPECT_EQ(s.path(), dir_ + "/store.sqlite3");
  }
  files.setWritablePath(saved);
  StoreFile s;
  ASSERT_TRUE(s.open(dir_ + "/store.sqlite3"));
  EXPECT_EQ(s.getIntegerForKey("first"), 11);
}

TEST_F(StoreTest, AFileThatCannotBeOpenedKeepsValuesInMemoryAndIsNotTouched) {
  StoreFile s;
  EXPECT_FALSE(s.open(dir_ + "/no/such/dir/store.sqlite3"));
  ASSERT_FALSE(logs_.empty());
  EXPECT_NE(logs_.back().find("cannot be opened"), std::string::npos) << logs_.back();
  s.setIntegerForKey("k", 5);
  s.flush();  // nowhere to write: said in the log, the value stays readable
  EXPECT_EQ(s.getIntegerForKey("k"), 5);
  EXPECT_FALSE(fs::exists(dir_ + "/no"));
}

// The number of commits the file holds (its summary's generation).
int64_t commitsIn(const std::string& path) {
  sqlite3* db = nullptr;
  EXPECT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
  sqlite3_stmt* st = nullptr;
  EXPECT_EQ(sqlite3_prepare_v2(db, "SELECT number FROM generation", -1, &st, nullptr), SQLITE_OK);
  int64_t n = sqlite3_step(st) == SQLITE_ROW ? sqlite3_column_int64(st, 0) : -1;
  sqlite3_finalize(st);
  sqlite3_close(db);
  return n;
}

// Flush hands the values over and returns while the disk is still syncing; flushes that wait
// meanwhile are committed as one, the latest one's values; the writer reports them done in order.
TEST_F(StoreTest, FlushReturnsWhileTheDiskSyncsAndWaitingFlushesCommitAsTheLatest) {
  SlowDisk disk;
  StoreFile s;
  ASSERT_TRUE(s.open(file_));
  disk.hold();
  s.setIntegerForKey("Coins", 1);
  s.flush();  // returns: nothing below would run otherwise
  ASSERT_TRUE(disk.waitForHeldSync(kWriterWait)) << "the writer never reached the disk";
  EXPECT_EQ(s.flushesDone(), 0u);
  EXPECT_EQ(s.waitForWriter(std::chrono::milliseconds(20)), StoreFile::Wait::TimedOut);
  s.setIntegerForKey("Coins", 2);
  s.setIntegerForKey("Foor_Item1", 1);
  EXPECT_TRUE(s.flush());
  s.setIntegerForKey("Coins", 3);
  s.removeKey("Foor_Item1");
  s.setIntegerForKey("Foor_Item2", 1);
  EXPECT_TRUE(s.flush());
  s.setIntegerForKey("Coins", 4);
  EXPECT_TRUE(s.flush());
  EXPECT_EQ(s.getIntegerForKey("Coins"), 4);  // read back at once
  EXPECT_EQ(s.flushesHandedOver(), 4u);
  EXPECT_EQ(s.flushesDone(), 0u);
  disk.release();
  EXPECT_EQ(s.waitForWriter(kWriterWait), StoreFile::Wait::Durable);
  EXPECT_EQ(s.flushesDone(), 4u);
  EXPECT_EQ(commitsIn(file_), 2) << "the three waiting flushes were not committed as one";
  StoreFile other;
  ASSERT_TRUE(other.open(file_));
  EXPECT_EQ(other.getIntegerForKey("Coins"), 4);
  EXPECT_EQ(other.getIntegerForKey("Foor_Item1", -1), -1);
  EXPECT_EQ(other.getIntegerForKey("Foor_Item2"), 1);
  EXPECT_TRUE(logs_.empty()) << ::testing::PrintToString(logs_);
}

// Quitting closes the store: the flushes handed over are committed first, even on a slow disk.
TEST_F(StoreTest, CloseWaitsForTheWriter) {
  {
    SlowDisk disk(std::chrono::milliseconds(20));
    StoreFile s;
    ASSERT_TRUE(s.open(file_));
    for (int i = 1; i <= 5; ++i) {
      s.setIntegerForKey("Coins", i);
      s.setIntegerForKey("Round_" + std::to_string(i), i);
      s.flush();
    }
    s.close();
  }
  StoreFile s;
  ASSERT_TRUE(s.open(file_));
  EXPECT_EQ(s.getIntegerForKey("Coins"), 5);
  EXPECT_EQ(s.dump().size(), 6u);
}

// Quitting on a disk that hangs: close gives up on the writer after its wait and says so once,
// instead of hanging the exit; the writer left behind still commits when the disk comes back.
TEST_F(StoreTest, CloseGivesUpOnAWriterStuckOnAHungDiskAndSaysSo) {
  SlowDisk disk;
  {
    StoreFile s;
    ASSERT_TRUE(s.open(file_));
    disk.hold();
    s.setIntegerForKey("Coins", 7);
    s.flush();
    ASSERT_TRUE(disk.waitForHeldSync(kWriterWait)) << "the writer never reached the disk";
    auto closing = std::async(std::launch::async, [&s] { s.close(std::chrono::milliseconds(50)); });
    bool returned = closing.wait_for(std::chrono::seconds(10)) == std::future_status::ready;
    if (!returned) disk.release();  // so that the test ends
    ASSERT_TRUE(returned) << "close waited for the hung disk";
    ASSERT_EQ(logs_.size(), 1u) << ::testing::PrintToString(logs_);
    EXPECT_NE(logs_[0].find("its writer has not finished after 50 ms"), std::string::npos)
        << logs_[0];
    EXPECT_EQ(StoreFile::writersLeftRunning(), 1);
  }
  disk.release();
  for (int k = 0; k < 1000 && StoreFile::writersLeftRunning() > 0; ++k)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  ASSERT_EQ(StoreFile::writersLeftRunning(), 0) << "the writer left behind never ended";
  StoreFile again;
  ASSERT_TRUE(again.open(file_));
  EXPECT_EQ(again.getIntegerForKey("Coins"), 7);
}

// Going to the background waits for the writer, at most a while, and says so when it gave up.
TEST_F(StoreTest, SettlingTheStoreWaitsForTheWriterAndSaysWhenItGivesUp) {
  SlowDisk disk;
  auto s = std::make_shared<StoreFile>();
  ASSERT_TRUE(s->open(file_));
  pe::setStoreBackend(s);
  disk.hold();
  s->setIntegerForKey("Coins", 7);
  s->flush();
  EXPECT_FALSE(pe::settleStore(std::chrono::milliseconds(20)));
  ASSERT_EQ(logs_.size(), 1u) << ::testing::PrintToString(logs_);
  EXPECT_NE(logs_[0].find("its writer has not finished after 20 ms"), std::string::npos)
      << logs_[0];
  disk.release();
  EXPECT_TRUE(pe::settleStore());
  EXPECT_EQ(logs_.size(), 1u) << ::testing::PrintToString(logs_);
  pe::setStoreBackend(nullptr);
}

// A store another connection holds for writing: each commit gives up after a brief wait instead
// of waiting out the lock (2 s a commit, once), says so once in the log, and keeps its changes;
// the first flush after the lock is gone writes them all. Flush itself never waits: it says that
// the last commit failed.
TEST_F(StoreTest, ACommitOfAHeldStoreGivesUpAtOnceAndTheNextOneWritesItAll) {
  StoreFile s;
  ASSERT_TRUE(s.open(file_));
  std::vector<std::string> ops;
  s.setObserver(
      [&](const char* op, const std::string&, const StoreFile::Value*) { ops.push_back(op); });
  s.setIntegerForKey("Coins", 20);
  ASSERT_TRUE(flushDurable(s));
  sqlite3* holder = nullptr;
  ASSERT_EQ(sqlite3_open(file_.c_str(), &holder), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(holder, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
  logs_.clear();
  s.setIntegerForKey("Coins", 30);
  s.flush();
  ops.clear();
  for (int i = 0; i < 2; ++i) {
    auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(s.waitForWriter(kWriterWait), StoreFile::Wait::Failed);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(250))
        << "the commit waited out the other connection's lock";
    s.setIntegerForKey("Foor_Item1", i);
    EXPECT_FALSE(s.flush());  // the last commit failed
  }
  EXPECT_EQ(s.waitForWriter(kWriterWait), StoreFile::Wait::Failed);  // no commit under way now
  sqlite3_exec(holder, "COMMIT", nullptr, nullptr, nullptr);
  sqlite3_close(holder);
  EXPECT_EQ(s.getIntegerForKey("Coins"), 30);
  ASSERT_EQ(logs_.size(), 1u) << ::testing::PrintToString(logs_);
  EXPECT_NE(logs_[0].find("flush failed (database is locked); the values are kept for the next "
                          "flush"),
            std::string::npos)
      << logs_[0];
  EXPECT_EQ(s.waitForWriter(kWriterWait), StoreFile::Wait::Durable);  // tries again
  EXPECT_TRUE(s.flush());
  const std::vector<std::string> want = {"set", "flush-failed", "set", "flush-failed", "flush"};
  EXPECT_EQ(ops, want);
  ASSERT_EQ(logs_.size(), 2u) << ::testing::PrintToString(logs_);
  EXPECT_NE(logs_[1].find("flushed again after"), std::string::npos) << logs_[1];
  s.close();
  ASSERT_TRUE(s.open(file_));
  EXPECT_EQ(s.getIntegerForKey("Coins"), 30);
  EXPECT_EQ(s.getIntegerForKey("Foor_Item1"), 1);
}

// A file another connection holds so that not even reading is possible: a store from the
// rollback-journal days under an exclusive transaction, or one with a log under exclusive locking.
TEST_F(StoreTest, ALockedStoreIsNotMistakenForACorruptOne) {
  struct Case {
    const char* name;
    bool rollbackJournalFile;
    const char* lock;
  };
  const Case cases[] = {
      {"rollback journal", true, "BEGIN EXCLUSIVE"},
      {"write-ahead log", false, "PRAGMA locking_mode=EXCLUSIVE; BEGIN EXCLUSIVE"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (const char* suffix : {"", "-wal", "-shm", "-journal"}) fs::remove(file_ + suffix);
    if (c.rollbackJournalFile) {
      execSql(file_, kOldStore);
    } else {
      StoreFile s;
      ASSERT_TRUE(s.open(file_));
      s.setIntegerForKey("precious", 8);
      s.flush();
    }
    sqlite3* holder = nullptr;
    ASSERT_EQ(sqlite3_open(file_.c_str(), &holder), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(holder, c.lock, nullptr, nullptr, nullptr), SQLITE_OK);
    StoreFile s;
    bool opened = s.open(file_);  // gives up after the store's busy wait
    sqlite3_exec(holder, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(holder);
    EXPECT_FALSE(opened);
    EXPECT_FALSE(fs::exists(file_ + ".corrupt-1"));
    ASSERT_TRUE(s.open(file_));
    EXPECT_EQ(s.getIntegerForKey("precious"), 8);
  }
}

// Files that are not a valid store: moved aside with a log line, then a fresh store.
TEST_F(StoreTest, AnInvalidFileIsMovedAsideAndTheStoreStartsWithDefaults) {
  struct Case {
    const char* name;
    std::function<void(const std::string&)> make;
    const char* reason;  // part of the log line
  };
  std::mt19937 gen(7);
  std::string noise(4096, '\0');
  for (char& c : noise) c = char(gen());
  const Case cases[] = {
      {"random bytes", [&](const std::string& p) { writeAll(p, noise); }, "not a database"},
      {"short text", [](const std::string& p) { writeAll(p, "hello, not a database at all\n"); },
       "not a database"},
      {"another schema",
       [](const std::string& p) {
         execSql(p,
                 "CREATE TABLE scores (who TEXT, points INTEGER); INSERT INTO scores VALUES "
                 "('a', 1)");
       },
       "no key-value table"},
      {"our table, another shape",
       [](const std::string& p) { execSql(p, "CREATE TABLE kv (key TEXT, value TEXT)"); },
       "another shape"},
      {"damaged pages",
       [&](const std::string& p) {
         execSql(p,
                 "CREATE TABLE kv (key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, "
                 "value); INSERT INTO kv VALUES ('a', 1, 1)");
         std::string bytes = readAll(p);
         ASSERT_GT(bytes.size(), 1024u);
         for (size_t i = 100; i < bytes.size(); ++i) bytes[i] = char(gen());
         writeAll(p, bytes);
       },
       ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove(file_);
    fs::remove(file_ + ".corrupt-1");
    c.make(file_);
    std::string original = readAll(file_);
    logs_.clear();
    StoreFile s;
    EXPECT_TRUE(s.open(file_));
    ASSERT_EQ(logs_.size(), 1u);
    const std::string want = "Store file " + file_ + " is not a valid store (";
    EXPECT_EQ(logs_[0].rfind(want, 0), 0u) << logs_[0];
    EXPECT_NE(logs_[0].find(c.reason), std::string::npos) << logs_[0];
    EXPECT_NE(logs_[0].find("moved aside to " + file_ + ".corrupt-1; starting with defaults"),
              std::string::npos)
        << logs_[0];
    EXPECT_EQ(readAll(file_ + ".corrupt-1"), original);
    EXPECT_TRUE(s.dump().empty());
    EXPECT_EQ(s.getIntegerForKey("a"), 0);
    s.setIntegerForKey("fresh", 1);
    s.flush();
    s.close();
    ASSERT_TRUE(s.open(file_));
    EXPECT_EQ(s.getIntegerForKey("fresh"), 1);
  }
}

// Damage that leaves the rows readable: an index that no longer matches its table (which the
// quick check passes, and through which a flush would write a value under another key) or one
// broken table page. The file moves aside untouched with one log line, every row that can still
// be read carries over into the new store, and what is flushed then is read back.
TEST_F(StoreTest, ADamagedStoreMovesAsideAndKeepsEveryValueStillReadable) {
  constexpr const char* kTable =
      "PRAGMA journal_mode=DELETE; CREATE TABLE kv (key TEXT PRIMARY KEY NOT NULL, type INTEGER "
      "NOT NULL, value); INSERT INTO kv VALUES ('Coins', 1, 20), ('Foor_Item1', 1, 1), "
      "('Minigame_LevelNo', 1, 3);";
  auto pageOf = [](const std::string& path, const char* sql) {
    sqlite3* db = nullptr;
    EXPECT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    sqlite3_stmt* st = nullptr;
    EXPECT_EQ(sqlite3_prepare_v2(db, sql, -1, &st, nullptr), SQLITE_OK);
    int page = sqlite3_step(st) == SQLITE_ROW ? sqlite3_column_int(st, 0) : 0;
    sqlite3_finalize(st);
    sqlite3_close(db);
    return page;
  };
  auto quickCheck = [&](const std::string& path) {
    sqlite3* db = nullptr;
    EXPECT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    sqlite3_stmt* st = nullptr;
    EXPECT_EQ(sqlite3_prepare_v2(db, "PRAGMA quick_check", -1, &st, nullptr), SQLITE_OK);
    std::string verdict = sqlite3_step(st) == SQLITE_ROW
                              ? reinterpret_cast<const char*>(sqlite3_column_text(st, 0))
                              : sqlite3_errmsg(db);
    sqlite3_finalize(st);
    sqlite3_close(db);
    return verdict;
  };
  struct Case {
    const char* name;
    std::function<void(const std::string&)> make;
    bool quickCheckPasses;
    std::vector<std::pair<std::string, int>> kept;
    std::vector<std::string> lost;
  };
  const std::vector<std::pair<std::string, int>> three = {
      {"Coins", 20}, {"Foor_Item1", 1}, {"Minigame_LevelNo", 3}};
  const Case cases[] = {
      {"an index built from other rows",
       [&](const std::string& p) {
         execSql(p, (std::string(kTable) +
                     "CREATE TABLE other (key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, "
                     "value); INSERT INTO other VALUES ('Minigame_LevelNo', 1, 0), "
                     "('Foor_Item1', 1, 0), ('Coins', 1, 0)")
                        .c_str());
         // The two tables swap their key indexes; the other table goes, with the index that was
         // ours, and every page is still in use exactly once.
         execSql(p,
                 "PRAGMA writable_schema=ON; UPDATE sqlite_master SET rootpage = (SELECT "
                 "sum(rootpage) FROM sqlite_master WHERE name LIKE 'sqlite_autoindex_%') - "
                 "rootpage WHERE name LIKE 'sqlite_autoindex_%'");
         execSql(p, "DROP TABLE other");
       },
       true,
       three,
       {}},
      {"a key changed in the index page",
       [&](const std::string& p) {
         execSql(p, kTable);
         int page = pageOf(p,
                           "SELECT rootpage FROM sqlite_master WHERE name = "
                           "'sqlite_autoindex_kv_1'");
         std::string bytes = readAll(p);
         size_t at = bytes.find("Coins", size_t(page - 1) * 4096);
         ASSERT_LT(at, size_t(page) * 4096);
         bytes[at + 4] = 'r';  // still in order: "Coinr" < "Foor_Item1"
         writeAll(p, bytes);
       },
       true,
       three,
       {}},
      {"a broken table page",
       [&](const std::string& p) {
         std::string sql = std::string(kTable) + "BEGIN;";
         for (int i = 0; i < 1000; ++i) {
           sql += "INSERT INTO kv VALUES ('row" + std::to_string(1000 + i) + "', 1, " +
                  std::to_string(i) + ");";
         }
         execSql(p, (sql + "COMMIT").c_str());
         std::string bytes = readAll(p);
         // A table leaf in the middle is overwritten; the leaves on either side are left whole.
         for (size_t page = 0; page < bytes.size() / 4096; ++page) {
           size_t base = page * 4096;
           if (bytes[base] == 0x0d &&
               bytes.substr(base, 4096).find("row1500") != std::string::npos) {
             std::fill(bytes.begin() + long(base), bytes.begin() + long(base + 4096), '\xff');
           }
         }
         writeAll(p, bytes);
       },
       false,
       {{"Coins", 20}, {"row1000", 0}, {"row1299", 299}},
       {"row1500"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (const char* suffix : {"", "-journal", "-wal", "-shm", ".corrupt-1"}) {
      fs::remove(file_ + suffix);
    }
    c.make(file_);
    if (c.quickCheckPasses) {
      ASSERT_EQ(quickCheck(file_), "ok");
    }
    const std::string original = readAll(file_);
    logs_.clear();
    StoreFile s;
    ASSERT_TRUE(s.open(file_));
    auto all = s.dump();
    ASSERT_EQ(logs_.size(), 1u) << ::testing::PrintToString(logs_);
    EXPECT_EQ(logs_[0].rfind("Store file " + file_ + " is not a valid store (", 0), 0u) << logs_[0];
    EXPECT_NE(logs_[0].find("moved aside to " + file_ + ".corrupt-1; the " +
                            std::to_string(all.size()) + " values that verify are kept"),
              std::string::npos)
        << logs_[0];
    EXPECT_TRUE(readAll(file_ + ".corrupt-1") == original) << "the damaged file was written";
    for (const auto& [key, value] : c.kept) EXPECT_EQ(s.getIntegerForKey(key, -1), value) << key;
    for (const auto& key : c.lost) EXPECT_EQ(all.count(key), 0u) << key;

    s.setIntegerForKey("Coins", 30);
    s.flush();
    s.close();
    logs_.clear();
    ASSERT_TRUE(s.open(file_));
    EXPECT_TRUE(logs_.empty()) << logs_[0];
    EXPECT_EQ(s.getIntegerForKey("Coins"), 30);
    for (const auto& [key, value] : c.kept) {
      if (key != "Coins") {
        EXPECT_EQ(s.getIntegerForKey(key, -1), value) << key;
      }
    }
    EXPECT_EQ(s.dump().size(), all.size());
  }
}

TEST_F(StoreTest, EachBadFileGetsTheNextFreeAsideName) {
  for (int n = 1; n <= 3; ++n) {
    writeAll(file_, "garbage " + std::to_string(n) + std::string(200, 'x'));
    StoreFile s;
    EXPECT_TRUE(s.open(file_));
    EXPECT_EQ(readAll(file_ + ".corrupt-" + std::to_string(n)).substr(0, 9),
              "garbage " + std::to_string(n));
  }
}

TEST_F(StoreTest, AnEmptyFileIsAnEmptyStore) {
  writeAll(file_, "");
  StoreFile s;
  EXPECT_TRUE(s.open(file_));
  EXPECT_TRUE(logs_.empty());
  EXPECT_FALSE(fs::exists(file_ + ".corrupt-1"));
}

// Files from the rollback-journal versions: a clean one, and one left mid-flush (the journal
// beside a file already half overwritten) open with their last flushed values and carry on.
TEST_F(StoreTest, ARollbackJournalStoreOpensWithItsLastFlushedValues) {
  constexpr int kRows = 6000;
  const std::string old = dir_ + "/old.sqlite3";
  execSql(old, kOldStore);
  std::string fill = "BEGIN;";
  for (int i = 0; i < kRows; ++i) {
    fill += "INSERT INTO kv VALUES ('row" + std::to_string(i) + "', 1, 1);";
  }
  execSql(old, (fill + "COMMIT").c_str());
  const std::string flushed = readAll(old);

  for (bool midFlush : {false, true}) {
    SCOPED_TRACE(midFlush ? "left mid-flush" : "clean");
    for (const char* suffix : {"", "-wal", "-shm", "-journal"}) fs::remove(file_ + suffix);
    if (!midFlush) {
      fs::copy_file(old, file_);
    } else {
      // The next generation under way with a cache too small to hold it, so pages reach the file
      // before the commit; the pair copied then is what a crash leaves.
      sqlite3* writer = nullptr;
      ASSERT_EQ(sqlite3_open(old.c_str(), &writer), SQLITE_OK);
      ASSERT_EQ(sqlite3_exec(writer,
                             "PRAGMA journal_mode=DELETE; PRAGMA cache_size=2; BEGIN; UPDATE kv "
                             "SET value = 2, type = 2",
                             nullptr, nullptr, nullptr),
                SQLITE_OK);
      fs::copy_file(old, file_);
      fs::copy_file(old + "-journal", file_ + "-journal");
      sqlite3_exec(writer, "ROLLBACK", nullptr, nullptr, nullptr);
      sqlite3_close(writer);
      ASSERT_TRUE(readAll(file_) != flushed) << "no page of the next generation reached the file";
    }
    {
      StoreFile s;
      ASSERT_TRUE(s.open(file_));
      auto all = s.dump();
      EXPECT_EQ(all.size(), size_t(kRows + 1));
      EXPECT_EQ(s.getIntegerForKey("precious"), 8);
      for (int i = 0; i < kRows; ++i) {
        const std::string key = "row" + std::to_string(i);
        ASSERT_EQ(all[key].type, StoreFile::Type::Int) << key;
        ASSERT_EQ(all[key].number, 1) << key;
      }
      EXPECT_FALSE(fs::exists(file_ + "-journal"));
      s.setIntegerForKey("precious", 9);
      s.removeKey("row0");
      s.flush();
    }
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file_.c_str(), &db), SQLITE_OK);
    sqlite3_stmt* mode = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(db, "PRAGMA journal_mode", -1, &mode, nullptr), SQLITE_OK);
    ASSERT_EQ(sqlite3_step(mode), SQLITE_ROW);
    EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(mode, 0)), "wal");
    sqlite3_finalize(mode);
    sqlite3_close(db);
    StoreFile s;
    ASSERT_TRUE(s.open(file_));
    EXPECT_EQ(s.getIntegerForKey("precious"), 9);
    EXPECT_EQ(s.dump().size(), size_t(kRows));
  }
  EXPECT_TRUE(logs_.empty());
}

// A bad file whose log holds flushes not yet folded into it: the file, its log and the log's
// index move aside together as they were, and the new store beside them starts with what could
// still be read.
TEST_F(StoreTest, ABadFileMovesAsideWithItsLogUntouched) {
  constexpr int kRows = 300;
  const std::string live = dir_ + "/live.sqlite3";
  {
    StoreFile s;
    ASSERT_TRUE(s.open(live));
    for (int i = 0; i < kRows; ++i) s.setIntegerForKey("row" + std::to_string(i), i);
    s.flush();
  }  // closed: everything folded into the file
  struct Case {
    const char* name;
    std::function<void(std::string&)> damage;
  };
  const Case cases[] = {
      {"damaged header", [](std::string& bytes) { bytes.replace(0, 16, 16, 'x'); }},
      {"damaged last page",
       [](std::string& bytes) {
         for (size_t i = bytes.size() - 4096; i < bytes.size(); ++i) bytes[i] = char(i * 7);
       }},
  };
  int next = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (const char* suffix :
         {"", "-wal", "-shm", ".corrupt-1", ".corrupt-1-wal", ".corrupt-1-shm"}) {
      fs::remove(file_ + suffix);
    }
    {
      // A flush of one changed value, copied while the store is open: the file and its log as a
      // crash would leave them.
      StoreFile s;
      ASSERT_TRUE(s.open(live));
      s.setIntegerForKey("row0", --next);
      ASSERT_TRUE(flushDurable(s));
      std::string bytes = readAll(live);
      c.damage(bytes);
      writeAll(file_, bytes);
      fs::copy_file(live + "-wal", file_ + "-wal");
      fs::copy_file(live + "-shm", file_ + "-shm");
    }
    const std::string file = readAll(file_), wal = readAll(file_ + "-wal");
    ASSERT_FALSE(wal.empty());
    logs_.clear();
    StoreFile s;
    ASSERT_TRUE(s.open(file_));
    ASSERT_FALSE(logs_.empty());
    EXPECT_NE(logs_[0].find("moved aside to " + file_ + ".corrupt-1"), std::string::npos)
        << logs_[0];
    EXPECT_TRUE(readAll(file_ + ".corrupt-1") == file) << "the bad file was changed";
    EXPECT_TRUE(readAll(file_ + ".corrupt-1-wal") == wal) << "its log was changed or left behind";
    EXPECT_TRUE(fs::exists(file_ + ".corrupt-1-shm"));
    // Whatever was still readable comes along as the bad file and its log held it.
    auto kept = s.dump();
    for (const auto& [key, v] : kept) {
      ASSERT_EQ(key.rfind("row", 0), 0u) << key;
      EXPECT_EQ(v.number, key == "row0" ? next : std::stoi(key.substr(3))) << key;
    }
    s.setIntegerForKey("fresh", 1);
    s.flush();
    s.close();
    ASSERT_TRUE(s.open(file_));
    EXPECT_EQ(s.dump().size(), kept.size() + 1);
  }
}

// Setting a key back to the value the file holds is no change to write (no commit, so not even
// the write lock), yet reads see it at once.
TEST_F(StoreTest, RewritingTheFlushedValueNeedsNoCommitAndReadsBack) {
  StoreFile s;
  ASSERT_TRUE(s.open(file_));
  s.setIntegerForKey("stamp", 5);
  s.setFloatForKey("zero", 0.0f);
  s.setFloatForKey("nan", std::nanf(""));
  s.setIntegerForKey("gone", 3);
  ASSERT_TRUE(flushDurable(s));
  const uint64_t handed = s.flushesHandedOver();
  sqlite3* writer = nullptr;
  ASSERT_EQ(sqlite3_open(file_.c_str(), &writer), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(writer, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
  s.setIntegerForKey("stamp", 7);
  s.setIntegerForKey("stamp", 5);
  s.setFloatForKey("nan", std::nanf(""));
  s.removeKey("never");
  s.removeKey("gone");
  s.setIntegerForKey("gone", 3);
  EXPECT_TRUE(s.flush());
  EXPECT_EQ(s.flushesHandedOver(), handed) << "an unchanged value was handed over again";
  EXPECT_EQ(s.waitForWriter(kWriterWait), StoreFile::Wait::Durable);
  sqlite3_exec(writer, "COMMIT", nullptr, nullptr, nullptr);
  sqlite3_close(writer);
  EXPECT_TRUE(logs_.empty()) << "an unchanged value was committed again: " << logs_[0];
  EXPECT_EQ(s.getIntegerForKey("stamp"), 5);
  EXPECT_EQ(s.getIntegerForKey("gone"), 3);

  // Another type, or -0.0 for 0.0, is a change.
  s.setBoolForKey("stamp", true);
  s.setFloatForKey("zero", -0.0f);
  EXPECT_TRUE(std::signbit(s.getFloatForKey("zero")));
  EXPECT_EQ(s.dump()["stamp"].type, StoreFile::Type::Bool);
  s.flush();
  s.close();
  ASSERT_TRUE(s.open(file_));
  EXPECT_EQ(s.dump()["stamp"].type, StoreFile::Type::Bool);
  EXPECT_TRUE(std::isnan(s.getFloatForKey("nan")));
  EXPECT_EQ(s.getIntegerForKey("gone"), 3);
  EXPECT_TRUE(logs_.empty());
}

}  // namespace
