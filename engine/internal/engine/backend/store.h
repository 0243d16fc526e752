// What keeps the store's values, as back ends and tools install and read it.
#pragma once

#include <map>
#include <memory>
#include <string>

namespace pe {

class StoreBackend {
 public:
  enum class Type { Bool, Int, Float };
  struct Value {
    Type type = Type::Int;
    double number = 0;  // bool as 0/1
  };

  virtual ~StoreBackend() = default;
  virtual bool getBoolForKey(const std::string& key, bool dflt) = 0;
  virtual int getIntegerForKey(const std::string& key, int dflt) = 0;
  virtual float getFloatForKey(const std::string& key, float dflt) = 0;
  virtual void setBoolForKey(const std::string& key, bool v) = 0;
  virtual void setIntegerForKey(const std::string& key, int v) = 0;
  virtual void setFloatForKey(const std::string& key, float v) = 0;
  virtual void removeKey(const std::string& key) = 0;
  virtual bool flush() = 0;
  virtual std::map<std::string, Value> dump() = 0;  // every key with its value, unflushed included
};

// The store behind KeyValueStore. Null: values kept in memory only (with one log line at first
// use), as when no writable storage exists.
void setStoreBackend(std::shared_ptr<StoreBackend> backend);
StoreBackend& storeBackend();

}  // namespace pe
