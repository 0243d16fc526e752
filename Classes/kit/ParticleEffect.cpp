#include "kit/ParticleEffect.h"

#include <vector>

#include "kit/Picture.h"

using namespace pe;

ParticleSystem* ParticleEffect::add(Node* parent, const std::string& file, Vec2 at, int z) {
  ParticleSystem* p = ParticleSystem::create(file);
  if (!p) return nullptr;
  Vec2 scale = Picture::designScale();
  p->setPositionType(ParticleSystem::PositionType::Grouped);
  p->setAutoRemoveOnFinish(true);
  p->setScale(scale.x, scale.y);
  p->setPosition(Picture::designPoint(at));
  parent->addChild(p, z);
  return p;
}

void ParticleEffect::burst(Node* parent, const std::string& file, Vec2 at, int z) {
  // The newest child at z, if it holds bursts of this file, keeps the drawing order of one
  // system a burst.
  ParticleBursts* bursts = nullptr;
  const std::vector<Node*> children = parent->getChildren();  // by z, then by order of adding
  for (auto it = children.rbegin(); it != children.rend(); ++it) {
    if ((*it)->getLocalZOrder() != z) continue;
    auto* b = dynamic_cast<ParticleBursts*>(*it);
    if (b && b->file() == file) bursts = b;
    break;
  }
  if (!bursts) {
    bursts = ParticleBursts::create(file);
    if (!bursts) return;
    parent->addChild(bursts, z);
  }
  bursts->add(Picture::designPoint(at), Picture::designScale());
}
