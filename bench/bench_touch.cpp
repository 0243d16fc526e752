// One touch (down and up) through a scene with 30 one-button menus over a full-screen layer
// that takes all touches: on no button (every menu is asked, the layer gets it), on the button
// of the newest menu (asked first) and on the oldest menu's (asked last).
#include <benchmark/benchmark.h>

#include <vector>

#include "BenchWorld.h"
#include "engine/backend/director.h"
#include "engine/backend/touch.h"

namespace {

using Phase = pe::TouchPhase;

constexpr int kMenus = 30;

class Room : public pe::Layer {
 public:
  void onTouchesBegan(const pe::TouchSet& t) override { began += long(t.count()); }
  long began = 0;
};

struct Buttons {
  std::vector<pe::Vec2> centres;  // in the order the menus were added
  long fired = 0;
};

void buildScene(BenchWorld& world, Buttons& b) {
  pe::Scene* scene = pe::Scene::create();
  std::vector<pe::MenuItem*> items;
  auto* room = new Room();
  room->autorelease();
  room->setTouchEnabled(true);
  scene->addChild(room);
  for (int i = 0; i < kMenus; ++i) {
    auto* item = pe::MenuItemImage::create("CloseSelected.png", "CloseSelected.png",
                                           [&b](pe::MenuItem*) { ++b.fired; });
    pe::Menu* menu = pe::Menu::create({item});
    menu->setPosition(80.0f + float(i % 6) * 150, 100.0f + float(i / 6) * 120);
    room->addChild(menu, 1);
    items.push_back(item);
  }
  world.show(scene);
  for (pe::MenuItem* item : items) {
    pe::Rect box = item->getParent()->nodeToWorldTransform().apply(item->getBoundingBox());
    b.centres.push_back(pe::Vec2(box.getMidX(), box.getMidY()));
  }
}

// Arg 0: on no button; 1: the newest menu's button; 2: the oldest menu's button.
void BM_TouchThrough30Menus(benchmark::State& state) {
  BenchWorld world;
  Buttons buttons;
  buildScene(world, buttons);
  pe::Vec2 p = state.range(0) == 0   ? pe::Vec2(1010, 760)
               : state.range(0) == 1 ? buttons.centres.back()
                                     : buttons.centres.front();
  pe::TouchDispatcher& touch = pe::backend::touchDispatcher();
  for (auto _ : state) {
    touch.dispatch(Phase::Began, {{0, p}});
    touch.dispatch(Phase::Ended, {{0, p}});
  }
  state.counters["fired_per_touch"] = double(buttons.fired) / double(state.iterations());
}
BENCHMARK(BM_TouchThrough30Menus)->Arg(0)->Arg(1)->Arg(2);

}  // namespace
