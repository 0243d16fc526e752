// The audio engine: sound effects with ids and background music.
#pragma once

#include <string>

namespace pe {

// What plays the sound is the back end's choice (engine/backend/audio.h): the desktop plays the
// files, the headless back end records the calls; with none, nothing sounds.
class AudioEngine {
 public:
  static AudioEngine& getInstance();
  // Returns a non-zero id (also for a missing file, which is logged once and plays nothing).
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

 private:
  AudioEngine() = default;
  unsigned nextId_ = 1;
  float musicVolume_ = 1, effectsVolume_ = 1;
};
using SimpleAudioEngine = AudioEngine;

}  // namespace pe
