// Resource lookup stays inside the resources folder; the writable folder is made on demand.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "TestFolder.h"
#include "core_fixture.h"
#include "engine/files.h"

namespace pe::test {
namespace {

namespace fs = std::filesystem;

TEST(Files, ResourceNamesNeverLeaveTheResourcesFolder) {
  const fs::path dir = testfolder::ofTest();
  std::string root = (dir / "root").string();
  fs::create_directories(root + "/fonts");
  std::ofstream(root + "/a.png") << "x";
  std::ofstream(root + "/fonts/Impact.ttf") << "x";
  std::ofstream(dir / "outside.txt") << "secret";
  headless::Runtime rt(headless::Options{root, "", "", 1, 0});
  FileUtils& f = FileUtils::getInstance();
  LogRecorder log;
  EXPECT_EQ(f.fullPathForFilename("a.png"), root + "/a.png");
  EXPECT_EQ(f.fullPathForFilename("fonts/Impact.ttf"), root + "/fonts/Impact.ttf");
  for (const char* bad : {"../outside.txt", "/etc/hostname", "fonts/../a.png", "./a.png",
                          "fonts//Impact.ttf", "", "fonts\\Impact.ttf", "fonts"}) {
    EXPECT_EQ(f.fullPathForFilename(bad), "") << bad;
    EXPECT_FALSE(f.isFileExist(bad) && bad[0] != '/') << bad;
  }
  EXPECT_FALSE(f.readFile("../outside.txt").has_value());
  EXPECT_EQ(f.readFile("a.png").value_or(""), "x");
}

TEST(Files, AMissingAssetIsLoggedOncePerName) {
  headless::Runtime rt;
  LogRecorder log;
  FileUtils& f = FileUtils::getInstance();
  for (int i = 0; i < 3; ++i) {
    f.fullPathForFilename("nothing.png");
    f.fullPathForFilename("none.wav");
  }
  EXPECT_EQ(log.lines,
            (std::vector<std::string>{"Missing asset: nothing.png", "Missing asset: none.wav"}));
}

TEST(Files, WritablePathEndsWithASlashAndIsCreatedOnFirstUse) {
  std::string dir = (testfolder::ofTest() / "writable/inner").string();
  headless::Runtime rt(headless::Options{"", "", dir, 1, 0});
  EXPECT_EQ(FileUtils::getInstance().getWritablePath(), dir + "/");
  EXPECT_TRUE(fs::is_directory(dir));
}

}  // namespace
}  // namespace pe::test
