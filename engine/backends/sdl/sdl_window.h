// The desktop game: an SDL window running an application at a steady 60 frames a second.
#pragma once

#include <functional>
#include <string>

#include "engine/backend/audio.h"
#include "engine/director.h"
#include "sdl/sdl_input.h"

namespace pe::sdl {

struct WindowOptions {
  std::string title = "Panda";
  int width = 1024, height = 768;  // the window's starting size; it can be resized
  int benchFrames = 0;             // > 0: run this many frames, print drawing times, quit
  int quitAfterFrames = 0;         // > 0: quit once this many frames are shown (start-up timing)
  bool software = false;           // the software renderer even where a GPU one exists
  bool unpaced = false;            // frames follow each other at once (tests), not at 60 a second
  // Called once after the first frame (a developer's start scene, say).
  std::function<void()> afterFirstFrame;
  // What the player should know, once: the sound is off, and why. Default: standard error.
  std::function<void(const std::string&)> notice;
  // Told of every input after the game got it (a recording of the play, say).
  InputSink* inputWatcher = nullptr;
  // Called before frame k (from 1) runs, once the input it delivers has been read.
  std::function<void(int frame)> frameStarts;
  // Called after frame k with its time in milliseconds: timers, actions, drawing and the swap.
  std::function<void(int frame, double ms)> frameTimed;
  // The sound back end to use instead of SDL_mixer's (a recording one in tests).
  std::shared_ptr<AudioBackend> audio;
};

// Opens the window, installs the drawing, text and audio back ends, launches the application
// and runs frames until the window is closed (or SIGINT). Returns the process status.
int runWindow(Application& app, const WindowOptions& options);

}  // namespace pe::sdl
