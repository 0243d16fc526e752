// Sound through Web Audio: the browser decodes the MP3s (from the page's file system) and plays
// them. Browsers let a page make sound only after the player's first touch or key, so the sound
// starts then (resumeAfterGesture); effects asked for before it are not played late.
#pragma once

#include "engine/backend/audio.h"

namespace pe::web {

class WebAudioBackend : public AudioBackend {
 public:
  WebAudioBackend();
  // False when the browser has no Web Audio (then nothing sounds; logged once).
  bool isOpen() const { return open_; }
  void playEffect(unsigned id, const std::string& file, const std::string& path,
                  bool loop) override;
  void stopEffect(unsigned id) override;
  void stopAllEffects() override;
  void playMusic(const std::string& file, const std::string& path, bool loop) override;
  void stopMusic() override;
  void setMusicVolume(float v) override;
  void setEffectsVolume(float v) override;

  // Called from the page's first touch, click or key (a user gesture, as browsers require).
  static void resumeAfterGesture();

 private:
  bool open_ = false;
};

}  // namespace pe::web
