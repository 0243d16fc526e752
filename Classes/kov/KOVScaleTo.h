// The toolkit's scale helper: an engine scale-to with the same arguments.
#pragma once

#include "engine/actions.h"

class KOVScaleTo {
 public:
  static pe::ScaleTo* applyScale(float duration, float scale);
  static pe::ScaleTo* applyScale(float duration, float scaleX, float scaleY);
};
