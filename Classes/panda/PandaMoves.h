// The building blocks both pandas move with (the seated one and the standing one of the
// whole-body tricks): the parts' invisible frames, mouth and eyelid frames, a move and its way
// back, a leg's lift.
#pragma once

#include <initializer_list>

#include "engine/engine.h"

class PandaMoves {
 public:
  // An invisible frame (colour 0, 255, 2 at opacity 0) of that size that parts hang from.
  static pe::LayerColor* invisibleFrame(float w, float h);
  // A frame animation of the pictures `pattern` numbered as listed, `delay` seconds each.
  static pe::Animate* frames(const char* pattern, std::initializer_list<int> pictures, float delay);
  // The mouth pictures "lips_N.png" and the blink pictures "eye_ani_N_L.png".
  static pe::Animate* lips(std::initializer_list<int> pictures, float delay);
  static pe::Animate* eyelid(std::initializer_list<int> pictures, float delay);
  // An action followed by its reverse.
  static pe::FiniteTimeAction* andBack(pe::FiniteTimeAction* a);
  // A leg lifts by 3 while turning to `angle`, then comes back down turning to 0.
  static pe::FiniteTimeAction* legStep(float angle, float duration);
  // The head tilts to 2 and -2 degrees and back, five times over.
  static pe::FiniteTimeAction* sway(float step);
  // Squashed to (x, y) and back to full size in a second, ten times over.
  static pe::FiniteTimeAction* squash(float x, float y);
};
