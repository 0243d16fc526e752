/*
 * Makes the small actions that expressions are put together from. Each call returns a new object
 * that keeps no state here, so the caller needs one call per part.
 */
#include "panda/PandaMoves.h"

#include <cstdio>
#include <string>
#include <vector>

using namespace pe;

LayerColor* PandaMoves::invisibleFrame(float w, float h) {
  return LayerColor::create(Color4B{0, 255, 2, 0}, w, h);
}

Animate* PandaMoves::frames(const char* pattern, std::initializer_list<int> pictures, float delay) {
  std::vector<std::string> files;
  char name[64];
  for (int k : pictures) {
    // The pattern is used as a format and must hold exactly one %d; names beyond 63 characters are
    // cut.
    snprintf(name, sizeof(name), pattern, k);
    files.emplace_back(name);
  }
  return Animate::create(Animation::create(std::move(files), delay));
}

Animate* PandaMoves::lips(std::initializer_list<int> pictures, float delay) {
  return frames("lips_%d.png", pictures, delay);
}

Animate* PandaMoves::eyelid(std::initializer_list<int> pictures, float delay) {
  return frames("eye_ani_%d_L.png", pictures, delay);
}

// Needs an action that can be reversed, such as a MoveBy. The result lasts twice as long.
FiniteTimeAction* PandaMoves::andBack(FiniteTimeAction* a) {
  return Sequence::create({a, a->reverse()});
}

FiniteTimeAction* PandaMoves::legStep(float angle, float duration) {
  return Sequence::create(
      {Spawn::create({MoveBy::create(duration, Vec2(0, 3)), RotateTo::create(duration, angle)}),
       Spawn::create({MoveBy::create(duration, Vec2(0, -3)), RotateTo::create(duration, 0)})});
}

// Twenty steps in all: 0.2 gives 4 s.
FiniteTimeAction* PandaMoves::sway(float step) {
  return Repeat::create(Sequence::create({RotateTo::create(step, 2), RotateTo::create(step, 0),
                                          RotateTo::create(step, -2), RotateTo::create(step, 0)}),
                        5);
}

// Returns to scale 1, so it does not suit bodyFrame, which rests at the window's scale.
FiniteTimeAction* PandaMoves::squash(float x, float y) {
  return Repeat::create(Sequence::create({ScaleTo::create(0.5f, x, y), ScaleTo::create(0.5f, 1)}),
                        10);
}
