// The scheduler with 1000 timers, one per node as the scenes use them: a pass where every timer
// fires, a pass where they wait (1 s intervals), and re-asking every pending timer.
#include <benchmark/benchmark.h>

#include <vector>

#include "BenchWorld.h"
#include "engine/backend/director.h"
#include "engine/backend/scheduler.h"

namespace {

class Ticker : public pe::Node {
 public:
  void tick(float) { ++ticks; }
  long ticks = 0;
};

constexpr int kTimers = 1000;

std::vector<Ticker*> addTickers(BenchWorld& world, float interval) {
  pe::Scene* scene = pe::Scene::create();
  std::vector<Ticker*> tickers;
  for (int i = 0; i < kTimers; ++i) {
    auto* t = new Ticker();
    t->autorelease();
    scene->addChild(t);
    tickers.push_back(t);
  }
  world.show(scene);
  for (Ticker* t : tickers) t->schedule(&Ticker::tick, interval);
  return tickers;
}

// Arg: the interval in milliseconds (0: every pass).
void BM_Scheduler1000Timers(benchmark::State& state) {
  BenchWorld world;
  auto tickers = addTickers(world, float(state.range(0)) / 1000.0f);
  pe::Scheduler& s = pe::backend::scheduler();
  for (auto _ : state) s.update(1.0f / 60);
  long fired = 0;
  for (Ticker* t : tickers) fired += t->ticks;
  state.counters["fired_per_pass"] = double(fired) / double(state.iterations());
  state.SetItemsProcessed(state.iterations() * kTimers);
}
BENCHMARK(BM_Scheduler1000Timers)->Arg(0)->Arg(1000);

// Asking again for a pending timer keeps it and only sets its interval (the panda's pacing).
void BM_SchedulerReask1000Timers(benchmark::State& state) {
  BenchWorld world;
  auto tickers = addTickers(world, 1.0f);
  pe::Scheduler& s = pe::backend::scheduler();
  for (auto _ : state) {
    for (Ticker* t : tickers) t->schedule(&Ticker::tick, 1.0f);
    s.update(1.0f / 60);
  }
  state.SetItemsProcessed(state.iterations() * kTimers);
}
BENCHMARK(BM_SchedulerReask1000Timers);

}  // namespace
