// The fixture of every game test: a headless runtime (temporary store and writable directory,
// scripted random, virtual time, a fixed wall clock), the recording desktop platform side, the
// globals back at their start values, and helpers to drive scenes and look at what they did.
//
//   class SplashTest : public GameTest {};
//   TEST_F(SplashTest, PlayPictureOpensTheTitle) {
//     launch();                               // the launch, then one frame: the splash is up
//     ASSERT_TRUE(tapImage("play_portrait.png"));
//     frames(1);                              // a scene change shows at the next frame
//     EXPECT_EQ(runningName(), "StartupScreen");
//     EXPECT_EQ(platformCount("sendScreen"), 1);
//   }
// Time is virtual (wait(s), frames(n)); random().push(n) queues the next draws; store() is the
// test's own temporary store; logLines(), effects(), platformCalls() and scenesShown() record
// what the game did since the test began (clearRecords() forgets it), commitsSince(m) what the
// store file held after each flush. A test of what one press does takes a mark just before it and
// reads only what came after:
//   Mark m = mark();
//   back();
//   frames(1);
//   EXPECT_TRUE(stoppedSince(m, snore));  // not a stop-all from an earlier press
//
// Scenes keep their nodes and state to themselves; a test finds what the child sees in the
// running scene: nodes by the picture they show (findByImage for shown ones, nodeShowing also
// for hidden ones) or by class (nodesOf<T>()).
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "GamePlatformSide.h"
#include "SceneQuery.h"
#include "app/GameApplication.h"
#include "engine/engine.h"
#include "headless/headless.h"
#include "kit/Globals.h"
#include "kit/SceneFlow.h"

// One call the game made to the audio engine, as the headless back end records it.
using AudioCall = pe::headless::AudioCall;

class GameTest : public ::testing::Test {
 public:
  // The wall clock every test starts at: 2024-03-15 10:00:00 UTC (runtime().setClock changes it).
  static constexpr int64_t kDefaultClock = 1710496800;

 protected:
  GameTest();
  ~GameTest() override;

  pe::headless::Runtime& runtime() { return *runtime_; }
  pe::ScriptedRandom& random() { return runtime_->random(); }  // random().push(7) queues a draw
  pe::KeyValueStore& store() { return pe::KeyValueStore::getInstance(); }
  pe::Director& director() { return pe::Director::getInstance(); }

  // ---- Driving ----
  void launch();              // GameApplication's launch, then one frame
  void runScene(SceneId id);  // a new scene of that id on screen at once, then one frame
  void wait(double seconds) { runtime_->wait(seconds); }
  void frames(int n) { runtime_->frames(n); }
  // Runs frames until `done` holds, for at most `seconds` of virtual time: false, and a failure
  // naming `what`, when it never does (a fault then fails the test instead of hanging it).
  //   ASSERT_TRUE(waitFor([&] { return running(b); }, 10, "bee 14 sent again"));
  bool waitFor(const std::function<bool()>& done, double seconds, const std::string& what);
  void tap(float x, float y) { runtime_->tap(x, y); }  // down, 3 frames, up, 1 frame
  void tap(pe::Vec2 p) { tap(p.x, p.y); }
  void back() { runtime_->back(); }  // delivered at the next frame
  void background() { app_.applicationDidEnterBackground(); }
  void foreground() { app_.applicationWillEnterForeground(); }

  // ---- Looking ----
  // The n-th (from 1) visible node in drawing order showing `file` (sprites and image buttons).
  pe::Node* findByImage(const std::string& file, int n = 1);
  // The n-th node of class T showing `file`, shown or hidden, in drawing order, under `root`
  // (the running scene when null); null when there is none.
  template <class T = pe::Sprite>
  T* nodeShowing(const std::string& file, int n = 1, pe::Node* root = nullptr) {
    for (T* node : nodesOf<T>(root)) {
      if (scenequery::imageOf(node) == file && --n == 0) return node;
    }
    return nullptr;
  }
  // Whether some visible node shows `file`.
  bool shows(const std::string& file) { return findByImage(file) != nullptr; }
  // Every node of class T under `root` (the running scene when null), shown or hidden, in
  // drawing order; the pictures an image button is made of belong to the button.
  template <class T>
  std::vector<T*> nodesOf(pe::Node* root = nullptr) {
    std::vector<T*> out;
    eachNode(root, [&](pe::Node* node) {
      if (auto* t = dynamic_cast<T*>(node)) out.push_back(t);
    });
    return out;
  }
  // Taps the centre of that node's world bounding box; false (and a test failure) if none.
  bool tapImage(const std::string& file, int n = 1);
  pe::Rect worldBox(const pe::Node* node);
  // The running scene's layer of class T (null when it is something else).
  template <class T>
  T* runningLayer() {
    pe::Scene* scene = director().getRunningScene();
    if (!scene) return nullptr;
    for (pe::Node* child : scene->getChildren()) {
      if (auto* layer = dynamic_cast<T*>(child)) return layer;
    }
    return nullptr;
  }
  // The running scene's layer class name ("HomeScreen"), "" without a scene.
  std::string runningName();

  // ---- Records ----
  std::vector<std::string> effects() const;  // effect files played, in order
  const std::vector<AudioCall>& audioCalls() const;
  const std::vector<DesktopPlatformSide::Call>& platformCalls() const;
  std::vector<std::string> platformMethods() const;  // just the method names, in order
  int platformCount(const std::string& method) const;
  DesktopPlatformSide& platform() { return *platform_; }
  void platformOff();  // no platform side: every lookup fails from now on
  const std::vector<std::string>& logLines() const { return logs_; }
  bool logged(const std::string& text) const;  // some line contains `text`
  struct SceneShown {
    std::string name, transition;
    float duration;
  };
  const std::vector<SceneShown>& scenesShown() const { return scenes_; }
  void clearRecords();  // forgets effects, platform calls, log lines and scenes so far

  // ---- Records from a mark ----
  struct Mark {
    size_t audio = 0, platform = 0, logs = 0, scenes = 0, commits = 0;
  };
  Mark mark() const;  // what has been recorded so far; the views below start after it
  std::vector<AudioCall> audioSince(const Mark& m) const;
  std::vector<std::string> effectsSince(const Mark& m) const;  // effect files, in order
  bool playedSince(const Mark& m, const std::string& file) const;
  // Effect `id` stopped, on its own or by a stop-all, after the mark.
  bool stoppedSince(const Mark& m, unsigned id) const;
  std::vector<std::string> platformMethodsSince(const Mark& m) const;
  bool loggedSince(const Mark& m, const std::string& text) const;
  std::vector<SceneShown> scenesSince(const Mark& m) const;

  // ---- The store's commits ----
  // What the store file held after each flush that changed it, key by key (bools as 0 and 1):
  // the states a process killed at any moment could leave behind. One child action is one.
  using StoreState = std::map<std::string, double>;
  std::vector<StoreState> commitsSince(const Mark& m) const;

  GameApplication app_;

 private:
  void eachNode(pe::Node* root, const std::function<void(pe::Node*)>& fn);

  std::unique_ptr<pe::headless::Runtime> runtime_;
  std::shared_ptr<DesktopPlatformSide> platform_;
  std::vector<DesktopPlatformSide::Call> platformCalls_;
  std::vector<std::string> logs_;
  std::vector<SceneShown> scenes_;
  std::map<std::string, std::optional<double>> unflushed_;  // set or removed since the last flush
  StoreState durable_;
  std::vector<StoreState> commits_;
};
