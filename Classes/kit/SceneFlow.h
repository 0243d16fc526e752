// The game's scenes and which follows which: one row a scene (its id, layer class, factory and
// kind), and the transitions of every step between them.
//
// Adding a scene: an id below, its row in SceneFlow.cpp (in the same order), and its class.
#pragma once

#include <span>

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

// What the flow does with a scene: minigames go to and from the minigame menu, the trick play
// areas to and from the tricks menu.
enum class SceneKind { Screen, Minigame, TricksPlayarea };

class SceneFlow {
 public:
  struct Row {
    SceneId id;
    const char* name;        // the layer's class name, as traces and dumps show it
    pe::Scene* (*create)();  // a new scene holding a new layer
    SceneKind kind;
  };
  // Every scene, in the order of SceneId.
  static std::span<const Row> rows();
  static const Row& row(SceneId id);

  static pe::Scene* create(SceneId id) { return row(id).create(); }
  static const char* name(SceneId id) { return row(id).name; }
  static SceneKind kind(SceneId id) { return row(id).kind; }

  // Replaces the running scene by a new `to` scene with the transition the flow gives for that
  // step ("from" picks it). Does nothing but log for a step that is not in the flow.
  static void go(SceneId from, SceneId to);
  // The back key's step from a scene (home: page turn backward to the title; menus and games:
  // at once, no transition). The caller switches its back key off where the flow says so.
  static void back(SceneId from);
};
