// A test's own folder for the files it writes. ctest runs many test processes at once (and other
// build trees run theirs beside them), so a fixed name under the temporary folder is shared by
// whoever runs at the same moment; these folders are not.
//
//   fs::path dir = testfolder::ofTest();  // empty, this test's alone
//   std::ofstream(dir / "broken.mp3") << "not a sound";
//
// The process's folder is removed at exit unless a test failed: what a failing test wrote stays
// to be looked at, and a failure that names a file there names one that exists.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>

namespace testfolder {

// This process's folder, made at first use under the system's temporary folder.
inline const std::filesystem::path& ofProcess() {
  // Never freed: the exit handler below still reads it.
  static const std::filesystem::path* dir = [] {
    std::string pattern = (std::filesystem::temp_directory_path() / "panda-test-XXXXXX").string();
    if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot make a folder from " + pattern);
    auto* made = new std::filesystem::path(pattern);
    std::atexit([] {
      if (!::testing::UnitTest::GetInstance()->Passed()) return;
      std::error_code ec;
      std::filesystem::remove_all(ofProcess(), ec);
    });
    return made;
  }();
  return *dir;
}

// The running test's own empty folder inside it, named for the test ("Suite.Name"); the same
// folder for each call within one test, emptied at its first.
inline std::filesystem::path ofTest() {
  const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
  std::string name = info ? std::string(info->test_suite_name()) + "." + info->name() : "outside";
  for (char& c : name) {
    if (c == '/') c = '_';  // parameterised names: "Seeds/SoakTest.Run/seed6"
  }
  std::filesystem::path dir = ofProcess() / name;
  static std::string last;
  if (last != name) {
    last = name;
    std::filesystem::remove_all(dir);
  }
  std::filesystem::create_directories(dir);
  return dir;
}

}  // namespace testfolder
