// The audio engine: sound effects with ids and background music.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace pe {

// What plays sound. The headless back end records; the desktop back end plays the files.
class AudioBackend {
 public:
  virtual ~AudioBackend() = default;
  virtual void playEffect(unsigned id, const std::string& path, bool loop) = 0;
  virtual void stopEffect(unsigned id) = 0;
  virtual void stopAllEffects() = 0;
  virtual void playMusic(const std::string& path, bool loop) = 0;
  virtual void stopMusic() = 0;
  virtual void setMusicVolume(float v) = 0;    // 0..1
  virtual void setEffectsVolume(float v) = 0;  // 0..1
};

// One recorded call of the headless back end.
struct AudioCall {
  enum class Kind { Effect, StopEffect, StopAll, Music, StopMusic, MusicVolume, EffectsVolume };
  Kind kind;
  std::string file;  // as the game named it
  unsigned id = 0;
  bool loop = false;
  float volume = 0;  // as applied: clamped to 0..1
};

class AudioEngine {
 public:
  static AudioEngine& getInstance();
  // Returns a non-zero id.
  unsigned playEffect(const std::string& file, bool loop = false);
  void stopEffect(unsigned id);
  void stopAllEffects();
  void playBackgroundMusic(const std::string& file, bool loop = true);
  void stopBackgroundMusic();
  // Any value of 1 or more is full volume; below 0 is silence.
  void setBackgroundMusicVolume(float v);
  void setEffectsVolume(float v);
  float getBackgroundMusicVolume() const { return musicVolume_; }
  float getEffectsVolume() const { return effectsVolume_; }
  void preloadEffect(const std::string&) {}

  void setBackend(std::shared_ptr<AudioBackend> b);               // null: record only
  const std::vector<AudioCall>& calls() const { return calls_; }  // every call, in order
  void clearCalls() { calls_.clear(); }
  using Observer = std::function<void(const AudioCall&)>;
  void setObserver(Observer o) { observer_ = std::move(o); }

 private:
  void record(AudioCall c);
  std::shared_ptr<AudioBackend> backend_;
  std::vector<AudioCall> calls_;
  Observer observer_;
  unsigned nextId_ = 1;
  float musicVolume_ = 1, effectsVolume_ = 1;
};
using SimpleAudioEngine = AudioEngine;

}  // namespace pe
