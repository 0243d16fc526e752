// The store in one SQLite database file (library pe_store): what the platform's start opens in its
// writable directory, and tests and tools in a file of their own.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/backend/store.h"

namespace pe {

// Flush makes every value set so far durable (one transaction): after a crash the file holds the
// values of the last flush or a later one, never a torn mix. A file that is not a valid store
// (damaged, or not ours) is moved aside ("<file>.corrupt-<n>") with a log line; the values still
// readable in a damaged store are carried over, otherwise the game starts with defaults.
class StoreFile : public StoreBackend {
 public:
  StoreFile();
  ~StoreFile() override;
  // Opens (creating when missing) the store file; the default is "store.sqlite3" in the
  // writable directory, opened on first use.
  bool open(const std::string& path);
  void close();  // unflushed values are dropped, as a killed process would lose them
  const std::string& path() const;

  bool getBoolForKey(const std::string& key, bool dflt = false) override;
  int getIntegerForKey(const std::string& key, int dflt = 0) override;
  float getFloatForKey(const std::string& key, float dflt = 0.0f) override;
  void setBoolForKey(const std::string& key, bool v) override;
  void setIntegerForKey(const std::string& key, int v) override;
  void setFloatForKey(const std::string& key, float v) override;
  void removeKey(const std::string& key) override;
  // True when every value set so far is in the file. A flush that cannot write (the file held
  // by another process, a full disk) keeps the changes for the next one and returns false.
  bool flush() override;
  std::map<std::string, Value> dump() override;

  // Told of every write: op "set", "remove", "flush" or "flush-failed" (key empty for both).
  using Observer = std::function<void(const char* op, const std::string& key, const Value* v)>;
  void setObserver(Observer o);

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace pe
