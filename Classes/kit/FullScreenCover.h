// The full-screen cover: a picture over the whole window that, while shown, takes every touch
// that no handler asked before it claims (the night, the shop's veil, the minigame board).
#pragma once

#include <string>

#include "engine/menu.h"

class FullScreenCover {
 public:
  // "black.png" (or `file`) as an image button with no callback, stretched over the window and
  // centred, in a menu of its own added to `parent` at z; hidden until shown. Touch order is the
  // order menus go on screen: build the cover before the buttons that must answer over it.
  static FullScreenCover add(pe::Node* parent, int z, const std::string& file = "black.png");

  pe::MenuItemImage* item = nullptr;  // what is shown: visibility and opacity
  pe::Menu* menu = nullptr;           // its menu: z-order and touches
};
