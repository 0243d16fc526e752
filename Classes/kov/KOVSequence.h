// The toolkit's sequence helper: an engine sequence of the same actions.
#pragma once

#include <initializer_list>
#include <vector>

#include "engine/actions.h"

class KOVSequence {
 public:
  static pe::Sequence* applySequence(std::initializer_list<pe::FiniteTimeAction*> actions);
  static pe::Sequence* applySequence(const std::vector<pe::FiniteTimeAction*>& actions);
};
