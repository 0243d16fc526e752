// The headless back end: virtual time in fixed 1/60 s frames, recorded audio, no drawing, a
// scripted random source and a temporary (or given) store. Tests and the simulator run on it.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/backend/audio.h"
#include "engine/backend/base.h"
#include "engine/touch.h"
#include "store/store_file.h"

namespace pe::headless {

// One call of the audio engine, as the game made it.
struct AudioCall {
  enum class Kind { Effect, StopEffect, StopAll, Music, StopMusic, MusicVolume, EffectsVolume };
  Kind kind;
  std::string file;  // as the game named it (also when the file is missing)
  unsigned id = 0;
  bool loop = false;
  float volume = 0;  // as applied: clamped to 0..1
};

// The headless sound: every call recorded in order, and told to an observer.
class AudioRecord : public AudioBackend {
 public:
  void playEffect(unsigned id, const std::string& file, const std::string& path,
                  bool loop) override;
  void stopEffect(unsigned id) override;
  void stopAllEffects() override;
  void playMusic(const std::string& file, const std::string& path, bool loop) override;
  void stopMusic() override;
  void setMusicVolume(float v) override;
  void setEffectsVolume(float v) override;

  const std::vector<AudioCall>& calls() const { return calls_; }
  void clearCalls() { calls_.clear(); }
  // Whether calls are kept for calls() (the default, for tests that read them back). A long run
  // that only watches through the observer turns it off, so its memory stays flat.
  void setKeepCalls(bool keep) {
    keep_ = keep;
    if (!keep) calls_ = {};
  }
  using Observer = std::function<void(const AudioCall&)>;
  void setObserver(Observer o) { observer_ = std::move(o); }

 private:
  void record(AudioCall c);
  std::vector<AudioCall> calls_;
  bool keep_ = true;
  Observer observer_;
};

struct Options {
  std::string resources;    // default: the project's Resources/
  std::string storePath;    // default: a temporary file removed when the runtime ends
  std::string writableDir;  // default: a temporary directory removed when the runtime ends
  uint64_t seed = 1;        // of the generator behind the scripted random queue
  int64_t clockStart = 0;   // wall clock at start, seconds since the epoch (0: the real time)
  // Each flush waits for its commit: on virtual time no frame is spared for the writer, and the
  // file holds what the game flushed before the next step of a test or script.
  bool waitForEachFlush = true;
};

// Owns the engine's global state for its lifetime: the director is reset, the store opened, an
// audio record installed, the random source and the clock installed. One at a time.
class Runtime {
 public:
  explicit Runtime(Options o = {});
  ~Runtime();
  Runtime(const Runtime&) = delete;
  Runtime& operator=(const Runtime&) = delete;

  static constexpr double kFrame = 1.0 / 60;
  void frames(int n);         // runs n frames
  void wait(double seconds);  // runs frames until that much virtual time has passed
  double time() const;        // virtual seconds run so far

  // Input, delivered at the next frame (design coordinates).
  void down(float x, float y, int id = 0);
  void move(float x, float y, int id = 0);
  void up(float x, float y, int id = 0);
  void cancel(float x, float y, int id = 0);
  void touches(TouchPhase phase, std::vector<std::pair<int, Vec2>> t);
  void tap(float x, float y);  // down, 3 frames, up, 1 frame
  void back();

  ScriptedRandom& random() { return *random_; }
  void setClock(int64_t epochSeconds);  // the wall clock then advances with virtual time
  const std::string& storePath() const { return storePath_; }
  StoreFile& storeFile() { return *store_; }  // the store the game reads and writes
  AudioRecord& audio() { return *audio_; }    // every sound call since the runtime began
  const std::string& writableDir() const { return writableDir_; }

 private:
  std::unique_ptr<ScriptedRandom> random_;
  std::shared_ptr<StoreFile> store_;
  std::shared_ptr<AudioRecord> audio_;
  std::string storePath_, writableDir_;
  std::string tempDir_;  // holds the default store and writable folder; removed at the end
  bool ownStore_ = false, ownWritable_ = false;
  int64_t clockBase_ = 0;
  double clockBaseTime_ = 0;
  double time_ = 0;
  int64_t frameCount_ = 0;
};

}  // namespace pe::headless
