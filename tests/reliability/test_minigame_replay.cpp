// A minigame played from a script replays exactly under the same seed: every puzzle, deal, odd
// card and sound the three games draw comes from the game's random source in a fixed order, so
// panda-sim with the same seed writes the same trace, line for line; another seed plays another
// game.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "SimProcess.h"
#include "TestFolder.h"

namespace {

// Taps and drags over each game's play field, wherever its pieces may lie, then home.
std::string playScript() {
  std::string s =
      "clock 2024-03-15 10:00\n"
      "store-set bool Is_First_Run_Done true\n"
      "store-set int CURRENT_PANDA_NO 1\n"
      "store-set int HOUR_LAST_PLAYED 10\n"
      "store-set int Coins 20\n"
      "store-set int Minigame_LevelNo 7\n"
      "launch\nframes 2\ntap-image play_portrait.png\nwait 1\ntap 641 633\nwait 3\n"
      "tap-image mini-games-button.png\nwait 5\n";
  // Fruit puzzle: every place a fruit can lie, dragged to the bowl.
  s += "tap-image minigames_1.png\nwait 3.5\n";
  const int places[][2] = {{245, 400}, {804, 421}, {781, 235}, {220, 434}, {814, 230},
                           {208, 415}, {204, 421}, {777, 231}, {202, 417}, {826, 426},
                           {274, 193}, {280, 222}, {804, 313}, {247, 216}, {789, 236}};
  for (auto& p : places) {
    s += "down " + std::to_string(p[0]) + " " + std::to_string(p[1]) +
         "\nframes 1\nmove 420 300\nframes 1\nmove 517 333\nframes 1\nup 517 333\nwait 0.9\n";
  }
  s += "dump scene\nback\nwait 5\n";
  // Flip cards: the slots in turn, two by two.
  s += "tap-image minigames_4.png\nwait 2.5\n";
  const int columns[] = {115, 277, 439, 601, 761, 921};
  for (int round = 0; round < 3; ++round) {
    for (int k = 0; k < 12; ++k) {
      int x = columns[k % 6], y = k < 6 ? 448 : 258;
      s += "tap " + std::to_string(x) + " " + std::to_string(y) + "\n";
      if (k % 2 == 1) s += "wait 1.6\n";
    }
  }
  s += "dump scene\nback\nwait 5\n";
  // Find the difference: the cards of the first set in turn.
  s += "tap-image minigames_7.png\nwait 2.6\n";
  const int cards[][2] = {{354, 460}, {525, 460}, {691, 460}, {356, 280}, {527, 280}, {693, 280}};
  for (int round = 0; round < 3; ++round) {
    for (auto& c : cards) {
      s += "tap " + std::to_string(c[0]) + " " + std::to_string(c[1]) + "\nwait 1.2\n";
    }
  }
  s += "dump scene\nwait 40\ndump store\n";
  return s;
}

class MinigameReplayTest : public ::testing::Test {
 protected:
  void SetUp() override {
    sim_ = simprocess::binary();
    if (sim_.empty()) GTEST_SKIP() << "panda-sim is not built beside this program";
    dir_ = testfolder::ofTest();
  }
  std::vector<std::string> play(int seed) {
    simprocess::Result r =
        simprocess::run(sim_, dir_, playScript(), {"--seed", std::to_string(seed)});
    EXPECT_EQ(r.status, 0) << r.err;
    return r.trace;
  }
  std::string sim_;
  std::filesystem::path dir_;
};

TEST_F(MinigameReplayTest, TheSameSeedPlaysTheSameThreeGamesAndAnotherSeedAnother) {
  std::vector<std::string> first = play(9), again = play(9), other = play(10);
  ASSERT_GT(first.size(), 100u);
  ASSERT_EQ(first.size(), again.size());
  for (size_t k = 0; k < first.size(); ++k) ASSERT_EQ(first[k], again[k]) << "line " << k + 1;
  EXPECT_NE(first, other);
  int games = 0;
  for (const auto& line : first) {
    games += line.find("\"ev\":\"scene\"") != std::string::npos &&
             line.find("Minigame\"") != std::string::npos;
  }
  EXPECT_EQ(games, 3);
}

}  // namespace
