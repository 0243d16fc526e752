/*
 * Moves the game between scenes along a fixed set of steps. go() looks the pair up in stepFor(),
 * refuses one it does not know, then makes sure no change is running before it builds the next
 * scene and hands it to the director. back() chooses its target from the scene being left, and
 * only the step from home runs through go(). The kind held in each scene's row decides which
 * minigame and trick rules apply.
 */
#include "kit/SceneFlow.h"

#include "engine/engine.h"

using namespace pe;
using Transition = TransitionScene::Kind;

namespace {

using enum SceneKind;

bool isMinigame(SceneId id) { return SceneFlow::kind(id) == Minigame; }
bool isTricksPlayarea(SceneId id) { return SceneFlow::kind(id) == TricksPlayarea; }

// One step of the flow: no transition when duration is 0.
struct Step {
  // A default Step means refusal, since known stays false. An immediate step is known but not
  // animated, and go() tests these flags rather than the duration.
  bool known = false;
  bool animated = false;
  Transition transition = Transition::ShrinkGrow;
  float duration = 0;
};

constexpr Step at(Transition k, float d) { return Step{true, true, k, d}; }
constexpr Step atOnce() { return Step{true, false, Transition::ShrinkGrow, 0}; }

Step stepFor(SceneId from, SceneId to) {
  if (from == SceneId::Splash && to == SceneId::Title) return atOnce();
  if (from == SceneId::Title && to == SceneId::Title) return atOnce();  // a language picked
  if (from == SceneId::Title && to == SceneId::Home) return at(Transition::PageTurnForward, 1.2f);
  if (from == SceneId::Home && to == SceneId::Title) return at(Transition::PageTurnBackward, 1.2f);
  if (from == SceneId::Home && (to == SceneId::MiniGames || to == SceneId::Tricks)) {
    return at(Transition::MoveInBottom, 0.5f);
  }
  if ((from == SceneId::MiniGames || from == SceneId::Tricks) && to == SceneId::Home) {
    return at(Transition::MoveInTop, 0.5f);
  }
  if (from == SceneId::MiniGames && isMinigame(to)) return at(Transition::SlideInRight, 1.0f);
  if (isMinigame(from) && to == SceneId::MiniGames) {
    return at(from == SceneId::BasketFruit ? Transition::SlideInBottom : Transition::SlideInTop,
              0.8f);
  }
  // A minigame may be followed only by itself or the menu: FlipCard to Ant matches no line and
  // ends in the refusal below.
  if (isMinigame(from) && to == from) return at(Transition::SlideInBottom, 0.5f);  // replay
  if (from == SceneId::Tricks && isTricksPlayarea(to)) return at(Transition::SlideInRight, 1.0f);
  if (isTricksPlayarea(from) && to == SceneId::Tricks) return atOnce();
  return Step{};
}

}  // namespace

const SceneFlow::Row* SceneFlow::rowBuiltBy(Scene* (*create)()) {
  for (const Row& r : rows()) {
    // Factories are told apart by address, so each row needs a function of its own to be found by
    // it.
    if (r.create == create) return &r;
  }
  return nullptr;
}

int SceneFlow::minigameCount() {
  int count = 0;
  // The comparison adds 1 for a minigame and 0 for any other row.
  for (const Row& r : rows()) count += r.kind == Minigame;
  return count;
}

const SceneFlow::Row& SceneFlow::minigame(int menuNo) {
  for (const Row& r : rows()) {
    if (r.kind == Minigame && r.menuNo == menuNo) return r;
  }
  // A number that no minigame has gives the menu's own row, so the reference stays valid but its
  // kind is not Minigame.
  return row(SceneId::MiniGames);
}

const SceneFlow::Row& SceneFlow::row(SceneId id) {
  auto all = rows();
  // The id is used as an index, which is why the rows must keep the order of SceneId. Count, or a
  // negative id turned huge by the cast, falls back to the first row; the table must therefore not
  // be empty.
  auto k = size_t(id);
  return k < all.size() ? all[k] : all[0];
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
  if (changeUnderWay(to)) return;
  Scene* next = create(to);
  Director& director = Director::getInstance();
  if (step.animated) {
    director.replaceScene(TransitionScene::create(step.transition, step.duration, next));
  } else {
    director.replaceScene(next);
  }
}

void SceneFlow::back(SceneId from) {
  Director& director = Director::getInstance();
  if (from == SceneId::Home) {
    go(SceneId::Home, SceneId::Title);  // the same page turn as the back button
  } else if (from == SceneId::MiniGames || from == SceneId::Tricks) {
    // Replacing directly bypasses stepFor(), which would give this step a 0.5 s move from the top.
    // The check that go() makes for a running change therefore has to be repeated in these
    // branches.
    if (!changeUnderWay(SceneId::Home)) director.replaceScene(create(SceneId::Home));
  } else if (isMinigame(from)) {
    if (!changeUnderWay(SceneId::MiniGames)) director.replaceScene(create(SceneId::MiniGames));
  } else if (isTricksPlayarea(from)) {
    if (!changeUnderWay(SceneId::Tricks)) director.replaceScene(create(SceneId::Tricks));
  } else {
    // The splash and the title screen handle the back key themselves and never leave by it.
    log("The back key changes no scene from %s", name(from));
  }
}
