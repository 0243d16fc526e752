// The audio engine facade: records every call, hands it to the back end when there is one.
#include "engine/audio.h"

#include <cmath>

#include "engine/files.h"

namespace pe {

namespace {

// Any value of 1 or more is full volume; below 0 (or not a number) is silence.
float clampVolume(float v) {
  if (!(v > 0)) return 0;
  return v >= 1 ? 1.0f : v;
}

}  // namespace

AudioEngine& AudioEngine::getInstance() {
  static AudioEngine engine;
  return engine;
}

void AudioEngine::record(AudioCall c) {
  calls_.push_back(c);
  if (observer_) observer_(calls_.back());
}

unsigned AudioEngine::playEffect(const std::string& file, bool loop) {
  unsigned id = nextId_++;
  if (nextId_ == 0) nextId_ = 1;  // ids stay non-zero even after wrapping
  // Resolving the path also logs a missing file; the effect still gets its id and its record.
  std::string path = FileUtils::getInstance().fullPathForFilename(file);
  if (backend_ && !path.empty()) backend_->playEffect(id, path, loop);
  AudioCall c{AudioCall::Kind::Effect, file, id, loop, 0};
  record(std::move(c));
  return id;
}

void AudioEngine::stopEffect(unsigned id) {
  if (backend_) backend_->stopEffect(id);
  record(AudioCall{AudioCall::Kind::StopEffect, {}, id, false, 0});
}

void AudioEngine::stopAllEffects() {
  if (backend_) backend_->stopAllEffects();
  record(AudioCall{AudioCall::Kind::StopAll, {}, 0, false, 0});
}

void AudioEngine::playBackgroundMusic(const std::string& file, bool loop) {
  std::string path = FileUtils::getInstance().fullPathForFilename(file);
  if (backend_ && !path.empty()) backend_->playMusic(path, loop);
  record(AudioCall{AudioCall::Kind::Music, file, 0, loop, 0});
}

void AudioEngine::stopBackgroundMusic() {
  if (backend_) backend_->stopMusic();
  record(AudioCall{AudioCall::Kind::StopMusic, {}, 0, false, 0});
}

void AudioEngine::setBackgroundMusicVolume(float v) {
  musicVolume_ = clampVolume(v);
  if (backend_) backend_->setMusicVolume(musicVolume_);
  record(AudioCall{AudioCall::Kind::MusicVolume, {}, 0, false, musicVolume_});
}

void AudioEngine::setEffectsVolume(float v) {
  effectsVolume_ = clampVolume(v);
  if (backend_) backend_->setEffectsVolume(effectsVolume_);
  record(AudioCall{AudioCall::Kind::EffectsVolume, {}, 0, false, effectsVolume_});
}

void AudioEngine::setBackend(std::shared_ptr<AudioBackend> b) { backend_ = std::move(b); }

}  // namespace pe
