// Resource lookup stays inside the resources folder; the writable folder is made on demand.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "TestFolder.h"
#include "core_fixture.h"
#include "engine/files.h"
#include "engine/particles.h"

namespace pe::test {
namespace {

namespace fs = std::filesystem;

// outside.txt is written beside the root folder, so the name "../outside.txt" points at a file
// that exists, and an empty answer shows a refusal, not a failed search.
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
    // An absolute path is let off this check because /etc/hostname may well exist on the machine
    // running the test. For the empty name, bad[0] reads the terminating zero, which is a valid
    // read.
    EXPECT_FALSE(f.isFileExist(bad) && bad[0] != '/') << bad;
  }
  // The file holds 6 bytes, well under the limit of 100, so size cannot be why nothing comes back.
  EXPECT_FALSE(f.readFile("../outside.txt", 100).has_value());
  EXPECT_EQ(f.readFile("a.png", 100).value_or(""), "x");
}

// A file larger than any real one of its kind is refused before it is read, with one line that
// names it: a 300 MB particle description (sparse, so it takes no room) costs nothing.
TEST(Files, AFileOverItsKindsLimitIsRefusedBeforeItIsRead) {
  const fs::path dir = testfolder::ofTest();
  std::ofstream(dir / "small.plist") << std::string(100, 'x');
  {
    std::ofstream big(dir / "huge.plist", std::ios::binary);
    // Seeking to 300 << 20 and writing one byte gives a length of 314572801. The inner scope
    // closes the stream, so the full length is on disk before the runtime looks.
    big.seekp(300 << 20);
    big.put('x');
  }
  headless::Runtime rt(headless::Options{dir.string(), "", "", 1, 0});
  FileUtils& f = FileUtils::getInstance();
  LogRecorder log;
  // The limit is inclusive: 100 bytes pass at 100 and are refused at 99.
  EXPECT_EQ(f.readFile("small.plist", 100).value_or(""), std::string(100, 'x'));
  EXPECT_EQ(f.readHead("small.plist", 100, 4).value_or(""), "xxxx");
  EXPECT_TRUE(log.lines.empty());
  EXPECT_FALSE(f.readFile("small.plist", 99));
  // The limit is held against the whole file, not the part asked for: 4 bytes would fit in 99, yet
  // the call is refused.
  EXPECT_FALSE(f.readHead("small.plist", 99, 4));
  // Both refused calls log, so this message is not cut down to one per name as the missing-asset
  // one is.
  EXPECT_EQ(log.count("Asset small.plist refused: more than 99 bytes"), 2);

  log.lines.clear();
  EXPECT_FALSE(ParticleDescription::load("huge.plist"));
  EXPECT_FALSE(ParticleDescription::load("huge.plist"));  // judged once
  ASSERT_EQ(log.lines.size(), 1u);
  EXPECT_EQ(log.count("Asset huge.plist refused: more than 1048576 bytes"), 1) << log.lines[0];
}

TEST(Files, AMissingAssetIsLoggedOncePerName) {
  headless::Runtime rt;
  LogRecorder log;
  FileUtils& f = FileUtils::getInstance();
  // Three rounds over two names miss six times; two lines are expected, in the order of the first
  // misses.
  for (int i = 0; i < 3; ++i) {
    f.fullPathForFilename("nothing.png");
    f.fullPathForFilename("none.wav");
  }
  EXPECT_EQ(log.lines,
            (std::vector<std::string>{"Missing asset: nothing.png", "Missing asset: none.wav"}));
}

TEST(Files, WritablePathEndsWithASlashAndIsCreatedOnFirstUse) {
  // The test creates neither writable nor inner, so the call has to make the nested path itself.
  std::string dir = (testfolder::ofTest() / "writable/inner").string();
  headless::Runtime rt(headless::Options{"", "", dir, 1, 0});
  EXPECT_EQ(FileUtils::getInstance().getWritablePath(), dir + "/");
  EXPECT_TRUE(fs::is_directory(dir));
}

}  // namespace
}  // namespace pe::test
