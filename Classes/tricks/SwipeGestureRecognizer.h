// Recognises a quick straight swipe: at least 60 units within 300 ms, classified right, left, up
// or down by the first axis that travelled 60 units, and accepted only for the enabled directions.
#pragma once

#include "tricks/GestureRecognizer.h"

class SwipeGestureRecognizer : public GestureRecognizer {
 public:
  enum Direction { SwipeRight = 1, SwipeLeft = 2, SwipeUp = 4, SwipeDown = 8 };
  static constexpr float kMinDistance = 60;
  static constexpr int64_t kMaxDurationMs = 300;

  static SwipeGestureRecognizer* create();
  const char* className() const override { return "SwipeGestureRecognizer"; }

  void setDirection(int mask) { direction = mask; }  // 0 after creation: nothing is recognised
  int getDirection() const { return direction; }

  // The direction bit of the first rule that matches (right, left, up, down), 0 for none.
  static int checkSwipeDirection(pe::Vec2 start, pe::Vec2 end);

  bool onTouchBegan(pe::Touch* touch) override;
  void onTouchEnded(pe::Touch* touch) override;

 private:
  int direction = 0;
  pe::Vec2 initialPosition;
  int64_t startTime = 0;
  pe::RefPtr<pe::Touch> swipeTouch_;  // the touch being recognised
};
