// What the minigame and tricks menus share: a close button that clicks and wobbles, and a touch
// that may press it and then picks the first picture under it.
#pragma once

#include <functional>

#include "engine/engine.h"

class PictureMenu {
 public:
  // Plays the click ("OTHER  BUTTON.mp3") and wobbles the button: skew to 10, −15 and 0 (0.1 s
  // each), then two 10-point hops in 0.4 s. The menu goes home on its own timer.
  static void pressClose(pe::Node* closeButton);

  struct Hit {
    bool onClose = false;  // the touch lies on the close button
    int picked = 0;        // 1..count: the first picture under it that answers; 0 for none
  };
  // The first touch of `touches` in `layer`'s space, against the close button and then the
  // pictures 1..count in order (a picture moving counts where it is now).
  static Hit touched(pe::Node* layer, const pe::TouchSet& touches, const pe::Node* closeButton,
                     int count, const std::function<pe::Node*(int)>& picture,
                     const std::function<bool(int)>& answers = nullptr);
};
