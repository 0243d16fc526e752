// The scene boilerplate, once: every scene is a layer inside a scene of its own, built whole by a
// static factory.
//
//   class HomeScreen : public SceneLayer<HomeScreen> {
//    public:
//     bool init();                    // builds the layer; false drops it
//     const char* className() const override { return "HomeScreen"; }
//   };
//   HomeScreen::scene();              // a new scene holding a new HomeScreen
//
// A scene built on a shared frame layer names it second: SceneLayer<FlipCardMinigame, Frame>;
// the frame's constructors are the scene's, so the scene hands the frame what it needs:
//   FlipCardMinigame() : SceneLayer(flipCardStyle()) {}
// A frame that takes the scene's factory first (kTakesSceneFactory: the minigame frame, which
// finds its row of the scene flow by it) gets it without the scene naming it.
// A layer that is not a scene of its own (a pop-up) or whose init takes arguments uses makeLayer
// and sceneWith directly.
#pragma once

#include <utility>

#include "engine/node.h"

// A new layer of class T with init(args...) run, handed to the autorelease pool; null (and the
// layer deleted) when init returns false.
template <class T, class... Args>
T* makeLayer(Args&&... args) {
  auto* layer = new T();
  if (!layer->init(std::forward<Args>(args)...)) {
    delete layer;
    return nullptr;
  }
  layer->autorelease();
  return layer;
}

// A new scene holding `layer` (an empty scene when it is null).
pe::Scene* sceneWith(pe::Node* layer);

// A frame that asks for its scene's factory first (the minigame frame).
template <class Frame>
concept TakesSceneFactory = requires {
  requires Frame::kTakesSceneFactory;
};

template <class T, class Base = pe::Layer>
class SceneLayer : public Base {
 public:
  using Base::Base;
  template <class... Args>
  requires TakesSceneFactory<Base>
  explicit SceneLayer(Args&&... args) : Base(&SceneLayer::scene, std::forward<Args>(args)...) {}
  static T* create() { return makeLayer<T>(); }
  static pe::Scene* scene() { return sceneWith(create()); }
};
