// The key-value store: the game's typed values by key, made durable flush by flush.
#pragma once

#include <string>

namespace pe {

// A key never written reads as false, 0 or 0.0 (or the default given); a value set is read back
// at once, before any flush. Flush hands every value set so far to the store's writer and returns
// at once (the disk is never waited for in a frame); the writer makes each flush durable as a
// whole, in order. So what one action of the child changes is set first and flushed once. Flush
// says false when the values will not be kept (no storage, or the last write failed).
// What keeps the values is the back end's choice (engine/backend/store.h): the store file on a
// device and in tests, memory alone when none is installed.
class KeyValueStore {
 public:
  static KeyValueStore& getInstance();

  bool getBoolForKey(const std::string& key, bool dflt = false);
  int getIntegerForKey(const std::string& key, int dflt = 0);
  float getFloatForKey(const std::string& key, float dflt = 0.0f);
  void setBoolForKey(const std::string& key, bool v);
  void setIntegerForKey(const std::string& key, int v);
  void setFloatForKey(const std::string& key, float v);
  void removeKey(const std::string& key);
  bool flush();

 private:
  KeyValueStore() = default;
};
using UserDefault = KeyValueStore;

}  // namespace pe
