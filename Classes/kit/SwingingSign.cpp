/*
 * Hangs a picture from a point near its top and rocks it without end.
 */
#include "kit/SwingingSign.h"

#include "kit/Picture.h"

using namespace pe;

Action* SwingingSign::swing(float degrees, float rate, float seconds) {
  // Both turns go to absolute angles, so repeating them adds up no drift.
  return RepeatForever::create(
      Sequence::create({EaseOut::create(RotateTo::create(seconds, -degrees), rate),
                        EaseOut::create(RotateTo::create(seconds, degrees), rate)}));
}

Sprite* SwingingSign::hang(Node* parent, const std::string& file, Vec2 at, float degrees,
                           float rate, int z) {
  Sprite* sign = Picture::place(parent, file, at, z);
  // The anchor is the point that sits at the sign's position and that it turns around.
  sign->setAnchorPoint(kPivot);
  sign->runAction(swing(degrees, rate));
  return sign;
}
