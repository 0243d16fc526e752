#include "tricks/GestureRecognizer.h"

#include <cmath>

using namespace pe;

GestureRecognizer::GestureRecognizer() {
  setTouchMode(TouchMode::OneByOne);
  setTouchPriority(kTouchPriority);
  setSwallowsTouches(false);  // the scene's own handlers still see every touch
  setTouchEnabled(true);
}

void GestureRecognizer::onEnter() {
  if (Node* parent = getParent()) {
    setContentSize(parent->getContentSize());
    setPosition(parent->getPosition());
    // The parent's box in its own parent's space, carried to the world.
    Rect box = parent->getBoundingBox();
    Node* above = parent->getParent();
    frame = above ? above->nodeToWorldTransform().apply(box) : box;
  }
  Layer::onEnter();
}

int64_t GestureRecognizer::now() { return Director::getInstance().frameTimeMillis(); }

float GestureRecognizer::distanceBetweenPoints(Vec2 a, Vec2 b) {
  float dx = b.x - a.x, dy = b.y - a.y;
  return std::sqrt(dx * dx + dy * dy);
}

bool GestureRecognizer::isPositionBetweenBounds(Vec2 p) const { return frame.containsPoint(p); }

TouchSet GestureRecognizer::createSetWithTouch(Touch* touch) {
  TouchSet set;
  set.add(touch);
  return set;
}

void GestureRecognizer::stopTouchesPropagation(const TouchSet& touches) { cancelTouches(touches); }

void GestureRecognizer::gestureRecognized(Ref* result) {
  if (!target_ || !selector_) return;
  auto handler = selector_;  // the handler may replace the target
  handler(result);
}
