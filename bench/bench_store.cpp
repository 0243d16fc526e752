// The key-value store: 20 values set and flushed at once, and the home screen's 10 s save as
// the room makes it (five stamps each flushed, then the two needs); a flush while another
// process holds the store. Arg 0: the store on the disk of the temporary folder, as on a device;
// 1: in /dev/shm, the cost without the disk.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "BenchWorld.h"
#include "app/SceneFlow.h"
#include "home/HomeScreen.h"

namespace {

void BM_StoreSet20KeysAndFlush(benchmark::State& state) {
  BenchWorld world(state.range(0) == 1);
  auto& store = pe::KeyValueStore::getInstance();
  std::vector<std::string> names;
  for (int i = 0; i < 20; ++i) names.push_back("BENCH_KEY_" + std::to_string(i));
  int v = 0;
  double longest = 0;
  for (auto _ : state) {
    ++v;
    for (const auto& key : names) store.setIntegerForKey(key, v);
    auto start = std::chrono::steady_clock::now();
    store.flush();
    longest = std::max(
        longest, std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start)
                     .count());
  }
  state.SetItemsProcessed(state.iterations() * 20);
  state.counters["longest_flush_us"] = longest;
}
BENCHMARK(BM_StoreSet20KeysAndFlush)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// Another process in the middle of a write: each flush waits briefly, fails and keeps the value
// for the next one. The frame's stall is the whole flush.
void BM_StoreFlushWhileHeld(benchmark::State& state) {
  BenchWorld world(state.range(0) == 1);
  auto& store = pe::KeyValueStore::getInstance();
  store.setIntegerForKey("Coins", 1);
  store.flush();
  sqlite3* holder = nullptr;
  if (sqlite3_open(world.runtime().storePath().c_str(), &holder) != SQLITE_OK ||
      sqlite3_exec(holder, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK) {
    sqlite3_close(holder);
    state.SkipWithError("the store cannot be held");
    return;
  }
  int v = 1;
  double longest = 0;
  bool wrote = false;
  for (auto _ : state) {
    store.setIntegerForKey("Coins", ++v);
    auto start = std::chrono::steady_clock::now();
    wrote |= store.flush();
    longest = std::max(
        longest, std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start)
                     .count());
  }
  sqlite3_exec(holder, "COMMIT", nullptr, nullptr, nullptr);
  sqlite3_close(holder);
  if (wrote) state.SkipWithError("a flush wrote through the other process's lock");
  state.counters["longest_flush_us"] = longest;
}
BENCHMARK(BM_StoreFlushWhileHeld)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_HomeScreenSave(benchmark::State& state) {
  BenchWorld world(state.range(0) == 1);
  world.show(SceneFlow::create(SceneId::Home));
  world.runtime().wait(0.5);  // the needs are restored and the save is set up
  HomeScreen* home = nullptr;
  for (pe::Node* child : world.director().getRunningScene()->getChildren()) {
    if (auto* h = dynamic_cast<HomeScreen*>(child)) home = h;
  }
  if (!home) {
    state.SkipWithError("no home screen on screen");
    return;
  }
  for (auto _ : state) home->Update_Panda_User_Data();
}
BENCHMARK(BM_HomeScreenSave)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace
