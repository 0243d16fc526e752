/*
 * Speaks the room's prompts from a table: speak picks an entry by its enum value and say carries
 * it out. Each entry cancels rival timers, plays one line and starts a new set of timers. Those
 * timers are HomeScreen methods that call speak again, so one prompt leads to the next without any
 * state kept here.
 */
#include "home/HomePrompts.h"

#include <cstdint>
#include <initializer_list>

#include "engine/engine.h"
#include "home/HomeScreen.h"
#include "kit/Sound.h"

using namespace pe;

namespace {

using PromptTimer = void (HomeScreen::*)();

// A timer to start and its interval in seconds.
struct Repeat {
  PromptTimer timer;
  float every;
};

// One spoken prompt: the prompt timers it cancels (in order), the lines it picks from and the
// timers it starts again with their intervals (in order).
struct SpokenPrompt {
  // An initializer_list only refers to its array and copying it does not copy the elements. The
  // entries below are at namespace scope, so their arrays last as long as the program; an entry
  // that borrowed the list of a local variable would dangle.
  std::initializer_list<PromptTimer> cancels;
  std::initializer_list<const char*> lines;
  std::initializer_list<Repeat> repeats;
};

// Cancels its own timer and does not start it again, so the idle line returns only after another
// prompt has restarted it.
const SpokenPrompt kIdeal{
    {&HomeScreen::dustSound, &HomeScreen::cleanSound, &HomeScreen::letsPlayMusicSound,
     &HomeScreen::letsFeedFoodSound, &HomeScreen::idealSound},
    {"aww the panda is missing you.mp3", "come back.mp3", "hurry up and continue.mp3"},
    {{&HomeScreen::letsPlayMusicSound, 20.0f}, {&HomeScreen::letsFeedFoodSound, 20.0f}}};

const SpokenPrompt kLetsFeedFood{
    {&HomeScreen::dustSound, &HomeScreen::cleanSound, &HomeScreen::idealSound,
     &HomeScreen::letsPlayMusicSound, &HomeScreen::foodEatingSound, &HomeScreen::letsFeedFoodSound},
    {"let's feed something.mp3"},
    {{&HomeScreen::idealSound, 20.0f},
     {&HomeScreen::letsPlayMusicSound, 20.0f},
     {&HomeScreen::letsFeedFoodSound, 20.0f}}};

// Feeding comes back after 10 s and the idle line after 20 s. The feeding prompt therefore speaks
// first, cancels the waiting idle timer and starts all three at 20 s.
const SpokenPrompt kLetsPlayMusic{
    {&HomeScreen::dustSound, &HomeScreen::cleanSound, &HomeScreen::letsFeedFoodSound,
     &HomeScreen::idealSound, &HomeScreen::letsPlayMusicSound},
    {"let's play some music for the panda.mp3"},
    {{&HomeScreen::idealSound, 20.0f}, {&HomeScreen::letsFeedFoodSound, 10.0f}}};

// Its own timer is not among the cancels, unlike in the other entries; the wash prompts and
// Sleep_Panda cancel it.
const SpokenPrompt kFoodPannel{
    {&HomeScreen::dustSound, &HomeScreen::cleanSound, &HomeScreen::idealSound,
     &HomeScreen::letsPlayMusicSound, &HomeScreen::letsFeedFoodSound},
    {"aww that must be delicious.mp3", "aww the fruit seems to be fresh.mp3",
     "panda would be loving them.mp3", "the panda would be loving it.mp3"},
    {{&HomeScreen::idealSound, 20.0f},
     {&HomeScreen::letsPlayMusicSound, 20.0f},
     {&HomeScreen::letsFeedFoodSound, 20.0f}}};

const SpokenPrompt kFoodEating{
    {&HomeScreen::dustSound, &HomeScreen::cleanSound, &HomeScreen::idealSound,
     &HomeScreen::letsPlayMusicSound, &HomeScreen::letsFeedFoodSound, &HomeScreen::foodEatingSound},
    {"hey he is enjoying that 1.mp3", "wow tasty hmmm so fresh and good.mp3"},
    {{&HomeScreen::idealSound, 20.0f},
     {&HomeScreen::letsPlayMusicSound, 20.0f},
     {&HomeScreen::letsFeedFoodSound, 20.0f}}};

// Cleaning and the dust reminder cancel the same timers and start the same ones again.
constexpr std::initializer_list<PromptTimer> kWashCancels{
    &HomeScreen::idealSound,        &HomeScreen::dustSound,       &HomeScreen::letsPlayMusicSound,
    &HomeScreen::letsFeedFoodSound, &HomeScreen::foodEatingSound, &HomeScreen::foodPannelSound,
    &HomeScreen::cleanSound};
// Two prompts share the 10 s interval: whichever runs first cancels the other and the idle one,
// then starts its own set.
constexpr std::initializer_list<Repeat> kWashRepeats{{&HomeScreen::idealSound, 20.0f},
                                                     {&HomeScreen::letsFeedFoodSound, 10.0f},
                                                     {&HomeScreen::letsPlayMusicSound, 10.0f}};

const SpokenPrompt kClean{kWashCancels,
                          {"wow the panda is clean now.mp3", "the panda is tottly clean now.mp3"},
                          kWashRepeats};

const SpokenPrompt kDust{kWashCancels, {"apply the soap.mp3"}, kWashRepeats};

// Cancels, speaks, starts again. A single line is played without a draw; of several, line
// random32() % count (for four and two lines the same as random32() & 3 and & 1).
void say(HomeScreen* home, const SpokenPrompt& prompt) {
  // Cancelling must come before starting, since a timer may stand in both lists and would
  // otherwise be removed right after its start.
  for (PromptTimer timer : prompt.cancels) home->unschedule(timer);
  const char* const* lines = prompt.lines.begin();
  const auto count = uint32_t(prompt.lines.size());
  // An entry needs at least one line, as a count of 0 would divide by zero here.
  Sound::play(count == 1 ? lines[0] : lines[random32() % count]);
  for (const Repeat& r : prompt.repeats) home->schedule(r.timer, r.every);
}

}  // namespace

void HomePrompts::speak(HomeScreen* home, Prompt prompt) {
  // The order must match the Prompt enum, which is used as the index unchecked: FoodPannel is 3
  // and picks kFoodPannel. A new enum value needs its entry at the same place.
  static const SpokenPrompt* const prompts[] = {
      &kIdeal, &kLetsFeedFood, &kLetsPlayMusic, &kFoodPannel, &kFoodEating, &kClean, &kDust};
  say(home, *prompts[prompt]);
}
