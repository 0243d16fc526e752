/*
 * Finds what a touch on a picture menu lies on, and plays the close button's press. The hit test
 * changes nothing itself, so acting on the result is left to the caller.
 */
#include "kit/PictureMenu.h"

#include "kit/Sound.h"

using namespace pe;

void PictureMenu::pressClose(Node* closeButton) {
  Sound::play("OTHER  BUTTON.mp3");
  closeButton->runAction(
      Sequence::create({SkewTo::create(0.1f, 10, 0), SkewTo::create(0.1f, -15, 0),
                        SkewTo::create(0.1f, 0, 0), JumpBy::create(0.4f, Vec2(0, 0), 10, 2)}));
}

PictureMenu::Hit PictureMenu::touched(Node* layer, const TouchSet& touches, const Node* closeButton,
                                      int count, const std::function<Node*(int)>& picture,
                                      const std::function<bool(int)>& answers) {
  Hit hit;
  Touch* touch = touches.anyObject();
  if (!touch) return hit;
  Vec2 p = layer->convertTouchToNodeSpace(touch);
  // Independent of the picture search below: one touch can set both onClose and picked.
  hit.onClose = closeButton->getBoundingBox().containsPoint(p);
  for (int n = 1; n <= count; ++n) {
    // An empty answers accepts every picture. It is asked first, so picture(n) is called, and must
    // return a node, only for numbers that answer.
    if ((!answers || answers(n)) && picture(n)->getBoundingBox().containsPoint(p)) {
      hit.picked = n;
      break;
    }
  }
  return hit;
}
