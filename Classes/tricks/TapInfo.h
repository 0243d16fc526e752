// What a recognised tap (or multi-tap) hands to its handler: where the last tap began.
#pragma once

#include "engine/engine.h"

class TapInfo : public pe::Ref {
 public:
  static TapInfo* create(pe::Vec2 location);  // autoreleased
  pe::Vec2 location;                          // world coordinates
};
