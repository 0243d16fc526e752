// Sounds by file name. Every sound is a short effect; the title screen's sound switch works on
// the volumes (Globals' sound_flag), so a sound asked for while it is off plays silently, as on
// the device, and its id still stops it.
#pragma once

#include <string>

class Sound {
 public:
  // Starts the effect `file` (looping when asked); returns its id for stop().
  static unsigned play(const std::string& file, bool loop = false);
  static void stop(unsigned id);  // 0: nothing to stop
  static void stopAll();
  // Starts the background music `file`, looping.
  static void music(const std::string& file);
};
