// One headless frame of a minigame at its busiest: dust remove with 5 s left (a germ every
// 0.4 s, a burst every 0.5 s, a germ held and dragged about, the bin throbbing), and the bee
// game with 5 s left (a bee every 0.5 s, the field full of hopping bees, a tap every frame that
// tests all 100). A round lasts a minute, so the busy stretch is replayed from a fresh round
// whenever it runs out; the replay is not timed.
#include <benchmark/benchmark.h>

#include "BenchWorld.h"
#include "engine/backend/director.h"
#include "engine/backend/render.h"
#include "kit/SceneFlow.h"
#include "minigames/MinigameFrame.h"

namespace {

pe::Vec2 centreOf(const pe::Node* node) {
  pe::Rect box = node->getBoundingBox();
  return {box.getMidX(), box.getMidY()};
}

MinigameFrame* runningGame(BenchWorld& world) {
  for (pe::Node* child : world.director().getRunningScene()->getChildren()) {
    if (auto* game = dynamic_cast<MinigameFrame*>(child)) return game;
  }
  return nullptr;
}

// A fresh round of `id`, run on to `secondsLeft`.
MinigameFrame* roundAt(BenchWorld& world, SceneId id, int secondsLeft) {
  world.show(SceneFlow::create(id));
  MinigameFrame* game = runningGame(world);
  while (game->secondsLeft() > secondsLeft) world.runtime().frames(1);
  return game;
}

// The first sprite showing one of `pictures` at a scale above `minScale`, in building order.
pe::Sprite* shownSprite(pe::Node* layer, std::initializer_list<const char*> pictures) {
  for (pe::Node* child : layer->getChildren()) {
    auto* sprite = dynamic_cast<pe::Sprite*>(child);
    if (!sprite || sprite->getScale() < 0.5f) continue;
    for (const char* p : pictures) {
      if (sprite->getImageName() == p) return sprite;
    }
  }
  return nullptr;
}

void BM_DustRemoveBusiestFrame(benchmark::State& state) {
  BenchWorld world;
  MinigameFrame* game = nullptr;
  pe::Vec2 finger;
  int frame = 0;
  auto restart = [&] {
    game = roundAt(world, SceneId::DustRemove, 5);
    pe::Sprite* germ = shownSprite(game, {"pooEyeOpen2.png", "pooEyeOpen3.png"});
    finger = germ ? centreOf(germ) : pe::Vec2(500, 400);
    world.runtime().down(finger.x, finger.y);
    world.runtime().frames(1);
  };
  restart();
  for (auto _ : state) {
    if (game->secondsLeft() <= 1) {
      state.PauseTiming();
      world.runtime().up(finger.x, finger.y);
      restart();
      state.ResumeTiming();
    }
    // The held germ follows the finger round a small circle, clear of the bin.
    ++frame;
    pe::Vec2 at = finger + pe::Vec2(float(frame % 20), float((frame / 20) % 20));
    world.runtime().move(at.x, at.y);
    world.runtime().frames(1);
  }
  state.counters["draw_commands"] = double(pe::backend::lastFrameCommands().size());
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_DustRemoveBusiestFrame)->Unit(benchmark::kMicrosecond);

void BM_AntBusiestFrame(benchmark::State& state) {
  BenchWorld world;
  MinigameFrame* game = nullptr;
  bool down = false;
  pe::Vec2 at(300, 200);
  auto restart = [&] {
    if (down) world.runtime().up(at.x, at.y);
    down = false;
    game = roundAt(world, SceneId::Ant, 5);
  };
  restart();
  for (auto _ : state) {
    if (game->secondsLeft() <= 1) {
      state.PauseTiming();
      restart();
      state.ResumeTiming();
    }
    // A finger down on a running bee every other frame: every bee's box is tested, one is hit.
    if (down) {
      world.runtime().up(at.x, at.y);
    } else {
      pe::Sprite* bee = shownSprite(game, {"bee.png"});
      if (bee) at = centreOf(bee);
      world.runtime().down(at.x, at.y);
    }
    down = !down;
    world.runtime().frames(1);
  }
  state.counters["draw_commands"] = double(pe::backend::lastFrameCommands().size());
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_AntBusiestFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
