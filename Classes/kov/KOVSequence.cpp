/*
 * Braced lists and vectors each go straight to the engine's factory, in the order given.
 */
#include "kov/KOVSequence.h"

pe::Sequence* KOVSequence::applySequence(std::initializer_list<pe::FiniteTimeAction*> actions) {
  return pe::Sequence::create(actions);
}

pe::Sequence* KOVSequence::applySequence(const std::vector<pe::FiniteTimeAction*>& actions) {
  return pe::Sequence::create(actions);
}
