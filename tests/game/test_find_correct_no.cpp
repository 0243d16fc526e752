// The counting quiz: questions drawn from the random source, the answer layout, right and wrong
// answers with the lock held by the voice line, every question starting from an empty field,
// and no answer before the first question.
#include "MinigameFixture.h"
#include "minigames/FindCorrectNoMinigame.h"

using namespace pe;
using FindNo = FindCorrectNoMinigame;

namespace {

constexpr Vec2 kButton[] = {{155, 154}, {390, 154}, {639, 154}, {888, 154}};

class FindCorrectNoTest : public MinigameTest {
 protected:
  // Queues a question of `count` fruits of `kind`.
  void queueQuestion(int kind, int count) {
    random().push(static_cast<uint32_t>(kind));
    random().push(static_cast<uint32_t>(count - 2));
  }
  // The game with its first question on the field.
  void startWith(int kind, int count) {
    queueQuestion(kind, count);
    openGame(SceneId::FindCorrectNo);
    wait(1.0);
  }
  std::vector<std::string> labels() {
    std::vector<std::string> out;
    for (Label* l : nodesOf<Label>()) {
      if (l->getFontName() == "comic sans") out.push_back(l->getString());
    }
    return out;
  }
  // Fruits on the field (shown), of any kind.
  int fruitsShown() {
    int n = 0;
    for (Sprite* s : nodesOf<Sprite>()) {
      n += s->getImageName().rfind("minigame7Fruit_", 0) == 0 && s->isVisible();
    }
    return n;
  }
  bool markShownAt(const std::string& image, Vec2 at) {
    for (Sprite* s : nodesOf<Sprite>()) {
      if (s->getImageName() == image && s->isVisible() && s->getPosition() == at) return true;
    }
    return false;
  }
};

TEST_F(FindCorrectNoTest, TheButtonsReadTheLayoutOfTheKindAndCount) {
  struct Case {
    int kind, count;
    std::vector<std::string> labels;
  };
  const Case cases[] = {
      {6, 9, {"7", "6", "9", "8"}}, {3, 2, {"5", "4", "3", "2"}}, {0, 5, {"5", "7", "3", "6"}},
      {9, 4, {"6", "4", "3", "5"}}, {8, 3, {"3", "5", "6", "2"}}, {7, 8, {"9", "5", "6", "8"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind * 10 + c.count);
    startWith(c.kind, c.count);
    EXPECT_EQ(labels(), c.labels);
    EXPECT_EQ(fruitsShown(), c.count);
    wait(0.3);
    // Fruit j stands at slot j; all are the kind's picture.
    Node* first = findByImage("minigame7Fruit_" + std::to_string(c.kind + 1) + ".png");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->getPosition(), Vec2(306, 368));
  }
  // Every layout holds four distinct numbers from 2 to 9, the count on the kind's button.
  for (int kind = 0; kind < FindNo::kKinds; ++kind) {
    for (int n = 2; n <= 9; ++n) {
      std::array<int, 4> numbers = FindNo::answerLayout(kind, n);
      EXPECT_EQ(numbers[static_cast<size_t>(FindNo::rightButton(kind) - 1)], n) << kind << " " << n;
      for (size_t a = 0; a < 4; ++a) {
        EXPECT_GE(numbers[a], 2);
        EXPECT_LE(numbers[a], 9);
        for (size_t b = a + 1; b < 4; ++b) EXPECT_NE(numbers[a], numbers[b]);
      }
    }
  }
}

TEST_F(FindCorrectNoTest, ARightAnswerScoresAndTheNextQuestionFollows) {
  startWith(6, 9);   // button 3 reads 9
  random().push(1);  // Number_Right_2
  queueQuestion(2, 4);
  wait(0.6);
  size_t mark = effectMark();
  tap(kButton[2]);
  EXPECT_EQ(scoreShown(), "1");
  EXPECT_EQ(effectsSince(mark), (std::vector<std::string>{"button tap.mp3", "Number_Right_2.mp3"}));
  EXPECT_EQ(nodesOf<ParticleSystem>().size(), 1u);
  wait(0.7);
  EXPECT_EQ(labels(), (std::vector<std::string>{"3", "6", "4", "5"}));
  EXPECT_EQ(fruitsShown(), 4);  // none of the nine stays
}

TEST_F(FindCorrectNoTest, AWrongAnswerShowsTheRightButtonAndTapsWaitForTheLock) {
  startWith(6, 9);
  random().push(0);  // Number_Wrong_1
  queueQuestion(1, 6);
  wait(0.6);
  size_t mark = effectMark();
  const double answered = runtime().time() + 1.0 / 60;  // the tap lands at the next frame
  tap(kButton[0]);
  EXPECT_EQ(scoreShown(), "0");
  EXPECT_EQ(effectsSince(mark), (std::vector<std::string>{"button tap.mp3", "Number_Wrong_1.mp3"}));
  EXPECT_TRUE(markShownAt("cancel.png", {206, 212}));  // button 1's cross
  EXPECT_TRUE(markShownAt("right.png", {686, 212}));   // button 3's tick
  // Held by the voice line: taps do nothing until 0.5 s after the next question (1.2 s).
  mark = effectMark();
  wait(0.7 - (runtime().time() - answered));
  EXPECT_FALSE(markShownAt("cancel.png", {206, 212}));
  EXPECT_EQ(labels(), (std::vector<std::string>{"8", "6", "5", "7"}));
  tap(kButton[1]);
  wait(1.15 - (runtime().time() - answered));
  tap(kButton[1]);  // 0.45 s into the next question: still held
  EXPECT_TRUE(effectsSince(mark).empty());
  EXPECT_EQ(scoreShown(), "0");
  wait(1.25 - (runtime().time() - answered));
  random().push(0);
  tap(kButton[1]);  // kind 1: button 2 reads 6
  EXPECT_EQ(scoreShown(), "1");
}

// The first question can be answered while its fruits fly in, before its own 0.5 s timer has
// run: that timer must not let it be answered again, nor the tick just shown be tapped.
TEST_F(FindCorrectNoTest, AnAnswerToTheFirstQuestionHoldsTheLockUntilTheNextOne) {
  for (int answer : {2, 0}) {  // kind 6: button 3 is right, button 1 wrong
    SCOPED_TRACE(answer);
    startWith(6, 9);
    random().push(0);
    queueQuestion(1, 6);
    const double answered = runtime().time() + 1.0 / 60;  // the tap lands at the next frame
    tap(kButton[static_cast<size_t>(answer)]);
    wait(0.55 - (runtime().time() - answered));  // past the question's own 0.5 s
    const size_t mark = effectMark();
    tap(kButton[2]);  // the right button, the tick's button after a wrong answer
    EXPECT_TRUE(effectsSince(mark).empty());
    EXPECT_EQ(scoreShown(), answer == 2 ? "1" : "0");
    wait(1.25 - (runtime().time() - answered));
    random().push(0);
    tap(kButton[1]);  // the next question takes its answer (kind 1: button 2)
    EXPECT_EQ(scoreShown(), answer == 2 ? "2" : "1");
  }
}

TEST_F(FindCorrectNoTest, TapsBeforeTheFirstQuestionAreIgnored) {
  openGame(SceneId::FindCorrectNo);
  wait(0.5);
  size_t mark = effectMark();
  tap(kButton[0]);
  EXPECT_EQ(scoreShown(), "0");
  EXPECT_TRUE(effectsSince(mark).empty());
  EXPECT_EQ(labels(), (std::vector<std::string>{"", "", "", ""}));
}

}  // namespace
