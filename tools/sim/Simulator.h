// panda-sim's engine room: runs script commands against the headless game and writes the trace.
#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "GamePlatformSide.h"
#include "app/GameApplication.h"
#include "headless/headless.h"

struct SimOptions {
  std::string store;      // empty: a temporary store removed at exit
  std::string resources;  // empty: the project's Resources/
  uint64_t seed = 1;
};

class Simulator {
 public:
  Simulator(const SimOptions& options, FILE* trace);
  ~Simulator();

  // Runs one script line (line numbers from 1); throws ScriptError for a mistake in it.
  void runLine(const std::string& line, int lineNo);
  // The `quit` command was run: the process must end now without anything more flushed.
  bool quitRequested() const { return quit_; }
  // Writes an error event (line 0 for the arguments).
  void emitError(const std::string& text, int lineNo);
  void flushTrace() { std::fflush(trace_); }
  // Ends at once, as if the system killed the app: temporary files go, nothing is flushed.
  [[noreturn]] void killNow(int status);

 private:
  void run(const std::vector<std::string>& w);
  void needLaunched(const std::string& cmd) const;
  void emit(const char* ev, const std::string& fields = "");
  double now() const;
  void installObservers();
  void touches(pe::TouchPhase phase, const std::vector<std::string>& w);
  void swipe(const std::vector<std::string>& w);
  void callback(const std::vector<std::string>& w);
  void storeSet(const std::vector<std::string>& w);
  std::string nodeJson(pe::Node* node);

  FILE* trace_;
  std::string tempDir_;
  std::unique_ptr<pe::headless::Runtime> runtime_;
  std::shared_ptr<DesktopPlatformSide> platform_;
  GameApplication app_;
  bool launched_ = false;
  double launchTime_ = 0;
  bool scriptWritingStore_ = false;
  bool quit_ = false;
};
