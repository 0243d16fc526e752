// Particle systems and their description files.
//
// A description file is a property-list dictionary with these keys (angles in degrees,
// counter-clockwise from +x; times in seconds; sizes in points; colours as arrays of four reals
// r, g, b, a in 0..1):
//   texture (string, the image file)      maxParticles (integer, 0..10000)
//   duration (-1 emits forever)           emissionRate (particles per second)
//   lifespan, lifespanVariance            angle, angleVariance
//   speed, speedVariance                  gravityX, gravityY
//   sourcePositionVarianceX/Y             startSize, startSizeVariance
//   endSize (-1 keeps the start size), endSizeVariance
//   startColor, startColorVariance, endColor, endColorVariance
// and, optional: startSpin, startSpinVariance, endSpin, endSpinVariance (degrees, clockwise like
// node rotation) and blendAdditive (bool). Every value is checked: a missing key, a wrong type
// or a number out of range refuses the whole file with a message naming the key.
#include "engine/particles.h"

#include <atomic>
#include <cmath>
#include <map>
#include <numbers>

#include "engine/backend/base.h"
#include "engine/backend/render.h"
#include "engine/base.h"
#include "engine/files.h"
#include "engine/plist.h"

namespace pe {

namespace {

constexpr int kMaxParticlesLimit = 10000;
constexpr double kMaxMagnitude = 1e6;  // sizes, speeds, rates and the like beyond this are faults

// Each system draws from its own generator, seeded from this counter, so particle emission is
// repeatable within a run and never takes a draw from the game's random source.
std::atomic<uint32_t> gSystemCounter{0};

class Reader {
 public:
  Reader(const PlistDict& d, std::string& error) : d_(d), error_(error) {}

  bool fail(const std::string& key, const std::string& what) {
    if (error_.empty()) error_ = "key \"" + key + "\" " + what;
    return false;
  }

  const PlistValue* find(const std::string& key) {
    auto it = d_.find(key);
    return it == d_.end() ? nullptr : &it->second;
  }

  // A finite number within [lo, hi]; `optional` keys keep `out` when absent.
  bool number(const std::string& key, float& out, double lo, double hi, bool optional = false) {
    const PlistValue* v = find(key);
    if (!v) return optional || fail(key, "is missing");
    auto n = v->number();
    if (!n) return fail(key, "must be a number");
    if (!std::isfinite(*n)) return fail(key, "must be a finite number");
    if (*n < lo || *n > hi) return fail(key, "is out of range");
    out = float(*n);
    return true;
  }

  bool integer(const std::string& key, int& out, int64_t lo, int64_t hi) {
    const PlistValue* v = find(key);
    if (!v) return fail(key, "is missing");
    auto n = v->number();
    if (!n) return fail(key, "must be an integer");
    if (!std::isfinite(*n) || std::floor(*n) != *n) return fail(key, "must be a whole number");
    if (*n < double(lo) || *n > double(hi)) return fail(key, "is out of range");
    out = int(*n);
    return true;
  }

  bool color(const std::string& key, Color4F& out) {
    const PlistValue* v = find(key);
    if (!v) return fail(key, "is missing");
    const PlistArray* a = v->array();
    if (!a || a->size() != 4) return fail(key, "must be an array of four numbers");
    float c[4];
    for (size_t i = 0; i < 4; ++i) {
      auto n = (*a)[i].number();
      if (!n) return fail(key, "must be an array of four numbers");
      if (!std::isfinite(*n) || *n < 0 || *n > 1) return fail(key, "has a component outside 0..1");
      c[i] = float(*n);
    }
    out = Color4F{c[0], c[1], c[2], c[3]};
    return true;
  }

 private:
  const PlistDict& d_;
  std::string& error_;
};

float clamp01(float v) { return v < 0 ? 0 : (v > 1 ? 1 : v); }

uint8_t toByte(float v) { return uint8_t(clamp01(v) * 255.0f + 0.5f); }

}  // namespace

std::optional<ParticleDescription> ParticleDescription::parse(const std::string& data,
                                                              std::string& error) {
  auto root = parsePlist(data, error);
  if (!root) return std::nullopt;
  const PlistDict* dict = root->dict();
  if (!dict) {
    error = "the description is not a dictionary";
    return std::nullopt;
  }
  error.clear();
  ParticleDescription d;
  Reader r(*dict, error);
  const double big = kMaxMagnitude;

  const PlistValue* tex = r.find("texture");
  if (!tex) {
    r.fail("texture", "is missing");
    return std::nullopt;
  }
  if (!tex->string() || tex->string()->empty()) {
    r.fail("texture", "must be an image file name");
    return std::nullopt;
  }
  d.texture = *tex->string();

  bool ok =
      r.integer("maxParticles", d.maxParticles, 0, kMaxParticlesLimit) &&
      r.number("duration", d.duration, -1, big) &&
      r.number("emissionRate", d.emissionRate, 0, big) &&
      r.number("lifespan", d.lifespan, 0, big) &&
      r.number("lifespanVariance", d.lifespanVariance, 0, big) &&
      r.number("angle", d.angle, -big, big) && r.number("angleVariance", d.angleVariance, 0, big) &&
      r.number("speed", d.speed, -big, big) && r.number("speedVariance", d.speedVariance, 0, big) &&
      r.number("gravityX", d.gravity.x, -big, big) &&
      r.number("gravityY", d.gravity.y, -big, big) &&
      r.number("sourcePositionVarianceX", d.sourcePositionVariance.x, 0, big) &&
      r.number("sourcePositionVarianceY", d.sourcePositionVariance.y, 0, big) &&
      r.number("startSize", d.startSize, 0, big) &&
      r.number("startSizeVariance", d.startSizeVariance, 0, big) &&
      r.number("endSize", d.endSize, -1, big) &&
      r.number("endSizeVariance", d.endSizeVariance, 0, big) &&
      r.color("startColor", d.startColor) && r.color("startColorVariance", d.startColorVariance) &&
      r.color("endColor", d.endColor) && r.color("endColorVariance", d.endColorVariance) &&
      r.number("startSpin", d.startSpin, -big, big, true) &&
      r.number("startSpinVariance", d.startSpinVariance, 0, big, true) &&
      r.number("endSpin", d.endSpin, -big, big, true) &&
      r.number("endSpinVariance", d.endSpinVariance, 0, big, true);
  if (!ok) return std::nullopt;
  // Between -1 (forever) and 0 there is no sensible duration, nor an end size.
  if (d.duration < 0 && d.duration != -1) {
    r.fail("duration", "must be -1 (forever) or at least 0");
    return std::nullopt;
  }
  if (d.endSize < 0 && d.endSize != -1) {
    r.fail("endSize", "must be -1 (the start size) or at least 0");
    return std::nullopt;
  }
  if (const PlistValue* add = r.find("blendAdditive")) {
    auto b = add->boolean();
    if (!b) {
      r.fail("blendAdditive", "must be a boolean");
      return std::nullopt;
    }
    d.blendAdditive = *b;
  }
  return d;
}

std::optional<ParticleDescription> ParticleDescription::load(const std::string& file) {
  // Each file is read and judged once per resources folder: sparkles come often, and a broken
  // description is reported once, not on every use.
  static auto* known = new std::map<std::string, std::optional<ParticleDescription>>();
  std::string where = FileUtils::getInstance().getResourceRoot() + "/" + file;
  if (auto it = known->find(where); it != known->end()) return it->second;
  std::optional<ParticleDescription> d;
  if (auto data = FileUtils::getInstance().readFile(file, AssetLimits::kPropertyList)) {
    std::string error;
    d = parse(*data, error);
    if (!d) log("Particle description %s is not valid: %s", file.c_str(), error.c_str());
  }  // else logged by the reader
  known->emplace(std::move(where), d);
  return d;
}

ParticleSystem* ParticleSystem::create(const std::string& plistFile) {
  auto d = ParticleDescription::load(plistFile);
  if (!d) return nullptr;
  return create(*d);
}

ParticleSystem* ParticleSystem::create(const ParticleDescription& d) {
  auto* p = new ParticleSystem();
  p->desc_ = d;
  p->texture_ = TextureCache::getInstance().addImage(d.texture);
  p->particles_.reserve(size_t(std::max(0, d.maxParticles)));
  p->autorelease();
  return p;
}

void restartParticleSeeds() { gSystemCounter = 0; }

ParticleSystem::ParticleSystem() : rng_(0x853C49E6748FEA9Bull ^ gSystemCounter.fetch_add(1)) {
  setAnchorPoint(Vec2(0, 0));
}

void ParticleSystem::onEnter() {
  Node::onEnter();
  // A timer on the node itself, so pausing the node freezes the particles too.
  schedule([this](float dt) { update(dt); }, "ParticleSystem::update", 0);
}

void ParticleSystem::stopSystem() {
  active_ = false;
  emitCounter_ = 0;
}

void ParticleSystem::resetSystem() {
  active_ = true;
  elapsed_ = 0;
  emitCounter_ = 0;
  particles_.clear();
}

float ParticleSystem::rnd(float variance) {
  // Uniform in [-1, 1), computed by hand so every standard library draws the same sequence.
  rng_ = rng_ * 6364136223846793005ull + 1442695040888963407ull;
  uint64_t old = rng_;
  auto xorshifted = uint32_t(((old >> 18u) ^ old) >> 27u);
  auto rot = uint32_t(old >> 59u);
  uint32_t bits = (xorshifted >> rot) | (xorshifted << ((32u - rot) & 31u));
  double u = double(bits) / 4294967296.0;
  return variance * float(u * 2 - 1);
}

void ParticleSystem::emit() {
  Particle p{};
  const ParticleDescription& d = desc_;
  p.life = std::max(0.0f, d.lifespan + rnd(d.lifespanVariance));
  p.pos = Vec2(rnd(d.sourcePositionVariance.x), rnd(d.sourcePositionVariance.y));
  switch (positionType_) {
    case PositionType::Free:
      p.startPos = nodeToWorldTransform().apply(Vec2(0, 0));
      break;
    case PositionType::Relative:
      p.startPos = getPosition();
      break;
    case PositionType::Grouped:
      break;
  }
  float a = (d.angle + rnd(d.angleVariance)) * std::numbers::pi_v<float> / 180.0f;
  float speed = d.speed + rnd(d.speedVariance);
  p.dir = Vec2(std::cos(a) * speed, std::sin(a) * speed);

  float inv = p.life > 0 ? 1.0f / p.life : 0.0f;
  auto vary = [this](const Color4F& c, const Color4F& v) {
    return Color4F{clamp01(c.r + rnd(v.r)), clamp01(c.g + rnd(v.g)), clamp01(c.b + rnd(v.b)),
                   clamp01(c.a + rnd(v.a))};
  };
  p.color = vary(d.startColor, d.startColorVariance);
  Color4F end = vary(d.endColor, d.endColorVariance);
  p.deltaColor = Color4F{(end.r - p.color.r) * inv, (end.g - p.color.g) * inv,
                         (end.b - p.color.b) * inv, (end.a - p.color.a) * inv};

  p.size = std::max(0.0f, d.startSize + rnd(d.startSizeVariance));
  float endSize = d.endSize == -1 ? p.size : std::max(0.0f, d.endSize + rnd(d.endSizeVariance));
  p.deltaSize = (endSize - p.size) * inv;

  p.rotation = d.startSpin + rnd(d.startSpinVariance);
  float endSpin = d.endSpin + rnd(d.endSpinVariance);
  p.deltaRotation = (endSpin - p.rotation) * inv;
  particles_.push_back(p);
}

void ParticleSystem::update(float dt) {
  if (dt < 0 || !std::isfinite(dt)) return;
  const ParticleDescription& d = desc_;
  const size_t cap = size_t(std::max(0, d.maxParticles));

  if (active_) {
    // Emit only for the part of this step that lies within the duration.
    float emitTime = dt;
    if (d.duration >= 0) emitTime = std::max(0.0f, std::min(dt, d.duration - elapsed_));
    if (d.emissionRate > 0 && particles_.size() < cap) {
      emitCounter_ += emitTime;
      float every = 1.0f / d.emissionRate;
      // A little slack, so frame steps that add up to a whole interval emit on time.
      const float due = every * (1 - 1e-4f);
      while (particles_.size() < cap && emitCounter_ >= due) {
        emit();
        emitCounter_ -= every;
      }
      // A full system does not save up a burst for when places free.
      if (particles_.size() >= cap) emitCounter_ = 0;
    }
    elapsed_ += dt;
    if (d.duration >= 0 && elapsed_ >= d.duration) stopSystem();
  }

  for (size_t i = 0; i < particles_.size();) {
    Particle& p = particles_[i];
    p.life -= dt;
    if (p.life <= 0) {
      particles_[i] = particles_.back();
      particles_.pop_back();
      continue;
    }
    p.dir += d.gravity * dt;
    p.pos += p.dir * dt;
    p.color.r = clamp01(p.color.r + p.deltaColor.r * dt);
    p.color.g = clamp01(p.color.g + p.deltaColor.g * dt);
    p.color.b = clamp01(p.color.b + p.deltaColor.b * dt);
    p.color.a = clamp01(p.color.a + p.deltaColor.a * dt);
    p.size = std::max(0.0f, p.size + p.deltaSize * dt);
    p.rotation += p.deltaRotation * dt;
    ++i;
  }

  if (!active_ && particles_.empty() && autoRemove_ && getParent()) {
    // Kept alive to the end of the frame: this runs inside the node's own timer.
    retain();
    autorelease();
    removeFromParent();
  }
}

// All the system's particles in one command: a quad each, in the order they are kept.
void ParticleSystem::draw(RenderContext& ctx, const Affine& nodeToWorld, uint8_t opacity) {
  if (particles_.empty()) return;
  // Free and relative particles stay where they were emitted: undo the emitter's (or its
  // parent's) movement since then.
  Vec2 origin = nodeToWorld.apply(Vec2(0, 0));
  Affine parentToWorld;
  if (positionType_ == PositionType::Relative)
    parentToWorld = nodeToWorld * nodeToParentTransform().inverse();
  static constexpr int kOrder[6] = {0, 1, 2, 0, 2, 3};
  static const Vec2 uvs[4] = {Vec2(0, 1), Vec2(1, 1), Vec2(1, 0), Vec2(0, 0)};
  const Color3B tint = getColor();
  // Last frame's buffer is free again once its frame has been drawn: no allocation a frame.
  if (!quads_ || quads_.use_count() > 1) quads_ = std::make_shared<std::vector<Vertex>>();
  std::vector<Vertex>& v = *quads_;
  v.resize(particles_.size() * 6);
  Vertex* out = v.data();
  for (const Particle& p : particles_) {
    Vec2 offset;
    if (positionType_ == PositionType::Free) {
      offset = p.startPos - origin;
    } else if (positionType_ == PositionType::Relative) {
      offset = parentToWorld.apply(p.startPos) - parentToWorld.apply(getPosition());
    }
    // The square's half sides along its own axes, in the world.
    float half = p.size / 2;
    Vec2 ex(half, 0), ey(0, half);
    if (p.rotation != 0) {
      float r = -p.rotation * std::numbers::pi_v<float> / 180.0f;  // clockwise, like nodes
      float c = std::cos(r), s = std::sin(r);
      ex = Vec2(half * c, half * s);
      ey = Vec2(-half * s, half * c);
    }
    Vec2 centre = nodeToWorld.apply(p.pos) + offset;
    Vec2 wx(nodeToWorld.a * ex.x + nodeToWorld.c * ex.y,
            nodeToWorld.b * ex.x + nodeToWorld.d * ex.y);
    Vec2 wy(nodeToWorld.a * ey.x + nodeToWorld.c * ey.y,
            nodeToWorld.b * ey.x + nodeToWorld.d * ey.y);
    const Vec2 corners[4] = {centre - wx - wy, centre + wx - wy, centre + wx + wy,
                             centre - wx + wy};
    Color4B color{
        uint8_t(toByte(p.color.r) * tint.r / 255), uint8_t(toByte(p.color.g) * tint.g / 255),
        uint8_t(toByte(p.color.b) * tint.b / 255), uint8_t(toByte(p.color.a) * opacity / 255)};
    for (int i : kOrder) *out++ = Vertex{corners[i], uvs[i], color};
  }
  ctx.addKeptTriangles(texture_.get(), quads_, desc_.blendAdditive);
}

ParticleBursts* ParticleBursts::create(const std::string& plistFile) {
  auto d = ParticleDescription::load(plistFile);
  if (!d) return nullptr;
  auto* b = new ParticleBursts();
  b->desc_ = *d;
  b->file_ = plistFile;
  b->autorelease();
  return b;
}

void ParticleBursts::add(Vec2 position, Vec2 scale) {
  // Made as the system would be made, so it takes the same place in the emitters' seeds.
  RefPtr<ParticleSystem> s(ParticleSystem::create(desc_));
  s->setPositionType(ParticleSystem::PositionType::Grouped);
  s->setScale(scale.x, scale.y);
  s->setPosition(position);
  bursts_.push_back(std::move(s));
}

size_t ParticleBursts::getParticleCount() const {
  size_t n = 0;
  for (const auto& b : bursts_) n += b->getParticleCount();
  return n;
}

void ParticleBursts::onEnter() {
  Node::onEnter();
  // One timer for every burst, stepped as each one's own would step it.
  schedule([this](float dt) { update(dt); }, "ParticleBursts::update", 0);
}

void ParticleBursts::update(float dt) {
  for (const auto& b : bursts_) b->update(dt);
  std::erase_if(bursts_, [](const RefPtr<ParticleSystem>& b) {
    return !b->isActive() && b->getParticleCount() == 0;
  });
}

// Each burst as its own node would be drawn: placed in this node's parent (this node sits at its
// origin), at full strength of the parent's opacity.
void ParticleBursts::draw(RenderContext& ctx, const Affine& nodeToWorld, uint8_t opacity) {
  for (const auto& b : bursts_) {
    if (!b->isVisible()) continue;
    b->draw(ctx, nodeToWorld * b->nodeToParentTransform(),
            uint8_t((unsigned(b->getOpacity()) * opacity + 127) / 255));
  }
}

}  // namespace pe
