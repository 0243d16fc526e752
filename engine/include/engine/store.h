// The key-value store: typed values by key in one database file, durable at each flush.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>

namespace pe {

// A key never written reads as false, 0 or 0.0; a value set is read back at once, before any
// flush. Flush makes every value set so far durable (one transaction): after a crash the file
// holds the values of the last flush or a later one, never a torn mix. A file that is not a valid
// store (damaged, or not ours) is moved aside ("<file>.corrupt-<n>") with a log line; the values
// still readable in a damaged store are carried over, otherwise the game starts with defaults.
class KeyValueStore {
 public:
  enum class Type { Bool, Int, Float };
  struct Value {
    Type type = Type::Int;
    double number = 0;  // bool as 0/1
  };

  static KeyValueStore& getInstance();
  // Opens (creating when missing) the store file; the default is "store.sqlite3" in the
  // writable directory, opened on first use.
  bool open(const std::string& path);
  void close();  // unflushed values are dropped, as a killed process would lose them
  const std::string& path() const;

  bool getBoolForKey(const std::string& key, bool dflt = false);
  int getIntegerForKey(const std::string& key, int dflt = 0);
  float getFloatForKey(const std::string& key, float dflt = 0.0f);
  void setBoolForKey(const std::string& key, bool v);
  void setIntegerForKey(const std::string& key, int v);
  void setFloatForKey(const std::string& key, float v);
  void removeKey(const std::string& key);
  // True when every value set so far is in the file. A flush that cannot write (the file held
  // by another process, a full disk) keeps the changes for the next one and returns false.
  bool flush();
  std::map<std::string, Value> dump();  // every key with its type and value (unflushed included)

  // Told of every write: op "set", "remove", "flush" or "flush-failed" (key empty for both).
  using Observer = std::function<void(const char* op, const std::string& key, const Value* v)>;
  void setObserver(Observer o);

  KeyValueStore();
  ~KeyValueStore();

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};
using UserDefault = KeyValueStore;

}  // namespace pe
