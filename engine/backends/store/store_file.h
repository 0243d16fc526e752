// The store in one SQLite database file (library pe_store): what the platform's start opens in its
// writable directory, and tests and tools in a file of their own.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "engine/backend/store.h"

namespace pe {

// Keeps the promise of StoreBackend: flush hands the changes to a writer thread, which commits
// each flush in one transaction (flushes that wait are committed as one, the latest one's values),
// so after a crash the file holds the values of the last flush reported done or a later one.
//
// Every row carries a check of its key, type and value, and a summary row holds the flush count
// (the generation) with the number of rows and their checks combined. A file that is not a valid
// store (damaged, or not ours) is moved aside ("<file>.corrupt-<n>") with one log line; the values
// that verify are carried over, otherwise the game starts with defaults. The generation is also
// kept in "<file>-generation" (written after each commit): a launch that finds an older one in the
// store (its log ended early) says once that saves were lost. A store from before the checks is
// read as it is and gains them when it is opened.
class StoreFile : public StoreBackend {
 public:
  StoreFile();
  ~StoreFile() override;  // as close()
  // Opens (creating when missing) the store file; the default is "store.sqlite3" in the
  // writable directory, opened on first use.
  bool open(const std::string& path);
  // Waits for the writer to finish the flushes handed over, then closes. Unflushed values are
  // dropped, as a killed process would lose them. A writer that has not finished within
  // `writerWait` (a disk that hangs) is left to finish on its own, with one log line.
  void close(std::chrono::milliseconds writerWait = kStoreSettleWait);
  // Writers left to finish on their own that are still running.
  static int writersLeftRunning();
  const std::string& path() const;

  bool getBoolForKey(const std::string& key, bool dflt = false) override;
  int getIntegerForKey(const std::string& key, int dflt = 0) override;
  float getFloatForKey(const std::string& key, float dflt = 0.0f) override;
  void setBoolForKey(const std::string& key, bool v) override;
  void setIntegerForKey(const std::string& key, int v) override;
  void setFloatForKey(const std::string& key, float v) override;
  void removeKey(const std::string& key) override;
  // Hands the changes to the writer. False when the file is not open or the writer's last commit
  // failed (the file held by another process, a full disk): the changes are kept and go with the
  // next flush, and the failure is said once in the log.
  bool flush() override;
  // Also asks the writer to try again what failed before.
  Wait waitForWriter(std::chrono::milliseconds timeout) override;
  std::map<std::string, Value> dump() override;

  // Each flush waits for its commit and says whether it was made: for virtual time (the headless
  // runtime), where the file must hold what was flushed before the next frame.
  void setWaitForEachFlush(bool wait);
  // Flushes handed over since open, and how many of them the writer has made durable (all from
  // the first, in order); safe to read while the writer runs.
  uint64_t flushesHandedOver() const;
  uint64_t flushesDone() const;

  // Told of every write: op "set", "remove", "flush" or "flush-failed" (key empty for both).
  using Observer = std::function<void(const char* op, const std::string& key, const Value* v)>;
  void setObserver(Observer o);

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace pe
