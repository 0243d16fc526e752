// The headless runtime: exact virtual time, the clock following it, taps and clean-up.
#include <gtest/gtest.h>

#include <filesystem>

#include "core_fixture.h"
#include "engine/files.h"
#include "engine/store.h"

namespace pe::test {
namespace {

TEST(Headless, TimeIsFramesOverSixtyAndTheClockFollowsIt) {
  headless::Runtime rt(headless::Options{"", "", "", 1, 1'700'000'000});
  // 90 frames at 60 a second are 1.5 s, which the wall clock shows as one second past its start
  // plus 500000 microseconds.
  rt.frames(90);
  EXPECT_DOUBLE_EQ(rt.time(), 1.5);
  WallTime w = wallNow();
  EXPECT_EQ(w.seconds, 1'700'000'001);
  EXPECT_EQ(w.microseconds, 500000);
  // Setting the clock moves wall time alone. Frame time runs on from 1.5 s, so after one more
  // second it reads 2500 ms.
  rt.setClock(1'800'000'000);
  rt.wait(1);
  EXPECT_EQ(wallNow().seconds, 1'800'000'001);
  EXPECT_EQ(Director::getInstance().frameTimeMillis(), 2500);
}

TEST(Headless, TapIsDownThreeFramesUpOneFrame) {
  headless::Runtime rt;
  // The tap advances the frames itself, 3 held and 1 released, so callers need no frames() call
  // after it.
  rt.tap(10, 10);
  EXPECT_EQ(pe::backend::frameCount(), 4u);
}

TEST(Headless, TemporaryStoreAndWritableFolderAreRemovedAtTheEnd) {
  std::string store, writable;
  {
    headless::Runtime rt;
    // The paths are copied out because the runtime that owns them is gone when they are checked
    // below.
    store = rt.storePath();
    writable = rt.writableDir();
    KeyValueStore::getInstance().setIntegerForKey("k", 3);
    KeyValueStore::getInstance().flush();
    EXPECT_TRUE(std::filesystem::exists(store));
    EXPECT_EQ(FileUtils::getInstance().getWritablePath(), writable);
  }
  EXPECT_FALSE(std::filesystem::exists(store));
  EXPECT_FALSE(std::filesystem::exists(writable));
  headless::Runtime again;  // a fresh store: nothing carried over
  EXPECT_EQ(KeyValueStore::getInstance().getIntegerForKey("k"), 0);
}

}  // namespace
}  // namespace pe::test
