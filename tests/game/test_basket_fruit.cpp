// The fruit basket: the layout drawn 0.3 s in, swipes judged on their first move over the active
// fruit by the side its basket stands on, delivery 0.5 s later with the column moving down, the
// third and fourth baskets at 10 s and 15 s and the kinds new fruits take, the wrong sounds at
// most once in 2 s, and coins on leaving by menu or replay only.
#include <cmath>

#include "MinigameFixture.h"
#include "minigames/BasketFruitMinigame.h"

using namespace pe;
using BF = BasketFruitMinigame;

namespace {

constexpr Vec2 kActive(533, 140);

class BasketFruitTest : public MinigameTest {
 protected:
  BF* game() { return runningLayer<BF>(); }
  // The game with layout n drawn and its two bottom baskets in place.
  void startWith(int n) {
    random().push(static_cast<uint32_t>(n - 1));
    openGame(SceneId::BasketFruit);
    wait(0.35);
    ASSERT_EQ(game()->basketLayout(), n);
  }
  // A touch on the active fruit, one move by (dx, dy), lifted.
  void swipe(float dx, float dy) {
    press(kActive);
    moveTo(kActive + Vec2(dx, dy));
    lift(kActive + Vec2(dx, dy));
  }
  Sprite* fruitAt(Vec2 at) {
    for (Sprite* s : nodesOf<Sprite>()) {
      if (s->getImageName().rfind("BasketFruit", 0) == 0 && s->getPosition().distance(at) < 1e-3f) {
        return s;
      }
    }
    return nullptr;
  }
  std::string activeKind() {
    Sprite* f = fruitAt(kActive);
    return f ? f->getImageName() : "";
  }
  Node* basket(int kind) { return nodeShowing("fruitBasket" + std::to_string(kind) + ".png"); }
  int wrongSoundsSince(size_t mark) { return countSince(mark, "wrong_basket.mp3"); }
  static bool upright(const Node* fruit) {
    const float turn = std::fmod(std::fabs(fruit->getRotation()), 360.0f);
    return turn < 0.5f || turn > 359.5f;
  }
};

TEST_F(BasketFruitTest, LayoutFiveSendsKindFourLeftAndKindOneRight) {
  startWith(5);
  EXPECT_EQ(basket(4)->getPosition(), Vec2(245, 185));
  EXPECT_TRUE(nodeShowing("fruitBasket4.png")->isFlipX());
  EXPECT_EQ(basket(1)->getPosition(), Vec2(800, 185));
  EXPECT_EQ(activeKind(), "BasketFruit1.png");

  // Kind 1: its basket stands right. A swipe left is wrong, one right is right.
  size_t mark = effectMark();
  swipe(-10, 0);
  wait(0.05);
  EXPECT_EQ(effectsSince(mark),
            (std::vector<std::string>{"button tapBasket.mp3", "wrong indecation.mp3",
                                      "wrong_basket.mp3"}));
  EXPECT_EQ(findByImage("cancel.png")->getPosition(), kActive);
  EXPECT_EQ(activeKind(), "BasketFruit1.png");  // it stays for another try
  wait(2);
  random().push(0);  // the new fruit: kind 4
  Sprite* flying = fruitAt(kActive);
  mark = effectMark();
  swipe(10, 0);
  EXPECT_EQ(effectsSince(mark),
            (std::vector<std::string>{"button tapBasket.mp3", "Apple put in bag part.mp3"}));
  EXPECT_EQ(scoreShown(), "0");
  // A touch on the fruit flying into its basket is not taken.
  mark = effectMark();
  ASSERT_GT(flying->getScale(), 0.1f);
  press(centreOf(flying));
  lift(centreOf(flying));
  EXPECT_TRUE(effectsSince(mark).empty());
  wait(0.45);
  EXPECT_EQ(scoreShown(), "1");  // 0.5 s after the swipe
  wait(0.15);
  // The column moved down: kind 1 of slot 4 is active, the delivered one waits on top as kind 4.
  EXPECT_EQ(activeKind(), "BasketFruit4.png");
  Sprite* top = fruitAt({533, 940});
  ASSERT_NE(top, nullptr);
  EXPECT_EQ(top->getImageName(), "BasketFruit4.png");
  EXPECT_NEAR(top->getScale(), 0.8f, 1e-4);
  EXPECT_TRUE(upright(top));  // its spin into the basket is over
  EXPECT_EQ(top->getOpacity(), 150);
  EXPECT_EQ(fruitAt(kActive)->getOpacity(), 255);

  // Kind 4: its basket stands left.
  random().push(1);
  swipe(-10, 0);
  wait(0.6);
  EXPECT_EQ(scoreShown(), "2");
}

TEST_F(BasketFruitTest, APurelyVerticalSwipeIsWrongAndWrongSoundsComeOnceInTwoSeconds) {
  startWith(1);  // kind 1 active, basket 1 bottom left
  size_t mark = effectMark();
  swipe(0, 10);
  wait(0.3);
  EXPECT_EQ(wrongSoundsSince(mark), 1);
  EXPECT_EQ(scoreShown(), "0");
  EXPECT_LT(findByImage("cancel.png")->getOpacity(), 255);  // fading
  mark = effectMark();
  swipe(10, 0);  // wrong again, within 2 s: the cross, no sound
  EXPECT_EQ(findByImage("cancel.png")->getOpacity(), 255);
  wait(0.1);
  EXPECT_EQ(wrongSoundsSince(mark), 0);
  // A right swipe now plays its own sounds only.
  random().push(0);
  mark = effectMark();
  swipe(-10, 0);
  EXPECT_EQ(wrongSoundsSince(mark), 0);
  EXPECT_EQ(countSince(mark, "Apple put in bag part.mp3"), 1);
  // Moves beside the fruit judge nothing; a second move of the same touch neither.
  wait(0.7);
  mark = effectMark();
  press(kActive);
  moveTo({300, 500});
  moveTo(kActive + Vec2(10, 0));  // kind 2, basket 2 bottom right: right
  moveTo(kActive + Vec2(-10, 0));
  lift(kActive);
  wait(0.6);
  EXPECT_EQ(scoreShown(), "2");
}

TEST_F(BasketFruitTest, TheThirdAndFourthBasketsArriveAndNewFruitsTakeTheirKinds) {
  startWith(5);  // new fruits: 4, 1, then 3 (upper left), then 2 (upper right)
  EXPECT_EQ(basket(3)->getPositionX(), 21000);
  // A delivery before the third basket: r = 2 of two baskets is kind 4.
  random().push(2);
  swipe(10, 0);
  wait(0.6);
  EXPECT_EQ(fruitAt({533, 940})->getImageName(), "BasketFruit4.png");

  wait(10.3 - 0.35 - 0.6 - 0.1);
  EXPECT_EQ(game()->basketCount(), 2);
  wait(0.15);
  EXPECT_EQ(game()->basketCount(), 3);
  EXPECT_EQ(basket(3)->getPosition(), Vec2(213, 385));
  random().push(2);
  swipe(-10, 0);  // kind 4 (slot 4 of layout 5)
  wait(0.6);
  EXPECT_EQ(fruitAt({533, 940})->getImageName(), "BasketFruit3.png");

  wait(5);
  EXPECT_EQ(game()->basketCount(), 4);
  EXPECT_EQ(basket(2)->getPosition(), Vec2(822, 385));
  EXPECT_FALSE(nodeShowing("fruitBasket2.png")->isFlipX());
  random().push(0);  // the third move on a fruit cheers: correctSound1
  random().push(3);
  size_t mark = effectMark();
  swipe(10, 0);  // kind 1 (slot 3)
  EXPECT_EQ(countSince(mark, "correctSound1.mp3"), 1);
  wait(0.6);
  EXPECT_EQ(fruitAt({533, 940})->getImageName(), "BasketFruit2.png");
  EXPECT_EQ(scoreShown(), "3");
  // Three fruits went round into their baskets and came back: the column stands upright.
  int column = 0;
  for (Sprite* s : nodesOf<Sprite>()) {
    if (s->getImageName().rfind("BasketFruit", 0) != 0) continue;
    ++column;
    EXPECT_TRUE(upright(s)) << s->getRotation();
  }
  EXPECT_EQ(column, 6);
}

TEST_F(BasketFruitTest, CoinsArePaidOnLeavingByMenuNotByTheTimeOut) {
  seed(10, 7);
  miniLevelNo = 7;  // as the menu read it
  startWith(1);
  random().push(0);
  swipe(-10, 0);
  wait(0.6);
  EXPECT_EQ(scoreShown(), "1");
  wait(60);
  EXPECT_TRUE(game()->isRoundOver());
  EXPECT_EQ(coins(), 10);
  EXPECT_EQ(level(), 7);
  wait(0.8);
  ASSERT_TRUE(tapImage("menu_pause.png"));
  EXPECT_EQ(coins(), 11);
  frames(1);
  EXPECT_EQ(scenesShown().back().transition, "slide-in-bottom");
}

}  // namespace
