// Every scene's frame logic in its busiest state: input, timers, actions and the visit into draw
// commands of one headless frame, timed frame by frame over a window of the scene's own time.
// One row a state; every scene of the flow also gets a row at rest (minigames with 5 s left), so
// a new scene shows up here without a line of its own.
//
// Counters: per_frame (mean) and worst_frame, x_realtime (virtual seconds run per wall second,
// the headless speed of that state), draw_commands and vertices of the last frame timed.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "BenchScenes.h"
#include "minigames/MinigameFrame.h"

namespace {

using Clock = std::chrono::steady_clock;

void runRow(benchmark::State& state, const SceneRow& row) {
  BenchWorld world(!row.storeOnDisk, !row.storeOnDisk);
  double worst = 0, total = 0;
  long frames = 0;
  SceneDrive drive(world);
  for (auto _ : state) {
    if (!drive.open(row)) {
      state.SkipWithError("the scene did not reach its state");
      return;
    }
    int n = int(std::lround(row.window * 60));
    double spent = 0;
    for (int f = 0; f < n; ++f) {
      auto start = Clock::now();
      if (row.step) row.step(drive, f);
      world.runtime().frames(1);
      double s = std::chrono::duration<double>(Clock::now() - start).count();
      spent += s;
      worst = std::max(worst, s);
    }
    state.SetIterationTime(spent / n);
    total += spent;
    frames += n;
  }
  state.counters["worst_frame_us"] = worst * 1e6;
  state.counters["x_realtime"] = total > 0 ? double(frames) / 60 / total : 0;
  drive.countDrawing(state);
  // A playing hand's rows show their answers counted.
  if (auto* game = drive.find<MinigameFrame>()) state.counters["score"] = game->score();
  // A trick answered right is the panda's voice.
  int voices = 0;
  for (const auto& c : world.runtime().audio().calls())
    voices += c.file.find("emotion") != std::string::npos;
  state.counters["voices"] = voices;
}

const bool registered = [] {
  for (const SceneRow& row : sceneRows()) {
    benchmark::RegisterBenchmark(("BM_Scene/" + row.name).c_str(),
                                 [row](benchmark::State& s) { runRow(s, row); })
        ->UseManualTime()
        ->Iterations(3)
        ->Unit(benchmark::kMicrosecond);
  }
  return true;
}();

}  // namespace
