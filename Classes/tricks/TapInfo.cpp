/*
 * Wraps a tap's location in an autoreleased object; a handler keeping it must retain it.
 */
#include "tricks/TapInfo.h"

TapInfo* TapInfo::create(pe::Vec2 location) {
  auto* info = new TapInfo();
  info->location = location;
  info->autorelease();
  return info;
}
