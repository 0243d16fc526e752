// How the engine's costs grow with the size of a scene, for N = 10 … 10 000. Each row does N
// things; a row whose time per item (items_per_second) falls as N grows has a worse-than-linear
// path.
#include <benchmark/benchmark.h>

#include <vector>

#include "BenchWorld.h"
#include "engine/backend/actions.h"
#include "engine/backend/director.h"
#include "engine/backend/scheduler.h"
#include "engine/backend/touch.h"
#include "engine/particles.h"

namespace {

class Ticker : public pe::Node {
 public:
  void tick(float) { ++ticks; }
  long ticks = 0;
};

void scaling(benchmark::internal::Benchmark* b) {
  b->RangeMultiplier(10)->Range(10, 10000)->Unit(benchmark::kMicrosecond);
}

pe::Action* spin() { return pe::RepeatForever::create(pe::RotateBy::create(1.0f, 90)); }

// N sprites on screen: one whole frame (timers, actions, drawing headless).
void BM_ScaleSpritesFrame(benchmark::State& state) {
  const int n = int(state.range(0));
  BenchWorld world;
  pe::Scene* scene = pe::Scene::create();
  for (int i = 0; i < n; ++i) {
    pe::Sprite* s = pe::Sprite::create("CloseSelected.png");
    s->setPosition(float(i % 100) * 10, float(i / 100 % 75) * 10);
    s->setRotation(float(i % 7) * 10);
    scene->addChild(s, i % 3);
  }
  world.show(scene);
  for (auto _ : state) world.runtime().frames(1);
  state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_ScaleSpritesFrame)->Apply(scaling);

// N nodes each turning for good: one action step.
void BM_ScaleActionsStep(benchmark::State& state) {
  const int n = int(state.range(0));
  BenchWorld world;
  pe::Scene* scene = pe::Scene::create();
  for (int i = 0; i < n; ++i) {
    pe::Node* node = pe::Node::create();
    scene->addChild(node);
    node->runAction(spin());
  }
  world.show(scene);
  pe::ActionManager& actions = pe::backend::actionManager();
  for (auto _ : state) actions.update(1.0f / 60);
  state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_ScaleActionsStep)->Apply(scaling);

// A scene of N nodes, each started on an action before it is shown, replaces the last one and
// has its first frame: building, entering (every target resumed), and the old scene's exit.
void BM_ScaleNodesEntering(benchmark::State& state) {
  const int n = int(state.range(0));
  BenchWorld world;
  world.show(pe::Scene::create());
  for (auto _ : state) {
    pe::Scene* scene = pe::Scene::create();
    for (int i = 0; i < n; ++i) {
      pe::Node* node = pe::Node::create();
      scene->addChild(node);
      node->runAction(spin());
    }
    world.show(scene);
  }
  state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_ScaleNodesEntering)->Apply(scaling);

// On N running nodes: start an action on each, then stop all actions of each.
void BM_ScaleActionsAddStop(benchmark::State& state) {
  const int n = int(state.range(0));
  BenchWorld world;
  pe::Scene* scene = pe::Scene::create();
  std::vector<pe::Node*> nodes;
  for (int i = 0; i < n; ++i) {
    pe::Node* node = pe::Node::create();
    scene->addChild(node);
    node->runAction(spin());  // each has one that stays
    nodes.push_back(node);
  }
  world.show(scene);
  for (auto _ : state) {
    for (pe::Node* node : nodes) node->runAction(spin());
    for (pe::Node* node : nodes) node->stopAllActions();
    for (pe::Node* node : nodes) node->runAction(spin());
  }
  state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_ScaleActionsAddStop)->Apply(scaling);

// N nodes with a timer each: every timer unscheduled and asked for again, then one pass.
void BM_ScaleTimers(benchmark::State& state) {
  const int n = int(state.range(0));
  BenchWorld world;
  pe::Scene* scene = pe::Scene::create();
  std::vector<Ticker*> tickers;
  for (int i = 0; i < n; ++i) {
    auto* t = new Ticker();
    t->autorelease();
    scene->addChild(t);
    tickers.push_back(t);
  }
  world.show(scene);
  for (Ticker* t : tickers) t->schedule(&Ticker::tick, 1.0f);
  pe::Scheduler& s = pe::backend::scheduler();
  for (auto _ : state) {
    for (Ticker* t : tickers) {
      t->unschedule(&Ticker::tick);
      t->schedule(&Ticker::tick, 1.0f);
    }
    s.update(1.0f / 60);
  }
  state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_ScaleTimers)->Apply(scaling);

// One emitter holding N live particles: one frame.
void BM_ScaleParticles(benchmark::State& state) {
  const int n = int(state.range(0));
  BenchWorld world;
  pe::ParticleDescription d;
  d.texture = "CloseSelected.png";
  d.maxParticles = n;
  d.lifespan = 2;
  d.emissionRate = float(n);  // full within a second, then kept full
  d.speed = 50;
  d.speedVariance = 20;
  d.angleVariance = 180;
  d.startSize = 8;
  d.endSize = 2;
  d.startColor = pe::Color4F{1, 1, 1, 1};
  d.endColor = pe::Color4F{1, 1, 1, 0};
  pe::Scene* scene = pe::Scene::create();
  pe::ParticleSystem* p = pe::ParticleSystem::create(d);
  p->setPosition(512, 384);
  scene->addChild(p);
  world.show(scene);
  world.runtime().frames(90);
  for (auto _ : state) world.runtime().frames(1);
  state.counters["particles"] = double(p->getParticleCount());
  state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_ScaleParticles)->Apply(scaling);

// N single-touch handlers of a few priorities, none claiming: one touch down and up.
void BM_ScaleTouchHandlers(benchmark::State& state) {
  const int n = int(state.range(0));
  BenchWorld world;
  world.show(pe::Scene::create());
  pe::TouchDispatcher& touch = pe::backend::touchDispatcher();
  long asked = 0;
  for (int i = 0; i < n; ++i) {
    pe::TargetedHandler h;
    h.priority = (i % 4) * 10 - 20;
    h.began = [&asked](pe::Touch*) {
      ++asked;
      return false;
    };
    touch.addTargeted(std::move(h));
  }
  const pe::Vec2 p(500, 400);
  for (auto _ : state) {
    touch.dispatch(pe::TouchPhase::Began, {{0, p}});
    touch.dispatch(pe::TouchPhase::Ended, {{0, p}});
  }
  state.counters["asked_per_touch"] = double(asked) / double(state.iterations());
  state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_ScaleTouchHandlers)->Apply(scaling);

// N children, each with a timer and an action, added to a running node and removed one by one
// in the order they were added.
void BM_ScaleRemoveChildren(benchmark::State& state) {
  const int n = int(state.range(0));
  BenchWorld world;
  pe::Scene* scene = pe::Scene::create();
  world.show(scene);
  std::vector<Ticker*> kids(size_t(n), nullptr);
  for (auto _ : state) {
    for (auto& k : kids) {
      k = new Ticker();
      k->autorelease();
      scene->addChild(k);
      k->schedule(&Ticker::tick, 1.0f);
      k->runAction(spin());
    }
    for (Ticker* k : kids) k->removeFromParentAndCleanup(true);
  }
  state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_ScaleRemoveChildren)->Apply(scaling);

}  // namespace
