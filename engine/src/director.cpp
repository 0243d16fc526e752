// The director: frames, the running scene and its changes, transitions, the input queue.
#include "engine/director.h"

#include <algorithm>
#include <cmath>
#include <deque>
#include <variant>

#include "engine/backend/actions.h"
#include "engine/backend/base.h"
#include "engine/backend/director.h"
#include "engine/backend/render.h"
#include "engine/backend/scheduler.h"
#include "engine/backend/touch.h"
#include "engine/sprite.h"
#include "time_step.h"

namespace pe {

// ---- Transitions ----

TransitionScene* TransitionScene::create(Kind kind, float duration, Scene* incoming) {
  if (!incoming) {
    log("Transition %s without a scene", kindName(kind));
    return nullptr;
  }
  auto* t = new TransitionScene();
  t->kind_ = kind;
  t->duration_ = std::isfinite(duration) && duration > 0 ? duration : 0;
  t->in_ = incoming;
  t->autorelease();
  return t;
}

const char* TransitionScene::kindName(Kind k) {
  switch (k) {
    case Kind::PageTurnForward:
      return "page-turn-forward";
    case Kind::PageTurnBackward:
      return "page-turn-backward";
    case Kind::MoveInTop:
      return "move-in-top";
    case Kind::MoveInBottom:
      return "move-in-bottom";
    case Kind::MoveInLeft:
      return "move-in-left";
    case Kind::MoveInRight:
      return "move-in-right";
    case Kind::SlideInTop:
      return "slide-in-top";
    case Kind::SlideInBottom:
      return "slide-in-bottom";
    case Kind::SlideInLeft:
      return "slide-in-left";
    case Kind::SlideInRight:
      return "slide-in-right";
    case Kind::ShrinkGrow:
      return "shrink-grow";
  }
  return "none";
}

float TransitionScene::progress() const {
  if (duration_ <= 0) return 1;
  double p = (Director::getInstance().getTotalTime() - startTime_) / duration_;
  return float(std::clamp(p, 0.0, 1.0));
}

namespace {

Affine translate(float x, float y) { return Affine{1, 0, 0, 1, x, y}; }
Affine scaleAbout(float s, Vec2 c) { return Affine{s, 0, 0, s, c.x * (1 - s), c.y * (1 - s)}; }

void visitScene(Scene* s, RenderContext& ctx, const Affine& extra) {
  if (s) visitNode(*s, ctx, extra, 255);
}

void scissored(RenderContext& ctx, Rect r, const std::function<void()>& body) {
  DrawCommand begin;
  begin.kind = DrawCommand::Kind::ScissorBegin;
  begin.scissor = r;
  ctx.add(begin);
  body();
  DrawCommand end;
  end.kind = DrawCommand::Kind::ScissorEnd;
  ctx.add(end);
}

// Both scenes with the transition's extra transforms; the scenes' own properties stay untouched.
void drawTransition(const TransitionScene& t, Scene* out, RenderContext& ctx, Size win) {
  using K = TransitionScene::Kind;
  const float p = t.progress(), w = win.width, h = win.height;
  Scene* in = t.incoming();
  const Vec2 centre(w / 2, h / 2);
  // Where the incoming scene starts, as a whole-screen offset.
  Vec2 from;
  switch (t.kind()) {
    case K::MoveInTop:
    case K::SlideInTop:
      from = Vec2(0, h);
      break;
    case K::MoveInBottom:
    case K::SlideInBottom:
      from = Vec2(0, -h);
      break;
    case K::MoveInLeft:
    case K::SlideInLeft:
      from = Vec2(-w, 0);
      break;
    case K::MoveInRight:
    case K::SlideInRight:
      from = Vec2(w, 0);
      break;
    default:
      break;
  }
  switch (t.kind()) {
    case K::MoveInTop:
    case K::MoveInBottom:
    case K::MoveInLeft:
    case K::MoveInRight:
      // The incoming scene slides over the outgoing one, which stays put.
      visitScene(out, ctx, Affine{});
      visitScene(in, ctx, translate(from.x * (1 - p), from.y * (1 - p)));
      break;
    case K::SlideInTop:
    case K::SlideInBottom:
    case K::SlideInLeft:
    case K::SlideInRight:
      // Both move: the incoming scene pushes the outgoing one out the other side.
      visitScene(out, ctx, translate(-from.x * p, -from.y * p));
      visitScene(in, ctx, translate(from.x * (1 - p), from.y * (1 - p)));
      break;
    case K::ShrinkGrow:
      visitScene(out, ctx, scaleAbout(1 - p, centre));
      visitScene(in, ctx, scaleAbout(p, centre));
      break;
    case K::PageTurnForward:
    case K::PageTurnBackward: {
      // A flat fold: the turning page is cut at the fold line, which sweeps right to left
      // (forward: the outgoing page turns away; backward: the incoming page turns back in), and
      // its folded part shows mirrored, darkened, beyond the line.
      bool forward = t.kind() == K::PageTurnForward;
      Scene* under = forward ? in : out;
      Scene* page = forward ? out : in;
      float fold = forward ? w * (1 - p) : w * p;  // page shows on [0, fold]
      float flap = forward ? w * p : w * (1 - p);  // width of the folded part
      visitScene(under, ctx, Affine{});
      scissored(ctx, Rect(0, 0, fold, h), [&] { visitScene(page, ctx, Affine{}); });
      float flapLeft = std::max(0.0f, fold - flap);
      if (fold - flapLeft > 0) {
        RenderContext back;
        visitScene(page, back, Affine{-1, 0, 0, 1, 2 * fold, 0});
        for (DrawCommand& c : back.commands())
          for (Vertex& v : c.ownVertices()) {
            v.color.r = uint8_t(v.color.r * 7 / 10);
            v.color.g = uint8_t(v.color.g * 7 / 10);
            v.color.b = uint8_t(v.color.b * 7 / 10);
          }
        scissored(ctx, Rect(flapLeft, 0, fold - flapLeft, h), [&] {
          for (DrawCommand& c : back.commands()) ctx.add(std::move(c));
        });
      }
      break;
    }
  }
}

}  // namespace

// ---- Director ----

struct Director::InputQueue {
  struct TouchEvent {
    TouchPhase phase;
    std::vector<std::pair<int, Vec2>> touches;
  };
  struct BackKey {};
  using Event = std::variant<TouchEvent, BackKey, std::function<void()>>;
  std::mutex mutex;
  std::deque<Event> events;
};

struct Director::BackKeys {
  struct Handler {
    uint64_t handle;
    Node* owner;
    std::function<void()> fn;
  };
  std::vector<Handler> handlers;  // in registration order
  uint64_t next = 1;
};

Director& Director::getInstance() {
  // Never destroyed: nodes released during static destruction still reach it safely.
  static auto* d = new Director();
  return *d;
}

Director::Director()
    : scheduler_(std::make_unique<Scheduler>()),
      actions_(std::make_unique<ActionManager>()),
      touch_(std::make_unique<TouchDispatcher>()),
      input_(std::make_unique<InputQueue>()),
      backKeys_(std::make_unique<BackKeys>()),
      lastFrame_(std::make_unique<RenderContext>()) {}

void Director::setFrameSize(float w, float h) {
  if (w > 0 && h > 0) frameSize_ = Size(w, h);
}

void Director::setDesignResolutionSize(float w, float h) {
  if (w > 0 && h > 0) designSize_ = Size(w, h);
}

Vec2 Director::convertToGL(Vec2 view) const {
  // Exact fit: each axis stretched on its own; the view's y runs down, the design's up.
  float x = view.x * designSize_.width / frameSize_.width;
  float y = view.y * designSize_.height / frameSize_.height;
  return Vec2(x, designSize_.height - y);
}

// The first scene, like every later one, goes on screen at the next frame.
void Director::runWithScene(Scene* scene) { replaceScene(scene); }

void Director::replaceScene(Scene* scene) {
  if (!scene) {
    log("Scene change without a scene ignored");
    return;
  }
  auto* t = dynamic_cast<TransitionScene*>(scene);
  Scene* target = t ? t->incoming() : scene;
  if (pending_ || pendingTransition_ || transition_) {
    log("Scene change dropped: %s (a change is already under way)",
        target->layerClassName().c_str());
    return;
  }
  if (target == running_.get()) {
    log("Scene change dropped: %s is already running", target->layerClassName().c_str());
    return;
  }
  if (t) {
    pendingTransition_ = t;
  } else {
    pending_ = scene;
  }
  if (RenderBackend* b = renderBackend()) {
    // Its pictures decode while this frame ends; the next one shows the scene.
    RenderContext first;
    visitNode(*target, first, Affine{}, 255);
    b->prepare(first.commands());
  }
}

void Director::applyPendingScene() {
  if (pendingTransition_) {
    RefPtr<TransitionScene> t = std::move(pendingTransition_);
    pendingTransition_ = RefPtr<TransitionScene>();
    outgoing_ = running_;
    if (Scene* out = outgoing_.get()) {
      // Its timers stop now; its actions run on until the transition ends.
      std::function<void(Node*)> freeze = [&](Node* n) {
        scheduler_->pauseTarget(n);
        for (Node* c : n->getChildren()) freeze(c);
      };
      freeze(out);
    }
    touch_->forgetTouches();
    running_ = t->in_;
    transition_ = t;
    t->startTime_ = time_;
    running_->onEnter();
    if (sceneObserver_)
      sceneObserver_(running_.get(), TransitionScene::kindName(t->kind_), t->duration_);
    return;
  }
  if (pending_) {
    RefPtr<Scene> next = std::move(pending_);
    pending_ = RefPtr<Scene>();
    touch_->forgetTouches();
    if (RefPtr<Scene> old = running_) {
      old->onExit();
      old->cleanup();
      sceneLeft_ = true;
    }
    running_ = next;
    running_->onEnter();
    if (sceneObserver_) sceneObserver_(running_.get(), "none", 0);
  }
}

void Director::finishTransition() {
  RefPtr<Scene> out = std::move(outgoing_);
  outgoing_ = RefPtr<Scene>();
  transition_ = RefPtr<TransitionScene>();
  if (out) {
    out->onExit();
    out->cleanup();
    sceneLeft_ = true;
  }
}

void Director::deliverInput() {
  std::deque<InputQueue::Event> events;
  {
    std::lock_guard<std::mutex> lock(input_->mutex);
    events.swap(input_->events);
  }
  for (auto& e : events) {
    if (auto* task = std::get_if<std::function<void()>>(&e)) {
      if (*task) (*task)();
    } else if (isInTransition()) {
      continue;  // no touches and no back key while scenes change
    } else if (auto* te = std::get_if<InputQueue::TouchEvent>(&e)) {
      touch_->dispatch(te->phase, te->touches);
    } else {
      // Every handler whose layer is in the running scene, in registration order. A handler
      // removed by an earlier one (its layer left the scene, say) is not called.
      std::vector<uint64_t> handles;
      for (auto& h : backKeys_->handlers) handles.push_back(h.handle);
      for (uint64_t handle : handles) {
        auto& hs = backKeys_->handlers;
        auto it = std::find_if(hs.begin(), hs.end(),
                               [handle](const BackKeys::Handler& h) { return h.handle == handle; });
        if (it == hs.end() || !it->owner || !it->owner->isRunning() || isInTransition()) continue;
        RefPtr<Node> keep(it->owner);
        auto fn = it->fn;
        if (fn) fn();
      }
    }
  }
}

void Director::mainLoop(float dtIn) {
  if (!animating_) {
    // Stopped (in the background): only main-thread tasks run; input waits for the restart.
    std::deque<InputQueue::Event> tasks;
    {
      std::lock_guard<std::mutex> lock(input_->mutex);
      auto& ev = input_->events;
      for (auto it = ev.begin(); it != ev.end();) {
        if (std::holds_alternative<std::function<void()>>(*it)) {
          tasks.push_back(std::move(*it));
          it = ev.erase(it);
        } else {
          ++it;
        }
      }
    }
    for (auto& t : tasks)
      if (auto& fn = std::get<std::function<void()>>(t)) fn();
    drainAutoreleasePool();
    return;
  }
  double dt = snapStep(dtIn);
  ++frames_;
  // What the last frame drew is let go before anything changes, so nodes reuse its buffers and
  // never build geometry nobody asked for.
  lastFrame_->clear();
  time_ += dt;  // everything in this frame, a transition's start included, sees its time
  scheduler_->beginFrame(float(dt));
  applyPendingScene();
  deliverInput();
  scheduler_->pass();
  actions_->update(float(dt));
  if (transition_ && time_ - transition_->startTime_ >= double(transition_->duration_) - 1e-6)
    finishTransition();
  drawScene(*lastFrame_);
  if (RenderBackend* b = renderBackend()) b->present(lastFrame_->commands());
  drainAutoreleasePool();
  if (sceneLeft_) {
    // The scene that went has let go of its pictures: keep only the most recent few that
    // nothing shows, so a visit of every scene does not keep every picture.
    sceneLeft_ = false;
    TextureCache::getInstance().trim(TextureCache::kUnshownBytesKept);
  }
}

double Director::getTotalTime() const { return time_; }

int64_t Director::frameTimeMillis() const { return std::llround(time_ * 1000); }

void Director::drawScene(RenderContext& ctx) {
  if (transition_) {
    drawTransition(*transition_, outgoing_.get(), ctx, designSize_);
  } else if (running_) {
    visitNode(*running_, ctx, Affine{}, 255);
  }
}

void Director::queueTouches(TouchPhase phase, std::vector<std::pair<int, Vec2>> touches) {
  std::lock_guard<std::mutex> lock(input_->mutex);
  input_->events.emplace_back(InputQueue::TouchEvent{phase, std::move(touches)});
}

void Director::queueBackKey() {
  std::lock_guard<std::mutex> lock(input_->mutex);
  input_->events.emplace_back(InputQueue::BackKey{});
}

void Director::runOnMainThread(std::function<void()> task) {
  std::lock_guard<std::mutex> lock(input_->mutex);
  input_->events.emplace_back(std::move(task));
}

uint64_t Director::addBackKeyHandler(Node* owner, std::function<void()> fn) {
  uint64_t h = backKeys_->next++;
  backKeys_->handlers.push_back(BackKeys::Handler{h, owner, std::move(fn)});
  return h;
}

void Director::removeBackKeyHandler(uint64_t handle) {
  std::erase_if(backKeys_->handlers,
                [handle](const BackKeys::Handler& h) { return h.handle == handle; });
}

void Director::removeBackKeyHandlersFor(const Node* owner) {
  std::erase_if(backKeys_->handlers,
                [owner](const BackKeys::Handler& h) { return h.owner == owner; });
}

void Director::reset() {
  if (transition_) finishTransition();
  if (RefPtr<Scene> old = std::move(running_)) {
    running_ = RefPtr<Scene>();
    old->onExit();
    old->cleanup();
  }
  // Cleared after the exits: a scene leaving may still ask for a change or queue a task.
  pending_ = RefPtr<Scene>();
  pendingTransition_ = RefPtr<TransitionScene>();
  drainAutoreleasePool();
  // Swap in fresh machinery first: objects freed while the old one goes may still call in. The
  // old timers go first: nodes carry their own lists of timers and actions, which the old
  // machinery clears as it goes, so a node freed afterwards asks the new one about nothing.
  auto oldScheduler = std::exchange(scheduler_, std::make_unique<Scheduler>());
  auto oldActions = std::exchange(actions_, std::make_unique<ActionManager>());
  auto oldTouch = std::exchange(touch_, std::make_unique<TouchDispatcher>());
  oldScheduler.reset();
  oldActions.reset();
  oldTouch.reset();
  {
    std::lock_guard<std::mutex> lock(input_->mutex);
    input_->events.clear();
  }
  backKeys_->handlers.clear();
  lastFrame_->clear();
  sceneObserver_ = SceneObserver();
  frameSize_ = Size(1024, 768);
  designSize_ = Size(1024, 768);
  interval_ = 1.0 / 60;
  animating_ = true;
  frames_ = 0;
  time_ = 0;
  drainAutoreleasePool();
}

// ---- The back ends' view ----

namespace backend {

// The director's machinery, reached only from here.
struct DirectorAccess {
  static Director& d() { return Director::getInstance(); }
  static void mainLoop(float dt) { d().mainLoop(dt); }
  static uint64_t frames() { return d().frames_; }
  static void setFrameSize(float w, float h) { d().setFrameSize(w, h); }
  static Vec2 convertToGL(Vec2 p) { return d().convertToGL(p); }
  static void queueTouches(TouchPhase phase, std::vector<std::pair<int, Vec2>> t) {
    d().queueTouches(phase, std::move(t));
  }
  static void queueBackKey() { d().queueBackKey(); }
  static const std::vector<DrawCommand>& lastFrame() { return d().lastFrame_->commands(); }
  static void drawScene(RenderContext& ctx) { d().drawScene(ctx); }
  static void setSceneObserver(SceneObserver o) { d().sceneObserver_ = std::move(o); }
  static TransitionScene* transition() { return d().transition_.get(); }
  static Scene* outgoing() { return d().outgoing_.get(); }
  static void reset() { d().reset(); }
  static Scheduler& scheduler() { return *d().scheduler_; }
  static ActionManager& actions() { return *d().actions_; }
  static TouchDispatcher& touch() { return *d().touch_; }
  static uint64_t addBackKey(Node* owner, std::function<void()> fn) {
    return d().addBackKeyHandler(owner, std::move(fn));
  }
  static void removeBackKey(uint64_t handle) { d().removeBackKeyHandler(handle); }
  static void removeBackKeysFor(const Node* owner) { d().removeBackKeyHandlersFor(owner); }
};

void runFrame(float dt) { DirectorAccess::mainLoop(dt); }
uint64_t frameCount() { return DirectorAccess::frames(); }
void setFrameSize(float w, float h) { DirectorAccess::setFrameSize(w, h); }
Vec2 convertToGL(Vec2 viewPoint) { return DirectorAccess::convertToGL(viewPoint); }
void queueTouches(TouchPhase phase, std::vector<std::pair<int, Vec2>> touches) {
  DirectorAccess::queueTouches(phase, std::move(touches));
}
void queueBackKey() { DirectorAccess::queueBackKey(); }
const std::vector<DrawCommand>& lastFrameCommands() { return DirectorAccess::lastFrame(); }
void drawScene(RenderContext& ctx) { DirectorAccess::drawScene(ctx); }
void setSceneObserver(SceneObserver observer) {
  DirectorAccess::setSceneObserver(std::move(observer));
}
TransitionScene* transition() { return DirectorAccess::transition(); }
Scene* outgoingScene() { return DirectorAccess::outgoing(); }
void resetDirector() { DirectorAccess::reset(); }
Scheduler& scheduler() { return DirectorAccess::scheduler(); }
ActionManager& actionManager() { return DirectorAccess::actions(); }
TouchDispatcher& touchDispatcher() { return DirectorAccess::touch(); }
uint64_t addBackKeyHandler(Node* owner, std::function<void()> fn) {
  return DirectorAccess::addBackKey(owner, std::move(fn));
}
void removeBackKeyHandler(uint64_t handle) { DirectorAccess::removeBackKey(handle); }
void removeBackKeyHandlersFor(const Node* owner) { DirectorAccess::removeBackKeysFor(owner); }

}  // namespace backend

// ---- Application ----

namespace {
Application* theApplication = nullptr;
}

Application::Application() { theApplication = this; }
Application::~Application() {
  if (theApplication == this) theApplication = nullptr;
}
Application* Application::getInstance() { return theApplication; }

}  // namespace pe
