// The spoken prompts, one row each: the line a draw picks (and whether there is a draw at all),
// the prompt timers left pending after it, and the intervals of those it asks again.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "HomeFixture.h"

namespace {

using Prompt = void (HomeScreen::*)();

struct PromptCase {
  const char* name;
  Prompt prompt;
  int draws;         // random draws it takes: 0 for a single line
  uint32_t draw;     // the value drawn
  const char* line;  // what it says then
  // Every prompt timer, pending beforehand: the interval it has afterwards (0: cancelled, -1:
  // left as it was).
  float ideal, feed, music, panel, eating, clean, dust;
};

void PrintTo(const PromptCase& c, std::ostream* os) { *os << c.name << " draw " << c.draw; }

class HomePromptTest : public HomeTest, public ::testing::WithParamInterface<PromptCase> {
 protected:
  // Prompt lines played since the records were cleared (the room makes other sounds too).
  int promptsSaid() {
    int n = 0;
    for (const char* line : kPromptLines) n += playCount(line);
    return n;
  }
};

constexpr float kBefore = 1000;  // far beyond the test, so nothing fires by itself

TEST_P(HomePromptTest, SaysItsLineAndLeavesItsTimers) {
  const PromptCase& c = GetParam();
  openHome();
  HomeScreen* h = home();
  const Prompt all[] = {&HomeScreen::idealSound,         &HomeScreen::letsFeedFoodSound,
                        &HomeScreen::letsPlayMusicSound, &HomeScreen::foodPannelSound,
                        &HomeScreen::foodEatingSound,    &HomeScreen::cleanSound,
                        &HomeScreen::dustSound};
  const float after[] = {c.ideal, c.feed, c.music, c.panel, c.eating, c.clean, c.dust};
  for (Prompt p : all) h->schedule(p, kBefore);
  clearRecords();
  random().push(c.draw);
  size_t queued = random().queued();
  (h->*c.prompt)();
  EXPECT_EQ(queued - random().queued(), size_t(c.draws));
  EXPECT_EQ(effects(), std::vector<std::string>{c.line});
  for (size_t i = 0; i < 7; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(h->isScheduled(all[i]), after[i] != 0);
  }
  // Each asked-again timer, taken alone (so that no other cancels it), fires after its interval.
  for (size_t i = 0; i < 7; ++i) {
    if (after[i] <= 0) continue;
    SCOPED_TRACE(i);
    for (Prompt p : all) h->unschedule(p);
    random().push(c.draw);
    (h->*c.prompt)();
    for (Prompt p : all) {
      if (p != all[i]) h->unschedule(p);
    }
    clearRecords();
    wait(after[i] - 0.2);
    EXPECT_EQ(promptsSaid(), 0);
    wait(0.4);
    EXPECT_EQ(promptsSaid(), 1);
  }
}

// Intervals: 0 cancelled, -1 untouched (still the long one from before).
INSTANTIATE_TEST_SUITE_P(
    Rows, HomePromptTest,
    ::testing::Values(PromptCase{"idle0", &HomeScreen::idealSound, 1, 0,
                                 "aww the panda is missing you.mp3", 0, 20, 20, -1, -1, 0, 0},
                      PromptCase{"idle1", &HomeScreen::idealSound, 1, 1, "come back.mp3", 0, 20, 20,
                                 -1, -1, 0, 0},
                      PromptCase{"idle5", &HomeScreen::idealSound, 1, 5,
                                 "hurry up and continue.mp3", 0, 20, 20, -1, -1, 0, 0},
                      PromptCase{"feed", &HomeScreen::letsFeedFoodSound, 0, 3,
                                 "let's feed something.mp3", 20, 20, 20, -1, 0, 0, 0},
                      PromptCase{"music", &HomeScreen::letsPlayMusicSound, 0, 3,
                                 "let's play some music for the panda.mp3", 20, 10, 0, -1, -1, 0,
                                 0},
                      PromptCase{"panel0", &HomeScreen::foodPannelSound, 1, 0,
                                 "aww that must be delicious.mp3", 20, 20, 20, -1, -1, 0, 0},
                      PromptCase{"panel5", &HomeScreen::foodPannelSound, 1, 5,
                                 "aww the fruit seems to be fresh.mp3", 20, 20, 20, -1, -1, 0, 0},
                      PromptCase{"panel2", &HomeScreen::foodPannelSound, 1, 2,
                                 "panda would be loving them.mp3", 20, 20, 20, -1, -1, 0, 0},
                      PromptCase{"panel7", &HomeScreen::foodPannelSound, 1, 7,
                                 "the panda would be loving it.mp3", 20, 20, 20, -1, -1, 0, 0},
                      PromptCase{"eating0", &HomeScreen::foodEatingSound, 1, 0,
                                 "hey he is enjoying that 1.mp3", 20, 20, 20, -1, 0, 0, 0},
                      PromptCase{"eating3", &HomeScreen::foodEatingSound, 1, 3,
                                 "wow tasty hmmm so fresh and good.mp3", 20, 20, 20, -1, 0, 0, 0},
                      PromptCase{"clean2", &HomeScreen::cleanSound, 1, 2,
                                 "wow the panda is clean now.mp3", 20, 10, 10, 0, 0, 0, 0},
                      PromptCase{"clean1", &HomeScreen::cleanSound, 1, 1,
                                 "the panda is tottly clean now.mp3", 20, 10, 10, 0, 0, 0, 0},
                      PromptCase{"dust", &HomeScreen::dustSound, 0, 1, "apply the soap.mp3", 20, 10,
                                 10, 0, 0, 0, 0}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
