// Effects play on mixer channels; each channel remembers the id of the effect it last started,
// so stopping an id that has finished (its channel since reused) stops nothing else. Decoded
// effects are kept per file; a file that cannot be decoded is logged once and never retried.
#include "sdl/sdl_audio.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/base.h"

namespace pe::sdl {

namespace {
constexpr int kFirstChannels = 32, kMostChannels = 256;
int mixerVolume(float v) {
  return int(std::lround(std::clamp(std::isnan(v) ? 0.0f : v, 0.0f, 1.0f) * MIX_MAX_VOLUME));
}

// Standard error goes to /dev/null while alive: the sound libraries SDL loads print a page of
// their own messages when they find no device, and SDL's error says the same in one line.
class QuietStderr {
 public:
  QuietStderr() {
    std::fflush(stderr);
    saved_ = ::dup(STDERR_FILENO);
    int null = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (saved_ >= 0 && null >= 0) ::dup2(null, STDERR_FILENO);
    if (null >= 0) ::close(null);
  }
  ~QuietStderr() {
    std::fflush(stderr);
    if (saved_ < 0) return;
    ::dup2(saved_, STDERR_FILENO);
    ::close(saved_);
  }
  QuietStderr(const QuietStderr&) = delete;
  QuietStderr& operator=(const QuietStderr&) = delete;

 private:
  int saved_ = -1;
};

}  // namespace

SdlAudioBackend::SdlAudioBackend() {
  QuietStderr quiet;
  if (!SDL_WasInit(SDL_INIT_AUDIO)) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
      failure_ = std::string("no audio (") + SDL_GetError() + ")";
      return;
    }
    startedAudio_ = true;
  }
  Mix_Init(MIX_INIT_MP3 | MIX_INIT_OGG);
  if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
    failure_ = std::string("cannot open the audio device (") + Mix_GetError() + ")";
    return;
  }
  open_ = true;
  Mix_AllocateChannels(kFirstChannels);
  owner_.assign(kFirstChannels, 0);
}

SdlAudioBackend::~SdlAudioBackend() {
  if (open_) {
    Mix_HaltChannel(-1);
    Mix_HaltMusic();
    if (music_) Mix_FreeMusic(music_);
    for (auto& [path, c] : chunks_) Mix_FreeChunk(c);
    Mix_CloseAudio();
    Mix_Quit();
  }
  if (startedAudio_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

Mix_Chunk* SdlAudioBackend::chunk(const std::string& path) {
  if (broken_.count(path)) return nullptr;
  auto it = chunks_.find(path);
  if (it != chunks_.end()) return it->second;
  Mix_Chunk* c = Mix_LoadWAV(path.c_str());
  if (!c) {
    broken_.insert(path);
    log("Cannot play sound %s: %s", path.c_str(), Mix_GetError());
    return nullptr;
  }
  chunks_[path] = c;
  return c;
}

int SdlAudioBackend::channelOf(unsigned id) const {
  if (id == 0) return -1;
  for (size_t ch = 0; ch < owner_.size(); ++ch)
    if (owner_[ch] == id) return int(ch);
  return -1;
}

void SdlAudioBackend::playEffect(unsigned id, const std::string&, const std::string& path,
                                 bool loop) {
  if (!open_ || path.empty()) return;
  Mix_Chunk* c = chunk(path);
  if (!c) return;
  int ch = Mix_PlayChannel(-1, c, loop ? -1 : 0);
  if (ch < 0 && owner_.size() < size_t(kMostChannels)) {
    // Every channel busy: open more rather than drop the effect.
    int more = int(std::min(owner_.size() * 2, size_t(kMostChannels)));
    Mix_AllocateChannels(more);
    owner_.resize(size_t(more), 0);
    Mix_Volume(-1, effectsVolume_);
    ch = Mix_PlayChannel(-1, c, loop ? -1 : 0);
  }
  if (ch < 0) return;
  Mix_Volume(ch, effectsVolume_);
  owner_[size_t(ch)] = id;
}

void SdlAudioBackend::stopEffect(unsigned id) {
  if (!open_) return;
  int ch = channelOf(id);
  if (ch < 0) return;
  Mix_HaltChannel(ch);
  owner_[size_t(ch)] = 0;
}

void SdlAudioBackend::stopAllEffects() {
  if (!open_) return;
  Mix_HaltChannel(-1);
  std::fill(owner_.begin(), owner_.end(), 0u);
}

void SdlAudioBackend::playMusic(const std::string&, const std::string& path, bool loop) {
  if (!open_ || path.empty() || broken_.count(path)) return;
  Mix_HaltMusic();
  if (music_) Mix_FreeMusic(music_);
  music_ = Mix_LoadMUS(path.c_str());
  if (!music_) {
    broken_.insert(path);
    log("Cannot play music %s: %s", path.c_str(), Mix_GetError());
    return;
  }
  Mix_PlayMusic(music_, loop ? -1 : 1);
}

void SdlAudioBackend::stopMusic() {
  if (open_) Mix_HaltMusic();
}

void SdlAudioBackend::setMusicVolume(float v) {
  if (open_) Mix_VolumeMusic(mixerVolume(v));
}

void SdlAudioBackend::setEffectsVolume(float v) {
  effectsVolume_ = mixerVolume(v);
  if (open_) Mix_Volume(-1, effectsVolume_);
}

bool SdlAudioBackend::isEffectPlaying(unsigned id) const {
  int ch = channelOf(id);
  return open_ && ch >= 0 && Mix_Playing(ch) != 0;
}

bool SdlAudioBackend::isMusicPlaying() const { return open_ && Mix_PlayingMusic() != 0; }

}  // namespace pe::sdl
