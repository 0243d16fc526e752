// The home screen's spoken prompts: each one cancels some prompt timers, speaks one of its lines
// and starts other prompt timers again. The timers are the room's (idealSound, dustSound, ...),
// so a prompt asked for again keeps its time.
#pragma once

class HomeScreen;

class HomePrompts {
 public:
  enum Prompt { Ideal, LetsFeedFood, LetsPlayMusic, FoodPannel, FoodEating, Clean, Dust };
  static void speak(HomeScreen* home, Prompt prompt);
};
