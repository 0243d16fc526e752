// The key-value store: the game's typed values by key, durable at each flush.
#pragma once

#include <string>

namespace pe {

// A key never written reads as false, 0 or 0.0 (or the default given); a value set is read back
// at once, before any flush. Flush makes every value set so far durable and says whether it did.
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
