// Pictures placed in design space. Positions in the game are points of the 1024 x 768 design
// space; the window's per-axis factors (sx, sy) map them onto the window (both 1 under the exact
// fit set at launch).
//
// A missing picture is handled here, one way for every scene: the sprite is an empty one (size 0,
// draws nothing, never hit), the image lookup logs the file once, and the scene builds whole.
#pragma once

#include <string>

#include "engine/sprite.h"

class Picture {
 public:
  // A sprite showing `file`, or an empty sprite when the picture is missing. Never null.
  static pe::Sprite* create(const std::string& file);
  // That sprite at design point `at`, scaled by (sx, sy), added to `parent` at z.
  static pe::Sprite* place(pe::Node* parent, const std::string& file, pe::Vec2 at, int z = 0);
  // That sprite centred on the window and stretched over the whole of it, added at z.
  static pe::Sprite* fillWindow(pe::Node* parent, const std::string& file, int z = 0);
  // Scales a node per axis so that its content covers the whole window (a node of size 0 stays).
  static void stretchOverWindow(pe::Node* node);

  static pe::Vec2 designScale();             // (sx, sy) = (W / 1024, H / 768)
  static pe::Vec2 designPoint(pe::Vec2 at);  // (x · sx, y · sy)
  static float fittedScale();                // s = (sx + sy) / 2, for what keeps its shape
  // A numbered file name, "fruit%d.png" with 3: the game's numbered pictures and sounds.
  static std::string numbered(const char* pattern, int n);
};
