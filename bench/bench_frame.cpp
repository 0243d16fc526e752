// One headless frame of the home screen: input, timers, actions and the visit that turns the
// scene into draw commands; then the visit alone and the timers and actions alone. One frame of
// each tricks play area in its busiest state, the panda doing its trick again and again.
#include <benchmark/benchmark.h>

#include "BenchWorld.h"
#include "engine/backend/actions.h"
#include "engine/backend/director.h"
#include "engine/backend/render.h"
#include "engine/backend/scheduler.h"
#include "engine/backend/touch.h"
#include "kit/Globals.h"
#include "kit/SceneFlow.h"

namespace {

void countDrawing(benchmark::State& state, const std::vector<pe::DrawCommand>& commands) {
  size_t vertices = 0;
  for (const auto& c : commands) vertices += c.vertices.size();
  state.counters["draw_commands"] = double(commands.size());
  state.counters["vertices"] = double(vertices);
}

// The room after its opening second: the panda idling, the bars filled, the timers running.
void openHome(BenchWorld& world) {
  world.show(SceneFlow::create(SceneId::Home));
  world.runtime().wait(1.0);
}

void BM_HomeScreenFrame(benchmark::State& state) {
  BenchWorld world;
  openHome(world);
  for (auto _ : state) world.runtime().frames(1);
  countDrawing(state, pe::backend::lastFrameCommands());
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_HomeScreenFrame);

void BM_HomeScreenVisit(benchmark::State& state) {
  BenchWorld world;
  openHome(world);
  pe::RenderContext ctx;
  for (auto _ : state) {
    ctx.clear();
    pe::backend::drawScene(ctx);
    benchmark::DoNotOptimize(ctx.commands().data());
  }
  countDrawing(state, ctx.commands());
}
BENCHMARK(BM_HomeScreenVisit);

void BM_HomeScreenTimersAndActions(benchmark::State& state) {
  BenchWorld world;
  openHome(world);
  for (auto _ : state) {
    pe::backend::scheduler().update(1.0f / 60);
    pe::backend::actionManager().update(1.0f / 60);
  }
  state.counters["timers"] = double(pe::backend::scheduler().count());
  state.counters["actions"] = double(pe::backend::actionManager().totalActions());
}
BENCHMARK(BM_HomeScreenTimersAndActions);

// A play area for `trick`, answered rightly every `every` frames by `fingers` fingers landing
// side by side and moving 60 up over two frames, so that the trick keeps playing.
void tricksFrames(benchmark::State& state, SceneId area, int trick, int fingers, int every) {
  BenchWorld world;
  levelNo = trick;
  world.show(SceneFlow::create(area));
  world.runtime().wait(3.0);  // the seated panda has dropped in
  using Phase = pe::TouchDispatcher::Phase;
  auto at = [fingers](float dy) {
    std::vector<std::pair<int, pe::Vec2>> t;
    for (int f = 0; f < fingers; ++f) t.push_back({f, pe::Vec2(539.0f + 60 * f, 205 + dy)});
    return t;
  };
  int frame = 0;
  for (auto _ : state) {
    switch (frame++ % every) {
      case 0:
        world.runtime().touches(Phase::Began, at(0));
        break;
      case 1:
        world.runtime().touches(Phase::Moved, at(30));
        break;
      case 2:
        world.runtime().touches(Phase::Moved, at(60));
        break;
      case 3:
        world.runtime().touches(Phase::Ended, at(60));
        break;
      default:
        break;
    }
    world.runtime().frames(1);
  }
  countDrawing(state, pe::backend::lastFrameCommands());
  state.counters["actions"] = double(pe::backend::actionManager().totalActions());
  state.SetItemsProcessed(state.iterations());
}

// The standing panda dancing (two fingers up), every 2.2 s.
void BM_TricksDanceFrame(benchmark::State& state) {
  tricksFrames(state, SceneId::TricksPlayarea, 8, 2, 132);
}
BENCHMARK(BM_TricksDanceFrame);

// The seated panda rolling over (one finger landing), every 4.7 s.
void BM_TricksRotateFrame(benchmark::State& state) {
  tricksFrames(state, SceneId::TricksPlayarea1, 4, 1, 282);
}
BENCHMARK(BM_TricksRotateFrame);

}  // namespace
