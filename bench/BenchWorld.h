// What every benchmark stands on: the headless runtime (director, store, audio record, random
// source, clock) with the game's globals at their start values, and the game's platform side as
// the simulator and the tests have it, so a scene that switches multi-touch on gets every finger.
#pragma once

#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

#include "GamePlatformSide.h"
#include "engine/backend/native.h"
#include "engine/engine.h"
#include "headless/headless.h"
#include "kit/Globals.h"

class BenchWorld {
 public:
  // `storeInMemory`: the temporary store lives in /dev/shm, so the game's own periodic saves
  // do not put disk waits into a CPU measurement.
  // `waitForEachFlush` false: the store's writer thread commits, as on a device.
  explicit BenchWorld(bool storeInMemory = true, bool waitForEachFlush = true) {
    pe::headless::Options o;
    o.clockStart = 1710496800;
    o.waitForEachFlush = waitForEachFlush;
    if (storeInMemory && ::access("/dev/shm", W_OK) == 0) {
      char tmpl[] = "/dev/shm/panda-bench-XXXXXX";
      if (::mkdtemp(tmpl)) {
        dir_ = tmpl;
        o.storePath = dir_ + "/store.sqlite3";
        o.writableDir = dir_;
      }
    }
    runtime_ = std::make_unique<pe::headless::Runtime>(o);
    ResetGlobals();
    platform_ = makeGamePlatformSide();
    platform_->setLanguage("en");
    pe::native::setBackend(platform_);
    pe::setLogSink([](const std::string&) {});  // the game's log is not what is measured
  }
  ~BenchWorld() {
    pe::setLogSink({});
    pe::native::setBackend(nullptr);
    runtime_.reset();
    ResetGlobals();
    std::error_code ec;
    if (!dir_.empty()) std::filesystem::remove_all(dir_, ec);
  }
  BenchWorld(const BenchWorld&) = delete;
  BenchWorld& operator=(const BenchWorld&) = delete;

  pe::headless::Runtime& runtime() { return *runtime_; }
  pe::Director& director() { return pe::Director::getInstance(); }

  // Puts a scene on screen and runs one frame so it has entered.
  void show(pe::Scene* scene) {
    if (director().getRunningScene()) {
      director().replaceScene(scene);
    } else {
      director().runWithScene(scene);
    }
    runtime_->frames(1);
  }

 private:
  std::unique_ptr<pe::headless::Runtime> runtime_;
  std::shared_ptr<DesktopPlatformSide> platform_;
  std::string dir_;
};
