// The director as back ends, tools and tests drive it: frames, queued input, the drawn frame,
// the machinery behind timers, actions and touches, and starting over.
#pragma once

#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

#include "engine/director.h"
#include "engine/touch.h"

namespace pe {

class ActionManager;
class RenderContext;
class Scheduler;
class TouchDispatcher;
struct DrawCommand;

namespace backend {

// ---- Frames ----
// One frame of dt seconds: queued input events and main-thread tasks, timers, actions, drawing
// (only main-thread tasks while the director is stopped).
void runFrame(float dt);
uint64_t frameCount();
// The window in device pixels, and a window point (origin top left) in design space.
void setFrameSize(float w, float h);
Vec2 convertToGL(Vec2 viewPoint);

// ---- Input (queued, delivered at the start of the next frame) ----
void queueTouches(TouchPhase phase, std::vector<std::pair<int, Vec2>> touches);
void queueBackKey();

// ---- Drawing ----
const std::vector<DrawCommand>& lastFrameCommands();  // what the last frame drew
// The running scene (with its transition) into a command list, without presenting it.
void drawScene(RenderContext& ctx);

// ---- Scenes ----
// Told every time a scene is put on screen: scene, transition name ("none", …), duration.
using SceneObserver = std::function<void(Scene*, const char*, float)>;
void setSceneObserver(SceneObserver observer);
TransitionScene* transition();  // the transition under way, or null
Scene* outgoingScene();         // the scene a transition is moving out, or null
// Ends the running scene and forgets all state: timers, actions, handlers, queued input.
void resetDirector();

// ---- Machinery ----
Scheduler& scheduler();
ActionManager& actionManager();
TouchDispatcher& touchDispatcher();
// Back-key handlers of layers with the back key on; asked in the running scene only.
uint64_t addBackKeyHandler(Node* owner, std::function<void()> fn);
void removeBackKeyHandler(uint64_t handle);
void removeBackKeyHandlersFor(const Node* owner);  // a node going away drops its handlers

}  // namespace backend
}  // namespace pe
