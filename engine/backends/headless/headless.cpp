// The headless back end: virtual time in fixed frames, a temporary store and writable folder.
#include "headless/headless.h"

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <limits>

#include "engine/backend/director.h"
#include "engine/director.h"
#include "engine/files.h"
#include "engine/sprite.h"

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

// ---- Recorded sound ----

void AudioRecord::record(AudioCall c) {
  if (observer_) observer_(c);
  if (keep_) calls_.push_back(std::move(c));
}

void AudioRecord::playEffect(unsigned id, const std::string& file, const std::string&, bool loop) {
  record(AudioCall{AudioCall::Kind::Effect, file, id, loop, 0});
}
void AudioRecord::stopEffect(unsigned id) {
  record(AudioCall{AudioCall::Kind::StopEffect, {}, id, false, 0});
}
void AudioRecord::stopAllEffects() { record(AudioCall{AudioCall::Kind::StopAll, {}, 0, false, 0}); }
void AudioRecord::playMusic(const std::string& file, const std::string&, bool loop) {
  record(AudioCall{AudioCall::Kind::Music, file, 0, loop, 0});
}
void AudioRecord::stopMusic() { record(AudioCall{AudioCall::Kind::StopMusic, {}, 0, false, 0}); }
void AudioRecord::setMusicVolume(float v) {
  record(AudioCall{AudioCall::Kind::MusicVolume, {}, 0, false, v});
}
void AudioRecord::setEffectsVolume(float v) {
  record(AudioCall{AudioCall::Kind::EffectsVolume, {}, 0, false, v});
}

// ---- Runtime ----

Runtime::Runtime(Options o) {
  Director& d = Director::getInstance();
  pe::backend::resetDirector();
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
  store_ = std::make_shared<StoreFile>();
  store_->setWaitForEachFlush(o.waitForEachFlush);
  if (!store_->open(storePath_)) log("Cannot open the store %s", storePath_.c_str());
  setStoreBackend(store_);

  audio_ = std::make_shared<AudioRecord>();
  setAudioBackend(audio_);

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

  pe::backend::setFrameSize(1024, 768);
  d.setDesignResolutionSize(1024, 768);
}

Runtime::~Runtime() {
  pe::backend::resetDirector();
  TextureCache::getInstance().removeAllTextures();
  drainAutoreleasePool();
  store_->close();
  setStoreBackend(nullptr);
  setAudioBackend(nullptr);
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
    pe::backend::runFrame(float(kFrame));
  }
}

void Runtime::wait(double seconds) {
  if (!(seconds > 0)) return;
  double n = std::ceil(seconds * 60.0 - 1e-6);
  // A frame count that is no int is no wait anyone means (and would not fit the counter).
  if (!(n <= double(std::numeric_limits<int>::max()))) {
    log("Refused a wait of %g s", seconds);
    return;
  }
  frames(int(n));
}

double Runtime::time() const { return time_; }

void Runtime::down(float x, float y, int id) { touches(TouchPhase::Began, {{id, Vec2(x, y)}}); }
void Runtime::move(float x, float y, int id) { touches(TouchPhase::Moved, {{id, Vec2(x, y)}}); }
void Runtime::up(float x, float y, int id) { touches(TouchPhase::Ended, {{id, Vec2(x, y)}}); }
void Runtime::cancel(float x, float y, int id) {
  touches(TouchPhase::Cancelled, {{id, Vec2(x, y)}});
}
void Runtime::touches(TouchPhase phase, std::vector<std::pair<int, Vec2>> t) {
  pe::backend::queueTouches(phase, std::move(t));
}

void Runtime::tap(float x, float y) {
  down(x, y);
  frames(3);
  up(x, y);
  frames(1);
}

void Runtime::back() { pe::backend::queueBackKey(); }

void Runtime::setClock(int64_t epochSeconds) {
  clockBase_ = epochSeconds;
  clockBaseTime_ = time_;
}

}  // namespace pe::headless
