/*
 * Wraps a function in an engine call-back action, moving it along.
 */
#include "kov/KOVCallFunc.h"

#include <utility>

pe::CallFunc* KOVCallFunc::create(std::function<void()> fn) {
  return pe::CallFunc::create(std::move(fn));
}
