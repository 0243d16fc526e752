/*
 * Loads a particle system, fits its scale and position to the screen through Picture and adds it
 * to the parent, or returns null with nothing added.
 */
#include "app/ParticleEffect.h"

#include "app/Picture.h"

using namespace pe;

ParticleSystem* ParticleEffect::add(Node* parent, const std::string& file, Vec2 at, int z) {
  ParticleSystem* p = ParticleSystem::create(file);
  if (!p) return nullptr;
  Vec2 scale = Picture::designScale();
  p->setPositionType(ParticleSystem::PositionType::Grouped);
  // The finished system leaves its parent by itself, so callers shouldn't hold on to the returned
  // pointer.
  p->setAutoRemoveOnFinish(true);
  p->setScale(scale.x, scale.y);
  p->setPosition(Picture::designPoint(at));
  parent->addChild(p, z);
  return p;
}
