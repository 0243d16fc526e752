// The key-value store: 20 values set and flushed at once, and the home screen's 10 s save as
// the room makes it (five stamps each flushed, then the two needs). Arg 0: the store on the
// disk of the temporary folder, as on a device; 1: in /dev/shm, the cost without the disk.
#include <benchmark/benchmark.h>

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
  for (auto _ : state) {
    ++v;
    for (const auto& key : names) store.setIntegerForKey(key, v);
    store.flush();
  }
  state.SetItemsProcessed(state.iterations() * 20);
}
BENCHMARK(BM_StoreSet20KeysAndFlush)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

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
