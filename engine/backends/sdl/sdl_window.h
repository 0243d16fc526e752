// The desktop game: an SDL window running an application at a steady 60 frames a second.
#pragma once

#include <functional>
#include <string>

#include "engine/director.h"

namespace pe::sdl {

struct WindowOptions {
  std::string title = "Panda";
  int width = 1024, height = 768;  // the window's starting size; it can be resized
  int benchFrames = 0;             // > 0: run this many frames, print drawing times, quit
  bool software = false;           // the software renderer even where a GPU one exists
  // Called once after the first frame (a developer's start scene, say).
  std::function<void()> afterFirstFrame;
  // What the player should know, once: the sound is off, and why. Default: standard error.
  std::function<void(const std::string&)> notice;
};

// Opens the window, installs the drawing, text and audio back ends, launches the application
// and runs frames until the window is closed (or SIGINT). Returns the process status.
int runWindow(Application& app, const WindowOptions& options);

}  // namespace pe::sdl
