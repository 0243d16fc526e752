// The swinging sign: a picture hung from its top that rocks for ever (the photo frames, the
// minigame boards and timers, the menus' banners).
#pragma once

#include <string>

#include "engine/actions.h"
#include "engine/sprite.h"

class SwingingSign {
 public:
  // Where a sign hangs from: near the middle of its top edge.
  static constexpr pe::Vec2 kPivot{0.52f, 0.97f};

  // Rotate-to −degrees, then rotate-to +degrees, `seconds` each with ease-out at `rate`, forever.
  static pe::Action* swing(float degrees, float rate = 2, float seconds = 1);
  // The picture `file` (Picture::place: design point, scaled (sx, sy)) hung from kPivot at `at`,
  // added to `parent` at z and swinging.
  static pe::Sprite* hang(pe::Node* parent, const std::string& file, pe::Vec2 at, float degrees,
                          float rate = 2, int z = 0);
};
