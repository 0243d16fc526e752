// The audio engine facade: effect ids, the record of calls, volume clamping, the back end.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/audio.h"
#include "engine/base.h"
#include "engine/files.h"

using pe::AudioCall;
using pe::AudioEngine;

namespace {

class FakeBackend : public pe::AudioBackend {
 public:
  void playEffect(unsigned id, const std::string& path, bool loop) override {
    seen.push_back("play " + std::to_string(id) + " " + path + (loop ? " loop" : ""));
  }
  void stopEffect(unsigned id) override { seen.push_back("stop " + std::to_string(id)); }
  void stopAllEffects() override { seen.push_back("stop all"); }
  void playMusic(const std::string& path, bool loop) override {
    seen.push_back("music " + path + (loop ? " loop" : ""));
  }
  void stopMusic() override { seen.push_back("stop music"); }
  void setMusicVolume(float v) override { seen.push_back("music volume " + std::to_string(v)); }
  void setEffectsVolume(float v) override { seen.push_back("effects volume " + std::to_string(v)); }
  std::vector<std::string> seen;
};

class AudioTest : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_ = pe::FileUtils::getInstance().getResourceRoot();
    pe::FileUtils::getInstance().setResourceRoot(PANDA_TEST_DATA);
    pe::setLogSink([this](const std::string& line) { logs_.push_back(line); });
    a().clearCalls();
  }
  void TearDown() override {
    a().setBackend(nullptr);
    a().setObserver({});
    a().setBackgroundMusicVolume(1);
    a().setEffectsVolume(1);
    a().clearCalls();
    pe::setLogSink({});
    pe::FileUtils::getInstance().setResourceRoot(saved_);
  }
  static AudioEngine& a() { return AudioEngine::getInstance(); }
  std::string saved_;
  std::vector<std::string> logs_;
};

TEST_F(AudioTest, EffectIdsAreNonZeroAndIncreasing) {
  unsigned last = 0;
  for (int i = 0; i < 20; ++i) {
    unsigned id = a().playEffect("particle_dot.png", i % 2 == 0);
    EXPECT_NE(id, 0u);
    EXPECT_GT(id, last);
    last = id;
  }
}

TEST_F(AudioTest, EveryCallIsRecordedInOrderAndToldToTheObserver) {
  std::vector<AudioCall> told;
  a().setObserver([&](const AudioCall& c) { told.push_back(c); });
  unsigned id = a().playEffect("particle_dot.png", true);
  a().stopEffect(id);
  a().stopAllEffects();
  a().playBackgroundMusic("sample.plist");
  a().stopBackgroundMusic();
  a().setBackgroundMusicVolume(0.25f);
  a().setEffectsVolume(0.75f);

  const auto& calls = a().calls();
  using K = AudioCall::Kind;
  const K kinds[] = {K::Effect,    K::StopEffect,  K::StopAll,      K::Music,
                     K::StopMusic, K::MusicVolume, K::EffectsVolume};
  ASSERT_EQ(calls.size(), std::size(kinds));
  ASSERT_EQ(told.size(), std::size(kinds));
  for (size_t i = 0; i < calls.size(); ++i) {
    EXPECT_EQ(calls[i].kind, kinds[i]) << i;
    EXPECT_EQ(told[i].kind, kinds[i]) << i;
  }
  EXPECT_EQ(calls[0].file, "particle_dot.png");  // as the game named it
  EXPECT_TRUE(calls[0].loop);
  EXPECT_EQ(calls[0].id, id);
  EXPECT_EQ(calls[1].id, id);
  EXPECT_EQ(calls[3].file, "sample.plist");
  EXPECT_TRUE(calls[3].loop);  // music loops unless told otherwise
  EXPECT_EQ(calls[5].volume, 0.25f);
  EXPECT_EQ(calls[6].volume, 0.75f);
  a().clearCalls();
  EXPECT_TRUE(a().calls().empty());
}

TEST_F(AudioTest, VolumesClampToZeroThroughOne) {
  const float inf = std::numeric_limits<float>::infinity();
  const struct {
    float asked, heard;
  } cases[] = {{-1, 0}, {-inf, 0}, {0, 0}, {0.5f, 0.5f}, {1, 1}, {10, 1}, {inf, 1}, {NAN, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE("asked " + std::to_string(c.asked));
    a().setBackgroundMusicVolume(c.asked);
    a().setEffectsVolume(c.asked);
    EXPECT_EQ(a().getBackgroundMusicVolume(), c.heard);
    EXPECT_EQ(a().getEffectsVolume(), c.heard);
    EXPECT_EQ(a().calls().back().volume, c.heard);
  }
}

TEST_F(AudioTest, TheBackEndGetsFullPathsAndAMissingFileStillGetsAnIdAndARecord) {
  auto backend = std::make_shared<FakeBackend>();
  a().setBackend(backend);
  const std::string root = PANDA_TEST_DATA;
  unsigned id = a().playEffect("particle_dot.png");
  unsigned missing = a().playEffect("no such sound.mp3");
  a().stopEffect(missing);
  a().playBackgroundMusic("sample.plist", false);
  a().setEffectsVolume(10);

  EXPECT_NE(missing, 0u);
  EXPECT_GT(missing, id);
  ASSERT_EQ(a().calls().size(), 5u);
  EXPECT_EQ(a().calls()[1].file, "no such sound.mp3");
  bool logged = false;
  for (const auto& l : logs_) logged |= l.find("no such sound.mp3") != std::string::npos;
  EXPECT_TRUE(logged);
  const std::vector<std::string> want = {
      "play " + std::to_string(id) + " " +
          pe::FileUtils::getInstance().fullPathForFilename("particle_dot.png"),
      "stop " + std::to_string(missing),
      "music " + pe::FileUtils::getInstance().fullPathForFilename("sample.plist"),
      "effects volume 1.000000"};
  EXPECT_EQ(backend->seen, want);
  EXPECT_NE(backend->seen[0].find(root), std::string::npos);
}

}  // namespace
