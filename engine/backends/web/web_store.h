// The key-value store in the browser's own storage (localStorage): every flush writes all the
// values as one item, so the item always holds one whole flush, never a mix of two. The write is
// the browser's own and done when flush returns (there is no writer to wait for): a flush that
// returned true is in the browser's storage and survives a reload and a closed tab.
// Every value carries a check of its key, type and value; one that fails it is damage, read as
// missing and logged once. An item that is not a valid store is moved aside ("<name>.damaged-N")
// and the game starts fresh. Storage that is missing or refused (a private window, a blocked
// site) leaves the values in memory for the visit, said once; a full one keeps the changes for
// the next flush and says so once.
#pragma once

#include <functional>
#include <map>
#include <string>

#include "engine/backend/store.h"

namespace pe::web {

class WebStore : public StoreBackend {
 public:
  // Reads the item `name` of the page's storage. `notice` is told, once, what the player should
  // know (storage refused, damaged, full).
  explicit WebStore(std::string name = "panda-game.store",
                    std::function<void(const std::string&)> notice = {});
  bool persistent() const { return persistent_; }
  unsigned generation() const { return generation_; }

  bool getBoolForKey(const std::string& key, bool dflt) override;
  int getIntegerForKey(const std::string& key, int dflt) override;
  float getFloatForKey(const std::string& key, float dflt) override;
  void setBoolForKey(const std::string& key, bool v) override;
  void setIntegerForKey(const std::string& key, int v) override;
  void setFloatForKey(const std::string& key, float v) override;
  void removeKey(const std::string& key) override;
  bool flush() override;
  // Every flush is written when it returns: durable, unless the last one failed.
  Wait waitForWriter(std::chrono::milliseconds) override;
  std::map<std::string, Value> dump() override { return values_; }

  // The store's text as it is written, and read back (false when it is not a valid store); the
  // parts that need no browser, so they are checked apart from it.
  static std::string encode(const std::map<std::string, Value>& values, unsigned generation);
  // Values failing their check are left out and counted in `damaged`.
  static bool decode(const std::string& text, std::map<std::string, Value>& values,
                     unsigned& generation, int& damaged);

 private:
  void say(const std::string& line);
  std::string name_;
  std::function<void(const std::string&)> notice_;
  std::map<std::string, Value> values_;
  bool persistent_ = false, dirty_ = false, fullSaid_ = false, lastFailed_ = false;
  unsigned generation_ = 0;
};

}  // namespace pe::web
