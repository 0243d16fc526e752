// The toolkit's spawn helper: an engine spawn of the same actions.
#pragma once

#include <initializer_list>
#include <vector>

#include "engine/actions.h"

class KOVSpawn {
 public:
  static pe::Spawn* applySpawn(std::initializer_list<pe::FiniteTimeAction*> actions);
  static pe::Spawn* applySpawn(const std::vector<pe::FiniteTimeAction*>& actions);
};
