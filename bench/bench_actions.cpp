// 1000 sprites, each repeating a sequence of eased moves, scales, turns and fades: one action
// step of the frame.
#include <benchmark/benchmark.h>

#include "BenchWorld.h"
#include "engine/backend/actions.h"
#include "engine/backend/director.h"

namespace {

constexpr int kNodes = 1000;

pe::Action* easedRound() {
  using namespace pe;
  // One round lasts 2.8 s, 168 steps at 60 a second. The two moves cancel out, and the closing
  // Spawn brings scale and opacity back, so only the rotation adds up, by 90 degrees a round.
  return RepeatForever::create(Sequence::create({
      EaseBackOut::create(MoveBy::create(0.5f, Vec2(40, 10))),
      EaseBounceOut::create(ScaleTo::create(0.4f, 1.3f, 0.8f)),
      EaseElasticOut::create(RotateBy::create(0.6f, 90)),
      EaseExponentialInOut::create(FadeTo::create(0.3f, 120)),
      EaseInOut::create(MoveBy::create(0.5f, Vec2(-40, -10)), 2.0f),
      Spawn::create({EaseBackIn::create(ScaleTo::create(0.3f, 1.0f)), FadeIn::create(0.3f)}),
      DelayTime::create(0.2f),
  }));
}

void BM_Actions1000EasedSequences(benchmark::State& state) {
  BenchWorld world;
  pe::Scene* scene = pe::Scene::create();
  for (int i = 0; i < kNodes; ++i) {
    pe::Sprite* sprite = pe::Sprite::create("CloseSelected.png");
    // The integer division gives rows of 40: sprite 999 lands in column 39, row 24, at (975, 720).
    sprite->setPosition(float(i % 40) * 25, float(i / 40) * 30);
    scene->addChild(sprite);
    sprite->runAction(easedRound());
  }
  world.show(scene);
  pe::ActionManager& actions = pe::backend::actionManager();
  // Stepping the manager directly keeps drawing out of the timing.
  for (auto _ : state) actions.update(1.0f / 60);
  state.counters["actions"] = double(actions.totalActions());
  // An item is one sprite advanced by one step, whatever its sequence holds.
  state.SetItemsProcessed(state.iterations() * kNodes);
}
BENCHMARK(BM_Actions1000EasedSequences);

}  // namespace
