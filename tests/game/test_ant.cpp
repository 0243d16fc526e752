// The bee game: each bee's hopping path by its number, the sending rhythm by the seconds left,
// hits (several bees under one finger), the cheers, a re-sent bee seen again, the frozen field
// under a board that still answers, and coins paid on leaving by menu or replay only.
#include "MinigameFixture.h"
#include "minigames/AntMinigame.h"

using namespace pe;
using AM = AntMinigame;

namespace {

class AntTest : public MinigameTest {
 protected:
  AM* game() { return runningLayer<AM>(); }
  // The bees in the order they were built, bee 0 first.
  std::vector<Sprite*> bees() {
    std::vector<Sprite*> out;
    for (Sprite* s : nodesOf<Sprite>()) {
      if (s->getImageName() == "bee.png") out.push_back(s);
    }
    return out;
  }
  Sprite* bee(int n) { return bees().at(static_cast<size_t>(n)); }
  static void expectAt(const Node* b, Vec2 at) {
    EXPECT_NEAR(b->getPositionX(), at.x, 1e-3);
    EXPECT_NEAR(b->getPositionY(), at.y, 1e-3);
  }
  static constexpr double kGameLength = 61;  // the countdown's 60 s, and a little
  static bool running(const Sprite* b) { return b->getScale() == MinigameFrame::fittedScale(); }
  // Whether bee b comes to `at` within `seconds`; it is there when this returns true.
  bool reaches(const Node* b, Vec2 at, double seconds) {
    for (double t = 0; t <= seconds; t += 1.0 / 60) {
      if (b->getPosition().distance(at) < 1e-3f) return true;
      frames(1);
    }
    return false;
  }
  // Opens the game with bee n as the first one sent (at 0.2 s); returns once it has set off.
  void sendFirst(int n) {
    random().push(static_cast<uint32_t>(n));
    openGame(SceneId::Ant);
    ASSERT_TRUE(waitFor([&] { return running(bee(n)); }, 1, "the first bee to set off"));
  }
  // The times at which bees set off while the countdown runs from `from` down to `to` seconds,
  // or for `seconds` of virtual time when `to` is below 0.
  std::vector<double> sendsBetween(int from, int to, double seconds = 0) {
    std::vector<double> sends;
    if (!waitFor([&] { return game()->secondsLeft() <= from; }, kGameLength, "the countdown")) {
      return sends;
    }
    std::vector<bool> was;
    for (Sprite* b : bees()) was.push_back(running(b));
    const double start = runtime().time(), end = start + (to >= 0 ? kGameLength : seconds);
    while ((to < 0 || game()->secondsLeft() > to) && runtime().time() < end) {
      frames(1);
      std::vector<Sprite*> now = bees();
      for (size_t k = 0; k < now.size(); ++k) {
        if (running(now[k]) && !was[k]) sends.push_back(runtime().time());
        was[k] = running(now[k]);
      }
    }
    return sends;
  }
};

TEST_F(AntTest, EachBeeHopsThePathOfItsNumber) {
  struct Case {
    int bee;
    size_t hops;
    float duration, height;  // of every hop but the last (0.8 s, 250)
    Vec2 second, last;       // where the second and the next-to-last hops end
  };
  const Case cases[] = {
      {14, 6, 0.8f, 250, {390, 134}, {1050, 129}},  // even
      {21, 5, 0.9f, 360, {609, 147}, {1050, 134}},  // odd, a multiple of 3
      {35, 6, 0.9f, 300, {488, 148}, {1050, 132}},  // odd, of 5 and not of 3
      {49, 6, 0.9f, 350, {453, 141}, {1050, 128}},  // odd, of 7 only
      {11, 8, 0.7f, 150, {388, 134}, {1050, 123}},  // every other odd
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bee);
    const std::vector<AM::Hop> path = AM::path(c.bee);
    ASSERT_EQ(path.size(), c.hops);
    sendFirst(c.bee);
    Sprite* b = bee(c.bee);
    // From the end of its first hop on:
    ASSERT_TRUE(reaches(b, path[0].to, 1.0));
    // Halfway through the second hop the bee is its height above the line between two points.
    wait(c.duration * 0.5);
    Vec2 from = path[0].to, to = path[1].to;
    EXPECT_EQ(to, c.second);
    EXPECT_NEAR(b->getPositionX(), (from.x + to.x) / 2, 0.5);
    EXPECT_NEAR(b->getPositionY(), (from.y + to.y) / 2 + c.height, 0.5);
    wait(c.duration * 0.5);
    expectAt(b, c.second);
    wait(c.duration * static_cast<double>(c.hops - 3) - 0.05);
    EXPECT_TRUE(reaches(b, c.last, 0.1));
    EXPECT_TRUE(running(b));
    wait(0.75);
    EXPECT_TRUE(reaches(b, {1350, 129}, 0.1));
    wait(0.2);  // then it shrinks away, free
    EXPECT_EQ(b->getScale(), 0);
  }
}

TEST_F(AntTest, BeesSetOffFasterAsTheCountdownRunsDown) {
  random().push(0);
  openGame(SceneId::Ant);
  // The first bee at 0.2 s, the next when the tick with 58 s left asks for one a second.
  std::vector<double> early = sendsBetween(60, 56);
  ASSERT_EQ(early.size(), 3u);
  EXPECT_NEAR(early[1] - early[0], 2.8, 1e-6);
  EXPECT_NEAR(early[2] - early[1], 1.0, 1e-6);
  std::vector<double> at45 = sendsBetween(46, 44);
  ASSERT_GE(at45.size(), 2u);
  for (size_t k = 1; k < at45.size(); ++k) EXPECT_NEAR(at45[k] - at45[k - 1], 0.9, 1e-6);
  std::vector<double> at5 = sendsBetween(6, 3);
  ASSERT_GE(at5.size(), 5u);
  for (size_t k = 1; k < at5.size(); ++k) EXPECT_NEAR(at5[k] - at5[k - 1], 0.5, 1e-6);
  // No bee after the time-out.
  playOut();
  EXPECT_TRUE(sendsBetween(0, -1, 3).empty());
}

TEST_F(AntTest, OneTapOnTwoOverlappingBeesScoresTwoAndTheThirdHitCheers) {
  random().push(0);
  openGame(SceneId::Ant);
  // Look for a moment where two bees in flight overlap, and tap where they do.
  Vec2 spot;
  bool found = false;
  while (!found && game()->secondsLeft() > 20 && runtime().time() < kGameLength) {
    frames(1);
    std::vector<Sprite*> all = bees();
    for (size_t a = 0; a < all.size() && !found; ++a) {
      if (!running(all[a]) || !all[a]->isVisible()) continue;
      for (size_t b = a + 1; b < all.size() && !found; ++b) {
        if (!running(all[b]) || !all[b]->isVisible()) continue;
        Rect ra = worldBox(all[a]), rb = worldBox(all[b]);
        if (!ra.intersectsRect(rb)) continue;
        spot = {(std::max(ra.getMinX(), rb.getMinX()) + std::min(ra.getMaxX(), rb.getMaxX())) / 2,
                (std::max(ra.getMinY(), rb.getMinY()) + std::min(ra.getMaxY(), rb.getMaxY())) / 2};
        int under = 0;
        for (Sprite* s : all) under += running(s) && worldBox(s).containsPoint(spot);
        found = under == 2 && spot.x > 60 && spot.x < 960;
      }
    }
  }
  ASSERT_TRUE(found);
  size_t mark = effectMark();
  press(spot);
  EXPECT_EQ(scoreShown(), "2");
  EXPECT_EQ(countSince(mark, "insect kill tap.mp3"), 2);
  EXPECT_TRUE(findByImage("bee-blast.png") != nullptr);
  lift(spot);
  frames(1);
  for (Sprite* b : bees()) {
    if (worldBox(b).containsPoint(spot)) ADD_FAILURE() << "a hit bee is still there";
  }

  // The next bee hit is the third: a cheer before the hit sound.
  Sprite* target = nullptr;
  ASSERT_TRUE(waitFor(
      [&] {
        for (Sprite* b : bees()) {
          Vec2 c = centreOf(b);
          if (running(b) && b->isVisible() && c.x > 100 && c.x < 900) target = b;
        }
        return target != nullptr;
      },
      10, "a bee in the middle of the field"));
  random().push(5);  // correctSound6
  mark = effectMark();
  press(centreOf(target));
  EXPECT_EQ(scoreShown(), "3");
  EXPECT_EQ(effectsSince(mark),
            (std::vector<std::string>{"correctSound6.mp3", "insect kill tap.mp3"}));
}

TEST_F(AntTest, ABeeSentAgainIsSeenAgain) {
  sendFirst(14);
  Sprite* b = bee(14);
  wait(0.5);
  press(centreOf(b));  // hit mid-flight: it fades out and shrinks away, free
  lift(centreOf(b));
  EXPECT_EQ(b->getScale(), 0);
  EXPECT_EQ(b->getOpacity(), 0);
  // The bees of the next sends: 14 again.
  random().push(14);
  ASSERT_TRUE(waitFor([&] { return running(b); }, 5, "bee 14 sent again"));
  EXPECT_TRUE(b->isVisible());
  EXPECT_EQ(b->getOpacity(), 255);
  EXPECT_LT(b->getPositionX(), 0);  // from the start, off the left edge
  EXPECT_TRUE(reaches(b, {95, 135}, 0.85));
  // Run to its end and moved back hidden, it is shown again when it is sent once more.
  wait(5);
  random().push(14);
  ASSERT_TRUE(waitFor([&] { return running(b); }, 5, "bee 14 sent once more"));
  EXPECT_TRUE(b->isVisible());
  EXPECT_EQ(b->getOpacity(), 255);
  EXPECT_EQ(b->getPosition(), Vec2(-160, 0));
}

TEST_F(AntTest, TheBoardFreezesTheFieldButPopsUpAndResumes) {
  sendFirst(14);
  wait(0.3);
  openBoard();
  Sprite* b = bee(14);
  Node* board = findByImage("score-bord.png");
  const Vec2 at = b->getPosition();
  const float swing = board->getRotation();
  wait(1.5);
  EXPECT_EQ(b->getPosition(), at);
  EXPECT_EQ(board->getRotation(), swing);
  EXPECT_GT(findByImage("PauseBord.png")->getScaleX(), 0.5f);  // the board grew and answers
  EXPECT_EQ(labelsShowing("Score"), 1);
  EXPECT_TRUE(offers("play_pause.png"));
  EXPECT_TRUE(offers("menu_pause.png"));
  const int left = game()->secondsLeft();
  ASSERT_TRUE(tapImage("play_pause.png"));
  wait(0.2);
  EXPECT_NE(b->getPosition(), at);
  EXPECT_NE(board->getRotation(), swing);
  EXPECT_FALSE(game()->isBoardOpen());
  EXPECT_EQ(game()->secondsLeft(), left);
}

TEST_F(AntTest, CoinsArePaidOnLeavingByMenuOrReplayNotByTheTimeOutOrBack) {
  seed(10, 4);
  sendFirst(14);
  wait(0.5);
  press(centreOf(bee(14)));
  lift(centreOf(bee(14)));
  EXPECT_EQ(scoreShown(), "1");
  playOut();
  EXPECT_EQ(coins(), 10);  // the time-out pays nothing...
  EXPECT_EQ(level(), 6);   // ...but unlocks the seventh picture
  EXPECT_FALSE(offers("play_pause.png"));
  ASSERT_TRUE(tapImage("menu_pause.png"));
  EXPECT_EQ(coins(), 11);
  wait(1);

  seed(10, 4);
  sendFirst(14);
  wait(0.5);
  press(centreOf(bee(14)));
  lift(centreOf(bee(14)));
  back();
  frames(2);
  EXPECT_EQ(runningName(), "MiniGames");
  EXPECT_EQ(coins(), 10);
}

}  // namespace
