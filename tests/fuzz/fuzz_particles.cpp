// Particle descriptions: parsed, and when accepted, emitted and drawn for half a second on a
// running scene.
#include "FuzzSupport.h"
#include "engine/backend/base.h"
#include "engine/backend/director.h"
#include "engine/backend/render.h"
#include "engine/engine.h"
#include "headless/headless.h"

namespace {

pe::headless::Runtime& stage() {
  static pe::headless::Runtime* rt = [] {
    auto* r = new pe::headless::Runtime();
    pe::Director::getInstance().runWithScene(pe::Scene::create());
    r->frames(1);
    return r;
  }();
  return *rt;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::quietLog();
  std::string error;
  auto d =
      pe::ParticleDescription::parse(std::string(reinterpret_cast<const char*>(data), size), error);
  FUZZ_CHECK(d.has_value() == error.empty());
  if (!d) return 0;
  pe::headless::Runtime& rt = stage();
  pe::ParticleSystem* p = pe::ParticleSystem::create(*d);
  FUZZ_CHECK(p != nullptr);
  p->setPosition(512, 384);
  pe::Director::getInstance().getRunningScene()->addChild(p);
  for (int f = 0; f < 30; ++f) {
    rt.frames(1);
    // Quads are built when a frame is read: read every one, as a window would draw it.
    for (const pe::DrawCommand& c : pe::backend::lastFrameCommands())
      FUZZ_CHECK(c.triangles().size() % 3 == 0);
  }
  FUZZ_CHECK(int(p->getParticleCount()) <= std::max(0, d->maxParticles));
  p->removeFromParent();
  pe::drainAutoreleasePool();
  return 0;
}
