/*
 * Puts a layer into a newly created scene, skipping a null one.
 */
#include "kit/SceneLayer.h"

pe::Scene* sceneWith(pe::Node* layer) {
  pe::Scene* scene = pe::Scene::create();
  if (layer) scene->addChild(layer);
  return scene;
}
