// Flip cards: the deal drawn from the random source, a try of two cards, the 1.5 s lock after
// it, the early end of a perfect game, and a try still open when the round ends or is cancelled.
#include <algorithm>
#include <set>

#include "MinigameFixture.h"
#include "minigames/FlipCardMinigame.h"

using namespace pe;
using FC = FlipCardMinigame;

namespace {

class FlipCardTest : public MinigameTest {
 protected:
  FC* game() { return runningLayer<FC>(); }
  void open() { openGame(SceneId::FlipCard); }
  Vec2 at(int face) { return FC::slot(game()->faceSlot(face)); }
  void turn(int face) { tap(at(face)); }
  // Both faces of pair j, then the lock after the try.
  void findPair(int j) {
    turn(2 * j);
    turn(2 * j + 1);
    wait(1.6);
  }
  int facesShown() {
    int n = 0;
    for (int v = 1; v <= 6; ++v) {
      for (int k = 1; Node* face = findByImage("fruitcard" + std::to_string(v) + ".png", k); ++k) {
        n += face->getScaleX() > 0.5f;
      }
    }
    return n;
  }
  // A face of another pair than face f's.
  static int otherThan(int f) { return (f + 2) % FC::kCardCount; }
};

TEST_F(FlipCardTest, EveryDealHasSixPairsOfTheValuesOneToSixAndDealsDiffer) {
  std::set<std::vector<int>> layouts;
  for (int round = 0; round < 8; ++round) {
    SCOPED_TRACE(round);
    open();
    std::vector<int> valueOnSlot(FC::kCardCount, 0);
    for (int f = 0; f < FC::kCardCount; ++f) {
      int s = game()->faceSlot(f);
      ASSERT_GE(s, 0);
      ASSERT_LT(s, FC::kCardCount);
      EXPECT_EQ(valueOnSlot[s], 0) << "two faces on slot " << s;
      valueOnSlot[s] = game()->faceValue(f);
    }
    for (int v = 1; v <= 6; ++v)
      EXPECT_EQ(std::count(valueOnSlot.begin(), valueOnSlot.end(), v), 2);
    layouts.insert(valueOnSlot);
  }
  EXPECT_GT(layouts.size(), 4u);
}

TEST_F(FlipCardTest, TheDealTakesItsDrawsInOrderAndSkipsRepeats) {
  // Pair values: 3 then a repeat of 3, then 1, 6, 6 again, 2, 5, 4.
  for (uint32_t r : {2, 2, 0, 5, 5, 1, 4, 3}) random().push(r);
  // Faces onto slots 0..11: 11, 11 again, 10, 9, ..., 0.
  for (uint32_t r : {11, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0}) random().push(r);
  open();
  const int values[FC::kPairCount] = {3, 1, 6, 2, 5, 4};
  for (int f = 0; f < FC::kCardCount; ++f) {
    SCOPED_TRACE(f);
    EXPECT_EQ(game()->faceValue(f), values[f / 2]);
    EXPECT_EQ(game()->faceSlot(f), 11 - f);
  }
  // The cards show it: the face on slot 0 (face 11) is the fifth pair's fruit, 4.
  turn(11);
  wait(0.45);
  Node* face = findByImage("fruitcard4.png");
  ASSERT_NE(face, nullptr);
  EXPECT_EQ(face->getPosition(), FC::slot(0));
  EXPECT_EQ(facesShown(), 1);
}

TEST_F(FlipCardTest, APairStaysOpenWithSparklesAndACheerAndScores) {
  open();
  Mark m = mark();
  turn(4);
  random().push(2);  // correctSound3
  turn(5);
  EXPECT_EQ(effectsSince(m), (std::vector<std::string>{"flipCard.mp3", "flipCard.mp3",
                                                       "win sparitcle.mp3", "correctSound3.mp3"}));
  EXPECT_EQ(scoreShown(), "1");
  int sparkles = 0;
  for (Node* child : game()->getChildren())
    sparkles += dynamic_cast<ParticleSystem*>(child) != nullptr;
  EXPECT_EQ(sparkles, 2);
  wait(3);
  EXPECT_EQ(facesShown(), 2);
}

TEST_F(FlipCardTest, TwoDifferentCardsTurnBackAfterALook) {
  open();
  turn(0);
  Mark m = mark();
  random().push(8);  // incorrectSound9
  turn(otherThan(0));
  EXPECT_EQ(effectsSince(m), (std::vector<std::string>{"flipCard.mp3", "wrong indecation.mp3",
                                                       "incorrectSound9.mp3"}));
  EXPECT_EQ(scoreShown(), "0");
  wait(1.1);
  EXPECT_EQ(facesShown(), 2);
  wait(0.5);  // the faces have turned away (1.2 + 0.2 s) and the backs are coming up
  EXPECT_EQ(facesShown(), 0);
  EXPECT_NE(findByImage("MiniGame6card.png", 12), nullptr);  // all twelve backs again
  // Both turn again, and with every pair found the round is over.
  wait(0.1);
  for (int j = 0; j < FC::kPairCount; ++j) findPair(j);
  EXPECT_EQ(scoreShown(), "6");
  EXPECT_TRUE(frame()->isRoundOver());
}

TEST_F(FlipCardTest, AThirdCardInTheSecondAndAHalfAfterATryDoesNothing) {
  open();
  turn(0);
  turn(otherThan(0));
  wait(1.2);  // 1.3 s after the try
  Mark m = mark();
  turn(6);
  EXPECT_TRUE(effectsSince(m).empty());
  wait(0.25);  // 1.5 s have passed
  turn(6);
  EXPECT_EQ(effectsSince(m), std::vector<std::string>{"flipCard.mp3"});
  // An open card does not turn again.
  m = mark();
  turn(6);
  EXPECT_TRUE(effectsSince(m).empty());
}

TEST_F(FlipCardTest, APerfectGamePaysSixEndsEarlyAndUnlocksTheFifthGame) {
  for (int stored : {0, 6}) {
    SCOPED_TRACE(stored);
    seed(20, stored);
    open();
    for (int j = 0; j < FC::kPairCount - 1; ++j) findPair(j);
    turn(10);
    Mark m = mark();
    turn(11);
    EXPECT_EQ(scoreShown(), "6");
    EXPECT_EQ(coins(), 26);
    EXPECT_EQ(level(), std::max(stored, 4));
    EXPECT_TRUE(frame()->isRoundOver());
    EXPECT_EQ(effectsSince(m).back(), "OTHER  BUTTON.mp3");  // after the pair's cheer
    std::string left = timeShown();
    wait(1);
    EXPECT_TRUE(offers("menu_pause.png"));
    EXPECT_TRUE(offers("resume_pause.png"));
    EXPECT_FALSE(offers("play_pause.png"));
    wait(60);
    EXPECT_EQ(timeShown(), left);  // the countdown stopped: no time-out pays again
    EXPECT_EQ(coins(), 26);
  }
}

TEST_F(FlipCardTest, TheCountdownPaysOneCoinPerPairFound) {
  seed(20, 0);
  open();
  findPair(0);
  findPair(3);
  playOut();
  EXPECT_EQ(coins(), 22);
  EXPECT_EQ(level(), 4);
}

// The last pair's second card turned just before the time-out and lifted after it: the round
// has paid its five pairs, and the lifted card neither judges nor pays again.
TEST_F(FlipCardTest, ATryLiftedAfterTheTimeOutNeitherJudgesNorPays) {
  seed(20, 0);
  open();
  for (int j = 0; j < FC::kPairCount - 1; ++j) findPair(j);
  turn(10);
  wait(59.9 - runtime().time());
  press(at(11));
  wait(0.3);
  ASSERT_TRUE(frame()->isRoundOver());
  EXPECT_EQ(coins(), 25);
  Mark m = mark();
  lift(at(11));
  wait(1);
  EXPECT_EQ(countSince(m, "win sparitcle.mp3"), 0);
  EXPECT_EQ(scoreShown(), "5");
  EXPECT_EQ(coins(), 25);
}

TEST_F(FlipCardTest, ACancelledTouchOnTheSecondCardJudgesTheTry) {
  open();
  turn(0);
  press(at(1));
  runtime().cancel(at(1).x, at(1).y);
  frames(1);
  EXPECT_EQ(scoreShown(), "1");
  // A different pair, cancelled: the cards turn back, and the round goes on.
  wait(1.6);
  turn(2);
  press(at(otherThan(2)));
  runtime().cancel(at(otherThan(2)).x, at(otherThan(2)).y);
  frames(1);
  wait(1.6);
  EXPECT_EQ(facesShown(), 2);
  Mark m = mark();
  turn(6);
  EXPECT_EQ(effectsSince(m), std::vector<std::string>{"flipCard.mp3"});
}

}  // namespace
