// Resource lookup stays inside the resources folder; the writable folder is made on demand.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "core_fixture.h"
#include "engine/files.h"

namespace pe::test {
namespace {

namespace fs = std::filesystem;

TEST(Files, ResourceNamesNeverLeaveTheResourcesFolder) {
  std::string root = (fs::temp_directory_path() / "panda-files-root").string();
  fs::create_directories(root + "/fonts");
  std::ofstream(root + "/a.png") << "x";
  std::ofstream(root + "/fonts/Impact.ttf") << "x";
  std::ofstream(fs::temp_directory_path() / "panda-files-outside.txt") << "secret";
  headless::Runtime rt(headless::Options{root, "", "", 1, 0});
  FileUtils& f = FileUtils::getInstance();
  LogRecorder log;
  EXPECT_EQ(f.fullPathForFilename("a.png"), root + "/a.png");
  EXPECT_EQ(f.fullPathForFilename("fonts/Impact.ttf"), root + "/fonts/Impact.ttf");
  for (const char* bad : {"../panda-files-outside.txt", "/etc/hostname", "fonts/../a.png",
                          "./a.png", "fonts//Impact.ttf", "", "fonts\\Impact.ttf", "fonts"}) {
    EXPECT_EQ(f.fullPathForFilename(bad), "") << bad;
    EXPECT_FALSE(f.isFileExist(bad) && bad[0] != '/') << bad;
  }
  EXPECT_FALSE(f.readFile("../panda-files-outside.txt").has_value());
  EXPECT_EQ(f.readFile("a.png").value_or(""), "x");
  fs::remove_all(root);
  fs::remove(fs::temp_directory_path() / "panda-files-outside.txt");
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
  std::string dir = (fs::temp_directory_path() / "panda-files-writable/inner").string();
  fs::remove_all(fs::temp_directory_path() / "panda-files-writable");
  headless::Runtime rt(headless::Options{"", "", dir, 1, 0});
  EXPECT_EQ(FileUtils::getInstance().getWritablePath(), dir + "/");
  EXPECT_TRUE(fs::is_directory(dir));
  fs::remove_all(fs::temp_directory_path() / "panda-files-writable");
}

}  // namespace
}  // namespace pe::test
