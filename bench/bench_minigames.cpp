// The busiest moment of each of the first three minigames: the half second (30 frames) after
// the answer that sets off the most at once, each frame with its input, timers, actions and
// the visit into draw commands. The scene is built afresh, outside the timing, before each run.
//   fruit puzzle:        the asked fruit dropped into the bowl (sparkles, the tick's pop, ten
//                        fruits and four blockers swinging)
//   flip cards:          the second card of a pair (two bursts of sparkles, the turn)
//   find the difference: the odd card tapped (seven bursts and seven ticks at once)
#include <benchmark/benchmark.h>

#include "BenchWorld.h"
#include "engine/backend/director.h"
#include "engine/backend/render.h"
#include "minigames/FindTheDifferenceMinigame.h"
#include "minigames/FlipCardMinigame.h"
#include "minigames/FruitPuzzleMinigame.h"

namespace {

constexpr int kBusyFrames = 30;

template <class Game>
Game* openGame(BenchWorld& world, double settle) {
  world.show(Game::scene());
  world.runtime().wait(settle);
  for (pe::Node* child : world.director().getRunningScene()->getChildren()) {
    if (auto* game = dynamic_cast<Game*>(child)) return game;
  }
  return nullptr;
}

// Times the busy frames after `trigger` has queued its input; reports the time per frame, the
// draw commands of the last frame timed and the score it reached (1: the answer counted).
template <class Game, class Trigger>
void busyHalfSecond(benchmark::State& state, double settle, Trigger trigger) {
  BenchWorld world;
  Game* game = nullptr;
  for (auto _ : state) {
    state.PauseTiming();
    game = openGame<Game>(world, settle);
    if (!game) {
      state.SkipWithError("the game did not open");
      break;
    }
    trigger(world.runtime(), *game);
    state.ResumeTiming();
    world.runtime().frames(kBusyFrames);
  }
  state.counters["per_frame"] = benchmark::Counter(
      kBusyFrames, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
  state.counters["draw_commands"] = double(pe::backend::lastFrameCommands().size());
  if (game) state.counters["score"] = game->score();
}

void BM_FruitPuzzleSolved(benchmark::State& state) {
  busyHalfSecond<FruitPuzzleMinigame>(
      state, 1.5, [](pe::headless::Runtime& rt, FruitPuzzleMinigame& game) {
        int p = game.puzzleNo();
        pe::Vec2 from = FruitPuzzleMinigame::puzzle(p).asked;
        pe::Vec2 to = FruitPuzzleMinigame::bowlPoint(FruitPuzzleMinigame::askedFruit(p));
        rt.down(from.x, from.y);
        rt.frames(1);
        rt.move(to.x, to.y);
        rt.frames(1);
        rt.up(to.x, to.y);
      });
}
BENCHMARK(BM_FruitPuzzleSolved)->Unit(benchmark::kMicrosecond);

void BM_FlipCardsPairFound(benchmark::State& state) {
  busyHalfSecond<FlipCardMinigame>(state, 2.0,
                                   [](pe::headless::Runtime& rt, FlipCardMinigame& game) {
                                     pe::Vec2 first = FlipCardMinigame::slot(game.faceSlot(0));
                                     pe::Vec2 second = FlipCardMinigame::slot(game.faceSlot(1));
                                     rt.tap(first.x, first.y);
                                     rt.down(second.x, second.y);
                                     rt.frames(1);
                                     rt.up(second.x, second.y);
                                   });
}
BENCHMARK(BM_FlipCardsPairFound)->Unit(benchmark::kMicrosecond);

void BM_FindTheDifferenceRight(benchmark::State& state) {
  busyHalfSecond<FindTheDifferenceMinigame>(
      state, 0.6, [](pe::headless::Runtime& rt, FindTheDifferenceMinigame& game) {
        pe::Vec2 odd = game.card(game.oddCard())->getPosition();
        rt.down(odd.x, odd.y);
      });
}
BENCHMARK(BM_FindTheDifferenceRight)->Unit(benchmark::kMicrosecond);

}  // namespace
