/*
 * Wraps the given action in the engine's back-out ease.
 */
#include "kov/KOVEaseBackOut.h"

pe::EaseBackOut* KOVEaseBackOut::applyAction(pe::FiniteTimeAction* action) {
  return pe::EaseBackOut::create(action);
}
