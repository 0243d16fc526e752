// The game's store facade: every call reaches the installed store; with none, values live in
// memory for the run, with one log line, and no flush claims to be durable.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/backend/base.h"
#include "engine/backend/store.h"
#include "engine/store.h"
#include "headless/headless.h"

namespace {

using pe::KeyValueStore;

TEST(KeyValueStoreFacade, WithNoStoreInstalledValuesLiveInMemoryAndNoFlushIsDurable) {
  std::vector<std::string> logs;
  pe::setLogSink([&](const std::string& line) { logs.push_back(line); });
  pe::setStoreBackend(nullptr);
  KeyValueStore& s = KeyValueStore::getInstance();
  EXPECT_EQ(s.getIntegerForKey("Coins", 7), 7);
  s.setIntegerForKey("Coins", 40);
  s.setBoolForKey("Is_First_Run_Done", true);
  s.setFloatForKey("Scale_Ratio", 2.5e10f);
  EXPECT_EQ(s.getIntegerForKey("Coins"), 40);
  EXPECT_TRUE(s.getBoolForKey("Is_First_Run_Done"));
  EXPECT_EQ(s.getIntegerForKey("Scale_Ratio"), 2147483647);  // a float read as int is clamped
  EXPECT_FALSE(s.flush());
  s.removeKey("Coins");
  EXPECT_EQ(s.getIntegerForKey("Coins"), 0);
  int told = 0;
  for (const auto& l : logs) told += l.find("kept in memory only") != std::string::npos;
  EXPECT_EQ(told, 1);
  pe::setStoreBackend(nullptr);  // a fresh memory store for whoever comes next
  pe::setLogSink({});
}

TEST(KeyValueStoreFacade, CallsReachTheInstalledStoreFile) {
  pe::headless::Runtime rt;
  KeyValueStore& s = KeyValueStore::getInstance();
  s.setIntegerForKey("Coins", 12);
  EXPECT_EQ(rt.storeFile().getIntegerForKey("Coins"), 12);
  EXPECT_TRUE(s.flush());
  rt.storeFile().close();
  ASSERT_TRUE(rt.storeFile().open(rt.storePath()));
  EXPECT_EQ(s.getIntegerForKey("Coins"), 12);
}

}  // namespace
