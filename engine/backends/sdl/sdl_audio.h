// Sound through SDL2_mixer: effects on mixer channels under the engine's ids, and music.
#pragma once

#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/backend/audio.h"

struct Mix_Chunk;
struct _Mix_Music;

namespace pe::sdl {

class SdlAudioBackend : public AudioBackend {
 public:
  // Opens the audio device (SDL's audio subsystem is started if needed). What the sound drivers
  // print while they look for a device is kept off the terminal; without a device every call
  // plays nothing and failure() says why, in one line.
  SdlAudioBackend();
  ~SdlAudioBackend() override;
  SdlAudioBackend(const SdlAudioBackend&) = delete;
  SdlAudioBackend& operator=(const SdlAudioBackend&) = delete;

  void playEffect(unsigned id, const std::string& file, const std::string& path,
                  bool loop) override;
  void stopEffect(unsigned id) override;
  void stopAllEffects() override;
  void playMusic(const std::string& file, const std::string& path, bool loop) override;
  void stopMusic() override;
  void setMusicVolume(float v) override;
  void setEffectsVolume(float v) override;

  bool isOpen() const { return open_; }
  const std::string& failure() const { return failure_; }
  // Whether the effect with this id is still sounding.
  bool isEffectPlaying(unsigned id) const;
  bool isMusicPlaying() const;
  // Files that could not be played (each was logged once).
  const std::set<std::string>& brokenFiles() const { return broken_; }

 private:
  Mix_Chunk* chunk(const std::string& path);
  int channelOf(unsigned id) const;
  bool open_ = false;
  std::string failure_;
  bool startedAudio_ = false;
  std::map<std::string, Mix_Chunk*> chunks_;
  std::set<std::string> broken_;
  std::vector<unsigned> owner_;  // the effect id each channel last played
  _Mix_Music* music_ = nullptr;
  int effectsVolume_ = 128;
};

}  // namespace pe::sdl
