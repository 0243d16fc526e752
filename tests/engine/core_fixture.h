// Shared pieces of the engine core tests: a headless runtime with a running scene, a log
// recorder and a node that records its timer runs by frame.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/backend/director.h"
#include "engine/director.h"
#include "engine/node.h"
#include "headless/headless.h"

namespace pe::test {

// Collects log lines while alive.
class LogRecorder {
 public:
  LogRecorder() {
    setLogSink([this](const std::string& l) { lines.push_back(l); });
  }
  ~LogRecorder() { setLogSink({}); }
  int count(const std::string& part) const {
    int n = 0;
    for (auto& l : lines) n += l.find(part) != std::string::npos;
    return n;
  }
  std::vector<std::string> lines;
};

// A runtime with an empty scene on screen (one frame run to put it there).
class CoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    scene = Scene::create();
    Director::getInstance().runWithScene(scene);
    rt.frames(1);
  }
  Director& director() { return Director::getInstance(); }
  // The frame now being run or last run (frame 1 put the scene on screen).
  uint64_t frame() const { return pe::backend::frameCount(); }

  headless::Runtime rt;
  Scene* scene = nullptr;
};

// Records the frame of every run of its timers, by name.
class Probe : public Node {
 public:
  static Probe* create() {
    auto* p = new Probe();
    p->autorelease();
    return p;
  }
  void tick(float) { runs.push_back("tick@" + std::to_string(now())); }
  void other() { runs.push_back("other@" + std::to_string(now())); }
  // A named timer that records itself under its name.
  void every(const std::string& name, float interval, unsigned repeat = kRepeatForever,
             float delay = 0) {
    schedule([this, name](float) { runs.push_back(name + "@" + std::to_string(now())); }, name,
             interval, repeat, delay);
  }
  void once(const std::string& name, float delay) {
    scheduleOnce([this, name](float) { runs.push_back(name + "@" + std::to_string(now())); }, name,
                 delay);
  }
  static uint64_t now() { return pe::backend::frameCount(); }
  std::vector<std::string> runs;
};

}  // namespace pe::test
