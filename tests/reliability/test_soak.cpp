// Seeded random play through the real game: taps and drags (mostly on what is on screen), two-
// finger swipes, the back key, trips to the background and calls from the platform side. Every
// scene of the flow table is visited in turn (a jump there, as panda-sim's `scene` does, then
// random play), so scenes added to the table are soaked without an edit here. Every frame the
// world must still make sense: one running scene, a consistent scene graph, and saved progress
// within its bounds; and the heap must stay flat from one virtual hour to the next (for runs
// shorter than an hour, from one fifth of the run to the next). A run leaves a panda-sim script
// that replays it ("soak-seed-N.sim" in the test's temporary folder), written as it plays.
//
// PANDA_SOAK_SEEDS (how many), PANDA_SOAK_FIRST_SEED, PANDA_SOAK_FRAMES or PANDA_SOAK_HOURS (per
// seed) make the soak longer or different; scripts/soak SEEDS HOURS runs the long form.
#include <gtest/gtest.h>
#include <malloc.h>
#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "GameWorld.h"
#include "Json.h"
#include "SceneQuery.h"
#include "SimProcess.h"
#include "TestFolder.h"
#include "bridge/NativeBridge.h"
#include "engine/backend/actions.h"
#include "engine/backend/director.h"
#include "engine/backend/scheduler.h"
#include "engine/backend/touch.h"
#include "kit/SceneFlow.h"

using namespace pe;
using Phase = TouchPhase;

#if defined(__SANITIZE_ADDRESS__)
#define PANDA_SOAK_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define PANDA_SOAK_ASAN 1
#endif
#endif
#if defined(PANDA_SOAK_ASAN)
// The sanitizer runtime's count of live heap bytes (g++ ships no header that declares it).
extern "C" size_t __sanitizer_get_current_allocated_bytes();
#endif

namespace {

// Bytes the program holds on the heap now (the sanitizer's allocator counts its own).
size_t heapInUse() {
#if defined(PANDA_SOAK_ASAN)
  return __sanitizer_get_current_allocated_bytes();
#else
  struct mallinfo2 m = mallinfo2();
  return m.uordblks + m.hblkhd;
#endif
}

size_t peakRssBytes() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return size_t(u.ru_maxrss) * 1024;
}

constexpr int kFramesPerHour = 60 * 60 * 60;
// Growth of the heap from the first checkpoint to any later one that means something piles up
// (the game holds well under a megabyte in the soak).
constexpr size_t kHeapGrowthLimit = size_t(8) << 20;

// The soak's script, written to its file as it is made (a long run keeps only the last lines in
// memory); consecutive frame counts are merged into one "frames" line.
class ScriptLog {
 public:
  explicit ScriptLog(std::string path) : path_(std::move(path)), out_(path_) {}
  ~ScriptLog() { close(); }
  void add(const std::string& line) {
    settle();
    write(line);
  }
  void addFrames(int n) { pendingFrames_ += n; }
  // Everything so far is in the file.
  void close() {
    settle();
    out_.flush();
  }
  const std::string& path() const { return path_; }
  const std::deque<std::string>& tail() const { return tail_; }
  std::vector<std::string> lines() {
    close();
    std::vector<std::string> all;
    std::ifstream in(path_);
    for (std::string line; std::getline(in, line);) all.push_back(line);
    return all;
  }

 private:
  void settle() {
    if (pendingFrames_ > 0) write("frames " + std::to_string(pendingFrames_));
    pendingFrames_ = 0;
  }
  void write(const std::string& line) {
    out_ << line << "\n";
    tail_.push_back(line);
    if (tail_.size() > 30) tail_.pop_front();
  }
  std::string path_;
  std::ofstream out_;
  std::deque<std::string> tail_;
  int pendingFrames_ = 0;
};

constexpr int64_t kClock = 1710496800;  // 2024-03-15 10:00 UTC
// Far above any scene; more means nodes, handlers, timers or actions pile up across scenes.
constexpr size_t kNodeLimit = 20000;
constexpr size_t kHandlerLimit = 500;
constexpr size_t kTimerLimit = 5000;
constexpr size_t kActionLimit = 50000;

int envInt(const char* name, int fallback) {
  const char* v = std::getenv(name);
  if (!v || !*v) return fallback;
  int n = std::atoi(v);
  return n > 0 ? n : fallback;
}

std::string localClockWords(int64_t epoch) {
  std::time_t t = static_cast<std::time_t>(epoch);
  std::tm local{};
  localtime_r(&t, &local);
  char buf[64];
  std::strftime(buf, sizeof buf, "%Y-%m-%d %H:%M:%S", &local);
  return buf;
}

// Walks a tree and reports the first node whose parent pointer disagrees with the child lists.
bool treeConsistent(Node* node, std::string& why, size_t& count, int depth = 0) {
  ++count;
  if (depth > 64) {
    why = std::string("tree deeper than 64 below ") + node->className();
    return false;
  }
  std::set<Node*> seen;
  for (Node* child : node->getChildren()) {
    if (!child) {
      why = std::string("null child under ") + node->className();
      return false;
    }
    if (child->getParent() != node) {
      why = std::string(child->className()) + " listed under " + node->className() +
            " has another parent";
      return false;
    }
    if (!seen.insert(child).second) {
      why = std::string(child->className()) + " listed twice under " + node->className();
      return false;
    }
    if (!treeConsistent(child, why, count, depth + 1)) return false;
  }
  return true;
}

class Soak {
 public:
  explicit Soak(uint64_t seed)
      : seed_(seed),
        clock_(kClock + int64_t(seed % 24) * 3600),
        rng_(seed),
        world_(seed, clock_),
        script_((testfolder::ofTest() / ("soak-seed-" + std::to_string(seed) + ".sim")).string()) {
    // The sounds are watched, not kept: a long run's memory must stay flat.
    world_.runtime().audio().setKeepCalls(false);
    world_.runtime().audio().setObserver([this](const headless::AudioCall& c) {
      ++gameEvents_;
      if (c.kind == headless::AudioCall::Kind::Effect && keepSounds_) sounds_.push_back(c.file);
    });
    script_.add("# soak seed " + std::to_string(seed));
    script_.add("clock " + localClockWords(clock_));
    // The device's language, and now and then no platform side at all.
    static const char* const languages[] = {"en", "fr", "de", "es", "ar", "hi", "ja",
                                            "ko", "nl", "ru", "zh", "pt", "xx"};
    std::string language = languages[seed % std::size(languages)];
    world_.platform().setLanguage(language);
    script_.add("language " + language);
    if (seed % 5 == 4) {
      native::setBackend(nullptr);
      script_.add("platform off");
    }
    world_.store().setObserver(
        [this](const char* op, const std::string& key, const StoreBackend::Value* v) {
          ++gameEvents_;
          if (std::string(op) == "set" && v) checkWrite(key, v->number);
        });
  }
  ~Soak() {
    world_.store().setObserver({});
    world_.runtime().audio().setObserver({});
  }

  // A store as a returning player may have left it (some seeds start from a fresh install).
  void primeStore() {
    if (seed_ % 3 == 0) return;
    auto setInt = [&](const std::string& key, int v) {
      world_.store().setIntegerForKey(key, v);
      script_.add("store-set int " + scriptWord(key) + " " + std::to_string(v));
    };
    world_.store().setBoolForKey(keys::IsFirstRunDone, true);
    script_.add(std::string("store-set bool ") + keys::IsFirstRunDone + " true");
    setInt(keys::CurrentPandaNo, 1);
    setInt(keys::smileProgress(1), pick(0, 100));
    setInt(keys::energyProgress(1), pick(0, 100));
    setInt(keys::CoinsKey, pick(0, 3) == 0 ? 0 : pick(0, 400));
    setInt(keys::MinigameLevelNo, pick(0, 8));
    setInt(keys::HourLastPlayed, pick(0, 23));
    for (int n = 1; n <= 5; ++n) setInt(keys::fruitStock(n), pick(0, 4));
    world_.store().flush();
    levelFloor_ = world_.store().getIntegerForKey(keys::MinigameLevelNo);
  }

  // Launches and plays until `frames` frames have run or an invariant breaks. After a first
  // stretch of free play from the splash, each stretch starts with a jump to the next scene of
  // the flow table (in an order shuffled by the seed, every scene once per round).
  void play(int64_t frames, bool visitEveryScene = true) {
    const int64_t rows = int64_t(SceneFlow::rows().size());
    // Jumps fall due on a fixed schedule, so a short run still makes one to every scene.
    const int64_t stretch = std::clamp<int64_t>(frames / (rows + 2), 60, 10 * 60 * 60);
    const int64_t checkpoint = frames >= 2 * kFramesPerHour ? kFramesPerHour : frames / 5;
    script_.add("launch");
    world_.launch();
    ++frame_;
    if (!check()) return;
    int64_t nextJump = stretch, nextCheckpoint = checkpoint;
    std::vector<size_t> order;
    while (failure_.empty() && frame_ < frames) {
      if (visitEveryScene && frame_ >= nextJump) {
        if (order.empty()) {
          for (size_t k = 0; k < size_t(rows); ++k) order.push_back(k);
          std::shuffle(order.begin(), order.end(), rng_);
        }
        jumpTo(SceneFlow::rows()[order.back()]);
        order.pop_back();
        nextJump += stretch;
      }
      if (checkpoint > 0 && frame_ >= nextCheckpoint) {
        heapCheckpoint();
        nextCheckpoint += checkpoint;
      }
      step();
    }
    if (failure_.empty()) releaseAll();
    script_.close();
  }

  const std::string& failure() const { return failure_; }
  ScriptLog& script() { return script_; }
  // The sound effects' files in the order they played (kept only when asked for before play).
  void keepSounds() { keepSounds_ = true; }
  const std::vector<std::string>& sounds() const { return sounds_; }
  int64_t framesRun() const { return frame_; }
  int inputs() const { return inputs_; }
  // Inputs and what the game did (scene changes, sounds, store writes).
  int64_t events() const { return int64_t(inputs_) + gameEvents_; }
  const std::vector<size_t>& heapAtCheckpoints() const { return heap_; }
  size_t maxNodes() const { return maxNodes_; }
  std::string peaks() const {
    return "up to " + std::to_string(maxNodes_) + " nodes, " + std::to_string(maxHandlers_) +
           " touch handlers, " + std::to_string(maxTimers_) + " timers, " +
           std::to_string(maxActions_) + " actions";
  }
  const std::map<std::string, int>& scenesSeen() const { return scenes_; }
  const std::vector<std::string>& sceneOrder() const { return sceneOrder_; }
  std::map<std::string, StoreBackend::Value> storeNow() { return world_.store().dump(); }
  const std::deque<std::string>& lastLogs() const { return world_.lastLogs(); }

 private:
  int pick(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng_); }
  bool chance(double p) { return std::bernoulli_distribution(p)(rng_); }

  void fail(const std::string& why) {
    if (failure_.empty()) failure_ = "frame " + std::to_string(frame_) + ": " + why;
  }

  void checkWrite(const std::string& key, double v) {
    if (key == keys::smileProgress(1) || key == keys::energyProgress(1)) {
      if (v < 0 || v > 100) fail(key + " written as " + std::to_string(v));
    } else if (key == keys::CoinsKey) {
      if (v < 0) fail("Coins written as " + std::to_string(v));
    } else if (key == keys::MinigameLevelNo) {
      if (v < levelFloor_) {
        fail("Minigame_LevelNo written down from " + std::to_string(levelFloor_) + " to " +
             std::to_string(v));
      }
    }
  }

  bool check() {
    Director& d = world_.director();
    Scene* running = d.getRunningScene();
    if (!running) {
      fail("no running scene");
      return false;
    }
    if (!running->isRunning()) fail("the running scene is not running");
    if (TransitionScene* tr = pe::backend::transition(); tr && tr->incoming() != running) {
      fail("the transition's incoming scene is not the running scene");
    }
    std::string why;
    size_t count = 0;
    if (!treeConsistent(running, why, count)) fail("running scene: " + why);
    if (Scene* out = pe::backend::outgoingScene()) {
      if (out == running) fail("the outgoing scene is the running scene");
      if (!treeConsistent(out, why, count)) fail("outgoing scene: " + why);
    }
    maxNodes_ = std::max(maxNodes_, count);
    if (count > kNodeLimit) fail(std::to_string(count) + " nodes on screen");
    size_t handlers = pe::backend::touchDispatcher().handlerCount();
    size_t timers = pe::backend::scheduler().count();
    size_t actions = pe::backend::actionManager().totalActions();
    maxHandlers_ = std::max(maxHandlers_, handlers);
    maxTimers_ = std::max(maxTimers_, timers);
    maxActions_ = std::max(maxActions_, actions);
    if (handlers > kHandlerLimit) fail(std::to_string(handlers) + " touch handlers");
    if (timers > kTimerLimit) fail(std::to_string(timers) + " timers");
    if (actions > kActionLimit) fail(std::to_string(actions) + " running actions");
    std::string name = running->layerClassName();
    if (name != lastScene_) {
      ++gameEvents_;
      ++scenes_[name];
      sceneOrder_.push_back(name);
      lastScene_ = name;
    }

    StoreFile& s = world_.store();
    for (const std::string& key : {keys::smileProgress(1), keys::energyProgress(1)}) {
      int v = s.getIntegerForKey(key);
      if (v < 0 || v > 100) fail(key + " is " + std::to_string(v));
    }
    if (int c = s.getIntegerForKey(keys::CoinsKey); c < 0) fail("Coins is " + std::to_string(c));
    if (Coins < 0) fail("the coins mirror is " + std::to_string(Coins));
    int level = s.getIntegerForKey(keys::MinigameLevelNo);
    if (level < levelFloor_) {
      fail("Minigame_LevelNo went down from " + std::to_string(levelFloor_) + " to " +
           std::to_string(level));
    }
    levelFloor_ = std::max(levelFloor_, level);
    return failure_.empty();
  }

  // ---- Input, recorded as script lines ----
  bool frames(int n) {
    script_.addFrames(n);
    for (int i = 0; i < n; ++i) {
      world_.runtime().frames(1);
      ++frame_;
      if (!check()) return false;
    }
    return true;
  }

  void touches(Phase phase, std::vector<std::pair<int, Vec2>> t) {
    static const char* const names[] = {"down", "move", "up", "cancel"};
    std::string line = names[int(phase)];
    for (const auto& [id, p] : t) {
      line += " " + std::to_string(int(p.x)) + " " + std::to_string(int(p.y)) + " " +
              std::to_string(id);
      if (phase == Phase::Began) down_.insert(id);
      if (phase == Phase::Ended || phase == Phase::Cancelled) down_.erase(id);
    }
    script_.add(line);
    ++inputs_;
    world_.runtime().touches(phase, std::move(t));
  }

  Vec2 anywhere() { return Vec2(float(pick(0, 1023)), float(pick(0, 767))); }

  // A point on something the scene shows (a sprite or an image button), else anywhere.
  Vec2 onSomething() {
    std::vector<Rect> boxes;
    scenequery::forEachDrawn(
        world_.director().getRunningScene(),
        [&](Node* node) {
          if (scenequery::imageOf(node).empty()) return;
          Rect b = scenequery::worldBox(node);
          if (b.size.width >= 1 && b.size.height >= 1) boxes.push_back(b);
        },
        true, true);
    if (boxes.empty()) return anywhere();
    const Rect& b = boxes[size_t(pick(0, int(boxes.size()) - 1))];
    float fx = chance(0.5) ? 0.5f : float(pick(10, 90)) / 100.0f;
    float fy = chance(0.5) ? 0.5f : float(pick(10, 90)) / 100.0f;
    float x = std::clamp(b.getMinX() + b.size.width * fx, 0.0f, 1023.0f);
    float y = std::clamp(b.getMinY() + b.size.height * fy, 0.0f, 767.0f);
    return Vec2(float(int(x)), float(int(y)));
  }

  Vec2 target() { return chance(0.8) ? onSomething() : anywhere(); }

  void tap() {
    Vec2 p = target();
    touches(Phase::Began, {{0, p}});
    if (!frames(chance(0.85) ? pick(1, 6) : pick(20, 90))) return;
    touches(Phase::Ended, {{0, p}});
    frames(1);
  }

  void drag(int fingers) {
    Vec2 from = target(), to = chance(0.6) ? onSomething() : anywhere();
    auto at = [&](Vec2 p) {
      std::vector<std::pair<int, Vec2>> t{{0, p}};
      if (fingers == 2) t.push_back({1, Vec2(p.x + 60, p.y)});
      return t;
    };
    touches(Phase::Began, at(from));
    if (!frames(1)) return;
    int steps = pick(3, 40);
    for (int k = 1; k <= steps; ++k) {
      Vec2 p = from + (to - from) * (float(k) / float(steps));
      touches(Phase::Moved, at(Vec2(float(int(p.x)), float(int(p.y)))));
      if (!frames(1)) return;
    }
    // Now and then the system takes the touches away instead of a lift.
    touches(chance(0.1) ? Phase::Cancelled : Phase::Ended, at(to));
    frames(1);
  }

  // A second finger lands and lifts during a one-finger drag.
  void secondFinger() {
    Vec2 a = target(), b = anywhere();
    touches(Phase::Began, {{0, a}});
    if (!frames(pick(1, 5))) return;
    touches(Phase::Began, {{1, b}});
    if (!frames(pick(1, 5))) return;
    touches(Phase::Moved, {{0, a + Vec2(30, 0)}, {1, b + Vec2(0, 30)}});
    if (!frames(pick(1, 5))) return;
    if (chance(0.5)) {
      touches(Phase::Ended, {{0, a + Vec2(30, 0)}, {1, b + Vec2(0, 30)}});
    } else {
      touches(Phase::Ended, {{1, b + Vec2(0, 30)}});
      if (!frames(pick(1, 5))) return;
      touches(Phase::Ended, {{0, a + Vec2(30, 0)}});
    }
    frames(1);
  }

  // Events no well-behaved platform sends: lifts and moves of fingers that are not down.
  void strayTouch() {
    Vec2 p = anywhere();
    int id = pick(0, 3);
    Phase phase = chance(0.5) ? Phase::Moved : chance(0.5) ? Phase::Ended : Phase::Cancelled;
    touches(phase, {{id, p}});
    frames(1);
  }

  void backKey() {
    script_.add("back");
    ++inputs_;
    world_.runtime().back();
    frames(chance(0.7) ? 1 : pick(2, 30));
  }

  void backgroundTrip() {
    script_.add("background");
    ++inputs_;
    world_.app.applicationDidEnterBackground();
    if (!frames(pick(1, 60))) return;
    if (chance(0.4)) platformCall();  // an advertisement's activity reports back meanwhile
    script_.add("foreground");
    world_.app.applicationWillEnterForeground();
    frames(1);
  }

  std::string scaleText() {
    switch (pick(0, 7)) {
      case 0:
        return std::to_string(pick(0, 99));
      case 1:
        return " " + std::to_string(pick(80, 99)) + " ";
      case 2:
        return std::to_string(-pick(1, 200));
      case 3:
        return std::to_string(pick(100, 100000));
      case 4:
        return "";
      case 5:
        return std::to_string(pick(0, 99)) + "px";
      case 6:
        return std::string(size_t(pick(3, 40)), char('0' + pick(0, 9)));
      default: {
        std::string s;
        int n = pick(1, 12);
        for (int i = 0; i < n; ++i) s.push_back(char(pick(32, 126)));
        return s;
      }
    }
  }

  void platformCall() {
    ++inputs_;
    switch (pick(0, 3)) {
      case 0: {
        std::string text = scaleText();
        script_.add("callback ScaleMyView " + scriptWord(text));
        NativeBridge::ScaleMyView(text);
        break;
      }
      case 1:
        script_.add("callback isAdColonyAdAvailable");
        NativeBridge::isAdColonyAdAvailable();
        break;
      case 2:
        script_.add("callback AdColonyVideoShown");
        NativeBridge::AdColonyVideoShown();
        break;
      default:
        script_.add("callback saveShareCallback");
        NativeBridge::saveShareCallback();
        break;
    }
  }

  // The device's clock is set by hand or crosses time zones: hours jump either way.
  void clockJump() {
    int64_t now = clock_ + int64_t(world_.runtime().time());
    int64_t to = now + int64_t(pick(-30, 30)) * 3600 + pick(0, 3599);
    clock_ = to - int64_t(world_.runtime().time());
    script_.add("clock " + localClockWords(to));
    ++inputs_;
    world_.runtime().setClock(to);
    frames(1);
  }

  void step() {
    int r = pick(0, 99);
    if (r < 38) {
      tap();
    } else if (r < 52) {
      drag(1);
    } else if (r < 58) {
      drag(2);
    } else if (r < 61) {
      secondFinger();
    } else if (r < 63) {
      strayTouch();
    } else if (r < 68) {
      backKey();
    } else if (r < 71) {
      backgroundTrip();
    } else if (r < 77) {
      platformCall();
      frames(1);
    } else if (r < 78) {
      clockJump();
    } else {
      frames(chance(0.7) ? pick(1, 30) : pick(60, 240));
    }
  }

  // Straight to a scene of the flow, fingers lifted first so none is held across the change.
  void jumpTo(const SceneFlow::Row& row) {
    liftAll();
    if (!frames(1)) return;
    // A change asked for during a transition would be dropped: let it end first.
    for (int i = 0; i < 600 && world_.director().isSceneChangeUnderWay(); ++i) {
      if (!frames(1)) return;
    }
    script_.add(std::string("scene ") + row.name);
    ++inputs_;
    world_.director().replaceScene(row.create());
    frames(1);
  }

  void heapCheckpoint() {
    size_t now = heapInUse();
    heap_.push_back(now);
    if (now > heap_.front() + kHeapGrowthLimit) {
      fail("the heap grew from " + std::to_string(heap_.front() >> 20) + " MB to " +
           std::to_string(now >> 20) + " MB");
    }
  }

  void liftAll() {
    std::vector<std::pair<int, Vec2>> t;
    for (int id : down_) t.push_back({id, Vec2(512, 384)});
    if (!t.empty()) touches(Phase::Ended, t);
    down_.clear();
  }

  // Lifts every finger still down, then lets the game settle.
  void releaseAll() {
    liftAll();
    frames(60);
  }

  uint64_t seed_;
  int64_t clock_;
  std::mt19937_64 rng_;
  GameWorld world_;
  ScriptLog script_;
  bool keepSounds_ = false;
  std::vector<std::string> sounds_;
  std::vector<size_t> heap_;
  int64_t gameEvents_ = 0;
  std::set<int> down_;
  std::string failure_;
  std::string lastScene_;
  std::map<std::string, int> scenes_;
  std::vector<std::string> sceneOrder_;
  int64_t frame_ = 0;
  int inputs_ = 0;
  int levelFloor_ = 0;
  size_t maxNodes_ = 0, maxHandlers_ = 0, maxTimers_ = 0, maxActions_ = 0;
};

double envDouble(const char* name, double fallback) {
  const char* v = std::getenv(name);
  if (!v || !*v) return fallback;
  double d = std::atof(v);
  return d > 0 ? d : fallback;
}

class SoakTest : public ::testing::TestWithParam<uint64_t> {};

TEST_P(SoakTest, RandomPlayKeepsTheWorldConsistentAndItsMemoryFlat) {
  const double hours = envDouble("PANDA_SOAK_HOURS", 0);
  const int64_t frames =
      hours > 0 ? int64_t(hours * kFramesPerHour) : int64_t(envInt("PANDA_SOAK_FRAMES", 3000));
  Soak soak(GetParam());
  soak.primeStore();
  soak.play(frames);

  std::ostringstream seen, heap;
  for (const auto& [name, visits] : soak.scenesSeen()) seen << " " << name << "x" << visits;
  for (size_t bytes : soak.heapAtCheckpoints()) heap << " " << (bytes >> 10);
  size_t reached = 0;
  for (const SceneFlow::Row& row : SceneFlow::rows()) reached += soak.scenesSeen().count(row.name);
  // One line a seed, read by scripts/soak.
  std::printf(
      "soak seed %llu: %lld events (%d inputs), %zu of %zu scenes reached, %.2f virtual "
      "hours, peak memory %zu MB, heap KB at checkpoints:%s\n",
      static_cast<unsigned long long>(GetParam()), static_cast<long long>(soak.events()),
      soak.inputs(), reached, SceneFlow::rows().size(), double(soak.framesRun()) / kFramesPerHour,
      peakRssBytes() >> 20, heap.str().c_str());
  std::printf("seed %llu: %s; scenes:%s\n", static_cast<unsigned long long>(GetParam()),
              soak.peaks().c_str(), seen.str().c_str());

  if (!soak.failure().empty()) {
    std::ostringstream tail;
    for (const auto& line : soak.script().tail()) tail << "  " << line << "\n";
    std::ostringstream logs;
    const auto& last = soak.lastLogs();
    for (size_t i = last.size() > 15 ? last.size() - 15 : 0; i < last.size(); ++i) {
      logs << "  " << last[i] << "\n";
    }
    FAIL() << soak.failure() << "\nreplay: panda-sim --seed " << GetParam() << " "
           << soak.script().path() << "\nlast inputs:\n"
           << tail.str() << "last log lines:\n"
           << logs.str();
  }
  // Every scene of the flow is visited (each stretch of play starts at the next one).
  for (const SceneFlow::Row& row : SceneFlow::rows()) {
    EXPECT_TRUE(soak.scenesSeen().count(row.name)) << row.name << " never reached";
  }
}

// Past the splash and the title the soak must reach the room; otherwise it soaks nothing.
TEST(SoakReach, BiasedTapsReachTheHomeScreen) {
  Soak soak(11);
  soak.play(1800, false);
  ASSERT_EQ(soak.failure(), "");
  EXPECT_TRUE(soak.scenesSeen().count("HomeScreen")) << "the soak never left the title screens";
}

// A soak's script is only a reproducer if panda-sim, given it and the seed, plays the same game:
// the same scenes in the same order, the same sounds (the random draws pick many of them) and
// the same store at the end.
TEST(SoakReplay, TheScriptOfARunReplaysTheSameGameInPandaSim) {
  std::string sim = simprocess::binary();
  if (sim.empty()) GTEST_SKIP() << "panda-sim is not built beside this program";
  const uint64_t seed = 6;
  Soak soak(seed);
  soak.keepSounds();
  soak.primeStore();
  soak.play(3000);
  ASSERT_EQ(soak.failure(), "");
  ASSERT_GT(soak.sceneOrder().size(), 2u) << "a run that goes nowhere shows little";

  std::string script;
  for (const auto& line : soak.script().lines()) script += line + "\n";
  script += "dump store\n";
  TempDirInMemory tmp;
  std::filesystem::path dir = testfolder::ofTest() / "replay";
  std::filesystem::create_directories(dir);
  simprocess::Result r = simprocess::run(sim, dir, script, {"--seed", std::to_string(seed)});
  ASSERT_EQ(r.status, 0) << r.err;

  std::vector<std::string> played;
  for (const auto& file : soak.sounds()) played.push_back(json::quote(file));
  std::vector<std::string> shown, heard;
  std::string dumped;
  for (const auto& line : r.trace) {
    if (line.find("\"ev\":\"dump-store\"") != std::string::npos) dumped = line;
    if (line.find("\"ev\":\"effect\"") != std::string::npos) {
      size_t at = line.find("\"file\":") + 7;
      heard.push_back(line.substr(at, line.find(",\"id\":", at) - at));
    }
    if (line.find("\"ev\":\"scene\"") == std::string::npos) continue;
    size_t at = line.find("\"name\":\"");
    ASSERT_NE(at, std::string::npos) << line;
    at += 8;
    std::string name = line.substr(at, line.find('"', at) - at);
    if (shown.empty() || shown.back() != name) shown.push_back(name);
  }
  EXPECT_EQ(shown, soak.sceneOrder());
  EXPECT_EQ(heard, played);

  ASSERT_FALSE(dumped.empty());
  for (const auto& [key, v] : soak.storeNow()) {
    std::string type, value;
    switch (v.type) {
      case StoreBackend::Type::Bool:
        type = "bool", value = json::boolean(v.number != 0);
        break;
      case StoreBackend::Type::Int:
        type = "int", value = json::number(int64_t(v.number));
        break;
      case StoreBackend::Type::Float:
        type = "float", value = json::number(float(v.number));
        break;
    }
    std::string field = json::quote(key) + ":{\"type\":\"" + type + "\",\"value\":" + value + "}";
    EXPECT_NE(dumped.find(field), std::string::npos) << field;
  }
}

std::vector<uint64_t> soakSeeds() {
  std::vector<uint64_t> seeds;
  int first = envInt("PANDA_SOAK_FIRST_SEED", 1), n = envInt("PANDA_SOAK_SEEDS", 6);
  for (int i = 0; i < n; ++i) seeds.push_back(uint64_t(first + i));
  return seeds;
}

INSTANTIATE_TEST_SUITE_P(Seeds, SoakTest, ::testing::ValuesIn(soakSeeds()),
                         [](const ::testing::TestParamInfo<uint64_t>& info) {
                           return "seed" + std::to_string(info.param);
                         });

}  // namespace
