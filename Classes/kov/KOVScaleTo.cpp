/*
 * Both overloads hand their arguments unchanged to the engine's factory and return its action.
 */
#include "kov/KOVScaleTo.h"

pe::ScaleTo* KOVScaleTo::applyScale(float duration, float scale) {
  return pe::ScaleTo::create(duration, scale);
}

pe::ScaleTo* KOVScaleTo::applyScale(float duration, float scaleX, float scaleY) {
  return pe::ScaleTo::create(duration, scaleX, scaleY);
}
