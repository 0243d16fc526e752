// The scenes in their busiest states, for the frame-logic and the drawing benchmarks: one row a
// state (which scene, how it is brought there, the input of every timed frame, how long a window
// is timed). Every scene of the flow gets a row at rest, minigames with 5 s left; the states a
// child makes busier (the wash, petting, sleep, swipes) are rows of their own.
#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "BenchWorld.h"
#include "engine/backend/director.h"
#include "engine/backend/render.h"
#include "home/HomeScreen.h"
#include "kit/SceneFlow.h"
#include "minigames/FindTheDifferenceMinigame.h"
#include "minigames/MinigameFrame.h"

class SceneDrive;

struct SceneRow {
  std::string name;
  SceneId scene;
  std::function<bool(SceneDrive&)> setup;      // after the scene's first second; false: failed
  std::function<void(SceneDrive&, int)> step;  // input before timed frame n (may be empty)
  double window = 5;                           // seconds timed
  double settle = 1;                           // seconds run before the setup
  int level = 0;                               // the minigame or trick picked before the scene
  bool storeOnDisk = false;  // a store file in the run's own temporary folder, committed by the
                             // writer thread as on a device (else in /dev/shm, each flush waited)
};

class SceneDrive {
 public:
  explicit SceneDrive(BenchWorld& world) : world_(world) {}

  // A new scene of the row, its first second, then the row's setup.
  bool open(const SceneRow& row) {
    ResetGlobals();
    levelNo = row.level;
    world_.show(SceneFlow::create(row.scene));
    wait(row.settle);
    return !row.setup || row.setup(*this);
  }

  pe::headless::Runtime& rt() { return world_.runtime(); }
  void wait(double s) { rt().wait(s); }
  pe::Scene* scene() { return world_.director().getRunningScene(); }

  template <class T>
  T* find(pe::Node* under = nullptr) {
    pe::Node* root = under ? under : scene();
    if (!root) return nullptr;
    if (auto* t = dynamic_cast<T*>(root)) return t;
    for (pe::Node* child : root->getChildren()) {
      if (T* t = find<T>(child)) return t;
    }
    return nullptr;
  }

  // ---- The wash: the soap's middle is held at a point, as a child rubbing sees it ----
  bool pickUpSoap() {
    HomeScreen* home = find<HomeScreen>();
    pe::Sprite* soap = spriteShowing("soap.png");
    if (!home || !soap) return false;
    pe::Rect box = worldBox(soap);
    pe::Vec2 at(box.getMidX(), box.getMidY());
    rt().down(at.x, at.y);
    rt().frames(1);
    rt().move(at.x - 5, at.y);
    rt().frames(1);
    box = worldBox(soap);
    soapOffset_ = pe::Vec2(box.getMidX(), box.getMidY()) - pe::Vec2(at.x - 5, at.y);
    return true;
  }
  // Queues the move that puts the soap's middle over `p` (the next frame delivers it).
  void rubTo(pe::Vec2 p) { rt().move(p.x - soapOffset_.x, p.y - soapOffset_.y); }
  // Round and round over the panda's belly and legs, once a second, never over its head: the
  // head's spots stay dirty, so the wash goes on for as long as the child rubs.
  static pe::Vec2 bellyCircle(int frame) {
    double a = frame * 6.283185307179586 / 60;
    return pe::Vec2(float(516 + 90 * std::cos(a)), float(180 + 50 * std::sin(a)));
  }
  bool dirty() {
    pe::Sprite* dust = spriteShowing("dust.png");
    return dust && dust->isVisible();
  }
  void lift() {
    rt().up(0, 0);
    rt().frames(1);
  }

  pe::Sprite* spriteShowing(const std::string& file, pe::Node* under = nullptr) {
    pe::Node* root = under ? under : scene();
    if (!root) return nullptr;
    if (auto* s = dynamic_cast<pe::Sprite*>(root); s && s->getImageName() == file) return s;
    for (pe::Node* child : root->getChildren()) {
      if (pe::Sprite* s = spriteShowing(file, child)) return s;
    }
    return nullptr;
  }
  static pe::Rect worldBox(const pe::Node* n) {
    pe::Size s = n->getContentSize();
    pe::Vec2 a = n->convertToWorldSpace(pe::Vec2(0, 0));
    pe::Vec2 b = n->convertToWorldSpace(pe::Vec2(s.width, s.height));
    return pe::Rect(std::min(a.x, b.x), std::min(a.y, b.y), std::fabs(b.x - a.x),
                    std::fabs(b.y - a.y));
  }

  // Runs until the minigame's countdown shows `seconds` left; a game whose countdown has not
  // started after 3 s (it plays by rounds) is taken as it is then.
  bool untilSecondsLeft(int seconds) {
    for (int k = 0; k < 70 * 60; ++k) {
      auto* frame = find<MinigameFrame>();
      if (!frame) return false;
      if (frame->secondsLeft() <= seconds) return true;
      if (k == 3 * 60 && frame->secondsLeft() == MinigameFrame::kRoundSeconds) return true;
      rt().frames(1);
    }
    return false;
  }

  void countDrawing(benchmark::State& state) {
    const auto& commands = pe::backend::lastFrameCommands();
    size_t vertices = 0;
    for (const auto& c : commands) vertices += c.triangles().size();
    state.counters["draw_commands"] = double(commands.size());
    state.counters["vertices"] = double(vertices);
  }

 private:
  BenchWorld& world_;
  pe::Vec2 soapOffset_;
};

inline std::vector<SceneRow> sceneRows() {
  std::vector<SceneRow> rows;
  auto washing = [](double seconds) {
    return [seconds](SceneDrive& d) {
      if (!d.pickUpSoap()) return false;
      for (int f = 0; f < int(seconds * 60); ++f) {
        d.rubTo(SceneDrive::bellyCircle(f));
        d.rt().frames(1);
      }
      return d.dirty();
    };
  };
  auto rubbing = [](SceneDrive& d, int f) { d.rubTo(SceneDrive::bellyCircle(f)); };
  rows.push_back({"Home/rest", SceneId::Home, nullptr, nullptr});
  rows.push_back({"Home/washing_first_10s", SceneId::Home, washing(0), rubbing, 10});
  rows.push_back({"Home/washing_after_60s", SceneId::Home, washing(60), rubbing});
  // A minute of rubbing, then every spot to clean and the finger lifted: the rest of the visit.
  rows.push_back({"Home/clean_after_60s_wash", SceneId::Home,
                  [washing](SceneDrive& d) {
                    if (!washing(60)(d)) return false;
                    for (int round = 0; round < 10 && d.dirty(); ++round) {
                      for (int k = 0; k < HomeScreen::kSpotCount && d.dirty(); ++k) {
                        d.rubTo(HomeScreen::dustSpotPosition(k));
                        d.rt().frames(1);
                      }
                    }
                    d.lift();
                    d.wait(3);  // the sparkle played out
                    return !d.dirty();
                  },
                  nullptr});
  auto petting = [](SceneDrive& d, int f) {
    if (f % 66 == 0) d.rt().down(518, 300);
    if (f % 66 == 3) d.rt().up(518, 300);
  };
  rows.push_back({"Home/petting", SceneId::Home, nullptr, petting});
  rows.push_back({"Home/petting_store_on_disk", SceneId::Home, nullptr, petting, 5, 1, 0, true});
  rows.push_back({"Home/asleep", SceneId::Home,
                  [](SceneDrive& d) {
                    d.rt().tap(295, 254);  // the lamp
                    d.wait(2);
                    return true;
                  },
                  nullptr});
  // The title's entrance: everything flying and dropping in, from the scene's first frame.
  rows.push_back({"Title/entrance", SceneId::Title, nullptr, nullptr, 3, 0});
  for (const SceneFlow::Row& r : SceneFlow::rows()) {
    std::string name = r.name;
    if (r.kind == SceneKind::Minigame) {
      rows.push_back(
          {name + "/5s_left", r.id, [](SceneDrive& d) { return d.untilSecondsLeft(5); }, nullptr});
    } else if (r.kind == SceneKind::TricksPlayarea) {
      // A swipe up, then one down, every second: the tricks they start.
      rows.push_back({name + "/swiping", r.id, nullptr, [](SceneDrive& d, int f) {
                        int k = f % 60;
                        float dir = (f / 60) % 2 ? -1.0f : 1.0f;
                        if (k == 0) d.rt().down(512, 384);
                        if (k > 0 && k <= 6) d.rt().move(512, 384 + dir * 30.0f * float(k));
                        if (k == 7) d.rt().up(512, 384 + dir * 180.0f);
                      }});
    } else {
      rows.push_back({name + "/rest", r.id, nullptr, nullptr});
    }
  }
  // Mid-round with a playing hand: the odd card tapped three times a second while a set is out, so
  // the bursts and ticks of a right answer are drawn every few frames.
  rows.push_back({std::string(SceneFlow::name(SceneId::FindTheDifference)) + "/right_answers",
                  SceneId::FindTheDifference, [](SceneDrive& d) { return d.untilSecondsLeft(40); },
                  [](SceneDrive& d, int f) {
                    auto* game = d.find<FindTheDifferenceMinigame>();
                    if (!game || game->oddCard() == 0) return;
                    pe::Vec2 odd = game->card(game->oddCard())->getPosition();
                    if (f % 20 == 0) d.rt().down(odd.x, odd.y);
                    if (f % 20 == 3) d.rt().up(odd.x, odd.y);
                  }});
  // The second play area mid-trick with its own gesture: Affection's still taps (its hearts).
  std::string area1 = SceneFlow::name(SceneId::TricksPlayarea1);
  rows.push_back({area1 + "/affection_taps", SceneId::TricksPlayarea1, nullptr,
                  [](SceneDrive& d, int f) {
                    if (f % 30 == 0) d.rt().down(550, 321);
                    if (f % 30 == 3) d.rt().up(550, 321);
                  },
                  5, 1, 2});
  // Play Dead's two fingers sliding down every 2.5 s, each stroke judged right (the panda is
  // ready 2 s after one): the trick playing under the fingers, from the panda's landing on.
  rows.push_back({area1 + "/play_dead_strokes", SceneId::TricksPlayarea1, nullptr,
                  [](SceneDrive& d, int f) {
                    using Phase = pe::TouchPhase;
                    int k = f % 150;
                    if (k > 7) return;
                    auto at = [](float dy) {
                      return std::vector<std::pair<int, pe::Vec2>>{{0, pe::Vec2(439, 322 - dy)},
                                                                   {1, pe::Vec2(499, 322 - dy)}};
                    };
                    Phase phase = k == 0 ? Phase::Began : k == 7 ? Phase::Ended : Phase::Moved;
                    d.rt().touches(phase, at(20.0f * float(std::min(k, 6))));
                  },
                  10, 3, 6});
  return rows;
}
