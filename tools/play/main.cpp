// panda-play: the game in a window. Controls (also in the README):
//   mouse: one finger; Shift held while dragging, the right button, or Ctrl at the press: two
//   fingers side by side; Escape: the back key; closing the window or Ctrl+C: quit.
#include <algorithm>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <random>
#include <string>
#include <vector>

#include "GamePlatformSide.h"
#include "PlayRecorder.h"
#include "app/GameApplication.h"
#include "engine/backend/base.h"
#include "engine/backend/director.h"
#include "engine/backend/native.h"
#include "engine/engine.h"
#include "kit/SceneFlow.h"
#include "sdl/sdl_window.h"
#include "store/store_file.h"
#include "title/StartupScreen.h"

namespace {

constexpr const char* kUsage =
    "usage: panda-play [--resources DIR] [--store FILE] [--size WxH] [--software]\n"
    "                  [--scene NAME] [--bench-frames N] [--frames N] [--tour S [--language-box]]\n"
    "                  [--log]\n"
    "                  [--record FILE [--seed N]]\n"
    "  --scene NAME        start at a scene (splash, title, home, minigames, tricks, ... or its\n"
    "                      class name) instead of the splash screen\n"
    "  --bench-frames N    run N frames, print the drawing times and quit\n"
    "  --frames N          quit once N frames are shown (--frames 1: time the start)\n"
    "  --tour S            show every scene in turn for S seconds each, then quit (the\n"
    "                      peak memory of a visit of every scene)\n"
    "  --language-box      on the tour, open the title's language box halfway through its stay\n"
    "                      and time the frame that first shows it\n"
    "  --log               print the game's debug log on standard error\n"
    "  --record FILE       write what is played as a panda-sim script that replays it (the\n"
    "                      game then draws its random numbers from the simulator's generator)\n"
    "  --seed N            that generator's seed (default: a random one, written in FILE)\n";

struct SceneName {
  const char* alias;
  SceneId id;
};
// The aliases --scene accepts. The tour goes through SceneFlow::rows() and not this table, so a
// scene missing here cannot be named on the command line even if it has a row there.
constexpr SceneName kScenes[] = {
    {"splash", SceneId::Splash},
    {"title", SceneId::Title},
    {"home", SceneId::Home},
    {"minigames", SceneId::MiniGames},
    {"tricks", SceneId::Tricks},
    {"tricks-playarea", SceneId::TricksPlayarea},
    {"tricks-playarea1", SceneId::TricksPlayarea1},
    {"fruit-puzzle", SceneId::FruitPuzzle},
    {"musical", SceneId::Musical},
    {"dust-remove", SceneId::DustRemove},
    {"flip-card", SceneId::FlipCard},
    {"find-correct-number", SceneId::FindCorrectNo},
    {"ant", SceneId::Ant},
    {"find-the-difference", SceneId::FindTheDifference},
    {"basket-fruit", SceneId::BasketFruit},
};

// The match is exact, by alias or by SceneFlow's name for the same id. `out` is written only on a
// match.
bool findScene(const std::string& name, SceneId& out) {
  for (const SceneName& s : kScenes) {
    if (name == s.alias || name == SceneFlow::name(s.id)) {
      out = s.id;
      return true;
    }
  }
  return false;
}

[[noreturn]] void usageError(const std::string& what) {
  std::fprintf(stderr, "panda-play: %s\n%s", what.c_str(), kUsage);
  std::exit(2);
}

}  // namespace

// Options are parsed first, then the store and platform side are installed, then the recorder,
// which reads from both, and last the window's hooks. Those hooks hold references to locals of
// this function, so the recorder and the tour's figures must outlive runWindow.
int main(int argc, char** argv) {
  const auto started = std::chrono::steady_clock::now();
  pe::sdl::WindowOptions options;
  std::string resources, store, record;
  bool haveScene = false, showLog = false, haveSeed = false, languageBox = false;
  int tourFrames = 0;
  uint64_t seed = 0;
  SceneId scene = SceneId::Splash;
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    // Takes the next argument and moves i past it, so the loop does not read it as an option. It
    // takes whatever follows: in "--store --log" the store is called "--log".
    auto value = [&]() -> std::string {
      if (i + 1 >= argc) usageError(arg + " needs a value");
      return argv[++i];
    };
    if (arg == "--help" || arg == "-h") {
      std::fputs(kUsage, stdout);
      return 0;
    } else if (arg == "--resources") {
      resources = value();
    } else if (arg == "--store") {
      store = value();
    } else if (arg == "--record") {
      record = value();
    } else if (arg == "--seed") {
      std::string v = value();
      // from_chars takes no minus sign here and no leading blank, and it reports overflow; the end
      // check refuses trailing text. So "-1", "12a" and 18446744073709551616 all fail.
      auto [end, ec] = std::from_chars(v.data(), v.data() + v.size(), seed);
      if (v.empty() || ec != std::errc() || end != v.data() + v.size())
        usageError("--seed needs a whole number from 0 to 18446744073709551615, not \"" + v + "\"");
      haveSeed = true;
    } else if (arg == "--language-box") {
      languageBox = true;
    } else if (arg == "--log") {
      showLog = true;
    } else if (arg == "--software") {
      options.software = true;
    } else if (arg == "--size") {
      std::string v = value();
      int w = 0, h = 0;
      char x = 0, extra = 0;
      // The fourth conversion is there to catch trailing text: "800x600" fills three and passes,
      // "800x600p" fills four and "800x" only two.
      if (std::sscanf(v.c_str(), "%d%c%d%c", &w, &x, &h, &extra) != 3 || x != 'x' || w < 64 ||
          h < 48 || w > 16384 || h > 16384)
        usageError("--size needs WIDTHxHEIGHT (at least 64x48), not \"" + v + "\"");
      options.width = w;
      options.height = h;
    } else if (arg == "--scene") {
      std::string v = value();
      if (!findScene(v, scene)) usageError("no scene called \"" + v + "\"");
      haveScene = true;
    } else if (arg == "--tour") {
      std::string v = value();
      char* end = nullptr;
      double seconds = std::strtod(v.c_str(), &end);
      // Written as a negated range so that "nan", which strtod accepts, fails too: both
      // comparisons with it are false.
      if (v.empty() || *end != '\0' || !(seconds >= 0.1 && seconds <= 3600))
        usageError("--tour needs seconds from 0.1 to 3600, not \"" + v + "\"");
      // The tour counts in frames at 60 a second, rounded: 0.1 s gives 6 and 1.5 s gives 90. The
      // lower bound keeps this above zero, which matters because the hooks divide by it and zero
      // means no tour.
      tourFrames = int(seconds * 60 + 0.5);
    } else if (arg == "--bench-frames" || arg == "--frames") {
      std::string v = value();
      char* end = nullptr;
      long n = std::strtol(v.c_str(), &end, 10);
      if (v.empty() || *end != '\0' || n < 1 || n > 1000000)
        usageError(arg + " needs a whole number from 1, not \"" + v + "\"");
      (arg == "--frames" ? options.quitAfterFrames : options.benchFrames) = int(n);
    } else {
      usageError("unknown argument " + arg);
    }
  }

  if (languageBox && tourFrames == 0) usageError("--language-box goes with --tour");
  // The debug log is for developers: a line a second would bury what the player needs to see.
  if (!showLog) pe::setLogSink([](const std::string&) {});
  if (!resources.empty()) pe::FileUtils::getInstance().setResourceRoot(resources);
  // The store lives in the writable directory unless a file is given; a default one that cannot
  // be opened leaves the values in memory for this run (logged), a given one is an error.
  auto storeFile = std::make_shared<pe::StoreFile>();
  const std::string storePath =
      store.empty() ? pe::FileUtils::getInstance().getWritablePath() + "store.sqlite3" : store;
  if (!storeFile->open(storePath) && !store.empty()) {
    std::fprintf(stderr, "panda-play: cannot open the store %s\n", store.c_str());
    return 1;
  }
  pe::setStoreBackend(storeFile);
  if (haveSeed && record.empty()) usageError("--seed goes with --record");
  auto platform = makeGamePlatformSide();
  pe::native::setBackend(platform);
  PlayRecorder recorder;
  if (!record.empty()) {
    std::string why;
    if (!recorder.open(record, why)) {
      std::fprintf(stderr, "panda-play: %s\n", why.c_str());
      return 1;
    }
    if (!haveSeed) seed = (uint64_t(std::random_device{}()) << 32) | std::random_device{}();
    // Must come after the store is opened and before the game runs: the dump is the state the
    // replay starts from, and from here on the random numbers and the clock are the recorder's.
    recorder.begin(seed, int64_t(std::time(nullptr)), platform->language(), storeFile->dump());
    options.inputWatcher = &recorder;
    options.frameStarts = [&recorder](int frame) { recorder.frameStarts(frame); };
  }
  if (haveScene) {
    options.afterFirstFrame = [scene, &recorder, recording = !record.empty()] {
      if (recording) recorder.scene(SceneFlow::name(scene));
      pe::Director::getInstance().replaceScene(SceneFlow::create(scene));
    };
  }

  // The tour: scene m asked for as a tap asks (during the input of frame m * tourFrames + 1),
  // shown from the next frame on. Each change is timed from the ask to its first frame shown;
  // its frames are the asking one, the first and every other of the scene's stay.
  using Clock = std::chrono::steady_clock;
  std::vector<std::vector<double>> tourTimes(SceneFlow::rows().size());
  std::vector<double> tourChange(SceneFlow::rows().size(), 0);
  // Stays at -1 for the first scene: it is asked for in frame 1, which frameTimed skips, and the
  // report then prints no asking frame for it.
  std::vector<double> tourAsking(SceneFlow::rows().size(), -1), tourFirst(tourAsking);
  Clock::time_point askedAt;
  // With --language-box, halfway through the title's stay its language box opens as its button
  // opens it: the frame that first shows it, timed.
  int languageFrame = 0;
  double languageMs = -1;
  if (tourFrames > 0) {
    const int scenes = int(SceneFlow::rows().size());
    // Replaces any --frames value. The extra frame is the first, in which scene 0 is asked for:
    // with 10 scenes of 60 frames the window quits after 601, and the last scene has frames 542 to
    // 601.
    options.quitAfterFrames = scenes * tourFrames + 1;
    for (size_t k = 0; k < SceneFlow::rows().size() && languageBox; ++k)
      if (SceneFlow::rows()[k].id == SceneId::Title)
        languageFrame = int(k) * tourFrames + 1 + tourFrames / 2;
    // The recorder's hook is moved into this one and runs first, so the recorder has the new frame
    // number before the tour acts. languageFrame is copied, so it has to be worked out above; at 0
    // it matches no frame, as they count from 1.
    options.frameStarts = [tourFrames, scenes, &askedAt, languageFrame,
                           then = std::move(options.frameStarts)](int frame) {
      if (then) then(frame);
      if (frame == languageFrame) {
        pe::Director::getInstance().runOnMainThread([] {
          pe::Scene* s = pe::Director::getInstance().getRunningScene();
          for (pe::Node* child : s ? s->getChildren() : std::vector<pe::Node*>())
            if (auto* title = dynamic_cast<StartupScreen*>(child)) title->MultiLanguagePopUp();
        });
      }
      // With 60 frames a scene, frames 1, 61 and 121 ask for scenes 0, 1 and 2. The tour's final
      // frame also falls on a multiple, but there m equals scenes and nothing is asked for.
      int m = (frame - 1) / tourFrames;
      if ((frame - 1) % tourFrames != 0 || m >= scenes) return;
      pe::Director::getInstance().runOnMainThread([m, &askedAt] {
        askedAt = Clock::now();
        pe::Director::getInstance().replaceScene(SceneFlow::rows()[size_t(m)].create());
      });
    };
    options.frameTimed = [tourFrames, &tourTimes, &tourChange, &tourAsking, &tourFirst, &askedAt,
                          languageFrame, &languageMs](int frame, double ms) {
      if (frame == languageFrame) languageMs = ms;
      if (frame < 2) return;
      // Counts from 2 because a scene is shown from the frame after the one that asks: with 60
      // frames a scene, frames 2 to 61 give m 0. Frame 61 also asks for scene 1, so its time goes
      // to that scene instead. The tour's last frame has no next scene and stays with the last
      // one.
      size_t m = size_t((frame - 2) / tourFrames);
      if ((frame - 1) % tourFrames == 0 && m + 1 < tourTimes.size()) {
        tourAsking[m + 1] = ms;  // the tap's frame belongs to the change it asks for
        tourTimes[m + 1].push_back(ms);
        return;
      }
      if (m >= tourTimes.size()) return;
      if ((frame - 2) % tourFrames == 0) {
        // Wall time since the ask, so it covers the rest of the asking frame as well as this one,
        // while ms is this frame alone.
        tourChange[m] = std::chrono::duration<double, std::milli>(Clock::now() - askedAt).count();
        tourFirst[m] = ms;
      }
      tourTimes[m].push_back(ms);
    };
  }

  if (options.quitAfterFrames > 0) {
    // The start, timed: from main to the first frame shown (the window's first present).
    options.afterFirstFrame = [then = std::move(options.afterFirstFrame), started] {
      std::chrono::duration<double, std::milli> ms = std::chrono::steady_clock::now() - started;
      std::printf("panda-play: first frame shown %.1f ms after start\n", ms.count());
      std::fflush(stdout);
      // The --scene jump set up earlier runs after the time is printed, so it is not counted in
      // it.
      if (then) then();
    };
  }

  pe::backend::setSceneObserver([](pe::Scene* s, const char* transition, float) {
    pe::log("Scene %s (%s)", s ? s->layerClassName().c_str() : "?", transition);
  });

  GameApplication app;
  int status = pe::sdl::runWindow(app, options);
  // Writes the frames run since the last input and clears the recorder's random source and clock;
  // without --record the script was never opened and this does nothing.
  recorder.finish();
  for (size_t k = 0; k < tourTimes.size() && tourFrames > 0; ++k) {
    std::vector<double>& t = tourTimes[k];
    if (t.empty()) continue;
    double change = tourChange[k];
    // Sorted so that the middle element serves as the median and the last is the worst; with an
    // even count it is the upper of the two middle ones, such as index 2 of 4.
    std::sort(t.begin(), t.end());
    long over = std::count_if(t.begin(), t.end(), [](double ms) { return ms > 1000.0 / 60; });
    std::printf(
        "panda-play: tour %s: change %.1f ms, median %.2f ms, worst %.1f ms, %ld of %zu "
        "frames over 16.7 ms; first frame %.1f ms",
        SceneFlow::rows()[k].name, change, t[t.size() / 2], t.back(), over, t.size(), tourFirst[k]);
    if (tourAsking[k] >= 0) std::printf(", asking frame %.1f ms", tourAsking[k]);
    std::printf("\n");
  }
  if (languageMs >= 0)
    std::printf("panda-play: language box: first opening frame %.1f ms\n", languageMs);
  if (!record.empty()) std::fprintf(stderr, "panda-play: the play is in %s\n", record.c_str());
  pe::native::setBackend(nullptr);
  pe::setStoreBackend(nullptr);
  pe::setLogSink({});
  return status;
}
