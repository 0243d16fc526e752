// What is played in the window, written as a panda-sim script that replays it: the seed, clock
// and language the game started with, the store as it was, then every touch, back key,
// background and foreground at the frame it reached the game. While it records, the game's random
// source is the simulator's seeded one and its clock runs on frames, as in panda-sim.
#pragma once

#include <cstdint>
#include <fstream>
#include <map>
#include <string>

#include "engine/backend/base.h"
#include "engine/backend/store.h"
#include "sdl/sdl_input.h"

class PlayRecorder : public pe::sdl::InputSink {
 public:
  // Opens the script file; false with the reason when it cannot be written.
  bool open(const std::string& path, std::string& why);
  // Writes the world the game starts in and installs the seeded random source and the clock that
  // starts at `clockStart` (seconds since the epoch) and advances 1/60 s a frame.
  void begin(uint64_t seed, int64_t clockStart, const std::string& language,
             const std::map<std::string, pe::StoreBackend::Value>& store);
  // A jump to a scene of the flow, made after the first frame (panda-play --scene).
  void scene(const std::string& name);
  void frameStarts(int frame);  // frame k (from 1) is about to run
  // Writes the frames run since the last input; the script then ends where the play ended.
  void finish();
  ~PlayRecorder() override;

  // InputSink: what the game got, at its frame.
  pe::Vec2 toDesign(pe::Vec2 viewPoint) override { return viewPoint; }
  void windowResized(int, int) override {}
  void touches(pe::TouchPhase phase, Touches t) override;
  void backKey() override { line("back"); }
  void background() override { line("background"); }
  void foreground() override { line("foreground"); }
  void quit() override {}

 private:
  // A command delivered in the next frame: the frames up to it are written first.
  void line(const std::string& command);
  std::ofstream out_;
  std::string path_;  // absolute, for the replay command in the script's first line
  pe::ScriptedRandom random_;
  int frame_ = 0;      // frames run or running in the window
  int simFrames_ = 0;  // frames the script has run so far
  bool finished_ = false;
};
