// What a recognised swipe hands to its handler: the direction found and where the swipe began.
#pragma once

#include "engine/engine.h"

class SwipeInfo : public pe::Ref {
 public:
  static SwipeInfo* create(int direction, pe::Vec2 location);  // autoreleased
  int direction = 0;  // one of SwipeGestureRecognizer's direction bits
  pe::Vec2 location;  // where the swipe began (world coordinates)
};
