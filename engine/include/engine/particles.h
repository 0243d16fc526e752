// Particle systems loaded from description files (property lists).
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/node.h"
#include "engine/sprite.h"

namespace pe {

struct Vertex;

// A particle description: the keys of the description file (see particles.cpp for the list).
struct ParticleDescription {
  std::string texture;
  int maxParticles = 0;
  float duration = -1;  // seconds; -1 emits forever
  float emissionRate = 0;
  float lifespan = 1, lifespanVariance = 0;
  float angle = 90, angleVariance = 0;  // degrees, counter-clockwise from +x
  float speed = 0, speedVariance = 0;
  Vec2 gravity;
  Vec2 sourcePositionVariance;
  float startSize = 0, startSizeVariance = 0, endSize = -1, endSizeVariance = 0;
  Color4F startColor, startColorVariance{0, 0, 0, 0}, endColor, endColorVariance{0, 0, 0, 0};
  float startSpin = 0, startSpinVariance = 0, endSpin = 0, endSpinVariance = 0;
  bool blendAdditive = false;

  // Reads a description file; nullopt with a log line naming the file and the fault.
  static std::optional<ParticleDescription> load(const std::string& file);
  static std::optional<ParticleDescription> parse(const std::string& data, std::string& error);
};

class ParticleBursts;
class ParticlePool;     // particles of emitters of one description (engine-internal)
class ParticleEmitter;  // one emitter's state
class ParticleQuads;    // a frame's quads, built when the frame is drawn or read

class ParticleSystem : public Node {
 public:
  // Free: particles move in the world once emitted; Grouped: they live in the emitter's space.
  enum class PositionType { Free, Relative, Grouped };
  static ParticleSystem* create(const std::string& plistFile);  // null if the file is bad
  static ParticleSystem* create(const ParticleDescription& d);
  ParticleSystem();
  ~ParticleSystem() override;
  const char* className() const override { return "ParticleSystem"; }

  void setPositionType(PositionType t) { positionType_ = t; }
  PositionType getPositionType() const { return positionType_; }
  // When told to, the system removes itself from its parent once it has stopped and is empty.
  void setAutoRemoveOnFinish(bool r) { autoRemove_ = r; }
  bool isAutoRemoveOnFinish() const { return autoRemove_; }
  void setDuration(float d) { desc_.duration = d; }
  float getDuration() const { return desc_.duration; }
  void stopSystem();
  void resetSystem();
  bool isActive() const;
  size_t getParticleCount() const;
  const ParticleDescription& description() const { return desc_; }

  void onEnter() override;
  void update(float dt);  // stepped every frame while running and not paused
 protected:
  void draw(RenderContext& ctx, const Affine& nodeToWorld, uint8_t opacity) override;

 private:
  friend class ParticleQuads;
  // Builds a frame's quads that someone still holds before the particles change under them.
  void settleDrawn();
  ParticleDescription desc_;
  RefPtr<Texture2D> texture_;
  std::unique_ptr<ParticlePool> pool_;
  std::unique_ptr<ParticleEmitter> emitter_;
  PositionType positionType_ = PositionType::Free;
  bool autoRemove_ = false;
  std::shared_ptr<ParticleQuads> drawn_;  // the last frame's, reused once nobody holds it
};
using ParticleSystemQuad = ParticleSystem;

// Grouped systems of one description, each played once from a place of its own, stepped and
// drawn by one node: pixel for pixel what a new self-removing system at each place would show,
// without a node and a timer for each (the wash's lathers, one a rub). Bursts draw in the
// order they began, in one command; this node stays at its parent's origin.
class ParticleBursts : public Node {
 public:
  static ParticleBursts* create(const std::string& plistFile);  // null if the file is bad
  ~ParticleBursts() override;
  const char* className() const override { return "ParticleBursts"; }
  const std::string& file() const { return file_; }
  // A burst placed as a system of its own would be: at `position`, scaled by `scale`.
  void add(Vec2 position, Vec2 scale);
  size_t getBurstCount() const;
  // Where each burst playing was placed, oldest first.
  std::vector<Vec2> getBurstPositions() const;
  size_t getParticleCount() const;
  void onEnter() override;

 protected:
  void draw(RenderContext& ctx, const Affine& nodeToWorld, uint8_t opacity) override;

 private:
  friend class ParticleQuads;
  struct Burst;
  ParticleBursts();
  void update(float dt);
  void settleDrawn();
  ParticleDescription desc_;
  std::string file_;
  RefPtr<Texture2D> texture_;
  std::unique_ptr<ParticlePool> pool_;
  std::vector<Burst> bursts_;
  std::shared_ptr<ParticleQuads> drawn_;
};

}  // namespace pe
