// Web Audio: one context, a gain for the music and one for the effects. A sound file is decoded
// once (on first use) and kept; an effect is a buffer source of its own, by id.
#include "web/web_audio.h"

#include <emscripten/emscripten.h>

#include "engine/base.h"

// In the page's script library (web_audio.js).
extern "C" {
int pe_web_audio_open();
void pe_web_audio_effect(unsigned id, const char* file, const char* path, int loop);
void pe_web_audio_stop(unsigned id);
void pe_web_audio_stop_all();
void pe_web_audio_music(const char* path, int loop);
void pe_web_audio_volume(int music, float v);
void pe_web_audio_resume();
}

namespace pe::web {

WebAudioBackend::WebAudioBackend() {
  open_ = pe_web_audio_open() != 0;
  if (!open_) log("Sound off: this browser has no Web Audio");
}

void WebAudioBackend::playEffect(unsigned id, const std::string& file, const std::string& path,
                                 bool loop) {
  if (open_ && !path.empty()) pe_web_audio_effect(id, file.c_str(), path.c_str(), loop);
}

void WebAudioBackend::stopEffect(unsigned id) {
  if (open_) pe_web_audio_stop(id);
}

void WebAudioBackend::stopAllEffects() {
  if (open_) pe_web_audio_stop_all();
}

void WebAudioBackend::playMusic(const std::string&, const std::string& path, bool loop) {
  if (open_) pe_web_audio_music(path.empty() ? nullptr : path.c_str(), loop);
}

void WebAudioBackend::stopMusic() {
  if (open_) pe_web_audio_music(nullptr, 0);
}

void WebAudioBackend::setMusicVolume(float v) {
  if (open_) pe_web_audio_volume(1, v);
}

void WebAudioBackend::setEffectsVolume(float v) {
  if (open_) pe_web_audio_volume(0, v);
}

void WebAudioBackend::resumeAfterGesture() { pe_web_audio_resume(); }

}  // namespace pe::web
