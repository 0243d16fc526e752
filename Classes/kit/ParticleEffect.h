// A particle system from a description file at a point: the sparkles, stars, hearts, lather and
// lights of every scene.
#pragma once

#include <string>

#include "engine/particles.h"

class ParticleEffect {
 public:
  // The system of `file` at design point `at` in `parent` at z: its particles move as a group
  // with the emitter, it is scaled by (sx, sy) and removes itself once it has played out. Null
  // (the description's fault logged, nothing added) when the file is missing or bad.
  static pe::ParticleSystem* add(pe::Node* parent, const std::string& file, pe::Vec2 at, int z = 0);
  // What add() shows, for effects started again and again (a lather at every rub): the bursts
  // share one node in `parent` while nothing else has been added at z since.
  static void burst(pe::Node* parent, const std::string& file, pe::Vec2 at, int z = 0);
};
