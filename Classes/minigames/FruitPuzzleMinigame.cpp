/*
 * Runs a drag puzzle drawn at random from a fixed table. GenerateRandomFruitShadow clears the
 * previous puzzle and lays out the next; puzzleNo_ alone then determines the asked fruit, the
 * wrong ones and their places. A drag passes through touchBegan, touchMoved and touchEnded, tied
 * together by isTouch_ and heldFruit_. The asked fruit is swapped for its picture in the bowl
 * during the move, and the visibility of that picture tells touchEnded that the puzzle is solved.
 * Moves and size changes carry tags so they can be stopped one by one.
 */
#include "minigames/FruitPuzzleMinigame.h"

#include <string>

#include "kit/ParticleEffect.h"
#include "kit/Picture.h"
#include "kit/Sound.h"

using namespace pe;

namespace {

constexpr Vec2 kOffScreen(2000, 2000);
constexpr int kReturnTag = 7;      // a fruit's move back home
constexpr int kSizeTag = 8;        // a fruit's shrink or growth at a new puzzle
constexpr uint8_t kCrossed = 200;  // opacity of a wrong fruit let go: it cannot be picked

// No opening sound; every board button clicks twice.
const MinigameFrame::Style kStyle{.background = "miniGame1_background.png", .clicksTwice = true};

Action* swinging() {
  return RepeatForever::create(Sequence::create({RotateTo::create(1, 5), RotateTo::create(1, -5)}));
}

// To `factor` times the design space's scale, with ease-back-out.
FiniteTimeAction* easedScale(float duration, float factor) {
  Vec2 s = Picture::designScale();
  return EaseBackOut::create(ScaleTo::create(duration, factor * s.x, factor * s.y));
}

// A fruit shrinking or growing at a new puzzle: tagged, so that reaching the bowl can end it.
Action* resized(float duration, float factor) {
  Action* action = easedScale(duration, factor);
  action->setTag(kSizeTag);
  return action;
}

// A mark (tick, cross, blocker) popping up after `delay`.
FiniteTimeAction* pop(float delay, float duration) {
  return Sequence::create({DelayTime::create(delay), easedScale(duration, 1)});
}

}  // namespace

// ---- Tables ----

const FruitPuzzleMinigame::Puzzle& FruitPuzzleMinigame::puzzle(int p) {
  // The row number fixes the asked fruit, so rows cannot be reordered freely: row 12 asks for
  // fruit 12 % 10 + 1 = 3, lying at (784, 411), with fruits 7 and 1 as the wrong ones. A wrong
  // fruit must differ from the asked one and from the others in its row, since there is one sprite
  // per fruit. Entries past wrongCount hold fruit 0, which is no valid fruit, so loops must stop
  // at wrongCount.
  static const Puzzle puzzles[kPuzzleCount] = {
      {{245, 400}, 1, {{3, {789, 236}}}},
      {{804, 421}, 1, {{5, {274, 193}}}},
      {{781, 235}, 1, {{4, {280, 222}}}},
      {{220, 434}, 1, {{7, {804, 313}}}},
      {{814, 230}, 1, {{10, {247, 216}}}},
      {{208, 415}, 1, {{9, {804, 318}}}},
      {{204, 421}, 1, {{3, {789, 236}}}},
      {{777, 231}, 1, {{6, {208, 415}}}},
      {{202, 417}, 1, {{5, {814, 230}}}},
      {{826, 426}, 1, {{6, {223, 310}}}},
      {{161, 331}, 2, {{7, {819, 430}}, {8, {777, 231}}}},
      {{276, 219}, 2, {{4, {220, 434}}, {5, {823, 310}}}},
      {{784, 411}, 2, {{7, {192, 307}}, {1, {722, 203}}}},
      {{781, 235}, 2, {{8, {809, 431}}, {2, {187, 306}}}},
      {{274, 193}, 2, {{9, {202, 417}}, {3, {871, 347}}}},
      {{223, 310}, 2, {{9, {768, 209}}, {2, {804, 421}}}},
      {{261, 208}, 2, {{6, {208, 415}}, {10, {807, 317}}}},
      {{191, 311}, 2, {{5, {836, 425}}, {1, {722, 203}}}},
      {{244, 196}, 2, {{2, {207, 421}}, {4, {839, 315}}}},
      {{208, 315}, 2, {{3, {789, 236}}, {8, {796, 426}}}},
      {{311, 174}, 3, {{7, {204, 421}}, {6, {768, 209}}, {3, {784, 411}}}},
      {{207, 421}, 3, {{8, {254, 210}}, {5, {814, 230}}, {6, {798, 415}}}},
      {{784, 411}, 3, {{10, {814, 229}}, {4, {280, 222}}, {8, {199, 426}}}},
      {{280, 222}, 3, {{1, {245, 400}}, {9, {796, 426}}, {2, {789, 240}}}},
      {{190, 417}, 3, {{7, {261, 208}}, {4, {817, 420}}, {1, {722, 203}}}},
      {{798, 415}, 3, {{8, {777, 231}}, {9, {244, 196}}, {2, {207, 421}}}},
      {{807, 245}, 3, {{3, {784, 411}}, {6, {267, 201}}, {9, {202, 417}}}},
      {{199, 426}, 3, {{2, {276, 219}}, {4, {781, 235}}, {10, {826, 426}}}},
      {{791, 411}, 3, {{8, {777, 231}}, {3, {298, 194}}, {10, {177, 420}}}},
      {{247, 216}, 3, {{3, {212, 415}}, {1, {798, 416}}, {2, {789, 240}}}},
  };
  return puzzles[(p >= 0 && p < kPuzzleCount) ? p : 0];
}

Vec2 FruitPuzzleMinigame::bowlPoint(int fruit) {
  static const Vec2 points[kFruitCount] = {{517, 333}, {516, 336}, {522, 326}, {522, 347},
                                           {521, 317}, {502, 336}, {514, 349}, {496, 340},
                                           {501, 348}, {503, 341}};
  return points[(fruit >= 1 && fruit <= kFruitCount) ? fruit - 1 : 0];
}

// ---- Building ----

FruitPuzzleMinigame::FruitPuzzleMinigame() : SceneLayer(kStyle) {}

void FruitPuzzleMinigame::buildPlayField() {
  puzzleNo_ = heldFruit_ = isTouch_ = 0;
  // Picking stays off until the first puzzle is laid out, one second from now.
  canPick_ = false;
  wrongSoundReady_ = true;

  bowl_ = Picture::place(this, "food--bowl.png", Vec2(514, 258));
  // Silhouettes and the fruit in the bowl lie under the fruits, so a fruit dragged over the bowl
  // stays in sight.
  for (int n = 1; n <= kFruitCount; ++n) {
    Sprite* shadow = Picture::place(this, Picture::numbered("fruitShadow%d.png", n), bowlPoint(n));
    shadow->setOpacity(200);
    shadow->setScale(0);
    silhouettes_[n - 1] = shadow;
  }
  for (int n = 1; n <= kFruitCount; ++n) {
    Sprite* placed = Picture::place(this, Picture::numbered("HiddenFruit%d.png", n), bowlPoint(n));
    placed->setVisible(false);
    inBowl_[n - 1] = placed;
  }
  for (int n = 1; n <= kFruitCount; ++n) {
    Sprite* f = Picture::place(this, Picture::numbered("fruit%d.png", n), kOffScreen);
    f->setOpacity(0);
    // This swing runs for the whole round. Later code therefore stops a fruit's actions by tag;
    // stopAllActions would end the swing too.
    f->runAction(swinging());
    fruits_[n - 1] = f;
    // Read back from the sprite, so homes are kept in converted screen coordinates and can be used
    // directly as move targets.
    home_[n - 1] = f->getPosition();
  }
  tick_ = Picture::place(this, "right.png", Vec2(509, 329), 4);
  tick_->setScale(0);
  for (int k = 0; k < kMarks; ++k) {
    Sprite* cross = Picture::place(this, "cancel.png", kOffScreen, 4);
    cross->setScale(0);
    crosses_[k] = cross;
  }
  // Never seen (opacity 0), a blocker takes the touches on a crossed fruit's place once it
  // has grown.
  for (int k = 0; k < kMarks; ++k) {
    MenuItemImage* blocker = MenuItemImage::create("HiddenMenu.png", "HiddenMenu.png");
    blocker->setPosition(Picture::designPoint(kOffScreen));
    blocker->setScale(0);
    blocker->setOpacity(0);
    blocker->runAction(swinging());
    Menu* menu = Menu::create({blocker});
    // With the menu at the layer's origin, a blocker's position means the same as that of the
    // cross and the fruit it belongs to.
    menu->setPosition(0, 0);
    addChild(menu, 5);
    blockers_[k] = blocker;
    blockerMenus_[k] = menu;
  }
  scheduleOnce(&FruitPuzzleMinigame::GenerateRandomFruitShadow, 1.0f);
}

// ---- Puzzles ----

void FruitPuzzleMinigame::GenerateRandomFruitShadow() {
  canPick_ = true;
  // The draw does not look at the previous puzzle, so the same one can come twice in a row.
  puzzleNo_ = static_cast<int>(random32() % kPuzzleCount);
  tick_->runAction(easedScale(0.1f, 0));
  for (int k = 0; k < kMarks; ++k) {
    crosses_[k]->runAction(easedScale(0.1f, 0));
    blockers_[k]->runAction(easedScale(0.1f, 0));
  }
  for (int n = 1; n <= kFruitCount; ++n) {
    Sprite* f = fruit(n);
    // A return move still under way would drag the fruit to its old home after it has been laid
    // out anew.
    f->stopActionByTag(kReturnTag);
    f->setPosition(Picture::designPoint(kOffScreen));
    home_[n - 1] = f->getPosition();
    // The fruits of the new puzzle get a second size action from layOut below. Both run together:
    // the shrink is over after 0.05 s, and the growth goes on to full size at 0.3 s.
    f->runAction(resized(0.05f, 0));
    // Also lifts the crossed state, making the last puzzle's wrong fruits pickable again.
    f->setOpacity(255);
    silhouettes_[n - 1]->runAction(easedScale(0.3f, 0));
    inBowl_[n - 1]->setVisible(false);
  }

  const Puzzle& p = puzzle(puzzleNo_);
  const int asked = askedFruit(puzzleNo_);
  silhouettes_[asked - 1]->runAction(easedScale(0.3f, 1));
  auto layOut = [this](int n, Vec2 at) {
    fruit(n)->runAction(resized(0.3f, 1));
    fruit(n)->setPosition(Picture::designPoint(at));
    home_[n - 1] = fruit(n)->getPosition();
  };
  layOut(asked, p.asked);
  // Index w ties a wrong fruit to its cross and blocker, which wait here at scale 0 until
  // touchEnded pops them up.
  for (int w = 0; w < p.wrongCount; ++w) {
    layOut(p.wrong[w].fruit, p.wrong[w].at);
    crosses_[w]->setPosition(Picture::designPoint(p.wrong[w].at));
    blockers_[w]->setPosition(Picture::designPoint(p.wrong[w].at));
  }
}

// In puzzle 12 fruit 7 gives 0 and fruit 1 gives 1, while the asked fruit 3 gives -1.
int FruitPuzzleMinigame::wrongSlotOf(int n) const {
  const Puzzle& p = puzzle(puzzleNo_);
  for (int w = 0; w < p.wrongCount; ++w) {
    if (p.wrong[w].fruit == n) return w;
  }
  return -1;
}

// ---- Touches ----

void FruitPuzzleMinigame::touchBegan(Vec2 at) {
  isTouch_ = 0;
  if (!canPick_) return;
  // Where fruits overlap, the one with the lowest number is picked.
  for (int n = 1; n <= kFruitCount; ++n) {
    Sprite* f = fruit(n);
    if (f->getOpacity() == kCrossed || !f->getBoundingBox().containsPoint(at)) continue;
    // A fruit caught on its way back follows the finger and still goes back home later.
    f->stopActionByTag(kReturnTag);
    heldFruit_ = n;
    // Taken from home_ and not from the sprite, which may have been caught halfway back.
    heldFruitStart_ = home_[n - 1];
    isTouch_ = 1;
    return;
  }
}

void FruitPuzzleMinigame::touchMoved(Vec2 at) {
  if (isTouch_ != 1) return;
  Sprite* held = fruit(heldFruit_);
  held->setPosition(at);
  const int asked = askedFruit(puzzleNo_);
  if (heldFruit_ != asked) return;  // wrong fruits only follow the finger
  Rect placed = inBowl_[asked - 1]->getBoundingBox();
  // The target is a one-point square at the lower left corner of the bowl picture's box. The
  // fruit's box has to reach that corner; overlapping another part of the bowl does not count.
  if (held->getBoundingBox().intersectsRect(Rect(placed.getMinX(), placed.getMinY(), 1, 1))) {
    TouchedFruitsAction();
    // From here on the puzzle counts as solved, even if the finger moves away again; the point
    // follows when it lifts.
    inBowl_[asked - 1]->setVisible(true);
  }
}

void FruitPuzzleMinigame::touchEnded(Vec2) {
  if (isTouch_ != 1) return;
  isTouch_ = 0;
  const int asked = askedFruit(puzzleNo_);
  if (inBowl_[asked - 1]->isVisible()) {
    DisplayParticles();
    // DisplayParticles has just cleared canPick_, so no fruit can be picked, and no second point
    // scored, during this wait.
    scheduleOnce(&FruitPuzzleMinigame::GenerateRandomFruitShadow, puzzleNo_ == 0 ? 0.5f : 0.8f);
  } else if (heldFruit_ == asked) {
    spinBack(fruit(asked));
  } else {
    int w = wrongSlotOf(heldFruit_);
    IncorrectFruitAction();
    if (w >= 0) {
      // The 0.1 s delay and 0.2 s growth finish together with the fruit's 0.3 s return, so the
      // cross is full size as it arrives.
      crosses_[w]->runAction(pop(0.1f, 0.2f));
      blockers_[w]->runAction(pop(0.1f, 0.2f));
    }
  }
}

void FruitPuzzleMinigame::spinBack(Sprite* s) {
  s->runAction(RotateBy::create(0.3f, 360));
  Action* back = MoveTo::create(0.3f, heldFruitStart_);
  // The spin has no tag: a fruit caught on its way back stops travelling but finishes its turn
  // under the finger.
  back->setTag(kReturnTag);
  s->runAction(back);
}

// ---- Reactions ----

void FruitPuzzleMinigame::TouchedFruitsAction() {
  Sound::play("fruit tap.mp3");
  // A fruit brought in before it has fully grown vanishes too: its growth (or its shrink, if
  // still under way) would bring it back.
  Sprite* held = fruit(heldFruit_);
  while (held->getActionByTag(kSizeTag)) held->stopActionByTag(kSizeTag);
  // The fruit disappears by scale, and touchMoved then shows the bowl's own picture of it instead.
  held->setScale(0);
  tick_->runAction(pop(0.2f, 0.3f));
}

void FruitPuzzleMinigame::DisplayParticles() {
  canPick_ = false;
  playCorrectSound();
  addPoint();
  // Every bowl point lies within a few points of the bowl's middle.
  ParticleEffect::add(this, "MagicFruitParticles.plist", bowlPoint(10), 3);
}

void FruitPuzzleMinigame::IncorrectFruitAction() {
  // Limits the voice to one line per 0.3 s. A second wrong fruit let go 0.2 s after the first is
  // still sent back and crossed, but without a sound of its own.
  if (wrongSoundReady_) {
    wrongSoundReady_ = false;
    scheduleOnce(&FruitPuzzleMinigame::incorrectSound, 0.01f);
    scheduleOnce(&FruitPuzzleMinigame::makeSoundFalse, 0.3f);
  }
  Sprite* held = fruit(heldFruit_);
  spinBack(held);
  // The opacity doubles as the record that this fruit is crossed. touchBegan compares it for
  // equality, so fading the fruit to another value would make it pickable again.
  held->setOpacity(kCrossed);
}

void FruitPuzzleMinigame::incorrectSound() {
  Sound::play(Picture::numbered("fruits_wrong_%d.mp3", (random32() & 1) + 1));
}

void FruitPuzzleMinigame::makeSoundFalse() { wrongSoundReady_ = true; }

// The blockers have opacity 0, so hiding their menus changes nothing on screen; it matters for the
// touches they take. Must not run before buildPlayField, as the menu pointers are null until then.
void FruitPuzzleMinigame::freezeWithBoard(bool frozen) {
  for (Menu* menu : blockerMenus_) menu->setVisible(!frozen);
}
