/*
 * Hands a braced list or a vector to the engine's factory, adding nothing.
 */
#include "kov/KOVSpawn.h"

pe::Spawn* KOVSpawn::applySpawn(std::initializer_list<pe::FiniteTimeAction*> actions) {
  return pe::Spawn::create(actions);
}

pe::Spawn* KOVSpawn::applySpawn(const std::vector<pe::FiniteTimeAction*>& actions) {
  return pe::Spawn::create(actions);
}
