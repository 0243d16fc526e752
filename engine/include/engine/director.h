// The director (frames, scenes, transitions, input queue), transitions and the application.
#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "engine/node.h"
#include "engine/touch.h"

namespace pe {

class Scheduler;
class ActionManager;

// A scene change with an animation. It draws both scenes; it never changes their own position,
// scale or actions. The incoming scene is the running scene from the transition's start.
class TransitionScene : public Scene {
 public:
  enum class Kind {
    PageTurnForward,
    PageTurnBackward,
    MoveInTop,
    MoveInBottom,
    MoveInLeft,
    MoveInRight,
    SlideInTop,
    SlideInBottom,
    SlideInLeft,
    SlideInRight,
    ShrinkGrow,
  };
  static TransitionScene* create(Kind kind, float duration, Scene* incoming);
  const char* className() const override { return "TransitionScene"; }
  Kind kind() const { return kind_; }
  float duration() const { return duration_; }
  Scene* incoming() const { return in_.get(); }
  static const char* kindName(Kind k);  // "page-turn-forward", "move-in-top", …, "shrink-grow"
  // Progress 0..1 of the running transition (for drawing).
  float progress() const;

 private:
  friend class Director;
  Kind kind_ = Kind::ShrinkGrow;
  float duration_ = 0;
  double startTime_ = 0;
  RefPtr<Scene> in_;
};

// Named wrappers, as the scenes ask for them.
struct TransitionPageTurn {
  static TransitionScene* create(float t, Scene* s, bool backwards) {
    return TransitionScene::create(backwards ? TransitionScene::Kind::PageTurnBackward
                                             : TransitionScene::Kind::PageTurnForward,
                                   t, s);
  }
};
#define PE_TRANSITION(Name, K)                                        \
  struct Name {                                                       \
    static TransitionScene* create(float t, Scene* s) {               \
      return TransitionScene::create(TransitionScene::Kind::K, t, s); \
    }                                                                 \
  };
PE_TRANSITION(TransitionMoveInT, MoveInTop)
PE_TRANSITION(TransitionMoveInB, MoveInBottom)
PE_TRANSITION(TransitionMoveInL, MoveInLeft)
PE_TRANSITION(TransitionMoveInR, MoveInRight)
PE_TRANSITION(TransitionSlideInT, SlideInTop)
PE_TRANSITION(TransitionSlideInB, SlideInBottom)
PE_TRANSITION(TransitionSlideInL, SlideInLeft)
PE_TRANSITION(TransitionSlideInR, SlideInRight)
PE_TRANSITION(TransitionShrinkGrow, ShrinkGrow)
#undef PE_TRANSITION

// One frame: queued input events (and main-thread tasks), timers, actions, drawing.
// Exactly one running scene; a change takes effect at the next frame; further changes asked for
// before the new scene's transition has ended are dropped with a log line. No touches and no
// back key are delivered during a transition.
class Director {
 public:
  static Director& getInstance();

  // ---- Window and design space ----
  void setFrameSize(float w, float h);  // the window in device pixels (view space)
  Size getFrameSize() const { return frameSize_; }
  void setDesignResolutionSize(float w, float h);  // exact fit: stretched in x and y
  Size getWinSize() const { return designSize_; }  // the design size, 1024 x 768
  Size getVisibleSize() const { return designSize_; }
  // View point (origin top left, device pixels) to design point (origin bottom left).
  Vec2 convertToGL(Vec2 viewPoint) const;
  void setProjection2D() {}
  void setDisplayStats(bool) {}

  // ---- Scenes ----
  void runWithScene(Scene* scene);
  void replaceScene(Scene* scene);  // a TransitionScene for an animated change
  Scene* getRunningScene() const { return running_.get(); }
  TransitionScene* getTransition() const { return transition_.get(); }
  bool isInTransition() const { return transition_.get() != nullptr; }
  // A change asked for and not yet finished (waiting for its frame or in its transition): a
  // further change would be dropped.
  bool isSceneChangeUnderWay() const { return pending_ || pendingTransition_ || transition_; }
  // The scene a running transition is moving out (its timers and input are stopped), or null.
  Scene* getOutgoingScene() const { return outgoing_.get(); }
  // Told every time a scene is put on screen: scene, transition name ("none", …), duration.
  using SceneObserver = std::function<void(Scene*, const char*, float)>;
  void setSceneObserver(SceneObserver o) { sceneObserver_ = std::move(o); }

  // ---- Frames ----
  void setAnimationInterval(double seconds) { interval_ = seconds; }
  double getAnimationInterval() const { return interval_; }
  void stopAnimation() { animating_ = false; }  // drawing, timers and actions stop
  void startAnimation() { animating_ = true; }
  bool isAnimating() const { return animating_; }
  void mainLoop(float dt);  // one frame (nothing but input queueing when stopped)
  uint64_t frameCount() const { return frames_; }
  double getTotalTime() const;      // game time, seconds (advances only while animating)
  int64_t frameTimeMillis() const;  // the frame time in whole milliseconds
  const std::vector<struct DrawCommand>& lastFrameCommands() const;
  // Draws the running scene (with its transition) into a command list without presenting it.
  void drawScene(class RenderContext& ctx);

  // ---- Input (queued, delivered at the start of the next frame) ----
  void queueTouches(TouchDispatcher::Phase phase, std::vector<std::pair<int, Vec2>> touches);
  void queueBackKey();
  // Runs a task on the main thread at the start of the next frame; safe from any thread.
  void runOnMainThread(std::function<void()> task);

  Scheduler& getScheduler() { return *scheduler_; }
  ActionManager& getActionManager() { return *actions_; }
  TouchDispatcher& getTouchDispatcher() { return *touch_; }

  // Ends the running scene and forgets all state (tests start from nothing).
  void reset();

  // Back-key handlers (layers with the back key on); asked in the running scene only.
  uint64_t addBackKeyHandler(Node* owner, std::function<void()> fn);
  void removeBackKeyHandler(uint64_t handle);
  void removeBackKeyHandlersFor(const Node* owner);  // a node going away drops its handlers

 private:
  Director();
  void applyPendingScene();
  void deliverInput();
  void finishTransition();
  Size frameSize_{1024, 768}, designSize_{1024, 768};
  double interval_ = 1.0 / 60;
  bool animating_ = true;
  uint64_t frames_ = 0;
  double time_ = 0;
  RefPtr<Scene> running_, pending_;
  RefPtr<TransitionScene> transition_, pendingTransition_;
  RefPtr<Scene> outgoing_;
  SceneObserver sceneObserver_;
  std::unique_ptr<Scheduler> scheduler_;
  std::unique_ptr<ActionManager> actions_;
  std::unique_ptr<TouchDispatcher> touch_;
  struct InputQueue;
  std::unique_ptr<InputQueue> input_;
  struct BackKeys;
  std::unique_ptr<BackKeys> backKeys_;
  std::unique_ptr<class RenderContext> lastFrame_;
};

// The application object the platform starts. The game derives from it.
class Application {
 public:
  Application();
  virtual ~Application();
  static Application* getInstance();
  virtual bool applicationDidFinishLaunching() = 0;
  virtual void applicationDidEnterBackground() = 0;
  virtual void applicationWillEnterForeground() = 0;
};

}  // namespace pe
