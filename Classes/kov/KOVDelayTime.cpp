/*
 * Makes an engine delay action from a duration passed on unchanged.
 */
#include "kov/KOVDelayTime.h"

pe::DelayTime* KOVDelayTime::applyDelayTime(float duration) {
  return pe::DelayTime::create(duration);
}
