// Which scene follows which, with which transition: the one table of the game's scene flow.
#pragma once

#include "engine/director.h"

enum class SceneId {
  Splash,
  Title,
  Home,
  MiniGames,
  Tricks,
  TricksPlayarea,
  TricksPlayarea1,
  FruitPuzzle,
  Musical,
  DustRemove,
  FlipCard,
  FindCorrectNo,
  Ant,
  FindTheDifference,
  BasketFruit,
};

class SceneFlow {
 public:
  // A new scene holding a new instance of the scene's layer (a placeholder layer that shows its
  // name for scenes not built yet).
  static pe::Scene* create(SceneId id);
  static const char* name(SceneId id);  // the layer class name, e.g. "HomeScreen"

  // Replaces the running scene by a new `to` scene with the transition the flow table gives
  // for that step ("from" picks the row). Does nothing but log for a step not in the table.
  static void go(SceneId from, SceneId to);
  // The back key's step from a scene (home: page turn backward to the title; menus and games:
  // at once, no transition). The caller switches its back key off where the table says so.
  static void back(SceneId from);
};
