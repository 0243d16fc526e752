// The key-value store: what a flush costs the frame that makes it (20 values set and flushed at
// once; a flush while another process holds the store; the home screen's 10 s save), and the game
// at 60 frames a second while it saves on a disk whose sync takes 50 ms, as a phone's flash may.
// The store's work in a frame is the time spent in its calls; the disk's work is the writer's.
//
// Disk (first argument): 0 the temporary folder's, as on a device; 1 /dev/shm, the cost without a
// disk; 2 a disk whose every sync takes 50 ms.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "../tests/support/SlowDisk.h"
#include "BenchWorld.h"
#include "engine/backend/store.h"
#include "home/HomeScreen.h"
#include "kit/SceneFlow.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr auto kSlowSync = std::chrono::milliseconds(50);

double micros(Clock::duration d) { return std::chrono::duration<double, std::micro>(d).count(); }

// The longest of a run's store times, and the one 99 % of them stay under (the longest alone is
// often one preemption of a loaded machine).
void countStoreTimes(benchmark::State& state, std::vector<Clock::duration>& times,
                     const char* prefix) {
  if (times.empty()) return;
  std::sort(times.begin(), times.end());
  state.counters[std::string(prefix) + "_p99_us"] = micros(times[times.size() * 99 / 100]);
  state.counters[std::string(prefix) + "_longest_us"] = micros(times.back());
}

// The disk a benchmark runs on, made before the store is opened.
std::unique_ptr<SlowDisk> diskFor(int64_t arg) {
  return arg == 2 ? std::make_unique<SlowDisk>(kSlowSync) : nullptr;
}

// The installed store, with the time spent in its calls added up: a frame's store work.
class TimedStore : public pe::StoreBackend {
 public:
  explicit TimedStore(pe::StoreFile& s) : s_(s) {}
  Clock::duration spent{};

  template <class F>
  auto time(F f) {
    auto start = Clock::now();
    auto r = f();
    spent += Clock::now() - start;
    return r;
  }

  bool getBoolForKey(const std::string& k, bool d) override {
    return time([&] { return s_.getBoolForKey(k, d); });
  }
  int getIntegerForKey(const std::string& k, int d) override {
    return time([&] { return s_.getIntegerForKey(k, d); });
  }
  float getFloatForKey(const std::string& k, float d) override {
    return time([&] { return s_.getFloatForKey(k, d); });
  }
  void setBoolForKey(const std::string& k, bool v) override {
    time([&] { return s_.setBoolForKey(k, v), 0; });
  }
  void setIntegerForKey(const std::string& k, int v) override {
    time([&] { return s_.setIntegerForKey(k, v), 0; });
  }
  void setFloatForKey(const std::string& k, float v) override {
    time([&] { return s_.setFloatForKey(k, v), 0; });
  }
  void removeKey(const std::string& k) override {
    time([&] { return s_.removeKey(k), 0; });
  }
  bool flush() override {
    return time([&] { return s_.flush(); });
  }
  Wait waitForWriter(std::chrono::milliseconds t) override { return s_.waitForWriter(t); }
  std::map<std::string, Value> dump() override { return s_.dump(); }

 private:
  pe::StoreFile& s_;
};

// A world whose store is timed; `waitForEachFlush` as the headless runtime's option (false: the
// writer thread, as on a device).
struct TimedWorld {
  TimedWorld(int64_t disk, bool waitForEachFlush)
      : slow(diskFor(disk)), world(disk == 1, waitForEachFlush) {
    store = std::make_shared<TimedStore>(world.runtime().storeFile());
    pe::setStoreBackend(store);
  }
  ~TimedWorld() {
    world.runtime().storeFile().waitForWriter(std::chrono::seconds(60));
    pe::setStoreBackend(nullptr);
  }
  std::unique_ptr<SlowDisk> slow;  // outlives the store
  BenchWorld world;
  std::shared_ptr<TimedStore> store;
};

// 20 values set and flushed in one frame; the store's work is what the frame pays.
void BM_StoreSet20KeysAndFlush(benchmark::State& state) {
  TimedWorld w(state.range(0), false);
  auto& store = pe::KeyValueStore::getInstance();
  std::vector<std::string> names;
  for (int i = 0; i < 20; ++i) names.push_back("BENCH_KEY_" + std::to_string(i));
  int v = 0;
  std::vector<Clock::duration> times;
  for (auto _ : state) {
    ++v;
    w.store->spent = {};
    for (const auto& key : names) store.setIntegerForKey(key, v);
    store.flush();
    times.push_back(w.store->spent);
  }
  state.SetItemsProcessed(state.iterations() * 20);
  countStoreTimes(state, times, "flush");
}
BENCHMARK(BM_StoreSet20KeysAndFlush)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

// Another process in the middle of a write: the writer's commits wait briefly and fail, keeping
// the values; the frame pays none of it.
void BM_StoreFlushWhileHeld(benchmark::State& state) {
  TimedWorld w(state.range(0), false);
  auto& store = pe::KeyValueStore::getInstance();
  store.setIntegerForKey("Coins", 1);
  store.flush();
  auto& file = w.world.runtime().storeFile();
  file.waitForWriter(std::chrono::seconds(60));
  sqlite3* holder = nullptr;
  if (sqlite3_open(w.world.runtime().storePath().c_str(), &holder) != SQLITE_OK ||
      sqlite3_exec(holder, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK) {
    sqlite3_close(holder);
    state.SkipWithError("the store cannot be held");
    return;
  }
  int v = 1;
  std::vector<Clock::duration> times;
  for (auto _ : state) {
    store.setIntegerForKey("Coins", ++v);
    w.store->spent = {};
    store.flush();
    times.push_back(w.store->spent);
  }
  bool wrote = file.waitForWriter(std::chrono::seconds(5)) == pe::StoreFile::Wait::Durable;
  sqlite3_exec(holder, "COMMIT", nullptr, nullptr, nullptr);
  sqlite3_close(holder);
  if (wrote) state.SkipWithError("a commit wrote through the other process's lock");
  countStoreTimes(state, times, "flush");
}
BENCHMARK(BM_StoreFlushWhileHeld)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

HomeScreen* homeOnScreen(BenchWorld& world) {
  world.show(SceneFlow::create(SceneId::Home));
  world.runtime().wait(0.5);  // the needs are restored and the save is set up
  for (pe::Node* child : world.director().getRunningScene()->getChildren()) {
    if (auto* h = dynamic_cast<HomeScreen*>(child)) return h;
  }
  return nullptr;
}

// The home screen's 10 s save (five stamps each flushed, then the two needs).
void BM_HomeScreenSave(benchmark::State& state) {
  TimedWorld w(state.range(0), false);
  HomeScreen* home = homeOnScreen(w.world);
  if (!home) {
    state.SkipWithError("no home screen on screen");
    return;
  }
  std::vector<Clock::duration> times;
  int coins = 0;
  for (auto _ : state) {
    w.store->spent = {};
    pe::KeyValueStore::getInstance().setIntegerForKey("Coins", ++coins);  // something to commit
    home->Update_Panda_User_Data();
    times.push_back(w.store->spent);
  }
  countStoreTimes(state, times, "flush");
}
BENCHMARK(BM_HomeScreenSave)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

// The home screen running frame after frame on the 50 ms-sync disk while it saves twice a second
// (far more often than the game: every 10 s, and at each purchase), each save a purchase's coins
// and stock with the home screen's own save: each iteration is one frame. Arg 1: the writer
// thread; arg 0: each flush waiting for its commit, as the store did before it.
void BM_FramesWhileSavingOnASlowDisk(benchmark::State& state) {
  bool writer = state.range(0) == 1;
  TimedWorld w(2, !writer);
  HomeScreen* home = homeOnScreen(w.world);
  if (!home) {
    state.SkipWithError("no home screen on screen");
    return;
  }
  auto& store = pe::KeyValueStore::getInstance();
  constexpr auto kFrame = std::chrono::microseconds(16667);
  std::vector<Clock::duration> frames, stores;
  int frame = 0, over = 0;
  for (auto _ : state) {
    w.store->spent = {};
    auto start = Clock::now();
    if (frame % 30 == 0) {
      store.setIntegerForKey("Coins", 500 - frame);
      store.setIntegerForKey("Foor_Item1", frame);
      store.flush();
      home->Update_Panda_User_Data();
    }
    w.world.runtime().frames(1);
    auto took = Clock::now() - start;
    frames.push_back(took);
    stores.push_back(w.store->spent);
    over += took > kFrame;
    ++frame;
  }
  state.counters["frames_over_16ms"] = over;
  std::sort(frames.begin(), frames.end());
  state.counters["longest_frame_ms"] = micros(frames.back()) / 1000;
  countStoreTimes(state, stores, "store");
}
BENCHMARK(BM_FramesWhileSavingOnASlowDisk)
    ->Arg(1)
    ->Arg(0)
    ->Iterations(300)
    ->Unit(benchmark::kMicrosecond);

}  // namespace
