// The toolkit's back-out ease helper: the engine's back-out ease around an action.
#pragma once

#include "engine/actions.h"

class KOVEaseBackOut {
 public:
  static pe::EaseBackOut* applyAction(pe::FiniteTimeAction* action);
};
