// The minigame frame: countdown and its label, the pause board and its buttons, time-out with
// its pay and unlocking, the ways out, and the touches a round is given. A probe game on the
// frame (no play field, no draws of its own) shows the frame alone; the fruit puzzle shows it
// in a real game.
#include <functional>

#include "MinigameFixture.h"
#include "minigames/FindTheDifferenceMinigame.h"
#include "minigames/FlipCardMinigame.h"
#include "minigames/FruitPuzzleMinigame.h"

using namespace pe;

namespace {

// A game with nothing on its table: it scores when told and counts the touches it is given.
class ProbeGame : public MinigameFrame {
 public:
  // Plays as minigame `menuNo` of the scene flow (its class name, level and replay).
  static ProbeGame* create(Style style, int menuNo) {
    auto* game = new ProbeGame(SceneFlow::minigame(menuNo).create, style);
    game->init();
    game->autorelease();
    return game;
  }
  using MinigameFrame::addPoint;
  using MinigameFrame::endRound;
  int began = 0, ended = 0, frozen = 0, roundsOver = 0;

 private:
  ProbeGame(Scene* (*factory)(), Style style) : MinigameFrame(factory, style) {}
  void touchBegan(Vec2) override { ++began; }
  void touchEnded(Vec2) override { ++ended; }
  void freezeWithBoard(bool f) override { frozen += f ? 1 : -1; }
  void onRoundOver() override { ++roundsOver; }
};

struct Probe {
  MinigameFrame::Style style;
  int menuNo;
};

Probe probeStyle(int menuNo = 3, MinigameFrame::Pay pay = MinigameFrame::Pay::AtRoundEnd) {
  MinigameFrame::Style style;
  style.background = "minigame5Bg.png";
  style.openingSound = "jurms.mp3";
  style.pay = pay;
  return Probe{style, menuNo};
}

class FrameTest : public MinigameTest {
 protected:
  ProbeGame* openProbe(Probe probe = probeStyle()) {
    Scene* scene = Scene::create();
    ProbeGame* game = ProbeGame::create(probe.style, probe.menuNo);
    scene->addChild(game);
    if (director().getRunningScene()) {
      director().replaceScene(scene);
    } else {
      director().runWithScene(scene);
    }
    frames(1);
    return game;
  }
  void pressBoardButton(const char* image) {
    ASSERT_TRUE(offers(image)) << image;
    ASSERT_TRUE(tapImage(image));
  }
};

TEST_F(FrameTest, BuildsItsFrameWithTheGamesBackgroundAndOpeningSound) {
  Mark m = mark();
  openProbe();
  EXPECT_NE(findByImage("minigame5Bg.png"), nullptr);
  EXPECT_NE(findByImage("score-bord.png"), nullptr);
  EXPECT_NE(findByImage("pause.png"), nullptr);
  EXPECT_EQ(findByImage("black.png"), nullptr);  // the cover waits hidden
  EXPECT_EQ(scoreShown(), "0");
  EXPECT_EQ(effectsSince(m), std::vector<std::string>{"jurms.mp3"});
  std::vector<std::string> calls = platformMethodsSince(m);
  ASSERT_GE(calls.size(), 2u);  // then the caption's language query
  EXPECT_EQ(calls[0], "sendScreen");
  EXPECT_EQ(std::get<std::string>(platformCalls().at(m.platform).args.at(0)),
            "Kiwozi_DustRemoveMinigame");
  EXPECT_EQ(calls[1], "hideMore");
}

TEST_F(FrameTest, TheTimeLabelCountsDownOneMinute) {
  openProbe();
  EXPECT_EQ(timeShown(), "01:00");
  struct Step {
    double wait;
    const char* shown;
  };
  for (Step s : {Step{1.0, "00:59"}, Step{49.5, "00:10"}, Step{1.0, "00:09"}, Step{4.0, "00:05"},
                 Step{5.0, "00:00"}, Step{3.0, "00:00"}}) {  // and then it has stopped
    wait(s.wait);
    EXPECT_EQ(timeShown(), s.shown);
  }
}

TEST_F(FrameTest, PauseFreezesTheCountdownAndResumeGoesOnFromTheSameSecond) {
  ProbeGame* game = openProbe();
  wait(10.5);
  EXPECT_EQ(timeShown(), "00:50");
  Mark m = mark();
  ASSERT_TRUE(tapImage("pause.png"));
  EXPECT_EQ(effectsSince(m), std::vector<std::string>{"OTHER  BUTTON.mp3"});
  EXPECT_TRUE(game->isBoardOpen());
  EXPECT_EQ(game->frozen, 1);
  EXPECT_NE(findByImage("black.png"), nullptr);
  // The board pops after half a second; until then its buttons cannot be pressed.
  EXPECT_FALSE(offers("play_pause.png"));
  wait(0.45);
  for (const char* button : {"menu_pause.png", "play_pause.png", "resume_pause.png"}) {
    EXPECT_EQ(nodeShowing<MenuItemImage>(button)->getScale(), 0) << button;
  }
  wait(0.35);
  EXPECT_TRUE(offers("menu_pause.png"));
  EXPECT_TRUE(offers("play_pause.png"));
  EXPECT_TRUE(offers("resume_pause.png"));
  wait(0.4);  // the board's double bounce ends at 1.1 s
  EXPECT_NEAR(findByImage("PauseBord.png")->getScale(), 1.0f, 1e-4);
  wait(20);
  EXPECT_EQ(timeShown(), "00:50");

  // While the board is open the pause button does not answer and the round gets no touch.
  m = mark();
  ASSERT_TRUE(tapImage("pause.png"));
  tap(300, 600);
  EXPECT_TRUE(effectsSince(m).empty());
  EXPECT_EQ(game->began, 0);

  pressBoardButton("play_pause.png");
  EXPECT_EQ(effectsSince(m), std::vector<std::string>{"OTHER  BUTTON.mp3"});
  EXPECT_FALSE(game->isBoardOpen());
  EXPECT_EQ(game->frozen, 0);
  EXPECT_EQ(findByImage("black.png"), nullptr);
  EXPECT_EQ(findByImage("PauseBord.png"), nullptr);
  EXPECT_EQ(timeShown(), "00:50");
  wait(0.5);  // the tick was half a second away when the board opened
  EXPECT_EQ(timeShown(), "00:49");
  wait(1.0);
  EXPECT_EQ(timeShown(), "00:48");
  tap(300, 600);
  EXPECT_EQ(game->began, 1);

  // The pause button works again, and the board opens as before.
  ASSERT_TRUE(tapImage("pause.png"));
  wait(0.8);
  EXPECT_TRUE(offers("play_pause.png"));
}

// Resume pressed while the board still pops: nothing of the pop goes on growing it back.
TEST_F(FrameTest, AResumePressedWhileTheBoardPopsLeavesItClosed) {
  ProbeGame* game = openProbe();
  ASSERT_TRUE(tapImage("pause.png"));
  wait(0.55);  // the buttons have begun to grow, the board's bounce not yet
  ASSERT_TRUE(tapImage("play_pause.png"));
  ASSERT_FALSE(game->isBoardOpen());
  wait(1);
  EXPECT_EQ(nodeShowing("PauseBord.png")->getScale(), 0);
  for (const char* button : {"menu_pause.png", "play_pause.png", "resume_pause.png"}) {
    EXPECT_EQ(nodeShowing<MenuItemImage>(button)->getScale(), 0) << button;
  }
  EXPECT_EQ(labelsShowing("Score"), 0);
  EXPECT_EQ(findByImage("PauseBord.png"), nullptr);
  EXPECT_EQ(findByImage("black.png"), nullptr);
  // The round goes on and takes touches.
  tap(300, 600);
  EXPECT_EQ(game->began, 1);
}

TEST_F(FrameTest, TimeOutPaysTheScoreUnlocksAndOffersOnlyMenuAndReplay) {
  seed(20, 0);
  ProbeGame* game = openProbe();
  for (int k = 0; k < 4; ++k) game->addPoint();
  EXPECT_EQ(scoreShown(), "4");
  wait(59.5);
  EXPECT_EQ(coins(), 20);  // nothing before the end
  random().push(2);        // the third of the three cheers
  Mark m = mark();
  wait(0.6);
  EXPECT_EQ(effectsSince(m), std::vector<std::string>{"ok you did a great job.mp3"});
  EXPECT_EQ(coins(), 24);
  EXPECT_EQ(level(), 3);
  EXPECT_EQ(miniLevelNo, 3);
  EXPECT_TRUE(game->isRoundOver());
  EXPECT_EQ(game->roundsOver, 1);
  wait(0.8);
  EXPECT_TRUE(offers("menu_pause.png"));
  EXPECT_TRUE(offers("resume_pause.png"));
  EXPECT_FALSE(offers("play_pause.png"));
  EXPECT_EQ(labelsShowing("4"), 2);  // the board repeats the score board's score
  // The pause button no longer answers.
  m = mark();
  ASSERT_TRUE(tapImage("pause.png"));
  wait(1.0);
  EXPECT_TRUE(effectsSince(m).empty());
  EXPECT_FALSE(offers("play_pause.png"));
  EXPECT_EQ(coins(), 24);  // paid once
}

TEST_F(FrameTest, TheCheerIsDrawnFromThree) {
  const char* cheers[] = {"correctSound3.mp3", "correctSound5.mp3", "ok you did a great job.mp3"};
  for (uint32_t draw = 0; draw < 3; ++draw) {
    SCOPED_TRACE(draw);
    openProbe();
    wait(59.5);
    random().push(draw + 3);  // reduced % 3
    Mark m = mark();
    wait(0.6);
    EXPECT_EQ(effectsSince(m), std::vector<std::string>{cheers[draw]});
  }
}

TEST_F(FrameTest, TheLevelOnlyEverGrows) {
  struct Case {
    int stored, expected;
  };
  for (Case c : {Case{5, 5}, Case{2, 3}, Case{0, 3}, Case{3, 3}}) {
    SCOPED_TRACE(c.stored);
    seed(0, c.stored);
    openProbe(probeStyle(3));
    wait(60.1);
    EXPECT_EQ(level(), c.expected);
  }
}

TEST_F(FrameTest, LeavingARoundPaysNothingAndUnlocksNothing) {
  for (const char* way : kWaysOut) {
    SCOPED_TRACE(way);
    seed(20, 0);
    ProbeGame* game = openProbe();
    game->addPoint();
    wait(30);
    leaveBy(way);
    wait(2);
    EXPECT_EQ(runningName(),
              std::string(way) == "resume_pause.png" ? "DustRemoveMinigame" : "MiniGames");
    EXPECT_EQ(coins(), 20);
    EXPECT_EQ(level(), 0);
  }
}

// The same in the three games, each with a point scored its own way.
TEST_F(FrameTest, TheFirstThreeGamesPayNothingWhenLeft) {
  struct Game {
    SceneId id;
    std::function<void()> score;
  };
  const Game games[] = {
      {SceneId::FruitPuzzle,
       [this] {
         wait(1.5);
         int p = runningLayer<FruitPuzzleMinigame>()->puzzleNo();
         drag(FruitPuzzleMinigame::puzzle(p).asked,
              FruitPuzzleMinigame::bowlPoint(FruitPuzzleMinigame::askedFruit(p)));
       }},
      {SceneId::FlipCard,
       [this] {
         auto* cards = runningLayer<FlipCardMinigame>();
         tap(FlipCardMinigame::slot(cards->faceSlot(0)));
         tap(FlipCardMinigame::slot(cards->faceSlot(1)));
       }},
      {SceneId::FindTheDifference,
       [this] {
         auto* odd = runningLayer<FindTheDifferenceMinigame>();
         wait(0.6);
         tap(centreOf(odd->card(odd->oddCard())));
       }},
  };
  for (const Game& g : games) {
    for (const char* way : kWaysOut) {
      SCOPED_TRACE(std::string(SceneFlow::name(g.id)) + " " + way);
      seed(20, 0);
      openGame(g.id);
      g.score();
      ASSERT_EQ(frame()->score(), 1);
      wait(1.6);
      leaveBy(way);
      wait(1.5);
      EXPECT_EQ(coins(), 20);
      EXPECT_EQ(level(), 0);
    }
  }
}

TEST_F(FrameTest, AGameThatPaysOnLeavingPaysByMenuAndReplayButNotByBackOrTimeOut) {
  struct Case {
    const char* way;
    int coins;
  };
  for (Case c : {Case{"menu_pause.png", 27}, Case{"resume_pause.png", 27}, Case{"back", 20},
                 Case{"time-out", 20}}) {
    SCOPED_TRACE(c.way);
    seed(20, 0);
    ProbeGame* game = openProbe(probeStyle(6, MinigameFrame::Pay::OnLeaving));
    for (int k = 0; k < 7; ++k) game->addPoint();
    std::string way = c.way;
    if (way == "back") {
      back();
      frames(1);
    } else if (way == "time-out") {
      wait(61);
    } else {
      openBoard();
      pressBoardButton(c.way);
    }
    wait(1);
    EXPECT_EQ(coins(), c.coins);
  }
}

// A round's pay and its level reach the store in one commit: a kill never keeps the one without
// the other. A game that pays on leaving commits its level at the round's end, its pay on leaving.
TEST_F(FrameTest, ARoundsPayAndLevelAreOneCommit) {
  seed(20, 0);
  ProbeGame* game = openProbe(probeStyle(3));
  for (int k = 0; k < 4; ++k) game->addPoint();
  Mark m = mark();
  wait(MinigameFrame::kRoundSeconds + 0.5);
  std::vector<StoreState> commits = commitsSince(m);
  ASSERT_EQ(commits.size(), 1u);
  EXPECT_EQ(commits[0].at(keys::CoinsKey), 24);
  EXPECT_EQ(commits[0].at(keys::MinigameLevelNo), 3);

  seed(20, 0);
  game = openProbe(probeStyle(6, MinigameFrame::Pay::OnLeaving));
  for (int k = 0; k < 7; ++k) game->addPoint();
  m = mark();
  wait(MinigameFrame::kRoundSeconds + 0.8);
  commits = commitsSince(m);
  ASSERT_EQ(commits.size(), 1u);
  EXPECT_EQ(commits[0].at(keys::MinigameLevelNo), 6);
  EXPECT_EQ(commits[0].at(keys::CoinsKey), 20);
  m = mark();
  pressBoardButton("menu_pause.png");
  commits = commitsSince(m);
  ASSERT_EQ(commits.size(), 1u);
  EXPECT_EQ(commits[0].at(keys::CoinsKey), 27);
}

TEST_F(FrameTest, WaysOutGoWhereTheSceneFlowSays) {
  struct Case {
    const char* way;
    const char* scene;
    const char* transition;
    float duration;
  };
  for (Case c : {Case{"menu_pause.png", "MiniGames", "slide-in-top", 0.8f},
                 Case{"resume_pause.png", "FruitPuzzleMinigame", "slide-in-bottom", 0.5f},
                 Case{"back", "MiniGames", "none", 0}}) {
    SCOPED_TRACE(c.way);
    runScene(SceneId::FruitPuzzle);
    wait(0.5);
    Mark m = mark();
    if (std::string(c.way) == "back") {
      back();
      frames(1);
      EXPECT_FALSE(frame() && frame()->isKeypadEnabled());
    } else {
      openBoard();
      pressBoardButton(c.way);
    }
    frames(1);
    std::vector<SceneShown> shown = scenesSince(m);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].name, c.scene);
    EXPECT_EQ(shown[0].transition, c.transition);
    EXPECT_FLOAT_EQ(shown[0].duration, c.duration);
    wait(1.0);
  }
}

TEST_F(FrameTest, ReplayIsAFreshRound) {
  openGame(SceneId::FruitPuzzle);
  wait(20);
  openBoard();
  pressBoardButton("resume_pause.png");
  wait(0.6);
  ASSERT_NE(frame(), nullptr);
  EXPECT_EQ(frame()->score(), 0);
  EXPECT_EQ(timeShown(), "01:00");
  EXPECT_FALSE(frame()->isBoardOpen());
  EXPECT_EQ(level(), 0);
}

// A touch held across the end of the round ends without the game hearing of it, and a touch
// taken away by the system ends like a lifted one.
TEST_F(FrameTest, TheRoundHearsNoTouchAfterItsEndAndACancelEndsATouch) {
  ProbeGame* game = openProbe();
  wait(2);
  press({300, 600});
  runtime().cancel(300, 600);
  frames(1);
  EXPECT_EQ(game->began, 1);
  EXPECT_EQ(game->ended, 1);

  wait(57.8);
  press({300, 600});
  EXPECT_EQ(game->began, 2);
  wait(0.5);  // time-out
  ASSERT_TRUE(game->isRoundOver());
  lift({300, 600});
  EXPECT_EQ(game->ended, 1);
}

TEST_F(FrameTest, AnEarlyEndOpensTheBoardWithTheClickAndPaysOnce) {
  seed(10, 0);
  ProbeGame* game = openProbe();
  game->addPoint();
  Mark m = mark();
  game->endRound(false);
  game->endRound(false);
  EXPECT_EQ(effectsSince(m), std::vector<std::string>{"OTHER  BUTTON.mp3"});
  EXPECT_EQ(coins(), 11);
  wait(61);  // the countdown has stopped: no time-out pays again
  EXPECT_EQ(coins(), 11);
  EXPECT_EQ(timeShown(), "01:00");
  EXPECT_FALSE(offers("play_pause.png"));
}

}  // namespace
