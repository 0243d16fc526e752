// The whole game on the headless runtime, as the platform would start it: a temporary store, the
// recording desktop platform side, the globals at their start values and the game's log kept
// (the last lines only, so long soaks stay small).
#pragma once

#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <deque>
#include <memory>
#include <optional>
#include <string>

#include "GamePlatformSide.h"
#include "app/GameApplication.h"
#include "engine/engine.h"
#include "headless/headless.h"
#include "kit/Globals.h"
#include "kit/KovMultiLanguageString.h"

// A word as panda-sim reads it back: quoted when it holds blanks, quotes, '#' or nothing.
inline std::string scriptWord(const std::string& s) {
  bool plain = !s.empty() && s.find_first_of(" \t\r\"#\\") == std::string::npos;
  if (plain) return s;
  std::string q = "\"";
  for (char c : s) {
    if (c == '"' || c == '\\') q.push_back('\\');
    q.push_back(c);
  }
  return q + "\"";
}

// Temporary stores go to memory while it lives: every flush is a synchronous commit, and
// thousands of short runs would otherwise spend their time waiting for the disk.
class TempDirInMemory {
 public:
  TempDirInMemory() {
    if (const char* old = std::getenv("TMPDIR")) old_ = old;
    if (::access("/dev/shm", W_OK) == 0) ::setenv("TMPDIR", "/dev/shm", 1);
  }
  ~TempDirInMemory() {
    if (old_) {
      ::setenv("TMPDIR", old_->c_str(), 1);
    } else {
      ::unsetenv("TMPDIR");
    }
  }
  TempDirInMemory(const TempDirInMemory&) = delete;
  TempDirInMemory& operator=(const TempDirInMemory&) = delete;

 private:
  std::optional<std::string> old_;
};

class GameWorld {
 public:
  GameWorld(uint64_t seed, int64_t clock, std::string resources = "") {
    pe::headless::Options o;
    o.seed = seed;
    o.clockStart = clock;
    o.resources = std::move(resources);
    runtime_ = std::make_unique<pe::headless::Runtime>(o);
    ResetGlobals();
    KovMultiLanguageStringReset();
    platform_ = makeGamePlatformSide();
    platform_->setLanguage("en");
    pe::native::setBackend(platform_);
    pe::setLogSink([this](const std::string& line) {
      ++logCount_;
      logs_.push_back(line);
      if (logs_.size() > kKeptLines) logs_.pop_front();
    });
  }
  ~GameWorld() {
    pe::setLogSink({});
    pe::native::setBackend(nullptr);
    runtime_.reset();
    KovMultiLanguageStringReset();
    ResetGlobals();
  }
  GameWorld(const GameWorld&) = delete;
  GameWorld& operator=(const GameWorld&) = delete;

  pe::headless::Runtime& runtime() { return *runtime_; }
  pe::StoreFile& store() { return runtime_->storeFile(); }
  pe::Director& director() { return pe::Director::getInstance(); }
  DesktopPlatformSide& platform() { return *platform_; }

  void launch() {
    app.applicationDidFinishLaunching();
    runtime_->frames(1);
  }

  const std::deque<std::string>& lastLogs() const { return logs_; }
  uint64_t logCount() const { return logCount_; }
  bool loggedSince(uint64_t count, const std::string& text) const {
    uint64_t newLines = logCount_ - count;
    for (size_t i = logs_.size() > newLines ? logs_.size() - newLines : 0; i < logs_.size(); ++i) {
      if (logs_[i].find(text) != std::string::npos) return true;
    }
    return false;
  }

  GameApplication app;

 private:
  static constexpr size_t kKeptLines = 200;
  std::unique_ptr<pe::headless::Runtime> runtime_;
  std::shared_ptr<DesktopPlatformSide> platform_;
  std::deque<std::string> logs_;
  uint64_t logCount_ = 0;
};
