// Listen and repeat: the tune drawn once, rounds one note longer, the intro in which taps do
// nothing, a wrong tap's cross and pointing hand with the same note tried again, the staff's
// notes, the silent board after round 8, and coins on leaving by menu or replay only.
#include "MinigameFixture.h"
#include "minigames/MusicalMinigame.h"

using namespace pe;
using MM = MusicalMinigame;

namespace {

constexpr Vec2 kCharacter[] = {{214, 490}, {778, 490}, {202, 200}, {778, 200}};

class MusicalTest : public MinigameTest {
 protected:
  MM* game() { return runningLayer<MM>(); }
  // The game with tune `sequenceNo` (the first opening voice), waiting out its intro.
  void startWith(int sequenceNo) {
    random().push(static_cast<uint32_t>(sequenceNo - 1));
    random().push(0);
    openGame(SceneId::Musical);
  }
  void tapCharacter(int c) { tap(kCharacter[c - 1]); }
  // Waits until round `length` has been played and taps are taken.
  void waitForRound(int length) {
    while ((game()->roundLength() < length || !game()->isTouchEnabled()) &&
           runtime().time() < 200) {
      frames(1);
    }
  }
  // Plays round `length` of the tune without a slip.
  void playRound(int length) {
    waitForRound(length);
    for (int k = 1; k <= length; ++k) tapCharacter(MM::tuneNote(game()->sequenceNo(), k));
  }
  int notesShown() {
    int n = 0;
    for (Sprite* s : nodesOf<Sprite>())
      n += s->getImageName() == "Music.png" && s->getScale() > 0.5f;
    return n;
  }
  Sprite* cross(int c) { return nodeShowing("cancelCharacter.png", c); }
  Sprite* hand(int c) { return nodeShowing("minigame_hand1.png", c); }
};

TEST_F(MusicalTest, TuneFourRoundOneIsCharacterFour) {
  startWith(4);
  EXPECT_EQ(game()->sequenceNo(), 4);
  EXPECT_TRUE(playedSince(Mark{}, "ANIMAL_VICE_1.mp3"));
  // Taps in the intro do nothing.
  size_t mark = effectMark();
  tapCharacter(4);
  EXPECT_TRUE(effectsSince(mark).empty());
  EXPECT_EQ(scoreShown(), "0");
  waitForRound(1);
  EXPECT_EQ(effectsSince(mark), std::vector<std::string>{"animal 4.mp3"});

  // A wrong tap: that character's cross, the hand over character 4, a wrong sound.
  random().push(2);  // incorrectSound3
  mark = effectMark();
  tapCharacter(2);
  EXPECT_EQ(effectsSince(mark), std::vector<std::string>{"incorrectSound3.mp3"});
  wait(0.15);
  EXPECT_GT(cross(2)->getOpacity(), 200);
  EXPECT_EQ(cross(4)->getOpacity(), 0);
  EXPECT_TRUE(hand(4)->isVisible());
  EXPECT_FALSE(hand(2)->isVisible());
  EXPECT_EQ(scoreShown(), "0");
  tapCharacter(4);  // touches are off for 0.6 s
  EXPECT_EQ(scoreShown(), "0");

  wait(0.5);
  random().push(6);  // correctSound7
  mark = effectMark();
  tapCharacter(4);
  EXPECT_FALSE(hand(4)->isVisible());  // the next touch hides it
  EXPECT_EQ(scoreShown(), "1");
  EXPECT_EQ(effectsSince(mark), (std::vector<std::string>{"correctSound7.mp3", "animal 4.mp3"}));
  wait(0.3);
  EXPECT_EQ(notesShown(), 1);
  EXPECT_NEAR(nodeShowing("Music.png", 1)->getScale(), 1, 1e-4);
}

// Round 1 takes taps while its note plays; finished then, its touch-on timer is still pending.
TEST_F(MusicalTest, ARoundFinishedBeforeItsTouchOnTimerIsCountedOnce) {
  startWith(4);
  waitForRound(1);  // round 1 starts: its touch-on timer is 0.6 s away
  size_t mark = effectMark();
  tapCharacter(4);
  EXPECT_EQ(scoreShown(), "1");
  // The rest before round 2: a second tap is no second completion.
  wait(0.8);
  EXPECT_FALSE(game()->isTouchEnabled());
  tapCharacter(4);
  EXPECT_EQ(scoreShown(), "1");
  int cheers = 0;
  for (const std::string& f : effectsSince(mark)) cheers += f.rfind("correctSound", 0) == 0;
  EXPECT_EQ(cheers, 1);
  // Touches come back once round 2 (4 4) has been played, 1.2 s after it starts.
  wait(2.0 - 0.8 - 4.0 / 60);
  EXPECT_EQ(game()->roundLength(), 2);
  wait(1.1);
  EXPECT_FALSE(game()->isTouchEnabled());
  wait(0.15);
  EXPECT_TRUE(game()->isTouchEnabled());
  // The seven rounds still to play make eight, and the board offers no resume.
  for (int length = 2; length <= 8; ++length) playRound(length);
  EXPECT_EQ(scoreShown(), "8");
  wait(1.8);
  EXPECT_FALSE(offers("play_pause.png"));
}

TEST_F(MusicalTest, AWrongFourthNoteInRoundSixIsTriedAgainWithoutReplayingTheTune) {
  startWith(1);  // 1 1 2 3 1 1 4 3
  for (int length = 1; length <= 5; ++length) playRound(length);
  waitForRound(6);
  EXPECT_EQ(scoreShown(), "5");
  for (int c : {1, 1, 2}) tapCharacter(c);
  tapCharacter(1);  // due: character 3
  EXPECT_TRUE(hand(3)->isVisible());
  size_t mark = effectMark();
  wait(0.6);
  EXPECT_TRUE(game()->isTouchEnabled());
  for (int c : {3, 1, 1}) tapCharacter(c);
  wait(0.5);
  // Only the taps' own sounds and the round's cheer: the tune did not play again.
  std::vector<std::string> heard = effectsSince(mark);
  ASSERT_EQ(heard.size(), 4u);
  EXPECT_EQ(heard[0], "animal 3.mp3");
  EXPECT_EQ(heard[1], "animal 1.mp3");
  EXPECT_EQ(heard[2].rfind("correctSound", 0), 0u);
  EXPECT_EQ(heard[3], "animal 1.mp3");
  EXPECT_EQ(scoreShown(), "6");
  EXPECT_EQ(notesShown(), 6);
}

TEST_F(MusicalTest, TheEighthRoundOpensASilentBoardAndTheMenuPaysEight) {
  seed(10, 0);
  startWith(2);
  for (int length = 1; length <= 8; ++length) playRound(length);
  EXPECT_EQ(scoreShown(), "8");
  EXPECT_EQ(level(), 2);
  EXPECT_EQ(coins(), 10);  // nothing at the game's end itself
  EXPECT_FALSE(shows("pause.png"));
  size_t mark = effectMark();
  wait(0.9);
  EXPECT_FALSE(game()->isBoardOpen());
  wait(0.1);
  EXPECT_TRUE(game()->isBoardOpen());
  wait(0.8);
  EXPECT_TRUE(offers("menu_pause.png"));
  EXPECT_TRUE(offers("resume_pause.png"));
  EXPECT_FALSE(offers("play_pause.png"));
  EXPECT_EQ(countSince(mark, "OTHER  BUTTON.mp3"), 0);
  EXPECT_TRUE(effectsSince(mark).empty());  // the board opens silent
  EXPECT_EQ(notesShown(), 8);
  ASSERT_TRUE(tapImage("menu_pause.png"));
  EXPECT_EQ(coins(), 18);
  frames(1);
  EXPECT_EQ(runningName(), "MiniGames");
}

TEST_F(MusicalTest, PausedRoundsPayOnMenuOrReplayButNotOnBack) {
  seed(10, 0);
  startWith(3);
  for (int length = 1; length <= 3; ++length) playRound(length);
  openBoard();
  EXPECT_TRUE(offers("play_pause.png"));
  ASSERT_TRUE(tapImage("resume_pause.png"));  // replay: a new game, a new tune
  EXPECT_EQ(coins(), 13);
  wait(1);

  random().push(0);
  random().push(1);
  ASSERT_NE(game(), nullptr);
  playRound(1);
  back();
  frames(2);
  EXPECT_EQ(runningName(), "MiniGames");
  EXPECT_EQ(coins(), 13);
  EXPECT_EQ(level(), 0);
}

}  // namespace
