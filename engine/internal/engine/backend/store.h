// What keeps the store's values, as back ends and tools install and read it.
#pragma once

#include <chrono>
#include <map>
#include <memory>
#include <string>

namespace pe {

// The promise every store back end keeps (the SQLite file, or any other storage):
// - A value set is read back at once, before any flush; a key never written reads as its default.
//   Reads never wait for the storage.
// - flush() hands every value set so far to a writer and returns at once: no frame waits for the
//   disk. The writer makes the flushes durable in order, a whole flush at a time; flushes still
//   waiting when it comes to them may be made durable as one (the latest one's values).
// - After a crash or a power cut the storage holds the values of the last flush the writer
//   reported durable, or of a later one: never older, never a mix of two.
// - waitForWriter() waits, at most the time given, until every flush handed over is durable.
//   Going to the background and quitting wait for it (settleStore below); so do tests that read
//   the storage behind the store.
// - Stored values carry a check of their key and value; a value that fails it is damage: read as
//   missing, never as another value, and said once in the log. A launch that finds older values
//   than the store last wrote says that saves were lost.
class StoreBackend {
 public:
  enum class Type { Bool, Int, Float };
  struct Value {
    Type type = Type::Int;
    double number = 0;  // bool as 0/1
  };
  // What waiting for the writer came to: every flush handed over durable, a write that failed
  // (its values are kept and tried again at the next flush), or still writing when time ran out.
  enum class Wait { Durable, Failed, TimedOut };

  virtual ~StoreBackend() = default;
  virtual bool getBoolForKey(const std::string& key, bool dflt) = 0;
  virtual int getIntegerForKey(const std::string& key, int dflt) = 0;
  virtual float getFloatForKey(const std::string& key, float dflt) = 0;
  virtual void setBoolForKey(const std::string& key, bool v) = 0;
  virtual void setIntegerForKey(const std::string& key, int v) = 0;
  virtual void setFloatForKey(const std::string& key, float v) = 0;
  virtual void removeKey(const std::string& key) = 0;
  // Hands the values over; false when they will not be kept (no storage, or the writer's last
  // write failed: they are kept and tried again).
  virtual bool flush() = 0;
  virtual Wait waitForWriter(std::chrono::milliseconds timeout) = 0;
  virtual std::map<std::string, Value> dump() = 0;  // every key with its value, unflushed included
};

// The store behind KeyValueStore. Null: values kept in memory only (with one log line at first
// use), as when no writable storage exists.
void setStoreBackend(std::shared_ptr<StoreBackend> backend);
StoreBackend& storeBackend();

// Before the app may be stopped (it goes to the background, it quits): waits for the installed
// store's writer, at most `timeout`, with a log line when the writer has not finished. True when
// every flush is durable.
constexpr std::chrono::milliseconds kStoreSettleWait{2000};
bool settleStore(std::chrono::milliseconds timeout = kStoreSettleWait);

}  // namespace pe
