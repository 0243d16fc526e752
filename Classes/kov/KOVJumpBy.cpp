/*
 * Passes its arguments to the engine's jump action in the same order.
 */
#include "kov/KOVJumpBy.h"

pe::JumpBy* KOVJumpBy::applyJump(float duration, pe::Vec2 delta, float height, int jumps) {
  return pe::JumpBy::create(duration, delta, height, jumps);
}
