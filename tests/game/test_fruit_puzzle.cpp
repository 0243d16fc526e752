// The fruit puzzle: puzzles drawn from the random source, the asked fruit dragged into the bowl,
// wrong fruits crossed and blocked, the wrong-fruit voice gate, and its frame differences.
#include "MinigameFixture.h"
#include "minigames/FruitPuzzleMinigame.h"

using namespace pe;
using FP = FruitPuzzleMinigame;

namespace {

class FruitPuzzleTest : public MinigameTest {
 protected:
  FP* game() { return runningLayer<FP>(); }

  // The game with puzzle p on the table, its fruits grown.
  void startWith(int p) {
    random().push(static_cast<uint32_t>(p));
    openGame(SceneId::FruitPuzzle);
    wait(1.0);
    ASSERT_EQ(game()->puzzleNo(), p);
    wait(0.4);
  }
  Node* fruitNode(int n) { return findByImage("fruit" + std::to_string(n) + ".png"); }
  Vec2 askedAt(int p) { return FP::puzzle(p).asked; }
  // Drags the asked fruit of puzzle p from its place onto its bowl point and lets go.
  void solve(int p) { drag(askedAt(p), FP::bowlPoint(FP::askedFruit(p))); }
  int wrongVoicesSince(const Mark& m) {
    return countSince(m, "fruits_wrong_1.mp3") + countSince(m, "fruits_wrong_2.mp3");
  }
  // Crosses grown on the table, at the places of the wrong fruits let go.
  int crossesShown() {
    int n = 0;
    for (int k = 1; Node* cross = findByImage("cancel.png", k); ++k) {
      n += cross->getScale() > 0.5f;
    }
    return n;
  }
};

TEST_F(FruitPuzzleTest, APuzzleShowsItsSilhouetteAndItsFruitsWhereTheTableSays) {
  for (int p : {0, 13, 27}) {
    SCOPED_TRACE(p);
    startWith(p);
    const FP::Puzzle& puzzle = FP::puzzle(p);
    int asked = FP::askedFruit(p);
    Node* shadow = findByImage("fruitShadow" + std::to_string(asked) + ".png");
    ASSERT_NE(shadow, nullptr);
    EXPECT_NEAR(shadow->getScale(), 1, 1e-4);
    EXPECT_EQ(shadow->getPosition(), FP::bowlPoint(asked));
    EXPECT_EQ(fruitNode(asked)->getPosition(), puzzle.asked);
    int onTable = 0;
    for (int n = 1; n <= FP::kFruitCount; ++n) onTable += fruitNode(n)->getScale() > 0.5f;
    EXPECT_EQ(onTable, 1 + puzzle.wrongCount);
    for (int w = 0; w < puzzle.wrongCount; ++w) {
      EXPECT_EQ(fruitNode(puzzle.wrong[w].fruit)->getPosition(), puzzle.wrong[w].at);
    }
  }
}

TEST_F(FruitPuzzleTest, ASolvedPuzzleScoresAndTheNextFollowsAfterItsPause) {
  struct Case {
    int puzzle;
    double pause;
  };
  for (Case c : {Case{0, 0.5}, Case{5, 0.8}, Case{29, 0.8}}) {
    SCOPED_TRACE(c.puzzle);
    startWith(c.puzzle);
    random().push(3);   // correctSound4
    random().push(17);  // the next puzzle
    Mark m = mark();
    int asked = FP::askedFruit(c.puzzle);
    press(askedAt(c.puzzle));
    moveTo(FP::bowlPoint(asked));
    EXPECT_EQ(effectsSince(m), std::vector<std::string>{"fruit tap.mp3"});
    EXPECT_EQ(fruitNode(asked)->getScale(), 0);  // it vanished into the bowl...
    EXPECT_NE(findByImage("HiddenFruit" + std::to_string(asked) + ".png"), nullptr);  // ...here
    EXPECT_EQ(scoreShown(), "0");  // scored when the finger lifts
    lift(FP::bowlPoint(asked));
    const double liftedAt = runtime().time();
    EXPECT_EQ(effectsSince(m), (std::vector<std::string>{"fruit tap.mp3", "correctSound4.mp3"}));
    EXPECT_EQ(scoreShown(), "1");
    wait(0.3);
    EXPECT_GT(findByImage("right.png")->getScale(), 0.5f);  // the tick pops
    // Nothing can be picked while the next puzzle is on its way.
    const FP::Puzzle::Wrong& wrong = FP::puzzle(c.puzzle).wrong[0];
    drag(wrong.at, {500, 600});
    EXPECT_EQ(fruitNode(wrong.fruit)->getPosition(), wrong.at);
    while (game()->puzzleNo() == c.puzzle && runtime().time() - liftedAt < 2) frames(1);
    EXPECT_NEAR(runtime().time() - liftedAt, c.pause, 1e-6);  // in the frame it falls due
    EXPECT_EQ(game()->puzzleNo(), 17);
  }
}

// A quick child: the asked fruit reaches the bowl while it is still growing onto the table.
TEST_F(FruitPuzzleTest, AFruitBroughtInBeforeItHasFullyGrownStillVanishesIntoTheBowl) {
  startWith(0);
  random().push(0);   // correctSound1
  random().push(10);  // fruit 1 asked again, at (161, 331), growing from nothing
  solve(0);
  wait(0.5);
  ASSERT_EQ(game()->puzzleNo(), 10);
  frames(1);
  ASSERT_LT(fruitNode(1)->getScale(), 0.9f);
  // Onto the lower-left corner of the in-bowl picture (the size of the silhouette), which the
  // small fruit reaches there too.
  Size size = findByImage("fruitShadow1.png")->getContentSize();
  Vec2 corner = FP::bowlPoint(1) - Vec2(size.width / 2, size.height / 2);
  press(askedAt(10));
  moveTo(corner);
  EXPECT_EQ(fruitNode(1)->getScale(), 0);
  lift(corner);
  EXPECT_EQ(scoreShown(), "2");
  wait(0.4);  // past the end of its growth, before the next puzzle
  EXPECT_EQ(fruitNode(1)->getScale(), 0);
}

TEST_F(FruitPuzzleTest, AWrongFruitSpinsBackCrossedAndCannotBePickedAgain) {
  startWith(10);  // fruit 1 asked; 7 at (819, 430) and 8 at (777, 231) wrong
  random().push(1);
  Mark m = mark();
  drag({819, 430}, {500, 500});
  wait(0.35);
  EXPECT_EQ(effectsSince(m), std::vector<std::string>{"fruits_wrong_2.mp3"});
  Node* seven = fruitNode(7);
  EXPECT_EQ(seven->getPosition(), Vec2(819, 430));
  EXPECT_EQ(seven->getOpacity(), 200);
  EXPECT_EQ(crossesShown(), 1);
  EXPECT_EQ(findByImage("cancel.png")->getPosition(), Vec2(819, 430));

  drag({819, 430}, {500, 500});  // the blocker and its mark keep it where it is
  EXPECT_EQ(seven->getPosition(), Vec2(819, 430));
  drag({777, 231}, {500, 500});
  wait(0.35);
  EXPECT_EQ(crossesShown(), 2);
  EXPECT_EQ(fruitNode(8)->getOpacity(), 200);

  // Only the asked fruit can still be picked; a new puzzle gives every fruit back.
  random().push(0);
  random().push(10);
  solve(10);
  EXPECT_EQ(scoreShown(), "1");
  wait(0.9);
  EXPECT_EQ(fruitNode(7)->getOpacity(), 255);
  EXPECT_EQ(crossesShown(), 0);
}

TEST_F(FruitPuzzleTest, TheAskedFruitLetGoShortOfTheBowlReturnsUncrossed) {
  startWith(3);  // fruit 4 at (220, 434)
  Mark m = mark();
  drag({220, 434}, {420, 600});
  EXPECT_EQ(fruitNode(4)->getPosition(), Vec2(420, 600));
  wait(0.35);
  EXPECT_EQ(fruitNode(4)->getPosition(), Vec2(220, 434));
  EXPECT_EQ(fruitNode(4)->getOpacity(), 255);
  EXPECT_TRUE(effectsSince(m).empty());
  EXPECT_EQ(crossesShown(), 0);
  solve(3);
  EXPECT_EQ(scoreShown(), "1");
}

TEST_F(FruitPuzzleTest, AFruitCaughtOnItsWayBackFollowsTheFingerAndStillGoesHome) {
  startWith(3);
  drag({220, 434}, {420, 600});
  wait(0.1);
  Vec2 midway = fruitNode(4)->getPosition();
  ASSERT_NE(midway, Vec2(420, 600));
  press(midway);
  moveTo({600, 650});
  wait(0.3);
  EXPECT_EQ(fruitNode(4)->getPosition(), Vec2(600, 650));
  lift({600, 650});
  wait(0.35);
  EXPECT_EQ(fruitNode(4)->getPosition(), Vec2(220, 434));
}

TEST_F(FruitPuzzleTest, TwoWrongFruitsWithinAThirdOfASecondGiveOneVoice) {
  startWith(20);  // three wrong fruits: 7, 6 and 3
  Mark m = mark();
  drag({204, 421}, {500, 600});
  drag({768, 209}, {500, 600});
  wait(0.25);
  EXPECT_EQ(wrongVoicesSince(m), 1);
  EXPECT_EQ(crossesShown(), 2);
  wait(0.1);
  drag({784, 411}, {500, 600});
  wait(0.1);
  EXPECT_EQ(wrongVoicesSince(m), 2);
}

TEST_F(FruitPuzzleTest, TheBoardHidesTheBlockersAndEveryBoardButtonClicksTwice) {
  startWith(10);
  drag({819, 430}, {500, 500});
  wait(0.5);
  EXPECT_NE(findByImage("HiddenMenu.png"), nullptr);
  Mark m = mark();
  openBoard();
  EXPECT_EQ(findByImage("HiddenMenu.png"), nullptr);
  EXPECT_EQ(effectsSince(m), std::vector<std::string>{"OTHER  BUTTON.mp3"});
  m = mark();
  ASSERT_TRUE(tapImage("play_pause.png"));
  EXPECT_EQ(countSince(m, "OTHER  BUTTON.mp3"), 2);
  EXPECT_NE(findByImage("HiddenMenu.png"), nullptr);
}

TEST_F(FruitPuzzleTest, ARoundWithoutASolvedPuzzlePaysNothingAndStillUnlocksTheSecondGame) {
  seed(20, 0);
  openGame(SceneId::FruitPuzzle);
  playOut();
  EXPECT_TRUE(frame()->isRoundOver());
  EXPECT_EQ(coins(), 20);
  EXPECT_EQ(level(), 1);
}

TEST_F(FruitPuzzleTest, SolvedPuzzlesBecomeCoinsAtTheTimeOut) {
  seed(20, 0);
  startWith(4);
  random().push(0);
  random().push(8);
  solve(4);
  wait(1.0);
  solve(8);
  EXPECT_EQ(scoreShown(), "2");
  playOut();
  EXPECT_EQ(coins(), 22);
}

// The in-bowl picture of fruit n, at bowl point n, covers its silhouette: same place, same size
// and the same opaque shape.
TEST_F(FruitPuzzleTest, EveryInBowlPictureLinesUpWithItsSilhouette) {
  auto opaque = [](const std::string& file) {
    RefPtr<Texture2D> t(Texture2D::createFromFile(file));
    std::vector<bool> mask;
    if (!t) return mask;
    const std::vector<uint8_t>& px = t->pixels();
    for (size_t k = 3; k < px.size(); k += 4) mask.push_back(px[k] > 128);
    return mask;
  };
  openGame(SceneId::FruitPuzzle);
  for (int n = 1; n <= FP::kFruitCount; ++n) {
    SCOPED_TRACE(n);
    std::string shadowFile = "fruitShadow" + std::to_string(n) + ".png";
    std::string placedFile = "HiddenFruit" + std::to_string(n) + ".png";
    std::vector<bool> shadow = opaque(shadowFile), placed = opaque(placedFile);
    ASSERT_FALSE(shadow.empty());
    ASSERT_EQ(shadow.size(), placed.size());
    int both = 0, either = 0;
    for (size_t k = 0; k < shadow.size(); ++k) {
      both += shadow[k] && placed[k];
      either += shadow[k] || placed[k];
    }
    EXPECT_GT(double(both) / either, 0.95);
  }
}

}  // namespace
