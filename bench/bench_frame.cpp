// One headless frame of the home screen: input, timers, actions and the visit that turns the
// scene into draw commands; then the visit alone and the timers and actions alone.
#include <benchmark/benchmark.h>

#include "BenchWorld.h"
#include "app/SceneFlow.h"
#include "engine/backend/actions.h"
#include "engine/backend/director.h"
#include "engine/backend/render.h"
#include "engine/backend/scheduler.h"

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

}  // namespace
