// Power cuts under the store, which a killed process does not show: the page cache is lost with
// whatever it had not yet synced. The store runs on a disk that cuts at a random change (a write,
// a sync, a truncation, a deletion, a creation) and keeps none, some or torn parts of what was
// not synced; after each cut the store must reopen with exactly one completed flush, never older
// than the last flush its writer reported durable, and must not say that saves were lost (the
// count beside the store is written only after a commit is durable). Two kinds of run: flushes
// (with the odd close, which checkpoints the log into the file) chained from cut to cut, and the
// first open of a store from the rollback-journal days, clean or left mid-flush, which the store
// rolls back and converts. A disk whose sync keeps nothing must be caught losing data, and the
// store must say so.
//
// PANDA_STORE_CUTS sets the cuts of each kind of run (default 500; scripts/store-torture runs
// more), PANDA_STORE_SEED moves the random seeds.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "PowerLossDisk.h"
#include "StoreGenerations.h"
#include "engine/backend/base.h"
#include "engine/base.h"

namespace fs = std::filesystem;
using Cut = PowerLossDisk::Cut;
constexpr std::chrono::seconds kWriterWait{30};  // far more than any commit takes

namespace {

// The tests' own seeds, moved by PANDA_STORE_SEED for other runs of the long form.
uint32_t seed(uint32_t own) { return own + uint32_t(storegen::envCount("PANDA_STORE_SEED", 0)); }

// How far into a run the next cut may fall: as far as the longest run went, learnt from runs
// that ended before their cut and from cuts that fell near the end of what was allowed.
int nextSpan(int span, const PowerLossDisk& disk, int start) {
  int used = disk.changes() - start;
  if (!disk.cutDone()) return std::max(span, used);
  return used * 10 >= span * 9 ? span + span / 4 : span;
}

// What the cuts of one run came to.
struct Tally {
  std::map<std::string, int> survived;  // by "cut kind / what it fell on"
  int cuts = 0;
  int lost = 0;      // older than a flush that had returned
  int mixed = 0;     // no whole generation
  int damaged = 0;   // the reopened file was not a valid store, or could not be opened
  int lostSaid = 0;  // the store said that saves were lost
  std::vector<std::string> faults;

  void fault(std::string what) {
    if (faults.size() < 5) faults.push_back(std::move(what));
  }
  int failures() const { return lost + mixed + damaged + alarms; }
  int alarms = 0;  // saves said lost that were not
  std::string summary() const {
    std::string s;
    for (const auto& [kind, n] : survived) s += "  " + kind + ": " + std::to_string(n) + "\n";
    return s;
  }
};

class StorePowerLoss : public ::testing::Test {
 protected:
  void SetUp() override {
    // The real files are only the disk's cache: kept in memory where there is a memory file
    // system, which spares the real disk thousands of creations and truncations.
    std::string tmpl =
        access("/dev/shm", W_OK) == 0 ? "/dev/shm/pe-power-XXXXXX" : "/tmp/pe-power-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
    dir_ = tmpl;
    file_ = (dir_ / "store.sqlite3").string();
    pe::setLogSink([this](const std::string& line) { logs_.push_back(line); });
  }
  void TearDown() override {
    pe::setLogSink({});
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }

  // Reopens after a cut and checks what is there against the flushes: at least `reported` (the
  // last flush reported durable), at most `attempted`. Returns the generation held, -1 on a fault.
  int reopen(Tally& t, int reported, int attempted, const std::string& where) {
    logs_.clear();
    pe::StoreFile s;
    if (!s.open(file_)) {
      ++t.damaged;
      t.fault(where + ": cannot be opened: " + ::testing::PrintToString(logs_));
      return -1;
    }
    bool lostSaid = false;
    for (const std::string& line : logs_) {
      if (line.find("is not a valid store") != std::string::npos) {
        ++t.damaged;
        t.fault(where + ": " + line);
        return -1;
      }
      lostSaid |= line.find("saves were lost") != std::string::npos;
    }
    std::string why;
    int g = storegen::read(s, why);
    if (lostSaid) {
      ++t.lostSaid;
      if (g >= reported) {
        ++t.alarms;
        t.fault(where + ": saves said lost at generation " + std::to_string(g) + " after flush " +
                std::to_string(reported) + " was reported durable");
        return -1;
      }
    }
    if (g < 0) {
      ++t.mixed;
      t.fault(where + ": " + why);
      return -1;
    }
    if (g < reported || g > attempted) {
      ++t.lost;
      t.fault(where + ": generation " + std::to_string(g) + " after flushes " +
              std::to_string(reported) + " (returned) to " + std::to_string(attempted) +
              " (attempted) " + ::testing::PrintToString(logs_));
      return -1;
    }
    return g;
  }

  // Flushes from cut to cut: each run reopens what the last cut left, arms a cut somewhere in
  // the next few flushes (sometimes with a close and reopen among them, which checkpoints the
  // log into the file and removes it), then powers up.
  Tally flushRuns(PowerLossDisk& disk, int cuts, std::mt19937& gen) {
    Tally t;
    int reported = 0, attempted = 0;
    int spans[2] = {30, 30};  // how far into a run a cut may fall, without and with a close
    for (int c = 0; c < cuts; ++c) {
      Cut kind = Cut(c % 3);
      int g;
      {
        pe::StoreFile s;
        std::string why;
        if (!s.open(file_) || (g = storegen::read(s, why)) < 0) {
          ++t.damaged;
          t.fault("the store as the last check left it does not open: " +
                  ::testing::PrintToString(logs_));
          break;
        }
        bool closeMidway = gen() % 4 == 0;
        int& span = spans[closeMidway];
        int start = disk.changes();
        disk.armCut(std::uniform_int_distribution<int>(0, span)(gen), kind);
        // Flushes are numbered from 1 on each opened store: generation base + n is flush n.
        int base = g;
        auto noteDone = [&] { reported = std::max(reported, base + int(s.flushesDone())); };
        for (int f = 0; f < 3; ++f) {
          attempted = g + f + 1;
          storegen::write(s, attempted);
          s.flush();
          // Sometimes the next flush waits behind this one, so that both commit as one.
          if (gen() % 2) s.waitForWriter(kWriterWait);
          noteDone();
          if (closeMidway && f == 0) {
            s.waitForWriter(kWriterWait);
            noteDone();
            if (disk.cutDone()) continue;
            s.close();
            if (!s.open(file_)) break;
            base = attempted;
          }
        }
        s.waitForWriter(kWriterWait);
        noteDone();
        span = nextSpan(span, disk, start);
        disk.cutNow(kind);
      }
      std::string at =
          std::string(PowerLossDisk::name(kind)) + " / " + PowerLossDisk::name(disk.cutAt());
      disk.powerUp();
      ++t.cuts;
      int held = reopen(t, reported, attempted, "flush run " + std::to_string(c + 1) + ", " + at);
      disk.powerUp();
      if (held < 0) {
        // Go on from an empty store.
        for (const auto& entry : fs::directory_iterator(dir_)) fs::remove(entry.path());
        disk.forget();
        held = 0;
      } else {
        ++t.survived[at];
      }
      reported = attempted = held;
    }
    return t;
  }

  fs::path dir_;
  std::string file_;
  std::vector<std::string> logs_;
};

// Writes generation g into a store file as the rollback-journal versions of the game kept it.
void writeOldStore(const std::string& path, int g) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, "unix"),
            SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(db,
                         "PRAGMA journal_mode=DELETE; CREATE TABLE kv (key TEXT PRIMARY KEY NOT "
                         "NULL, type INTEGER NOT NULL, value); BEGIN",
                         nullptr, nullptr, nullptr),
            SQLITE_OK);
  sqlite3_stmt* put = nullptr;
  ASSERT_EQ(sqlite3_prepare_v2(db, "INSERT INTO kv VALUES (?1, ?2, ?3)", -1, &put, nullptr),
            SQLITE_OK);
  for (const auto& [key, v] : storegen::expected(g)) {
    sqlite3_bind_text(put, 1, key.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_int(put, 2,
                     v.type == storegen::Type::Bool  ? 0
                     : v.type == storegen::Type::Int ? 1
                                                     : 2);
    sqlite3_bind_double(put, 3, v.number);
    ASSERT_EQ(sqlite3_step(put), SQLITE_DONE);
    sqlite3_reset(put);
  }
  sqlite3_finalize(put);
  ASSERT_EQ(sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr), SQLITE_OK);
  sqlite3_close(db);
}

std::string readAll(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST_F(StorePowerLoss, EveryCutLeavesExactlyOneCompletedFlush) {
  const int cuts = storegen::envCount("PANDA_STORE_CUTS", 500);
  std::mt19937 gen(seed(7));
  PowerLossDisk disk(seed(11));
  Tally t = flushRuns(disk, cuts, gen);
  std::printf("power cuts over flushes: %d survived of %d\n%s", t.cuts - t.failures(), t.cuts,
              t.summary().c_str());
  EXPECT_EQ(t.failures(), 0) << ::testing::PrintToString(t.faults);
  EXPECT_GE(t.survived.size(), 9u) << "the cuts fell on too few kinds of change:\n" << t.summary();
}

TEST_F(StorePowerLoss, EveryCutAtTheFirstOpenOfAnOldStoreKeepsItsLastFlush) {
  constexpr int kOld = 103;  // the most keys: the store spans several pages
  const int cuts = storegen::envCount("PANDA_STORE_CUTS", 500);
  // The templates, made without the cutting disk: a clean old store, and the same store caught
  // in the middle of its next flush (pages of it already in the file, the journal beside it).
  const fs::path clean = dir_ / "old-clean.sqlite3", midFlush = dir_ / "old-mid.sqlite3";
  writeOldStore(clean.string(), kOld);
  {
    const fs::path work = dir_ / "old-work.sqlite3";
    fs::copy_file(clean, work);
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open_v2(work.c_str(), &db, SQLITE_OPEN_READWRITE, "unix"), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db,
                           "PRAGMA cache_size=2; BEGIN; UPDATE kv SET value = value + 1; "
                           "DELETE FROM kv WHERE key LIKE 'PANDA_PAD_1%'",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    fs::copy_file(work, midFlush);
    fs::copy_file(work.string() + "-journal", midFlush.string() + "-journal");
    sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(db);
    ASSERT_TRUE(readAll(midFlush) != readAll(clean))
        << "no page of the next flush reached the file";
  }

  std::mt19937 gen(seed(8));
  PowerLossDisk disk(seed(12));
  Tally t;
  int spans[2] = {30, 30};  // for the clean and the mid-flush old store
  for (int c = 0; c < cuts; ++c) {
    for (const char* suffix : {"", "-journal", "-wal", "-shm", "-generation"}) {
      fs::remove(file_ + suffix);
    }
    const fs::path& from = c % 2 ? midFlush : clean;
    fs::copy_file(from, file_);
    if (c % 2) fs::copy_file(from.string() + "-journal", file_ + "-journal");
    Cut kind = Cut((c / 2) % 3);
    int reported = kOld, attempted = kOld;
    int& span = spans[c % 2];
    int start = disk.changes();
    disk.armCut(std::uniform_int_distribution<int>(0, span)(gen), kind);
    {
      pe::StoreFile s;
      if (s.open(file_)) {
        for (int f = 1; f <= 2; ++f) {
          attempted = kOld + f;
          storegen::write(s, attempted);
          s.flush();
        }
        s.waitForWriter(kWriterWait);
        reported = kOld + int(s.flushesDone());
      }
      span = nextSpan(span, disk, start);
      disk.cutNow(kind);
    }
    std::string at = std::string(c % 2 ? "mid-flush old store, " : "clean old store, ") +
                     PowerLossDisk::name(kind) + " / " + PowerLossDisk::name(disk.cutAt());
    disk.powerUp();
    ++t.cuts;
    if (reopen(t, reported, attempted, "old store run " + std::to_string(c + 1) + ", " + at) >= 0) {
      ++t.survived[at];
    }
    disk.forget();  // the next run's files are copied behind the disk
  }
  std::printf("power cuts at the first open of an old store: %d survived of %d\n%s",
              t.cuts - t.failures(), t.cuts, t.summary().c_str());
  EXPECT_EQ(t.failures(), 0) << ::testing::PrintToString(t.faults);
}

// The same flushes on a disk whose sync keeps nothing: the cuts must find the loss, or the
// checks above prove nothing.
TEST_F(StorePowerLoss, ADiskThatOnlyPretendsToSyncIsCaughtLosingData) {
  std::mt19937 gen(seed(9));
  PowerLossDisk liar(seed(13), false);
  Tally t = flushRuns(liar, 100, gen);
  std::printf(
      "lying disk: %d of %d cuts caught (%d lost, %d mixed, %d damaged), %d times saves said "
      "lost\n",
      t.failures(), t.cuts, t.lost, t.mixed, t.damaged, t.lostSaid);
  EXPECT_GT(t.lost, 0);
  EXPECT_GT(t.lostSaid, 0) << "the store never said that saves were lost";
  EXPECT_GT(t.failures(), t.cuts / 4);
}

}  // namespace
