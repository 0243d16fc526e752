// What plays the audio engine's sound, as back ends implement and install it.
#pragma once

#include <memory>
#include <string>

namespace pe {

// `file` is the name the game gave; `path` its full path, empty when the file is missing (which
// the engine has logged). Volumes arrive clamped to 0..1.
class AudioBackend {
 public:
  virtual ~AudioBackend() = default;
  virtual void playEffect(unsigned id, const std::string& file, const std::string& path,
                          bool loop) = 0;
  virtual void stopEffect(unsigned id) = 0;
  virtual void stopAllEffects() = 0;
  virtual void playMusic(const std::string& file, const std::string& path, bool loop) = 0;
  virtual void stopMusic() = 0;
  virtual void setMusicVolume(float v) = 0;
  virtual void setEffectsVolume(float v) = 0;
};

void setAudioBackend(std::shared_ptr<AudioBackend> backend);  // null: nothing sounds

}  // namespace pe
