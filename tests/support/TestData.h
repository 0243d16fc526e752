// The bytes of a file in the test program's data folder (tests/DIR/data), read whole.
#pragma once

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

namespace testdata {

inline std::string read(const std::string& name) {
  std::ifstream in(std::string(PANDA_TEST_DATA) + "/" + name, std::ios::binary);
  EXPECT_TRUE(in) << name;
  return std::string(std::istreambuf_iterator<char>(in), {});
}

}  // namespace testdata
