// panda-sim on a store that another process holds for writing: the game plays on, every flush in
// the trace says it failed, and nothing it could not write is in the file. The same walk on a free
// store traces its flushes as always (no "ok" field).
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "SimProcess.h"
#include "store/store_file.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* kFirstVisit =
    "clock 2024-03-15 09:30\nlaunch\nframes 2\ntap-image play_portrait.png\nwait 1\n"
    "tap 641 633\nwait 4\n";

TEST(SimHeldStore, FlushesOfAHeldStoreAreTracedAsFailedAndTheGamePlaysOn) {
  std::string sim = simprocess::binary();
  if (sim.empty()) GTEST_SKIP() << "panda-sim is not built";
  char tmpl[] = "/tmp/pe-held-XXXXXX";
  ASSERT_NE(mkdtemp(tmpl), nullptr);
  const fs::path dir = tmpl;
  const std::string file = (dir / "store.sqlite3").string();
  {
    pe::StoreFile s;  // an existing store, in the form the game keeps it
    ASSERT_TRUE(s.open(file));
    s.setIntegerForKey("Coins", 7);
    ASSERT_TRUE(s.flush());
  }
  for (bool held : {true, false}) {
    SCOPED_TRACE(held ? "held" : "free");
    sqlite3* holder = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &holder), SQLITE_OK);
    if (held) {
      ASSERT_EQ(sqlite3_exec(holder, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    }
    simprocess::Result r = simprocess::run(sim, dir, kFirstVisit, {"--store", file});
    sqlite3_exec(holder, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(holder);
    ASSERT_EQ(r.status, 0) << r.err;

    int flushes = 0, failed = 0, failureLines = 0;
    bool home = false;
    for (const std::string& line : r.trace) {
      if (line.find(R"("ev":"store","op":"flush")") != std::string::npos) {
        ++flushes;
        if (line.find(R"("ev":"store","op":"flush","ok":false})") != std::string::npos) ++failed;
      }
      if (line.find(R"("ev":"log","text":"Store file )") != std::string::npos &&
          line.find("flush failed (database is locked)") != std::string::npos) {
        ++failureLines;
      }
      if (line.find(R"("ev":"scene","name":"HomeScreen")") != std::string::npos) home = true;
    }
    EXPECT_TRUE(home) << "the game did not reach the home screen";
    EXPECT_GE(flushes, 3);  // the launch, the first run, the needs save
    EXPECT_EQ(failed, held ? flushes : 0);
    EXPECT_EQ(failureLines, held ? 1 : 0);

    pe::StoreFile s;
    ASSERT_TRUE(s.open(file));
    EXPECT_EQ(s.getIntegerForKey("Coins"), held ? 7 : 20);
    EXPECT_EQ(s.getBoolForKey("Is_First_Run_Done"), !held);
  }
  std::error_code ec;
  fs::remove_all(dir, ec);
}

}  // namespace
