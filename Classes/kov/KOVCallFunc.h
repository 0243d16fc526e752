// The toolkit's call-back helper: an engine call-back action.
#pragma once

#include <functional>

#include "engine/actions.h"

class KOVCallFunc {
 public:
  static pe::CallFunc* create(std::function<void()> fn);
  // A member function of the target: KOVCallFunc::create(this, &HomeScreen::enableButtons).
  template <class T>
  static pe::CallFunc* create(T* target, void (T::*fn)()) {
    return pe::CallFunc::create(target, fn);
  }
};
