// The game's scenes and which follows which: one row a scene (its id, layer class, factory and
// kind; for a minigame its menu number and picture too), and the transitions of every step
// between them. The rows are the composition root's (app/SceneTable.cpp), which names every
// scene; the steps are here.
//
// Adding a scene: an id below, its row in app/SceneTable.cpp (in the same order), and its class.
// A minigame is nothing more: the menu, the frame and the unlock rule read its row.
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
  // New scenes above this line.
  Count
};

// What the flow does with a scene: minigames go to and from the minigame menu, the trick play
// areas to and from the tricks menu.
enum class SceneKind { Screen, Minigame, TricksPlayarea };

class SceneFlow {
 public:
  struct Row {
    SceneId id;
    const char* name;        // the layer's class name, as traces, dumps and analytics show it
    pe::Scene* (*create)();  // a new scene holding a new layer
    SceneKind kind;
    int menuNo = 0;                 // a minigame's place on the menu, 1..; 0 for other scenes
    const char* picture = nullptr;  // a minigame's menu picture
  };
  // Every scene, in the order of SceneId.
  static std::span<const Row> rows();
  static const Row& row(SceneId id);
  // The row of the scene `create` builds; null for a factory of no row.
  static const Row* rowBuiltBy(pe::Scene* (*create)());

  // The minigames, by menu number: minigame(n) for n = 1..minigameCount().
  static int minigameCount();
  static const Row& minigame(int menuNo);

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
