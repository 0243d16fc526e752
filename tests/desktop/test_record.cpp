// A play in the window, recorded with panda-play's recorder, replays in panda-sim to the same
// game: the same scenes in the same order, the same sounds and the same store at the end. The
// window runs on SDL's dummy video driver with the software renderer; its input is real SDL
// events (clicks, a two-finger drag, the back key, losing and regaining the focus), pushed at
// chosen frames.
#include <SDL.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "GamePlatformSide.h"
#include "PlayRecorder.h"
#include "SimProcess.h"
#include "TestFolder.h"
#include "app/GameApplication.h"
#include "engine/backend/director.h"
#include "engine/backend/native.h"
#include "engine/engine.h"
#include "headless/headless.h"
#include "kit/Globals.h"
#include "kit/KovMultiLanguageString.h"
#include "sdl/sdl_window.h"
#include "store/store_file.h"

namespace fs = std::filesystem;
using namespace pe;

namespace {

// One input at a frame, at a design point (origin bottom left); pushed as SDL reports it, in the
// half-sized window's pixels (origin top left).
struct Input {
  int frame;
  enum Kind { LeftDown, LeftUp, RightDown, RightUp, Motion, Escape, FocusLost, FocusGained, Quit };
  Kind kind;
  int x = 0, y = 0;
};

void push(const Input& in) {
  SDL_Event e{};
  switch (in.kind) {
    case Input::LeftDown:
    case Input::RightDown:
    case Input::LeftUp:
    case Input::RightUp: {
      bool down = in.kind == Input::LeftDown || in.kind == Input::RightDown;
      e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
      e.button.button = in.kind == Input::LeftDown || in.kind == Input::LeftUp ? SDL_BUTTON_LEFT
                                                                               : SDL_BUTTON_RIGHT;
      e.button.x = in.x / 2;
      e.button.y = (768 - in.y) / 2;
      break;
    }
    case Input::Motion:
      e.type = SDL_MOUSEMOTION;
      e.motion.x = in.x / 2;
      e.motion.y = (768 - in.y) / 2;
      break;
    case Input::Escape:
      e.type = SDL_KEYDOWN;
      e.key.keysym.sym = SDLK_ESCAPE;
      break;
    case Input::FocusLost:
    case Input::FocusGained:
      e.type = SDL_WINDOWEVENT;
      e.window.event =
          in.kind == Input::FocusLost ? SDL_WINDOWEVENT_FOCUS_LOST : SDL_WINDOWEVENT_FOCUS_GAINED;
      break;
    case Input::Quit:
      e.type = SDL_QUIT;
      break;
  }
  SDL_PushEvent(&e);
}

// A click: down, held a few frames, up.
void click(std::vector<Input>& v, int frame, int x, int y) {
  v.push_back({frame, Input::LeftDown, x, y});
  v.push_back({frame + 4, Input::LeftUp, x, y});
}

std::string field(const std::string& line, const char* name) {
  std::string key = std::string("\"") + name + "\":";
  size_t at = line.find(key);
  if (at == std::string::npos) return "";
  at += key.size();
  size_t end = line[at] == '"' ? line.find('"', at + 1) + 1 : line.find_first_of(",}", at);
  return line.substr(at, end - at);
}

class RecordedPlay : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = testfolder::ofTest();
    setenv("SDL_VIDEODRIVER", "dummy", 1);
  }
  fs::path dir_;
};

TEST_F(RecordedPlay, TheRecordedScriptReplaysTheSameScenesSoundsAndStore) {
  std::string sim = simprocess::binary();
  if (sim.empty()) GTEST_SKIP() << "panda-sim is not built";
  const std::string script = (dir_ / "play.sim").string();

  // A returning player's store.
  auto store = std::make_shared<StoreFile>();
  ASSERT_TRUE(store->open((dir_ / "window.sqlite3").string()));
  store->setBoolForKey(keys::IsFirstRunDone, true);
  store->setIntegerForKey(keys::CoinsKey, 40);
  store->setIntegerForKey(keys::smileProgress(1), 60);
  store->setIntegerForKey(keys::energyProgress(1), 30);
  store->setIntegerForKey(keys::CurrentPandaNo, 1);
  ASSERT_TRUE(store->flush());
  setStoreBackend(store);
  ResetGlobals();
  KovMultiLanguageStringReset();
  setLogSink([](const std::string&) {});
  auto platform = makeGamePlatformSide();
  platform->setLanguage("fr");
  native::setBackend(platform);

  // What the game did in the window.
  std::vector<std::string> scenes, sounds;
  backend::setSceneObserver([&](Scene* s, const char*, float) {
    std::string name = s ? s->layerClassName() : "";
    if (scenes.empty() || scenes.back() != name) scenes.push_back(name);
  });
  auto audio = std::make_shared<headless::AudioRecord>();
  audio->setKeepCalls(false);
  audio->setObserver([&](const headless::AudioCall& c) {
    if (c.kind == headless::AudioCall::Kind::Effect) sounds.push_back("\"" + c.file + "\"");
  });

  // Past the splash, play on the title, into the room, a two-finger drag, the back key to the
  // title, and a trip to the background.
  std::vector<Input> inputs;
  click(inputs, 200, 538, 203);  // the play button
  click(inputs, 330, 641, 633);
  click(inputs, 420, 300, 500);
  click(inputs, 470, 700, 300);
  inputs.push_back({520, Input::RightDown, 400, 400});
  for (int k = 1; k <= 12; ++k) inputs.push_back({520 + k, Input::Motion, 400 + 20 * k, 400});
  inputs.push_back({534, Input::RightUp, 640, 400});
  inputs.push_back({560, Input::FocusLost});
  inputs.push_back({600, Input::FocusGained});
  click(inputs, 640, 512, 384);
  inputs.push_back({700, Input::Escape});
  click(inputs, 800, 538, 203);
  inputs.push_back({900, Input::Quit});

  PlayRecorder recorder;
  std::string why;
  ASSERT_TRUE(recorder.open(script, why)) << why;
  recorder.begin(77, 1710496800, platform->language(), store->dump());
  sdl::WindowOptions options;
  options.software = true;
  options.unpaced = true;
  options.width = 512;  // half the design size: a quarter of the drawing
  options.height = 384;
  options.audio = audio;
  options.inputWatcher = &recorder;
  options.notice = [](const std::string&) {};
  size_t next = 0;
  options.frameStarts = [&](int frame) {
    recorder.frameStarts(frame);
    // Pushed now, read before the next frame.
    while (next < inputs.size() && inputs[next].frame <= frame) push(inputs[next++]);
  };
  GameApplication app;
  ASSERT_EQ(sdl::runWindow(app, options), 0);
  recorder.finish();
  backend::setSceneObserver({});
  native::setBackend(nullptr);
  setLogSink({});
  auto finalStore = store->dump();
  setStoreBackend(nullptr);
  ASSERT_GE(scenes.size(), 3u) << "the play went nowhere";
  EXPECT_EQ(scenes[2], "HomeScreen");

  std::string text = simprocess::readFile(script);
  // Its first line says how to replay it, in a command that works from the repository's folder.
  EXPECT_EQ(text.substr(0, text.find('\n')),
            "# played in panda-play; replay with: scripts/sim " + script);
  simprocess::Result r = simprocess::run(sim, dir_, text + "dump store\n");
  ASSERT_EQ(r.status, 0) << r.err << text;
  std::vector<std::string> shown, heard;
  std::string dumped;
  for (const auto& line : r.trace) {
    std::string ev = field(line, "ev");
    if (ev == "\"scene\"") {
      std::string name = field(line, "name");
      name = name.substr(1, name.size() - 2);
      if (shown.empty() || shown.back() != name) shown.push_back(name);
    } else if (ev == "\"effect\"") {
      heard.push_back(field(line, "file"));
    } else if (ev == "\"dump-store\"") {
      dumped = line;
    }
  }
  EXPECT_EQ(shown, scenes) << text;
  EXPECT_EQ(heard, sounds);
  for (const auto& [key, v] : finalStore) {
    std::string want = "\"" + key + "\":{\"type\":";
    EXPECT_NE(dumped.find(want), std::string::npos) << key;
  }
  EXPECT_NE(dumped.find("\"Coins\":{\"type\":\"int\",\"value\":" +
                        std::to_string(int(finalStore.at("Coins").number)) + "}"),
            std::string::npos)
      << dumped;
}

}  // namespace
