// The headless back end: virtual time in fixed frames, a temporary store and writable folder.
#include "headless/headless.h"

#include <cmath>
#include <cstdlib>
#include <filesystem>

#include "engine/audio.h"
#include "engine/director.h"
#include "engine/files.h"
#include "engine/sprite.h"
#include "engine/store.h"

#ifndef PANDA_DEFAULT_RESOURCES
#define PANDA_DEFAULT_RESOURCES "Resources"
#endif

namespace pe::headless {

namespace fs = std::filesystem;

namespace {

// A fresh private directory under the system's temporary folder.
std::string makeTempDir() {
  std::string tmpl = (fs::temp_directory_path() / "panda-run-XXXXXX").string();
  if (!mkdtemp(tmpl.data())) {
    log("Cannot create a temporary directory from %s", tmpl.c_str());
    return "";
  }
  return tmpl;
}

}  // namespace

Runtime::Runtime(Options o) {
  Director& d = Director::getInstance();
  d.reset();
  TextureCache::getInstance().removeAllTextures();

  FileUtils& files = FileUtils::getInstance();
  files.setResourceRoot(o.resources.empty() ? std::string(PANDA_DEFAULT_RESOURCES) : o.resources);

  std::string tmp;
  if (o.writableDir.empty() || o.storePath.empty()) tmp = makeTempDir();
  tempDir_ = tmp;
  if (o.writableDir.empty()) {
    writableDir_ = tmp + "/writable/";
  } else {
    writableDir_ = o.writableDir;
    if (writableDir_.back() != '/') writableDir_.push_back('/');
  }
  files.setWritablePath(writableDir_);
  files.getWritablePath();  // created now, so tests can look into it at once
  storePath_ = o.storePath.empty() ? tmp + "/store.sqlite3" : o.storePath;
  ownStore_ = o.storePath.empty();
  ownWritable_ = o.writableDir.empty();
  if (!KeyValueStore::getInstance().open(storePath_))
    log("Cannot open the store %s", storePath_.c_str());

  AudioEngine::getInstance().clearCalls();

  random_ = std::make_unique<ScriptedRandom>(o.seed);
  random_->install();

  clockBase_ = o.clockStart != 0 ? o.clockStart : wallNow().seconds;
  clockBaseTime_ = 0;
  setClockSource([this] {
    // Whole microseconds of virtual time since the clock was last set, added to its base.
    auto us = int64_t(std::llround((time_ - clockBaseTime_) * 1e6));
    int64_t s = clockBase_ + us / 1000000;
    auto rest = int32_t(us % 1000000);
    if (rest < 0) {
      rest += 1000000;
      --s;
    }
    return WallTime{s, rest};
  });

  d.setFrameSize(1024, 768);
  d.setDesignResolutionSize(1024, 768);
}

Runtime::~Runtime() {
  Director::getInstance().reset();
  TextureCache::getInstance().removeAllTextures();
  drainAutoreleasePool();
  KeyValueStore::getInstance().close();
  setRandomSource({});
  setClockSource({});
  FileUtils& files = FileUtils::getInstance();
  // Back to the defaults: nothing points into the removed temporary folder.
  files.setResourceRoot("");
  files.setWritablePath("");
  std::error_code ec;
  if (!tempDir_.empty()) fs::remove_all(tempDir_, ec);
}

void Runtime::frames(int n) {
  for (int i = 0; i < n; ++i) {
    // The frame's clock reads the time the frame runs at (frame k at k/60 s).
    ++frameCount_;
    time_ = double(frameCount_) / 60.0;
    Director::getInstance().mainLoop(float(kFrame));
  }
}

void Runtime::wait(double seconds) {
  if (!(seconds > 0)) return;
  frames(int(std::ceil(seconds * 60.0 - 1e-6)));
}

double Runtime::time() const { return time_; }

void Runtime::down(float x, float y, int id) {
  touches(TouchDispatcher::Phase::Began, {{id, Vec2(x, y)}});
}
void Runtime::move(float x, float y, int id) {
  touches(TouchDispatcher::Phase::Moved, {{id, Vec2(x, y)}});
}
void Runtime::up(float x, float y, int id) {
  touches(TouchDispatcher::Phase::Ended, {{id, Vec2(x, y)}});
}
void Runtime::cancel(float x, float y, int id) {
  touches(TouchDispatcher::Phase::Cancelled, {{id, Vec2(x, y)}});
}
void Runtime::touches(TouchDispatcher::Phase phase, std::vector<std::pair<int, Vec2>> t) {
  Director::getInstance().queueTouches(phase, std::move(t));
}

void Runtime::tap(float x, float y) {
  down(x, y);
  frames(3);
  up(x, y);
  frames(1);
}

void Runtime::back() { Director::getInstance().queueBackKey(); }

void Runtime::setClock(int64_t epochSeconds) {
  clockBase_ = epochSeconds;
  clockBaseTime_ = time_;
}

}  // namespace pe::headless
