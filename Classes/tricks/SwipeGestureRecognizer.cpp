/*
 * Judges a swipe by its two ends alone. The start of a touch stores position, time and the touch
 * itself; its end measures distance and duration against them and calls the handler if the
 * direction found is enabled.
 */
#include "tricks/SwipeGestureRecognizer.h"

#include "tricks/SwipeInfo.h"

using namespace pe;

SwipeGestureRecognizer* SwipeGestureRecognizer::create() {
  auto* r = new SwipeGestureRecognizer();
  r->autorelease();
  return r;
}

// The horizontal tests come first, so 70 right and 200 up counts as right. A diagonal of 50 and 50
// gives 0: its length of about 70.7 passes the distance test in onTouchEnded(), but neither axis
// reaches 60.
int SwipeGestureRecognizer::checkSwipeDirection(Vec2 start, Vec2 end) {
  if (end.x - start.x >= kMinDistance) return SwipeRight;
  if (start.x - end.x >= kMinDistance) return SwipeLeft;
  if (end.y - start.y >= kMinDistance) return SwipeUp;
  if (start.y - end.y >= kMinDistance) return SwipeDown;
  return 0;
}

bool SwipeGestureRecognizer::onTouchBegan(Touch* touch) {
  if (isRecognizing) {
    // A second finger: the swipe in progress is off, and this finger starts none.
    isRecognizing = false;
    swipeTouch_ = nullptr;
    return false;
  }
  initialPosition = touch->getLocation();
  if (!isPositionBetweenBounds(initialPosition)) return false;
  startTime = now();
  isRecognizing = true;
  swipeTouch_ = touch;
  return true;
}

void SwipeGestureRecognizer::onTouchEnded(Touch* touch) {
  // Only the swipe still being recognised is judged: one a second finger called off is not.
  if (!isRecognizing || swipeTouch_.get() != touch) {
    if (swipeTouch_.get() == touch) swipeTouch_ = nullptr;
    return;
  }
  swipeTouch_ = nullptr;
  Vec2 end = touch->getLocation();
  if (!isPositionBetweenBounds(end)) {
    isRecognizing = false;
    return;
  }
  float distance = distanceBetweenPoints(initialPosition, end);
  int64_t duration = now() - startTime;
  if (distance >= kMinDistance && duration <= kMaxDurationMs) {
    int found = checkSwipeDirection(initialPosition, end);
    if (found != 0 && (direction & found) != 0) {
      // Holds the touch while the handler runs, since the cancel below still needs it.
      RefPtr<Touch> keep(touch);
      gestureRecognized(SwipeInfo::create(found, initialPosition));
      if (cancelsTouchesInView) stopTouchesPropagation(createSetWithTouch(touch));
    }
  }
  isRecognizing = false;
}
