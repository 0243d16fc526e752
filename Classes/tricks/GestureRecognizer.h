// The base of the gesture recognizers: an invisible layer, child of a scene layer, that watches
// touches beside the scene's own handling (single-touch, priority -256, never swallowing) over
// its parent's area, and hands each recognised gesture to one handler of the scene.
#pragma once

#include <cstdint>
#include <functional>

#include "engine/engine.h"

class GestureRecognizer : public pe::Layer {
 public:
  static constexpr int kTouchPriority = -256;

  const char* className() const override { return "GestureRecognizer"; }

  // The handler: a member function of the scene taking the result object (a SwipeInfo or a
  // TapInfo). The target is not retained: it is the scene the recognizer lives in.
  template <class T>
  void setTarget(T* target, void (T::*selector)(pe::Ref*)) {
    target_ = target;
    selector_ = selector ? std::function<void(pe::Ref*)>(
                               [target, selector](pe::Ref* r) { (target->*selector)(r); })
                         : nullptr;
  }
  void setCancelsTouchesInView(bool cancels) { cancelsTouchesInView = cancels; }
  bool getCancelsTouchesInView() const { return cancelsTouchesInView; }
  const pe::Rect& getFrame() const { return frame; }

  static float distanceBetweenPoints(pe::Vec2 a, pe::Vec2 b);
  bool isPositionBetweenBounds(pe::Vec2 p) const;
  static pe::TouchSet createSetWithTouch(pe::Touch* touch);
  // Every handler that holds these touches gets a cancel for them, this one included.
  void stopTouchesPropagation(const pe::TouchSet& touches);
  // Calls the handler with the result, when there is one.
  void gestureRecognized(pe::Ref* result);

  // Attached to a parent on screen: takes its size, position and area.
  void onEnter() override;

 protected:
  GestureRecognizer();
  // The frame time in whole milliseconds, the clock of every gesture.
  static int64_t now();

  pe::Rect frame;  // the active area in world coordinates
  bool isRecognizing = false;
  bool cancelsTouchesInView = false;

 private:
  pe::Ref* target_ = nullptr;
  std::function<void(pe::Ref*)> selector_;
};
