// What the store's tests share: a folder of their own, the store's log, the file's bytes.
#pragma once

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <stdlib.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/backend/base.h"
#include "engine/base.h"
#include "store/store_file.h"

// A store as the rollback-journal versions of the game left it.
inline constexpr const char* kOldStore =
    "PRAGMA journal_mode=DELETE; CREATE TABLE kv (key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT "
    "NULL, value); INSERT INTO kv VALUES ('precious', 1, 8)";

inline constexpr std::chrono::seconds kWriterWait{30};  // far more than any commit takes

class StoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/pe-store-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    dir_ = tmpl;
    file_ = dir_ + "/store.sqlite3";
    pe::setLogSink([this](const std::string& line) { logs_.push_back(line); });
  }
  void TearDown() override {
    pe::setLogSink({});
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }
  static std::string readAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  static void writeAll(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
  }
  static void execSql(const std::string& path, const char* sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    sqlite3_close(db);
  }

  // Flushes and waits until the writer has made it durable.
  static bool flushDurable(pe::StoreFile& s) {
    return s.flush() && s.waitForWriter(kWriterWait) == pe::StoreFile::Wait::Durable;
  }

  std::string dir_, file_;
  std::vector<std::string> logs_;
};
