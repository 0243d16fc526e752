// The toolkit's delay helper: an engine delay of the same length.
#pragma once

#include "engine/actions.h"

class KOVDelayTime {
 public:
  static pe::DelayTime* applyDelayTime(float duration);
};
