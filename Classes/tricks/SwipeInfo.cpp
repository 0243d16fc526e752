/*
 * Fills an autoreleased result; a handler that keeps it must retain it.
 */
#include "tricks/SwipeInfo.h"

SwipeInfo* SwipeInfo::create(int direction, pe::Vec2 location) {
  auto* info = new SwipeInfo();
  info->direction = direction;
  info->location = location;
  info->autorelease();
  return info;
}
