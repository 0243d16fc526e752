// The game's store: every call goes to the installed back end, or to memory when there is none.
#include <climits>
#include <cmath>

#include "engine/backend/store.h"
#include "engine/base.h"
#include "engine/store.h"

namespace pe {

namespace {

// Values for this run only: what a device without writable storage would keep.
class MemoryStore : public StoreBackend {
 public:
  bool getBoolForKey(const std::string& key, bool dflt) override {
    const Value* v = find(key);
    // Any stored type answers: a float of 0.5 reads as true.
    return v ? v->number != 0 : dflt;
  }
  int getIntegerForKey(const std::string& key, int dflt) override {
    const Value* v = find(key);
    if (!v) return dflt;
    double n = v->number;  // a float reads as its whole part, within the range of int
    // NaN and out-of-range values are handled before the cast, which would be undefined for them.
    // So 3.9 gives 3, -3.9 gives -3 and 1e12 gives INT_MAX.
    if (std::isnan(n)) return 0;
    if (n >= double(INT_MAX)) return INT_MAX;
    if (n <= double(INT_MIN)) return INT_MIN;
    return int(n);
  }
  float getFloatForKey(const std::string& key, float dflt) override {
    const Value* v = find(key);
    // A float has 24 bits of precision, so a large integer may come back rounded: 16777217 reads
    // as 16777216.
    return v ? float(v->number) : dflt;
  }
  void setBoolForKey(const std::string& key, bool v) override {
    put(key, Value{Type::Bool, v ? 1.0 : 0.0});
  }
  void setIntegerForKey(const std::string& key, int v) override {
    put(key, Value{Type::Int, double(v)});
  }
  void setFloatForKey(const std::string& key, float v) override {
    put(key, Value{Type::Float, double(v)});
  }
  void removeKey(const std::string& key) override { values_.erase(key); }
  bool flush() override { return false; }  // nothing is ever durable
  // Answers at once whatever the timeout, so settleStore() returns false without logging a
  // timeout.
  Wait waitForWriter(std::chrono::milliseconds) override { return Wait::Failed; }
  std::map<std::string, Value> dump() override { return values_; }

 private:
  // Returns a pointer into the map, or null for an unknown key. It stays valid until that key is
  // erased, as inserting into a std::map moves no entries.
  const Value* find(const std::string& key) {
    warnOnce();
    auto it = values_.find(key);
    return it == values_.end() ? nullptr : &it->second;
  }
  void put(const std::string& key, Value v) {
    warnOnce();
    // Replaces both the number and its type, so a key keeps only the last kind written.
    values_[key] = v;
  }
  void warnOnce() {
    if (warned_) return;
    warned_ = true;
    log("No store installed: values are kept in memory only");
  }
  std::map<std::string, Value> values_;
  bool warned_ = false;
};

std::shared_ptr<StoreBackend>& current() {
  // Built on first use, so a call made before any back end is installed still finds a store.
  // Returned by reference so that setStoreBackend() can replace it.
  static std::shared_ptr<StoreBackend> backend = std::make_shared<MemoryStore>();
  return backend;
}

}  // namespace

void setStoreBackend(std::shared_ptr<StoreBackend> backend) {
  // Null installs a new, empty memory store. Nothing is copied from the previous back end, and
  // values held only there do not carry over.
  current() = backend ? std::move(backend) : std::make_shared<MemoryStore>();
}

// The reference does not keep the back end alive, so fetch it again after setStoreBackend()
// instead of holding on to it.
StoreBackend& storeBackend() { return *current(); }

bool settleStore(std::chrono::milliseconds timeout) {
  StoreBackend::Wait w = current()->waitForWriter(timeout);
  if (w == StoreBackend::Wait::TimedOut) {
    log("Store: its writer has not finished after %lld ms; the last saves are not yet durable",
        static_cast<long long>(timeout.count()));
  }
  // True only when the writer reports Durable; a timeout and a failure both give false, but only
  // the timeout is logged here.
  return w == StoreBackend::Wait::Durable;
}

KeyValueStore& KeyValueStore::getInstance() {
  static KeyValueStore store;
  return store;
}

bool KeyValueStore::getBoolForKey(const std::string& key, bool dflt) {
  // The back end is looked up on each call, here and in the methods below, so a newly installed
  // one takes effect from the next call.
  return current()->getBoolForKey(key, dflt);
}
int KeyValueStore::getIntegerForKey(const std::string& key, int dflt) {
  return current()->getIntegerForKey(key, dflt);
}
float KeyValueStore::getFloatForKey(const std::string& key, float dflt) {
  return current()->getFloatForKey(key, dflt);
}
void KeyValueStore::setBoolForKey(const std::string& key, bool v) {
  current()->setBoolForKey(key, v);
}
void KeyValueStore::setIntegerForKey(const std::string& key, int v) {
  current()->setIntegerForKey(key, v);
}
void KeyValueStore::setFloatForKey(const std::string& key, float v) {
  current()->setFloatForKey(key, v);
}
void KeyValueStore::removeKey(const std::string& key) { current()->removeKey(key); }
// The result is the back end's own; with the memory store it is false even though the values can
// still be read.
bool KeyValueStore::flush() { return current()->flush(); }

}  // namespace pe
