/*
 * Runs a sorting game on a chain of one-shot timers: buildPlayField sets the scene, Start_Game
 * adds the column, randomBox picks the layout that opens play, and addBox3 and addBox4 bring the
 * later baskets. A touch arms a swipe, its first move over the active fruit judges it, and a right
 * one starts a flight that moveSprite completes half a second later. Sprites keep their index in
 * fruits_ for the whole round; slotOf_ and flag_ say where each stands and which one is active.
 * Input is ignored while basketLayout_ is 0 or flying_ is set.
 */
#include "minigames/BasketFruitMinigame.h"

#include <cstdio>
#include <string>

#include "kit/ParticleEffect.h"
#include "kit/Picture.h"
#include "kit/Sound.h"

using namespace pe;

namespace {

constexpr Vec2 kFarAway(21000, 21000);
constexpr Vec2 kBasketPlaces[] = {{245, 185}, {800, 185}, {213, 385}, {822, 385}};
constexpr Vec2 kBagBackPlaces[] = {{245, 185}, {800, 185}, {214, 385}, {822, 385}};
// Shown only for the first 0.2 s, until randomBox gives the column the kinds of the drawn layout.
constexpr int kStartKinds[] = {1, 1, 2, 1, 2, 2};
constexpr int kFlyTag = 51;

MinigameFrame::Style basketFruitStyle() {
  MinigameFrame::Style style;
  style.background = "minigame10_background.png";
  style.timerAt = Vec2(740, 730);
  style.countdownAtSetUp = false;  // Start_Game asks for it, 0.1 s in
  style.pay = MinigameFrame::Pay::OnLeaving;
  style.unlocksAtRoundEnd = false;
  return style;
}

}  // namespace

BasketFruitMinigame::BasketFruitMinigame() : SceneLayer(basketFruitStyle()) {}

const BasketFruitMinigame::Layout& BasketFruitMinigame::layout(int n) {
  // The first two, three or four entries of newFruit are the kinds of the first two, three or four
  // baskets, and column uses only the first two. The sixth row starts with baskets 2 and 3, so its
  // column and its first two newFruit entries hold only 2 and 3. Keep this when editing a row, or
  // a fruit turns up with no basket to go to.
  static const Layout layouts[6] = {
      {{1, 2, 3, 4}, {false, false, false, false}, {1, 2, 2, 1, 2, 1}, {1, 2, 3, 4}},
      {{2, 3, 1, 4}, {true, true, false, false}, {3, 2, 2, 3, 2, 3}, {2, 3, 1, 4}},
      {{1, 4, 2, 3}, {false, false, true, true}, {1, 4, 4, 1, 4, 1}, {1, 4, 2, 3}},
      {{2, 4, 1, 3}, {true, false, false, true}, {2, 4, 4, 2, 4, 2}, {2, 4, 1, 3}},
      {{4, 1, 3, 2}, {true, true, false, false}, {1, 4, 4, 1, 4, 1}, {4, 1, 3, 2}},
      {{2, 3, 4, 1}, {true, true, true, true}, {3, 2, 2, 3, 2, 3}, {3, 2, 4, 1}},
  };
  return layouts[(n >= 1 && n <= 6) ? n - 1 : 0];
}

// ---- Building ----

void BasketFruitMinigame::buildPlayField() {
  moveEventCount_ = 0;
  wrongSoundArmed_ = true;
  basketCount_ = 2;
  basketLayout_ = 0;
  // The cache lets go of every picture it holds; what is on screen keeps its own.
  TextureCache::getInstance().removeAllTextures();

  Picture::place(this, "minigame10_pannel.png", Vec2(520, 419));
  for (int k = 1; k <= kKinds; ++k) {
    baskets_[k - 1] = Picture::place(this, Picture::numbered("fruitBasket%d.png", k), kFarAway);
  }
  for (int p = 0; p < kKinds; ++p) {
    Sprite* back = Picture::place(this, "bag_Back.png", kFarAway);
    // Places 0 and 2 are the two on the left.
    back->setFlipX(p == 0 || p == 2);
    bagBacks_[p] = back;
  }
  Sprite* stand = Picture::place(this, "fruitStand.png", Vec2(524, 138), 4);
  Vec2 s = Picture::designScale();
  stand->setScale(1.1f * s.x, 1.1f * s.y);
  // Only the first shrink starts from 1.1; after that the stand swings between 1 and 1.05 times
  // the design scale.
  stand->runAction(RepeatForever::create(Sequence::create(
      {ScaleTo::create(0.5f, 1.05f * s.x, 1.05f * s.y), ScaleTo::create(0.5f, s.x, s.y)})));
  scheduleOnce(&BasketFruitMinigame::Start_Game, 0.1f);
}

void BasketFruitMinigame::setKind(Sprite* fruit, int kind) {
  fruit->setTexture(Picture::numbered("BasketFruit%d.png", kind));
  fruit->setTag(kind);
}

void BasketFruitMinigame::Start_Game() {
  const float s = fittedScale();
  for (int slot = 0; slot < kSlots; ++slot) {
    Sprite* fruit = Picture::place(this, Picture::numbered("BasketFruit%d.png", kStartKinds[slot]),
                                   Vec2(kColumnX, kSlotYs[slot]), 3);
    // The tag carries the fruit's kind, which touchMoved reads to find its basket.
    fruit->setTag(kStartKinds[slot]);
    fruit->setScale(0.6f * s);
    fruit->setOpacity(slot == kSlots - 1 ? 255 : 150);
    fruits_[slot] = fruit;
    slotOf_[slot] = slot;
  }
  cross_ = Picture::place(this, "cancel.png", kFarAway, 6);
  // The bottom slot's sprite is the active one; at the start sprite numbers and slots are the
  // same.
  flag_ = kSlots - 1;
  scheduleOnce(&BasketFruitMinigame::randomBox, 0.2f);
  startCountdown();
}

// ---- Baskets ----

void BasketFruitMinigame::placeBasket(int place) {
  const Layout& l = layout(basketLayout_);
  // Kinds count from 1 and the array from 0: in layout 5 place 0 has kind 4, so baskets_[3] moves
  // to (245, 185).
  Sprite* basket = baskets_[l.kind[place] - 1];
  basket->setFlipX(l.mirrored[place]);
  basket->setPosition(Picture::designPoint(kBasketPlaces[place]));
  bagBacks_[place]->setPosition(Picture::designPoint(kBagBackPlaces[place]));
}

void BasketFruitMinigame::randomBox() {
  basketLayout_ = static_cast<int>(random32() % 6) + 1;
  const Layout& l = layout(basketLayout_);
  for (int slot = 0; slot < kSlots; ++slot) setKind(fruits_[slot], l.column[slot]);
  placeBasket(0);
  placeBasket(1);
  scheduleOnce(&BasketFruitMinigame::addBox3, 10.0f);
}

void BasketFruitMinigame::addBox3() {
  // From here on changeImage may also draw the third basket's kind.
  basketCount_ = 3;
  placeBasket(2);
  scheduleOnce(&BasketFruitMinigame::addBox4, 5.0f);
}

void BasketFruitMinigame::addBox4() {
  basketCount_ = 4;
  placeBasket(3);
}

// ---- Swipes ----

void BasketFruitMinigame::touchBegan(Vec2 at) {
  // Before the baskets stand, and while the fruit flies into one, there is nothing to sort.
  if (basketLayout_ == 0 || flying_) return;
  if (!active()->getBoundingBox().containsPoint(at)) return;
  Sound::play("button tapBasket.mp3");
  swipeStart_ = at;
  dragArmed_ = true;
}

// One judgement a touch, on its first move over the active fruit.
void BasketFruitMinigame::touchMoved(Vec2 at) {
  if (basketLayout_ == 0 || flying_) return;
  Sprite* fruit = active();
  if (!fruit->getBoundingBox().containsPoint(at)) return;
  ++moveEventCount_;
  if (!dragArmed_) return;
  dragArmed_ = false;

  const int kind = fruit->getTag();
  Sprite* basket = baskets_[kind - 1];
  // The side comes from where the basket stands now, since a kind's place changes with the layout.
  const bool basketLeft = basket->getPositionX() < Picture::designPoint(Vec2(512, 0)).x;
  if (kind == 3 && basketLeft) Sound::stopAll();
  // Only the direction counts, not the distance: for a basket on the left, a move from x 540 to
  // 535 is right. A move with no change in x counts as wrong.
  const bool right = basketLeft ? at.x < swipeStart_.x : at.x > swipeStart_.x;

  if (!right) {
    // The wrong sound plays at most once until makeTrueSound arms it again 2 s later; the cross
    // below appears regardless.
    if (wrongSoundArmed_) {
      wrongSoundArmed_ = false;
      scheduleOnce(&BasketFruitMinigame::incorrectSound, 0.01f);
      scheduleOnce(&BasketFruitMinigame::makeTrueSound, 2.0f);
    }
    // A fade still running from an earlier wrong swipe would take the restored opacity away again.
    cross_->stopAllActions();
    cross_->setOpacity(255);  // seen on every wrong swipe, not only the first
    cross_->setPosition(fruit->getPosition());
    scheduleOnce(&BasketFruitMinigame::fadeOut, 0.2f);
    return;
  }

  wrongSoundArmed_ = false;
  scheduleOnce(&BasketFruitMinigame::makeTrueSound, 2.0f);
  Sound::stopAll();
  if (moveEventCount_ % 3 == 0) {
    playCorrectSound();
  }
  Sound::play("Apple put in bag part.mp3");

  static constexpr float kLift[kKinds][2] = {
      {40, 40}, {20, 20}, {40, 20}, {20, 20}};  // right, left
  Vec2 drop = basket->getPosition();
  const Vec2 s = Picture::designScale();
  // The lift is in design units and differs by kind and side: kind 3 aims 40 above its basket's
  // position on the right, but 20 above and 10 to the right of it on the left.
  drop.y += kLift[kind - 1][basketLeft ? 1 : 0] * s.y;
  if (basketLeft) drop.x += 10 * s.x;
  // The parts run together, so the whole lasts 0.5 s, the delay moveSprite is scheduled with; the
  // move itself is over after 0.3 s.
  Action* fly = Spawn::create(
      {RotateTo::create(0.5f, 1080), MoveTo::create(0.3f, drop), ScaleTo::create(0.5f, 0)});
  fly->setTag(kFlyTag);
  fruit->runAction(fly);
  // The position is divided by the design scale because the effect is given a design point, not a
  // screen one.
  ParticleEffect::add(this, "MagicFruitParticles.plist",
                      Vec2(basket->getPositionX() / s.x, basket->getPositionY() / s.y), 10);
  flying_ = true;
  scheduleOnce(&BasketFruitMinigame::moveSprite, 0.5f);
}

// ---- Delivery ----

void BasketFruitMinigame::moveSprite() {
  addPoint();
  Sprite* delivered = active();
  // Its fly ends in this same frame: stopped first, the reset below stands whatever the order.
  // Stopped a frame short of its last step, it stands where that spin would have left it: upright.
  delivered->stopActionByTag(kFlyTag);
  delivered->setRotation(0);
  delivered->setScale(fittedScale());
  delivered->setPosition(Picture::designPoint(Vec2(kColumnX, kSlotYs[0])));
  for (int n = 0; n < kSlots; ++n) {
    if (n == flag_) continue;
    // The active sprite alone holds slot 5, so the others stand in 0 to 4 and one step down can't
    // pass the last slot.
    const int slot = ++slotOf_[n];
    fruits_[n]->runAction(
        MoveTo::create(0.1f, Picture::designPoint(Vec2(kColumnX, kSlotYs[slot]))));
    if (slot == kSlots - 1) fruits_[n]->setOpacity(255);
  }
  slotOf_[flag_] = 0;
  // Set before changeImage, which picks the sprite to change by it.
  delivered_ = flag_;
  changeImage();
  // The sprite that has just reached the bottom is the one numbered one lower: after 5 comes 4,
  // and after 0 it wraps to 5.
  flag_ = flag_ == 0 ? kSlots - 1 : flag_ - 1;
  flying_ = false;
}

void BasketFruitMinigame::changeImage() {
  // With two baskets r is 0 or 1, so only the first two newFruit entries can come up.
  const int r = static_cast<int>(random32() % static_cast<unsigned>(basketCount_));
  Sprite* fruit = fruits_[delivered_];
  setKind(fruit, layout(basketLayout_).newFruit[r]);
  // Replaces the full scale moveSprite has just set, and dims the fruit until it reaches the
  // bottom slot.
  fruit->setScale(0.8f * fittedScale());
  fruit->setOpacity(150);
}

void BasketFruitMinigame::incorrectSound() {
  Sound::stopAll();
  Sound::play("wrong indecation.mp3");
  Sound::play("wrong_basket.mp3");
}

void BasketFruitMinigame::makeTrueSound() { wrongSoundArmed_ = true; }

void BasketFruitMinigame::fadeOut() { cross_->runAction(FadeOut::create(0.2f)); }
