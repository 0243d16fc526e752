/*
 * Decides which scene may follow which and has the director make the change. A call to go looks
 * the pair up in stepFor and stops with a log line if it isn't listed; a listed pair must then
 * pass changeUnderWay before create builds the next scene, because building one has side effects.
 * A call to back picks its target from the scene being left and, except from home, bypasses the
 * table and changes without a transition. No state is kept here: the director knows whether a
 * change is running.
 */
#include "app/SceneFlow.h"

#include "app/PlaceholderLayer.h"
#include "engine/engine.h"
#include "home/HomeScreen.h"
#include "title/SplashActivity.h"
#include "title/StartupScreen.h"
#include "tricks/Tricks.h"

using namespace pe;
using Kind = TransitionScene::Kind;

namespace {

// A new minigame id must be added here as well, or stepFor and back will treat it as a scene with
// no way in or out.
bool isMinigame(SceneId id) {
  switch (id) {
    case SceneId::FruitPuzzle:
    case SceneId::Musical:
    case SceneId::DustRemove:
    case SceneId::FlipCard:
    case SceneId::FindCorrectNo:
    case SceneId::Ant:
    case SceneId::FindTheDifference:
    case SceneId::BasketFruit:
      return true;
    default:
      return false;
  }
}

bool isTricksPlayarea(SceneId id) {
  return id == SceneId::TricksPlayarea || id == SceneId::TricksPlayarea1;
}

// One step of the flow: no transition when duration is 0.
struct Step {
  // False marks a pair the flow doesn't have. That differs from a known step with animated false,
  // which is a change made at once.
  bool known = false;
  bool animated = false;
  Kind kind = Kind::ShrinkGrow;
  float duration = 0;
};

constexpr Step at(Kind k, float d) { return Step{true, true, k, d}; }
// The kind is only a filler here, as go reads kind and duration for animated steps alone.
constexpr Step atOnce() { return Step{true, false, Kind::ShrinkGrow, 0}; }

// The first matching line wins, and a pair that matches none gets a Step with known false. For
// example, FlipCard to MiniGames gives SlideInTop over 0.8 seconds, FlipCard to FlipCard gives
// SlideInBottom over 0.5, and FlipCard to Ant gives no step.
Step stepFor(SceneId from, SceneId to) {
  if (from == SceneId::Splash && to == SceneId::Title) return atOnce();
  if (from == SceneId::Title && to == SceneId::Title) return atOnce();  // a language picked
  if (from == SceneId::Title && to == SceneId::Home) return at(Kind::PageTurnForward, 1.2f);
  if (from == SceneId::Home && to == SceneId::Title) return at(Kind::PageTurnBackward, 1.2f);
  if (from == SceneId::Home && (to == SceneId::MiniGames || to == SceneId::Tricks)) {
    return at(Kind::MoveInBottom, 0.5f);
  }
  if ((from == SceneId::MiniGames || from == SceneId::Tricks) && to == SceneId::Home) {
    return at(Kind::MoveInTop, 0.5f);
  }
  if (from == SceneId::MiniGames && isMinigame(to)) return at(Kind::SlideInRight, 1.0f);
  if (isMinigame(from) && to == SceneId::MiniGames) {
    return at(from == SceneId::BasketFruit ? Kind::SlideInBottom : Kind::SlideInTop, 0.8f);
  }
  if (isMinigame(from) && to == from) return at(Kind::SlideInBottom, 0.5f);  // replay
  if (from == SceneId::Tricks && isTricksPlayarea(to)) return at(Kind::SlideInRight, 1.0f);
  if (isTricksPlayarea(from) && to == SceneId::Tricks) return atOnce();
  return Step{};
}

}  // namespace

// The switch names each id and has no default, so a compiler that warns about unhandled enum
// values will point out a newly added one. The return after it catches a value outside the enum.
Scene* SceneFlow::create(SceneId id) {
  switch (id) {
    case SceneId::Splash:
      return SplashActivity::scene();
    case SceneId::Title:
      return StartupScreen::scene();
    case SceneId::Home:
      return HomeScreen::scene();
    case SceneId::MiniGames:
      return PlaceholderLayer::scene(id);
    case SceneId::Tricks:
      return Tricks::scene();
    case SceneId::TricksPlayarea:
      return PlaceholderLayer::scene(id);
    case SceneId::TricksPlayarea1:
      return PlaceholderLayer::scene(id);
    case SceneId::FruitPuzzle:
      return PlaceholderLayer::scene(id);
    case SceneId::Musical:
      return PlaceholderLayer::scene(id);
    case SceneId::DustRemove:
      return PlaceholderLayer::scene(id);
    case SceneId::FlipCard:
      return PlaceholderLayer::scene(id);
    case SceneId::FindCorrectNo:
      return PlaceholderLayer::scene(id);
    case SceneId::Ant:
      return PlaceholderLayer::scene(id);
    case SceneId::FindTheDifference:
      return PlaceholderLayer::scene(id);
    case SceneId::BasketFruit:
      return PlaceholderLayer::scene(id);
  }
  return PlaceholderLayer::scene(id);
}

// The names are string literals, so callers may keep the pointer. PlaceholderLayer shows them as
// its label and reports them as its class name.
const char* SceneFlow::name(SceneId id) {
  switch (id) {
    case SceneId::Splash:
      return "SplashActivity";
    case SceneId::Title:
      return "StartupScreen";
    case SceneId::Home:
      return "HomeScreen";
    case SceneId::MiniGames:
      return "MiniGames";
    case SceneId::Tricks:
      return "Tricks";
    case SceneId::TricksPlayarea:
      return "TricksPlayarea";
    case SceneId::TricksPlayarea1:
      return "TricksPlayarea1";
    case SceneId::FruitPuzzle:
      return "FruitPuzzleMinigame";
    case SceneId::Musical:
      return "MusicalMinigame";
    case SceneId::DustRemove:
      return "DustRemoveMinigame";
    case SceneId::FlipCard:
      return "FlipCardMinigame";
    case SceneId::FindCorrectNo:
      return "FindCorrectNoMinigame";
    case SceneId::Ant:
      return "AntMinigame";
    case SceneId::FindTheDifference:
      return "FindTheDifferenceMinigame";
    case SceneId::BasketFruit:
      return "BasketFruitMinigame";
  }
  return "Scene";
}

// A scene built for a change the director would drop would still have reported its screen
// view, shown its advertisement and written the store: build nothing then.
static bool changeUnderWay(SceneId to) {
  if (!Director::getInstance().isSceneChangeUnderWay()) return false;
  log("Scene change dropped: %s (a change is already under way)", SceneFlow::name(to));
  return true;
}

void SceneFlow::go(SceneId from, SceneId to) {
  Step step = stepFor(from, to);
  if (!step.known) {
    log("No scene change from %s to %s", name(from), name(to));
    return;
  }
  // Checked after the table, so an unlisted pair is logged as such even during a change, and
  // before create, so nothing is built in vain.
  if (changeUnderWay(to)) return;
  Scene* next = create(to);
  Director& director = Director::getInstance();
  if (step.animated) {
    director.replaceScene(TransitionScene::create(step.kind, step.duration, next));
  } else {
    director.replaceScene(next);
  }
}

void SceneFlow::back(SceneId from) {
  Director& director = Director::getInstance();
  if (from == SceneId::Home) {
    go(SceneId::Home, SceneId::Title);  // the same page turn as the back button
  } else if (from == SceneId::MiniGames || from == SceneId::Tricks) {
    // Calling go here would play the table's MoveInTop over 0.5 seconds; the back key changes at
    // once instead.
    if (!changeUnderWay(SceneId::Home)) director.replaceScene(create(SceneId::Home));
  } else if (isMinigame(from)) {
    // The same holds for a minigame: go would slide for 0.8 seconds, the back key doesn't.
    if (!changeUnderWay(SceneId::MiniGames)) director.replaceScene(create(SceneId::MiniGames));
  } else if (isTricksPlayarea(from)) {
    if (!changeUnderWay(SceneId::Tricks)) director.replaceScene(create(SceneId::Tricks));
  } else {
    // The splash and the title screen handle the back key themselves and never leave by it.
    log("The back key changes no scene from %s", name(from));
  }
}
