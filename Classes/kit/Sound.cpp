/*
 * Passes sound requests to the shared audio engine; the id that play() returns is what stop()
 * needs, and 0 never reaches the engine.
 */
#include "kit/Sound.h"

#include "engine/audio.h"

using pe::AudioEngine;

unsigned Sound::play(const std::string& file, bool loop) {
  return AudioEngine::getInstance().playEffect(file, loop);
}

void Sound::stop(unsigned id) {
  if (id != 0) AudioEngine::getInstance().stopEffect(id);
}

void Sound::stopAll() { AudioEngine::getInstance().stopAllEffects(); }

void Sound::music(const std::string& file) {
  AudioEngine::getInstance().playBackgroundMusic(file, true);
}
