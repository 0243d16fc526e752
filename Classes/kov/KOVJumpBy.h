// The toolkit's jump helper: an engine jump-by with the same arguments.
#pragma once

#include "engine/actions.h"

class KOVJumpBy {
 public:
  static pe::JumpBy* applyJump(float duration, pe::Vec2 delta, float height, int jumps);
};
