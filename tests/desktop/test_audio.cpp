// Sound through SDL_mixer on SDL's dummy audio device: effects by id, stop one and all, music,
// volumes, and files that cannot be played.
#include <SDL.h>
#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>

#include "TestFolder.h"
#include "engine/backend/audio.h"
#include "engine/engine.h"
#include "headless/headless.h"
#include "sdl/sdl_audio.h"

using namespace pe;

namespace {

// Drives the SDL back end directly, over a headless runtime, and collects every log line so that
// tests can count the reports about a file.
class SoundTest : public ::testing::Test {
 protected:
  SoundTest() {
    // Must be set before the back end is made, because SDL reads the variable when it opens audio;
    // the 1 replaces a value already there.
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    headless::Options o;
    o.resources = PANDA_TEST_RESOURCES;
    runtime_ = std::make_unique<headless::Runtime>(o);
    // The sink holds `this`, so the destructor has to remove it before `logs` goes away.
    setLogSink([this](const std::string& line) { logs.push_back(line); });
    sound = std::make_shared<sdl::SdlAudioBackend>();
  }
  ~SoundTest() override {
    // The global registration goes first, so that resetting `sound` drops the fixture's own
    // reference while the runtime is still alive. The sink goes last, so lines logged during
    // closing still have somewhere to go.
    setAudioBackend(nullptr);
    sound.reset();
    setLogSink({});
  }
  void SetUp() override {
    // Skipping in SetUp keeps the test body from running.
    if (!sound->isOpen()) GTEST_SKIP() << "no audio device, not even the dummy one";
  }
  std::string resource(const char* name) { return std::string(PANDA_TEST_RESOURCES) + "/" + name; }
  // Counts lines, not occurrences: a line that names the file twice counts once.
  size_t logsAbout(const std::string& what) const {
    return size_t(std::count_if(logs.begin(), logs.end(), [&](const std::string& l) {
      return l.find(what) != std::string::npos;
    }));
  }

  std::vector<std::string> logs;
  std::shared_ptr<sdl::SdlAudioBackend> sound;

 private:
  std::unique_ptr<headless::Runtime> runtime_;
};

TEST_F(SoundTest, EffectsAreStoppedByTheirIdsOneOrAll) {
  std::string file = resource("ANIMAL_VICE_1.mp3");
  // Looped, so an effect can't end by itself between the calls and the checks; a later false then
  // comes from the stop.
  sound->playEffect(1, "", file, true);
  sound->playEffect(2, "", file, true);
  EXPECT_TRUE(sound->isEffectPlaying(1));
  EXPECT_TRUE(sound->isEffectPlaying(2));
  sound->stopEffect(1);
  EXPECT_FALSE(sound->isEffectPlaying(1));
  EXPECT_TRUE(sound->isEffectPlaying(2));
  sound->stopEffect(99);  // never played: nothing happens
  EXPECT_TRUE(sound->isEffectPlaying(2));
  sound->stopAllEffects();
  EXPECT_FALSE(sound->isEffectPlaying(2));

  // An old id whose channel now plays another effect stops nothing.
  sound->playEffect(3, "", file, true);
  // Frees the channels, so effect 4 can take the one effect 3 had. Stopping 3 must therefore go by
  // the id and not by a remembered channel.
  sound->stopAllEffects();
  sound->playEffect(4, "", file, true);
  sound->stopEffect(3);
  EXPECT_TRUE(sound->isEffectPlaying(4));
}

TEST_F(SoundTest, ManyEffectsAtOnceAllPlay) {
  std::string file = resource("ANIMAL_VICE_1.mp3");
  // SDL_mixer starts with 8 channels, so 40 effects need more to be allocated. The checks wait
  // until all are started, to catch an early effect displaced by a later one.
  for (unsigned id = 1; id <= 40; ++id) sound->playEffect(id, "", file, true);
  for (unsigned id = 1; id <= 40; ++id) EXPECT_TRUE(sound->isEffectPlaying(id)) << id;
}

TEST_F(SoundTest, AFileThatCannotBePlayedIsReportedOnceAndPlaysNothing) {
  std::string broken = (testfolder::ofTest() / "broken_sound.mp3").string();
  std::ofstream(broken) << "this is not a sound at all";
  std::string missing = (testfolder::ofTest() / "no_such_sound.mp3").string();
  // The broken file is asked for three times and the missing one six, as effect and as music, yet
  // each may be logged only once.
  for (int i = 0; i < 3; ++i) {
    sound->playEffect(unsigned(10 + i), "", broken, false);
    sound->playEffect(unsigned(20 + i), "", missing, true);
    sound->playMusic("", missing, true);
  }
  EXPECT_FALSE(sound->isEffectPlaying(10));
  EXPECT_FALSE(sound->isEffectPlaying(20));
  EXPECT_FALSE(sound->isMusicPlaying());
  EXPECT_EQ(logsAbout("broken_sound.mp3"), 1u);
  EXPECT_EQ(logsAbout("no_such_sound.mp3"), 1u);
  EXPECT_EQ(sound->brokenFiles().size(), 2u);
  // The good ones still play.
  sound->playEffect(30, "", resource("ANIMAL_VICE_1.mp3"), true);
  EXPECT_TRUE(sound->isEffectPlaying(30));
}

TEST_F(SoundTest, MusicAndBothVolumes) {
  sound->playMusic("", resource("ANIMAL_VICE_2.mp3"), true);
  EXPECT_TRUE(sound->isMusicPlaying());
  sound->setMusicVolume(0.5f);
  // Passing -1 reads the volume without changing it; with a maximum of 128, 0.5 gives 64.
  EXPECT_EQ(Mix_VolumeMusic(-1), MIX_MAX_VOLUME / 2);
  sound->setEffectsVolume(0.25f);
  sound->playEffect(1, "", resource("ANIMAL_VICE_1.mp3"), true);
  // Channel 0 is where the first effect lands. The volume was set before it started, so 32 (a
  // quarter of 128) shows that a new effect takes it up; the 0 below shows that one already
  // playing follows too.
  EXPECT_EQ(Mix_Volume(0, -1), MIX_MAX_VOLUME / 4);
  sound->setEffectsVolume(0);
  EXPECT_EQ(Mix_Volume(0, -1), 0);
  sound->stopMusic();
  EXPECT_FALSE(sound->isMusicPlaying());
}

TEST_F(SoundTest, TheGamesAudioEnginePlaysThroughIt) {
  AudioEngine& audio = AudioEngine::getInstance();
  setAudioBackend(sound);
  // A bare file name, unlike the full paths given to the back end elsewhere: the engine finds it
  // under the runtime's resources.
  unsigned id = audio.playEffect("ANIMAL_VICE_1.mp3", true);
  EXPECT_TRUE(sound->isEffectPlaying(id));
  audio.setBackgroundMusicVolume(10);  // any value of 1 or more is full volume
  EXPECT_EQ(Mix_VolumeMusic(-1), MIX_MAX_VOLUME);
  audio.stopEffect(id);
  EXPECT_FALSE(sound->isEffectPlaying(id));
}

// Looking for a real device where there is none, the sound libraries print a page of messages of
// their own; the player sees none of it, and the reason comes back in one line.
TEST(SoundDevice, OpeningItPrintsNothingAndAFailureSaysWhyInOneLine) {
  const char* before = std::getenv("SDL_AUDIODRIVER");
  // Copied because setenv may invalidate the pointer from getenv; `before` is then used only to
  // tell unset from empty.
  std::string saved = before ? before : "";
  setenv("SDL_AUDIODRIVER", "alsa", 1);
  std::FILE* capture = std::tmpfile();
  ASSERT_NE(capture, nullptr);
  std::fflush(stderr);
  // The descriptor itself is redirected, so output from C libraries is caught too. Flushing first
  // keeps earlier text out of the capture.
  int err = ::dup(STDERR_FILENO);
  ::dup2(::fileno(capture), STDERR_FILENO);
  auto sound = std::make_unique<sdl::SdlAudioBackend>();
  std::fflush(stderr);
  ::dup2(err, STDERR_FILENO);
  ::close(err);
  std::string printed;
  // The duplicated descriptor shares its file offset with `capture`, which now stands after
  // anything written, so reading has to start over.
  std::rewind(capture);
  for (int c; (c = std::fgetc(capture)) != EOF;) printed.push_back(char(c));
  std::fclose(capture);
  bool open = sound->isOpen();
  std::string failure = sound->failure();
  sound.reset();
  // Restored before the checks, so later tests find the variable as it was, including not set at
  // all.
  if (before) {
    setenv("SDL_AUDIODRIVER", saved.c_str(), 1);
  } else {
    unsetenv("SDL_AUDIODRIVER");
  }
  EXPECT_EQ(printed, "");
  if (!open) {
    EXPECT_NE(failure, "");
    EXPECT_EQ(failure.find('\n'), std::string::npos);
  }
}

}  // namespace
