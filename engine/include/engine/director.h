// The director (scenes, design space, frame pace and time), transitions and the application.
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
class TouchDispatcher;
class RenderContext;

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
  float progress() const;               // 0..1 of the running transition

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

namespace backend {
struct DirectorAccess;
}

// The director: the running scene and its changes, design space, frame pace and time.
// Exactly one running scene; a change takes effect at the next frame; further changes asked for
// before the new scene's transition has ended are dropped with a log line. No touches and no
// back key are delivered during a transition. Back ends drive its frames and feed it input
// through engine/backend/director.h.
class Director {
 public:
  static Director& getInstance();

  // ---- Design space ----
  void setDesignResolutionSize(float w, float h);  // exact fit: stretched in x and y
  Size getWinSize() const { return designSize_; }  // the design size, 1024 x 768
  Size getVisibleSize() const { return designSize_; }
  Size getFrameSize() const { return frameSize_; }  // the window in device pixels
  void setProjection2D() {}
  void setDisplayStats(bool) {}

  // ---- Scenes ----
  void runWithScene(Scene* scene);
  void replaceScene(Scene* scene);  // a TransitionScene for an animated change
  Scene* getRunningScene() const { return running_.get(); }
  bool isInTransition() const { return transition_.get() != nullptr; }
  // A change asked for and not yet finished (waiting for its frame or in its transition): a
  // further change would be dropped.
  bool isSceneChangeUnderWay() const { return pending_ || pendingTransition_ || transition_; }

  // ---- Frames and time ----
  void setAnimationInterval(double seconds) { interval_ = seconds; }
  double getAnimationInterval() const { return interval_; }
  void stopAnimation() { animating_ = false; }  // drawing, timers and actions stop
  void startAnimation() { animating_ = true; }
  bool isAnimating() const { return animating_; }
  double getTotalTime() const;      // game time, seconds (advances only while animating)
  int64_t frameTimeMillis() const;  // the frame time in whole milliseconds
  // Runs a task on the main thread at the start of the next frame; safe from any thread (the
  // platform side's callbacks come this way).
  void runOnMainThread(std::function<void()> task);

 private:
  friend struct backend::DirectorAccess;
  using SceneObserver = std::function<void(Scene*, const char*, float)>;
  Director();
  void setFrameSize(float w, float h);
  Vec2 convertToGL(Vec2 viewPoint) const;
  void mainLoop(float dt);
  void drawScene(class RenderContext& ctx);
  void queueTouches(TouchPhase phase, std::vector<std::pair<int, Vec2>> touches);
  void queueBackKey();
  void reset();
  uint64_t addBackKeyHandler(Node* owner, std::function<void()> fn);
  void removeBackKeyHandler(uint64_t handle);
  void removeBackKeyHandlersFor(const Node* owner);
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
  bool sceneLeft_ = false;  // a scene went this frame: its pictures may be let go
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
