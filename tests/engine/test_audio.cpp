// The audio engine facade: effect ids, volume clamping, every call to the installed back end;
// the headless back end's record of the calls.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>

#include "TestFolder.h"
#include "engine/audio.h"
#include "engine/backend/audio.h"
#include "engine/backend/base.h"
#include "engine/files.h"
#include "headless/headless.h"

using pe::AudioEngine;
using pe::headless::AudioCall;

namespace {

// Turns each call into one line of text in seen, so a test can check the order and the arguments
// of a whole run by comparing strings.
class FakeBackend : public pe::AudioBackend {
 public:
  void playEffect(unsigned id, const std::string& file, const std::string& path,
                  bool loop) override {
    // An empty path leaves its place blank: id 3, file "x.mp3", no path and loop give "play 3
    // x.mp3 at  loop", with two spaces.
    seen.push_back("play " + std::to_string(id) + " " + file + " at " + path +
                   (loop ? " loop" : ""));
  }
  void stopEffect(unsigned id) override { seen.push_back("stop " + std::to_string(id)); }
  void stopAllEffects() override { seen.push_back("stop all"); }
  void playMusic(const std::string& file, const std::string& path, bool loop) override {
    seen.push_back("music " + file + " at " + path + (loop ? " loop" : ""));
  }
  void stopMusic() override { seen.push_back("stop music"); }
  // std::to_string prints six decimals, so a volume of 1 is recorded as "music volume 1.000000".
  void setMusicVolume(float v) override { seen.push_back("music volume " + std::to_string(v)); }
  void setEffectsVolume(float v) override { seen.push_back("effects volume " + std::to_string(v)); }
  std::vector<std::string> seen;
};

class AudioTest : public ::testing::Test {
 protected:
  // The old resource root is read before it is replaced, so that TearDown can put it back. The log
  // sink captures this fixture, so it must not outlive it.
  void SetUp() override {
    saved_ = pe::FileUtils::getInstance().getResourceRoot();
    pe::FileUtils::getInstance().setResourceRoot(PANDA_TEST_DATA);
    pe::setLogSink([this](const std::string& line) { logs_.push_back(line); });
    pe::setAudioBackend(backend);
  }
  // The engine is a singleton, so its volumes would carry over into later tests. The back end is
  // taken out first, which keeps these resets out of its record, and the sink is cleared because
  // it points into this fixture.
  void TearDown() override {
    pe::setAudioBackend(nullptr);
    a().setBackgroundMusicVolume(1);
    a().setEffectsVolume(1);
    pe::setLogSink({});
    pe::FileUtils::getInstance().setResourceRoot(saved_);
  }
  static AudioEngine& a() { return AudioEngine::getInstance(); }
  static std::string path(const std::string& file) {
    return pe::FileUtils::getInstance().fullPathForFilename(file);
  }
  // The fixture holds its own reference, so seen can still be read after a test has uninstalled
  // the back end.
  std::shared_ptr<FakeBackend> backend = std::make_shared<FakeBackend>();
  std::string saved_;
  std::vector<std::string> logs_;
};

TEST_F(AudioTest, EffectIdsAreNonZeroAndIncreasingAlsoWithNothingToPlayThem) {
  unsigned last = 0;
  for (int i = 0; i < 20; ++i) {
    // From the eleventh call on there is no back end, yet the ids must go on rising from the last
    // one given out.
    if (i == 10) pe::setAudioBackend(nullptr);
    unsigned id = a().playEffect("particle_dot.png", i % 2 == 0);
    EXPECT_NE(id, 0u);
    EXPECT_GT(id, last);
    last = id;
  }
}

TEST_F(AudioTest, TheBackEndGetsEveryCallWithTheNameAndItsFullPathEmptyWhenMissing) {
  unsigned id = a().playEffect("particle_dot.png");
  // Nothing is found under this name, so the back end gets an empty path, but the effect still
  // gets an id of its own.
  unsigned missing = a().playEffect("no such sound.mp3", true);
  a().stopEffect(missing);
  a().stopAllEffects();
  a().playBackgroundMusic("sample.plist");
  a().stopBackgroundMusic();
  // Clamped to 1 before it reaches the back end, hence the 1.000000 in the expected list.
  a().setEffectsVolume(10);

  EXPECT_GT(missing, id);
  const std::vector<std::string> want = {
      "play " + std::to_string(id) + " particle_dot.png at " + path("particle_dot.png"),
      "play " + std::to_string(missing) + " no such sound.mp3 at  loop",
      "stop " + std::to_string(missing),
      "stop all",
      "music sample.plist at " + path("sample.plist") + " loop",  // music loops unless told
      "stop music",
      "effects volume 1.000000"};
  EXPECT_EQ(backend->seen, want);
  // The expected list uses the same lookup as the engine, so both sides would agree even if the
  // lookup failed. This shows that the file was really found in the test data.
  EXPECT_NE(path("particle_dot.png").find(PANDA_TEST_DATA), std::string::npos);
  bool logged = false;
  for (const auto& l : logs_) logged |= l.find("no such sound.mp3") != std::string::npos;
  EXPECT_TRUE(logged);
}

// A sound file that is no MP3, or far larger than any sound, is said once in one line and never
// handed to the back end: the effect gets its id and plays as silence.
TEST_F(AudioTest, ABadSoundFileIsSaidOnceAndNeverHandedOn) {
  namespace fs = std::filesystem;
  const fs::path dir = testfolder::ofTest();
  // The one valid sound, to show that the checks let a real MP3 through with its full path.
  fs::copy_file(fs::path(PANDA_TEST_RESOURCES) / "snoring.mp3", dir / "good.mp3");
  std::ofstream(dir / "text.mp3") << "this is not a sound at all";
  std::ofstream(dir / "wave.mp3") << "RIFF\x24\x08\0\0WAVEfmt ";
  // The explicit length of 10 keeps the zero bytes, at which a plain literal would end. The last
  // byte gives a tag size of 2, matching "xx", so the garbage starts where the sound should.
  std::ofstream(dir / "tagged.mp3") << std::string("ID3\x03\0\0\0\0\0\x02", 10) << "xx"
                                    << "garbage after the tag";
  {
    // The inner block closes the file, so that all of it is on disk before the engine looks at it.
    std::ofstream big(dir / "huge.mp3", std::ios::binary);
    big.write("\xff\xf3\x40\xc4", 4);
    // Seeking to the limit and writing one byte makes the file kSound + 1 bytes long, one more
    // than allowed, without writing out the gap.
    big.seekp(std::streamoff(pe::AssetLimits::kSound));
    big.put('x');
  }
  pe::FileUtils::getInstance().setResourceRoot(dir.string());
  const char* bad[] = {"text.mp3", "wave.mp3", "tagged.mp3", "huge.mp3"};
  // Three rounds ask for each bad file again, and wave.mp3 as music too. That is six requests for
  // wave.mp3, and still one log line.
  for (int play = 0; play < 3; ++play) {
    for (const char* file : bad) EXPECT_NE(a().playEffect(file), 0u);
    a().playBackgroundMusic("wave.mp3");
    a().playEffect("good.mp3");
  }
  for (const std::string& call : backend->seen) {
    if (call.find("good.mp3") != std::string::npos) {
      EXPECT_NE(call.find(" at " + (dir / "good.mp3").string()), std::string::npos) << call;
    } else {
      // A refused file arrives with an empty path, so the line ends right after "at ", or in " at
      // loop" for music, which loops by default.
      EXPECT_TRUE(call.ends_with(" at ") || call.ends_with(" at  loop")) << call;
    }
  }
  // Must stop the test on a mismatch, because logs_[3] is read below.
  ASSERT_EQ(logs_.size(), 4u) << ::testing::PrintToString(logs_);
  for (const char* file : {"text.mp3", "wave.mp3", "tagged.mp3"}) {
    EXPECT_EQ(std::count(logs_.begin(), logs_.end(), std::string("Not an MP3 sound: ") + file), 1)
        << file;
  }
  // huge.mp3 comes last in the first round, so its line is the fourth. Searching backwards from
  // position 0 and finding 0 means that the line starts with this text.
  EXPECT_EQ(logs_[3].rfind("Asset huge.mp3 refused: more than", 0), 0u) << logs_[3];
}

TEST_F(AudioTest, VolumesClampToZeroThroughOne) {
  const float inf = std::numeric_limits<float>::infinity();
  // NaN compares false with both bounds, so a clamp made of plain comparisons could let it
  // through; it has to end up as 0.
  const struct {
    float asked, heard;
  } cases[] = {{-1, 0}, {-inf, 0}, {0, 0}, {0.5f, 0.5f}, {1, 1}, {10, 1}, {inf, 1}, {NAN, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE("asked " + std::to_string(c.asked));
    a().setBackgroundMusicVolume(c.asked);
    a().setEffectsVolume(c.asked);
    EXPECT_EQ(a().getBackgroundMusicVolume(), c.heard);
    EXPECT_EQ(a().getEffectsVolume(), c.heard);
    // The effects volume is set after the music volume, so its call is the last one recorded.
    EXPECT_EQ(backend->seen.back(), "effects volume " + std::to_string(c.heard));
  }
}

TEST(HeadlessAudio, EveryCallIsRecordedInOrderAndToldToTheObserver) {
  pe::headless::Runtime rt;
  AudioEngine& a = AudioEngine::getInstance();
  std::vector<AudioCall> told;
  rt.audio().setObserver([&](const AudioCall& c) { told.push_back(c); });
  unsigned id = a.playEffect("no such sound.mp3", true);
  a.stopEffect(id);
  a.stopAllEffects();
  a.playBackgroundMusic("LEVEL SCREEN.mp3");
  a.stopBackgroundMusic();
  a.setBackgroundMusicVolume(0.25f);
  a.setEffectsVolume(7);

  const auto& calls = rt.audio().calls();
  using K = AudioCall::Kind;
  const K kinds[] = {K::Effect,    K::StopEffect,  K::StopAll,      K::Music,
                     K::StopMusic, K::MusicVolume, K::EffectsVolume};
  // The loop below indexes told and kinds by the size of calls, so all three must have the same
  // length.
  ASSERT_EQ(calls.size(), std::size(kinds));
  ASSERT_EQ(told.size(), std::size(kinds));
  for (size_t i = 0; i < calls.size(); ++i) {
    EXPECT_EQ(calls[i].kind, kinds[i]) << i;
    EXPECT_EQ(told[i].kind, kinds[i]) << i;
  }
  EXPECT_EQ(calls[0].file, "no such sound.mp3");  // as the game named it, missing or not
  EXPECT_TRUE(calls[0].loop);
  EXPECT_EQ(calls[1].id, id);
  EXPECT_EQ(calls[3].file, "LEVEL SCREEN.mp3");
  // 0.25 is exact in binary, so comparing for equality is sound.
  EXPECT_EQ(calls[5].volume, 0.25f);
  EXPECT_EQ(calls[6].volume, 1.0f);  // as applied
  rt.audio().clearCalls();
  EXPECT_TRUE(rt.audio().calls().empty());
}

}  // namespace
