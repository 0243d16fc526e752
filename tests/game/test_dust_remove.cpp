// Dust remove: germs spawning and bursting at the rates of the seconds left, dragged into the
// bin's top centre and counted on release (once a germ), the cheer every third, the jumping bin
// whose own timers and actions stop with the board.
#include <set>

#include "MinigameFixture.h"
#include "minigames/DustRemoveMinigame.h"

using namespace pe;
using DR = DustRemoveMinigame;

namespace {

class DustRemoveTest : public MinigameTest {
 protected:
  DR* game() { return runningLayer<DR>(); }

  // The germs in the order they were built, germ 0 first: what shows one of their pictures.
  std::vector<Sprite*> germs() {
    static const std::set<std::string> pictures = {"pooEyeOpen1.png", "pooEyeOpen2.png",
                                                   "pooEyeOpen3.png", "pooEye_close.png",
                                                   "Poo_blast.png"};
    std::vector<Sprite*> out;
    for (Sprite* s : nodesOf<Sprite>()) {
      if (pictures.count(s->getImageName())) out.push_back(s);
    }
    return out;
  }
  Sprite* germ(int k) { return germs().at(static_cast<size_t>(k)); }
  Node* bin() { return findByImage("dustbin.png"); }
  Vec2 binTopCentre() {
    Rect box = worldBox(bin());
    return {box.getMidX(), box.getMaxY()};
  }
  // Queues a spawn of germ k at the design point (x, y).
  void queueGerm(uint32_t x, uint32_t y, uint32_t k) {
    random().push(x);
    random().push(y);
    random().push(k);
  }
  // Runs frames until the game has spawned `count` germs in all; the time it took.
  double untilSpawn(int count) {
    const double from = runtime().time();
    while (game()->spawnCount() < count && runtime().time() - from < 5) frames(1);
    return runtime().time() - from;
  }
  // Drags germ k from where it is onto the bin's top centre.
  void dragIntoBin(int k) {
    press(germ(k)->getPosition());
    moveTo(binTopCentre() + Vec2(0, 10));
  }
};

TEST_F(DustRemoveTest, GermsComeFasterAndBurstSoonerAsTheCountdownRunsDown) {
  queueGerm(500, 300, 7);
  queueGerm(50, 120, 8);  // lifted into the field's lower left corner
  openGame(SceneId::DustRemove);
  wait(0.95);
  EXPECT_EQ(game()->spawnCount(), 0);
  EXPECT_NEAR(untilSpawn(1), 0.05, 1e-6);  // the first germ at 1.0 s
  wait(0.25);
  EXPECT_NEAR(germ(7)->getScale(), 0.7f, 1e-4);
  EXPECT_EQ(germ(7)->getPosition(), Vec2(500, 300));
  // No second germ until the tick with 58 s left asks for one every 0.9 s.
  EXPECT_NEAR(untilSpawn(2), 1.65, 1e-6);
  EXPECT_EQ(germ(8)->getPosition(), Vec2(100, 270));
  EXPECT_NEAR(untilSpawn(3), 0.9, 1e-6);

  // With 5 s left: a germ every 0.4 s, a burst every 0.5 s. Germs 20 to 59 are spawned anew
  // from here on, each burst turning a fresh one.
  ASSERT_TRUE(waitFor([&] { return game()->secondsLeft() <= 6; }, 60, "5 s left"));
  for (uint32_t v = 120; v < 160; ++v) random().push(v);
  std::vector<double> spawns, bursts;
  int count = game()->spawnCount();
  std::vector<std::string> was;
  for (Sprite* g : germs()) was.push_back(g->getImageName());
  for (const double end = runtime().time() + 5;
       game()->secondsLeft() > 2 && runtime().time() < end;) {
    frames(1);
    if (game()->spawnCount() != count) spawns.push_back(runtime().time());
    count = game()->spawnCount();
    std::vector<Sprite*> now = germs();
    for (size_t k = 0; k < now.size(); ++k) {
      if (now[k]->getImageName() == "Poo_blast.png" && was[k] != "Poo_blast.png") {
        bursts.push_back(runtime().time());
      }
      was[k] = now[k]->getImageName();
    }
  }
  ASSERT_GE(spawns.size(), 8u);
  ASSERT_GE(bursts.size(), 6u);
  for (size_t k = 1; k < spawns.size(); ++k) EXPECT_NEAR(spawns[k] - spawns[k - 1], 0.4, 1e-6);
  for (size_t k = 1; k < bursts.size(); ++k) EXPECT_NEAR(bursts[k] - bursts[k - 1], 0.5, 1e-6);

  // The time-out stops both.
  playOut();
  const int last = game()->spawnCount();
  wait(3);
  EXPECT_EQ(game()->spawnCount(), last);
}

TEST_F(DustRemoveTest, AGermDroppedInTheBinScoresOnceWhenTheFingerLifts) {
  queueGerm(500, 400, 7);
  openGame(SceneId::DustRemove);
  wait(1.3);
  size_t mark = effectMark();
  dragIntoBin(7);
  EXPECT_EQ(effectsSince(mark), (std::vector<std::string>{"touch tap.mp3", "dust bin.mp3"}));
  EXPECT_EQ(scoreShown(), "0");
  lift(binTopCentre());
  EXPECT_EQ(scoreShown(), "1");
  EXPECT_TRUE(logged("scoreNo: 1"));
  // Caught again while it spins into the bin, it stays the bin's and counts no more.
  ASSERT_GT(germ(7)->getScale(), 0.1f);
  Vec2 falling = germ(7)->getPosition();
  mark = effectMark();
  drag(falling, binTopCentre());
  EXPECT_EQ(countSince(mark, "touch tap.mp3"), 0);
  EXPECT_EQ(scoreShown(), "1");
}

TEST_F(DustRemoveTest, AGermLetGoOverTheBinBesideItsTopScoresOnceAndStays) {
  queueGerm(500, 400, 4);
  openGame(SceneId::DustRemove);
  wait(1.3);
  Rect box = worldBox(bin());
  Vec2 side(box.getMinX() - 10, box.getMidY());  // overlapping the bin's left edge only
  drag(germ(4)->getPosition(), side);
  EXPECT_EQ(scoreShown(), "1");
  EXPECT_EQ(germ(4)->getPosition(), side);
  EXPECT_EQ(germ(4)->getImageName(), "pooEye_close.png");
  drag(side, side + Vec2(0, 5));  // picked up again, it can be moved, but it has counted
  EXPECT_EQ(germ(4)->getPosition(), side + Vec2(0, 5));
  EXPECT_EQ(scoreShown(), "1");
}

TEST_F(DustRemoveTest, AGermSpawnedAgainWhileHeldStartsAfresh) {
  queueGerm(500, 400, 7);
  queueGerm(300, 450, 7);  // the next spawn takes the same germ
  openGame(SceneId::DustRemove);
  wait(1.3);
  dragIntoBin(7);
  untilSpawn(2);  // while the finger still rests on the bin
  moveTo(binTopCentre() + Vec2(0, 30));
  EXPECT_EQ(germ(7)->getPosition(), Vec2(300, 450));  // the new germ is nobody's to drag
  lift(binTopCentre() + Vec2(0, 30));
  EXPECT_EQ(scoreShown(), "1");  // the old one fell in
  wait(0.25);
  dragIntoBin(7);
  lift(binTopCentre());
  EXPECT_EQ(scoreShown(), "2");  // and the new one counts as well
}

TEST_F(DustRemoveTest, EveryThirdGermInTheBinCheers) {
  queueGerm(300, 400, 1);
  queueGerm(400, 400, 2);
  queueGerm(500, 400, 3);
  random().push(4);  // correctSound5
  openGame(SceneId::DustRemove);
  wait(1.3);
  dragIntoBin(1);
  wait(0.6);  // it has shrunk away inside while the finger stayed down: it counts all the same
  EXPECT_EQ(germ(1)->getScale(), 0);
  lift(binTopCentre());
  EXPECT_EQ(scoreShown(), "1");
  untilSpawn(2);
  wait(0.25);
  dragIntoBin(2);
  lift(binTopCentre());
  untilSpawn(3);
  wait(0.25);
  size_t mark = effectMark();
  dragIntoBin(3);
  EXPECT_EQ(countSince(mark, "correctSound5.mp3"), 0);
  lift(binTopCentre());
  EXPECT_EQ(scoreShown(), "3");
  EXPECT_EQ(countSince(mark, "correctSound5.mp3"), 1);
}

TEST_F(DustRemoveTest, TheBinJumpsEveryFiveSecondsAndTheBoardStopsItsThrobbing) {
  // Four spawns of germs 10 to 13 at (100, 270) come first (10 and 12 burst), then the bin's
  // draw: r = 2 puts it at 626.
  for (uint32_t k = 10; k < 14; ++k) queueGerm(0, 0, k);
  random().push(2);
  openGame(SceneId::DustRemove);
  wait(4.9);
  EXPECT_EQ(bin()->getPosition(), Vec2(860, 158));
  wait(0.2);
  EXPECT_EQ(bin()->getPosition(), Vec2(626, 158));

  tap(100, 270);  // touching germ 13 starts the bin's throbbing
  wait(0.1);
  const float throbbing = bin()->getScaleX();
  openBoard();
  const float frozen = bin()->getScaleX();
  EXPECT_NE(frozen, throbbing);
  wait(7);
  EXPECT_EQ(bin()->getScaleX(), frozen);
  EXPECT_EQ(bin()->getPosition(), Vec2(626, 158));
  // Five more spawns fall due before the next jump, which comes 5 s of play after the last.
  for (int n = 0; n < 15; ++n) random().push(0);
  random().push(3);
  ASSERT_TRUE(tapImage("play_pause.png"));
  wait(0.1);
  EXPECT_NE(bin()->getScaleX(), frozen);
  // The next jump comes with the tick of 50 s left, 5 s of play after the first.
  while (bin()->getPositionX() == 626 && runtime().time() < 30) frames(1);
  EXPECT_EQ(bin()->getPosition(), Vec2(380, 158));
  EXPECT_EQ(game()->secondsLeft(), 50);
}

}  // namespace
