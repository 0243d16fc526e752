// Stands in for a scene that is not built yet: shows the scene's name and follows the back-key
// table, so the flow can be walked before every scene exists.
#pragma once

#include "app/SceneFlow.h"
#include "engine/engine.h"

class PlaceholderLayer : public pe::Layer {
 public:
  static pe::Scene* scene(SceneId id);
  bool init(SceneId id);
  // Traces and scene dumps show the scene it stands for.
  const char* className() const override { return SceneFlow::name(id_); }
  void keyBackClicked() override;

 private:
  SceneId id_ = SceneId::Splash;
};
