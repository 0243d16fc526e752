// The audio engine facade: ids and volumes here, the sound itself in the installed back end.
#include "engine/audio.h"

#include <cmath>

#include "engine/backend/assets.h"
#include "engine/backend/audio.h"

namespace pe {

namespace {

// Any value of 1 or more is full volume; below 0 (or not a number) is silence.
float clampVolume(float v) {
  if (!(v > 0)) return 0;
  return v >= 1 ? 1.0f : v;
}

std::shared_ptr<AudioBackend>& current() {
  static std::shared_ptr<AudioBackend> backend;
  return backend;
}

}  // namespace

void setAudioBackend(std::shared_ptr<AudioBackend> backend) { current() = std::move(backend); }

AudioEngine& AudioEngine::getInstance() {
  static AudioEngine engine;
  return engine;
}

unsigned AudioEngine::playEffect(const std::string& file, bool loop) {
  unsigned id = nextId_++;
  if (nextId_ == 0) nextId_ = 1;  // ids stay non-zero even after wrapping
  // A missing or bad file is logged once and handed on as no path; the effect still gets its id.
  std::string path = playableSound(file);
  if (auto b = current()) b->playEffect(id, file, path, loop);
  return id;
}

void AudioEngine::stopEffect(unsigned id) {
  if (auto b = current()) b->stopEffect(id);
}

void AudioEngine::stopAllEffects() {
  if (auto b = current()) b->stopAllEffects();
}

void AudioEngine::playBackgroundMusic(const std::string& file, bool loop) {
  std::string path = playableSound(file);
  if (auto b = current()) b->playMusic(file, path, loop);
}

void AudioEngine::stopBackgroundMusic() {
  if (auto b = current()) b->stopMusic();
}

void AudioEngine::setBackgroundMusicVolume(float v) {
  musicVolume_ = clampVolume(v);
  if (auto b = current()) b->setMusicVolume(musicVolume_);
}

void AudioEngine::setEffectsVolume(float v) {
  effectsVolume_ = clampVolume(v);
  if (auto b = current()) b->setEffectsVolume(effectsVolume_);
}

}  // namespace pe
