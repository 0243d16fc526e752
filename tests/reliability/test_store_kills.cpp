// A store writer killed at random moments (opening, mid-commit, between flushes, with flushes
// waiting for the writer thread): after every kill the store holds exactly one whole generation,
// never older than the last one the writer reported durable, never newer than the last one it
// handed over, never a mix.
//
// PANDA_STORE_KILLS sets the number of kills (default 40; scripts/store-torture runs more).
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "StoreGenerations.h"
#include "engine/backend/base.h"
#include "engine/base.h"

namespace fs = std::filesystem;

namespace {

// The writer as a child process, its reports read from a pipe.
class Writer {
 public:
  Writer(const std::string& file, const fs::path& errFile) {
    int out[2];
    if (pipe(out) != 0) return;
    std::fflush(nullptr);
    pid_ = fork();
    if (pid_ == 0) {
      int err = ::open(errFile.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
      if (err < 0) _exit(120);
      dup2(out[1], STDOUT_FILENO);
      dup2(err, STDERR_FILENO);
      close(out[0]);
      close(out[1]);
      execl(PANDA_STORE_WRITER, PANDA_STORE_WRITER, file.c_str(), static_cast<char*>(nullptr));
      _exit(121);
    }
    close(out[1]);
    fd_ = out[0];
  }
  ~Writer() {
    if (fd_ >= 0) close(fd_);
  }
  bool started() const { return pid_ > 0 && fd_ >= 0; }

  // Reads reports for up to `ms` (until a durable one arrives when `untilOne`); false at end of
  // file.
  bool readFor(int ms, bool untilOne = false) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    int before = reports_;
    while (!(untilOne && reports_ > before)) {
      int left = int(std::chrono::duration_cast<std::chrono::milliseconds>(
                         deadline - std::chrono::steady_clock::now())
                         .count());
      if (left <= 0) return true;
      pollfd pfd{fd_, POLLIN, 0};
      if (poll(&pfd, 1, left) <= 0) continue;
      if (!take()) return false;
    }
    return true;
  }

  // Kills the writer and reads what it reported before it died; its wait status.
  int kill() {
    ::kill(pid_, SIGKILL);
    int status = 0;
    waitpid(pid_, &status, 0);
    while (take()) {
    }
    return status;
  }

  int lastReported() const { return last_; }  // durable
  int lastHanded() const { return handed_; }
  int reports() const { return reports_; }

 private:
  bool take() {
    char buf[4096];
    ssize_t n = ::read(fd_, buf, sizeof buf);
    if (n <= 0) return false;
    for (ssize_t i = 0; i < n; ++i) {
      if (buf[i] == '\n') {
        int g = partial_.size() > 2 ? std::atoi(partial_.c_str() + 2) : -1;
        if (partial_[0] == 'd') {
          if (g <= last_) order_ = false;
          last_ = g;
          ++reports_;
        } else {
          handed_ = g;
        }
        partial_.clear();
      } else {
        partial_ += buf[i];
      }
    }
    return true;
  }

  pid_t pid_ = -1;
  int fd_ = -1;
  std::string partial_;
  int last_ = -1;
  int handed_ = -1;
  int reports_ = 0;
  bool order_ = true;

 public:
  bool inOrder() const { return order_; }
};

TEST(StoreKills, EveryKillLeavesExactlyOneCompletedGeneration) {
  const int kills = storegen::envCount("PANDA_STORE_KILLS", 40);
  char tmpl[] = "/tmp/pe-kills-XXXXXX";
  ASSERT_NE(mkdtemp(tmpl), nullptr);
  const fs::path dir = tmpl;
  const std::string file = (dir / "store.sqlite3").string();
  const fs::path errFile = dir / "writer-stderr.txt";
  std::vector<std::string> logs;
  pe::setLogSink([&](const std::string& line) { logs.push_back(line); });

  std::mt19937 gen(20240315);
  int reported = 0;  // the newest generation any writer reported
  int beforeFirstFlush = 0, afterOneMore = 0;
  for (int k = 0; k < kills; ++k) {
    SCOPED_TRACE("kill " + std::to_string(k + 1));
    Writer w(file, errFile);
    ASSERT_TRUE(w.started());
    // Half the writers die only after a first flush, so the generations move on however slow
    // the disk; the others may die anywhere, opening and recovering the last one's log included.
    bool afterAFlush = k % 2 == 0;
    if (afterAFlush) {
      ASSERT_TRUE(w.readFor(20000, true)) << "the writer stopped by itself";
    }
    ASSERT_TRUE(w.readFor(std::uniform_int_distribution<int>(0, afterAFlush ? 25 : 80)(gen)))
        << "the writer stopped by itself";
    int status = w.kill();
    ASSERT_TRUE(WIFSIGNALED(status)) << "the writer stopped by itself (status " << status
                                     << "): " << std::ifstream(errFile).rdbuf();
    ASSERT_TRUE(w.inOrder()) << "durable generations reported out of order";
    int handed = std::max(reported, w.lastHanded());
    if (w.reports() > 0) {
      ASSERT_GT(w.lastReported(), reported);
      reported = w.lastReported();
    } else {
      ++beforeFirstFlush;
    }

    logs.clear();
    pe::StoreFile s;
    ASSERT_TRUE(s.open(file));
    std::string why;
    int held = storegen::read(s, why);
    ASSERT_GE(held, 0) << why;
    ASSERT_GE(held, reported) << "a generation reported durable was lost";
    ASSERT_LE(held, handed) << "a generation never handed over";
    afterOneMore += held > reported;
    reported = held;  // the next writer goes on from what is there
    EXPECT_TRUE(logs.empty()) << ::testing::PrintToString(logs);
  }
  pe::setLogSink({});
  EXPECT_FALSE(fs::exists(file + ".corrupt-1"));
  EXPECT_GT(reported, kills / 2) << "too few flushes completed to show anything";
  std::printf(
      "store kills: %d survived, %d generations flushed, %d killed before their first "
      "durable flush, %d holding a newer flush than reported\n",
      kills, reported, beforeFirstFlush, afterOneMore);
  std::error_code ec;
  fs::remove_all(dir, ec);
}

}  // namespace
