// Find the difference: set sizes by right answers, the dressing of a set and its draws (the
// kind-7 branch from the sixth stage on), right and wrong taps, the pause after an answer.
#include <cstdio>

#include "MinigameFixture.h"
#include "minigames/FindTheDifferenceMinigame.h"

using namespace pe;
using FD = FindTheDifferenceMinigame;

namespace {

class FindTheDifferenceTest : public MinigameTest {
 protected:
  FD* game() { return runningLayer<FD>(); }
  void open() {
    openGame(SceneId::FindTheDifference);
    wait(0.6);  // the first set has dropped in
  }
  Vec2 centreOfCard(int n) { return centreOf(game()->card(n)); }
  // Taps the odd card, then waits for the next set to drop and open (0.8 + 0.3 s, and the drop).
  void answerRight() {
    tap(centreOfCard(game()->oddCard()));
    wait(1.4);
  }
  void answerWrong() {
    tap(centreOfCard(game()->oddCard() == 1 ? 2 : 1));
    wait(1.4);
  }
  int cardsOnTable() {
    int n = 0;
    for (int k = 1; k <= FD::kCardCount; ++k) n += worldBox(game()->card(k)).getMaxY() < 768;
    return n;
  }
  int shown(const char* pattern, int t) {
    char file[32];
    std::snprintf(file, sizeof file, pattern, t);
    int n = 0;
    while (findByImage(file, n + 1)) ++n;
    return n;
  }
};

TEST_F(FindTheDifferenceTest, SetsGrowFromSixToEightToTenCardsByRightAnswersOnly) {
  open();
  // Right answers before each set, and the cards it has.
  struct Step {
    bool right;
    int cards;
  };
  EXPECT_EQ(cardsOnTable(), 6);
  const Step steps[] = {{true, 6}, {true, 6}, {false, 6}, {true, 6},  {true, 8}, {false, 8},
                        {true, 8}, {true, 8}, {true, 8},  {true, 10}, {true, 10}};
  int rights = 0;
  for (const Step& s : steps) {
    SCOPED_TRACE(rights);
    s.right ? answerRight() : answerWrong();
    rights += s.right;
    EXPECT_EQ(game()->stageNo(), rights + 1);
    EXPECT_EQ(cardsOnTable(), s.cards);
    EXPECT_EQ(game()->setType(), s.cards == 6 ? 2 : s.cards == 8 ? 4 : 5);
  }
  EXPECT_EQ(scoreShown(), std::to_string(rights));
}

TEST_F(FindTheDifferenceTest, ASetOfEightStandsSeventyToTheRight) {
  open();
  for (int k = 0; k < 4; ++k) answerRight();
  ASSERT_EQ(game()->setType(), 4);
  for (int n = 1; n <= 8; ++n) {
    EXPECT_EQ(game()->card(n)->getPosition(), FD::place(n) + Vec2(70, 0)) << n;
  }
}

TEST_F(FindTheDifferenceTest, EverySetHasExactlyOneOddCardAndTheSameAccessoryOnTheOthers) {
  open();
  for (int set = 0; set < 8; ++set) {
    SCOPED_TRACE(set);
    const int n = FD::cardsOf(game()->setType()), t = game()->kind();
    int odd = 0, normal = 0;
    for (int k = 1; k <= FD::kKindCount; ++k) {
      odd += shown("acessorieOdd%d.png", k);
      normal += shown("acessorie%d.png", k);
    }
    EXPECT_EQ(odd, 1);
    EXPECT_EQ(shown("acessorieOdd%d.png", t), 1);
    EXPECT_EQ(normal, n - 1);
    EXPECT_EQ(shown("acessorie%d.png", t), n - 1);
    // The odd picture is on the odd card.
    Node* oddPicture = findByImage("acessorieOdd" + std::to_string(t) + ".png");
    EXPECT_EQ(oddPicture->getParent(), game()->card(game()->oddCard()));
    set % 3 == 2 ? answerWrong() : answerRight();
  }
}

TEST_F(FindTheDifferenceTest, TheDressingDrawsTheOddCardThenTheKindAndFromStageSixAFirstDraw) {
  random().push(2);  // odd card 3 of 6
  random().push(6);  // kind 7
  open();
  EXPECT_EQ(game()->oddCard(), 3);
  EXPECT_EQ(game()->kind(), 7);
  EXPECT_EQ(findByImage("acessorieOdd7.png")->getParent(), game()->card(3));
  for (int k = 0; k < 5; ++k) answerRight();
  ASSERT_EQ(game()->stageNo(), 6);

  struct Case {
    uint32_t r, odd, kind;
    int oddCard, expectedKind;
  };
  // r 0..9 draws the kind from seven, r 10..20 from six: kind 7 cannot come up there.
  for (Case c : {Case{9, 4, 6, 5, 7}, Case{30, 0, 6, 1, 7}, Case{10, 7, 6, 8, 1},
                 Case{20, 2, 5, 3, 6}, Case{41, 1, 13, 2, 2}}) {
    SCOPED_TRACE(c.r);
    random().push(0);  // the right answer's voice
    random().push(c.r);
    random().push(c.odd);
    random().push(c.kind);
    answerRight();
    EXPECT_EQ(game()->oddCard(), c.oddCard);
    EXPECT_EQ(game()->kind(), c.expectedKind);
  }
}

TEST_F(FindTheDifferenceTest, ARightTapScoresWithTicksSparklesAndTwoSoundsThenANewSet) {
  open();
  Mark m = mark();
  random().push(1);  // diffrent_right_2
  Vec2 odd = centreOfCard(game()->oddCard());
  press(odd);
  EXPECT_EQ(effectsSince(m),
            (std::vector<std::string>{"OTHER  BUTTON.mp3", "diffrent_right_2.mp3"}));
  EXPECT_EQ(scoreShown(), "1");
  EXPECT_EQ(game()->setType(), 0);
  int sparkles = 0, ticks = 0;
  for (Node* child : game()->getChildren()) {
    sparkles += dynamic_cast<ParticleSystem*>(child) != nullptr;
    ticks += scenequery::imageOf(child) == "right.png";
  }
  EXPECT_EQ(sparkles, 7);
  EXPECT_EQ(ticks, 7);
  lift(odd);
  wait(0.6);
  EXPECT_EQ(findByImage("right.png"), nullptr);  // the ticks have grown and gone
}

TEST_F(FindTheDifferenceTest, AWrongTapShowsACrossWobblesTheCardsAndCostsNothing) {
  open();
  const int tapped = game()->oddCard() == 1 ? 2 : 1;
  Mark m = mark();
  random().push(0);  // diffrent_wrong_1
  tap(centreOfCard(tapped));
  EXPECT_EQ(effectsSince(m), std::vector<std::string>{"diffrent_wrong_1.mp3"});
  Node* cross = findByImage("cancel.png");
  ASSERT_NE(cross, nullptr);
  EXPECT_EQ(cross->getPosition(), game()->card(tapped)->getPosition());
  wait(0.2);
  EXPECT_GT(game()->card(4)->getRotation(), 2);  // every card wobbles
  EXPECT_LT(game()->card(4)->getScale(), 0.99f);
  EXPECT_EQ(scoreShown(), "0");
  EXPECT_EQ(game()->stageNo(), 1);
}

TEST_F(FindTheDifferenceTest, TapsAreIgnoredForOnePointOneSecondsAfterAnAnswer) {
  for (bool right : {true, false}) {
    SCOPED_TRACE(right);
    open();
    const double answered = runtime().time() + 1.0 / 60;  // the tap lands at the next frame
    tap(centreOfCard(right ? game()->oddCard() : (game()->oddCard() == 1 ? 2 : 1)));
    Mark m = mark();
    wait(0.85 - (runtime().time() - answered));  // the new set is dealt at 0.8 s
    ASSERT_NE(game()->setType(), 0);
    // The odd card where it is now, dropping in; a set answered too early has none.
    auto tapOdd = [&] {
      ASSERT_NE(game()->oddCard(), 0);
      tap(centreOfCard(game()->oddCard()));
    };
    tapOdd();
    wait(1.05 - (runtime().time() - answered));  // and taps wait another 0.3 s
    tapOdd();
    EXPECT_TRUE(effectsSince(m).empty());
    wait(1.15 - (runtime().time() - answered));
    tapOdd();
    EXPECT_EQ(scoreShown(), right ? "2" : "1");
  }
  // Taps beside the cards do nothing.
  wait(1.2);
  Mark m = mark();
  tap(60, 600);
  EXPECT_TRUE(effectsSince(m).empty());
}

TEST_F(FindTheDifferenceTest, TheTimeOutPaysTheRightAnswersAndUnlocksTheLastGame) {
  seed(20, 2);
  open();
  answerRight();
  answerWrong();
  answerRight();
  playOut();
  EXPECT_EQ(coins(), 22);
  EXPECT_EQ(level(), 7);
}

}  // namespace
