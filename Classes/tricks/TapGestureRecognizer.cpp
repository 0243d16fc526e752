#include "tricks/TapGestureRecognizer.h"

#include "tricks/TapInfo.h"

using namespace pe;

TapGestureRecognizer* TapGestureRecognizer::create() {
  auto* r = new TapGestureRecognizer();
  r->autorelease();
  return r;
}

void TapGestureRecognizer::stopGestureRecognition() {
  taps = 0;
  isRecognizing = false;
  tapTouch_ = nullptr;
}

bool TapGestureRecognizer::onTouchBegan(Touch* touch) {
  if (isRecognizing && taps == 0) {
    // A second finger during a tap: no tap.
    stopGestureRecognition();
    return false;
  }
  initialPosition = touch->getLocation();
  if (!isPositionBetweenBounds(initialPosition)) return false;
  startTime = now();
  if (taps > 0 && unsigned(taps) < numberOfTapsRequired) {
    // A later tap too late or too far from the last: the count starts again with this one.
    if (startTime - endTime > kMaxGapMs ||
        distanceBetweenPoints(finalPosition, initialPosition) > kMaxDrift) {
      stopGestureRecognition();
    }
  }
  isRecognizing = true;
  tapTouch_ = touch;
  return true;
}

void TapGestureRecognizer::onTouchEnded(Touch* touch) {
  // A tap a second finger called off counts nothing.
  if (tapTouch_.get() != touch) return;
  tapTouch_ = nullptr;
  endTime = now();
  finalPosition = touch->getLocation();
  if (endTime - startTime <= kMaxTapMs &&
      distanceBetweenPoints(initialPosition, finalPosition) <= kMaxDrift) {
    ++taps;
    if (unsigned(taps) != numberOfTapsRequired) return;  // wait for the next tap
    RefPtr<Touch> keep(touch);
    gestureRecognized(TapInfo::create(initialPosition));
    if (cancelsTouchesInView) stopTouchesPropagation(createSetWithTouch(touch));
  }
  stopGestureRecognition();
}
