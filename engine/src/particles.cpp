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

// ---- Particles ----

// The particles of every emitter of one description, a column per quantity, so that a step runs
// down each column over all of them at once (and the compiler does several a time). Each
// emitter has a slot of `capacity` places; a dead particle's place takes its slot's last one, so
// the quads keep the order they have always been drawn in.
class ParticlePool {
 public:
  enum Column {
    kLife,
    kX,
    kY,
    kStartX,
    kStartY,
    kDirX,
    kDirY,
    kR,
    kG,
    kB,
    kA,
    kDeltaR,
    kDeltaG,
    kDeltaB,
    kDeltaA,
    kSize,
    kDeltaSize,
    kRotation,
    kDeltaRotation,
    kColumns
  };

  // A quantity whose start and end never differ (no variance, the same value) keeps its value:
  // its column is not stepped, and holds the same value for every particle. So do the start
  // places of particles that are always grouped.
  ParticlePool(const ParticleDescription& d, bool grouped)
      : capacity_(size_t(std::max(0, d.maxParticles))) {
    auto still = [](float start, float startVariance, float end, float endVariance) {
      return startVariance == 0 && endVariance == 0 && start == end;
    };
    const Color4F &s = d.startColor, &sv = d.startColorVariance;
    const Color4F &e = d.endColor, &ev = d.endColorVariance;
    changes_[kR] = !still(s.r, sv.r, e.r, ev.r);
    changes_[kG] = !still(s.g, sv.g, e.g, ev.g);
    changes_[kB] = !still(s.b, sv.b, e.b, ev.b);
    changes_[kA] = !still(s.a, sv.a, e.a, ev.a);
    changes_[kSize] =
        d.endSize != -1 && !still(d.startSize, d.startSizeVariance, d.endSize, d.endSizeVariance);
    changes_[kRotation] = !still(d.startSpin, d.startSpinVariance, d.endSpin, d.endSpinVariance);
    for (int c : {kR, kG, kB, kA, kSize, kRotation}) {
      const int delta = c == kSize ? kDeltaSize : c == kRotation ? kDeltaRotation : c + 4;
      same_[c] = same_[delta] = !changes_[c];
    }
    same_[kSize] = !changes_[kSize] && d.startSizeVariance == 0;  // the end may follow the start
    same_[kStartX] = same_[kStartY] = grouped;
  }
  size_t capacity() const { return capacity_; }
  bool same(Column c) const { return same_[c]; }
  float* col(Column c) { return block_.get() + size_t(c) * room_; }
  const float* col(Column c) const { return block_.get() + size_t(c) * room_; }

  // The lowest free slot; the places are the emitter's to fill.
  uint32_t takeSlot() {
    for (size_t s = 0; s < free_.size(); ++s) {
      if (free_[s]) {
        free_[s] = 0;
        return uint32_t(s);
      }
    }
    if ((free_.size() + 1) * capacity_ > room_) grow();
    free_.push_back(0);
    return uint32_t(free_.size() - 1);
  }

  // A slot left among slots in use stays still (every place zero) until it is taken again.
  void freeSlot(uint32_t slot) {
    for (int c = 0; c < kColumns; ++c)
      std::fill_n(col(Column(c)) + size_t(slot) * capacity_, capacity_, 0.0f);
    free_[slot] = 1;
    while (!free_.empty() && free_.back()) free_.pop_back();
  }

  // Ages and moves every place of the slots in use (dead and empty places too: what is there
  // is never drawn, and the columns stay one straight run).
  void age(float dt) {
    float* life = col(kLife);
    const size_t n = used();
    for (size_t i = 0; i < n; ++i) life[i] -= dt;
  }
  void move(const ParticleDescription& d, float dt) {
    const size_t n = used();
    const float gx = d.gravity.x * dt, gy = d.gravity.y * dt;
    float *x = col(kX), *y = col(kY), *dx = col(kDirX), *dy = col(kDirY);
    // Without gravity along an axis the particles keep their speed along it.
    if (gx != 0) {
      for (size_t i = 0; i < n; ++i) {
        dx[i] += gx;
        x[i] += dx[i] * dt;
      }
    } else {
      for (size_t i = 0; i < n; ++i) x[i] += dx[i] * dt;
    }
    if (gy != 0) {
      for (size_t i = 0; i < n; ++i) {
        dy[i] += gy;
        y[i] += dy[i] * dt;
      }
    } else {
      for (size_t i = 0; i < n; ++i) y[i] += dy[i] * dt;
    }
    for (int c = kR; c <= kA; ++c) {
      if (!changes_[c]) continue;
      float* v = col(Column(c));
      const float* dv = col(Column(c + (kDeltaR - kR)));
      for (size_t i = 0; i < n; ++i) v[i] = clamp01(v[i] + dv[i] * dt);
    }
    float *size = col(kSize), *dsize = col(kDeltaSize);
    if (changes_[kSize])
      for (size_t i = 0; i < n; ++i) size[i] = std::max(0.0f, size[i] + dsize[i] * dt);
    float *rot = col(kRotation), *drot = col(kDeltaRotation);
    if (changes_[kRotation])
      for (size_t i = 0; i < n; ++i) rot[i] += drot[i] * dt;
  }

 private:
  size_t used() const { return free_.size() * capacity_; }
  void grow() {
    size_t room = std::max(room_ * 2, capacity_ * 4);
    std::unique_ptr<float[]> bigger(new float[room * kColumns]());
    for (int c = 0; c < kColumns; ++c)
      std::copy_n(col(Column(c)), used(), bigger.get() + size_t(c) * room);
    block_ = std::move(bigger);
    room_ = room;
  }

  size_t capacity_;
  bool changes_[kColumns] = {};
  bool same_[kColumns] = {};
  std::unique_ptr<float[]> block_;
  size_t room_ = 0;
  std::vector<uint8_t> free_;  // per slot up to the highest in use: 1 if free
};

// One emitter: its generator, its emission so far and how many particles its slot holds.
class ParticleEmitter {
 public:
  using Column = ParticlePool::Column;
  // Takes the next seed, as every system made does.
  explicit ParticleEmitter(ParticlePool& pool)
      : rng_(0x853C49E6748FEA9Bull ^ gSystemCounter.fetch_add(1)), slot_(pool.takeSlot()) {}

  size_t count() const { return count_; }
  bool active() const { return active_; }
  uint32_t slot() const { return slot_; }
  void stop() {
    active_ = false;
    emitCounter_ = 0;
  }
  void reset() {
    active_ = true;
    elapsed_ = 0;
    emitCounter_ = 0;
    count_ = 0;
  }

  // The first part of a step: the particles emitted in it. `startAt()` is where a free or
  // relative particle starts, asked for only when one is emitted.
  template <class StartAt>
  void emit(ParticlePool& pool, const ParticleDescription& d, float dt, StartAt startAt) {
    if (!active_) return;
    const size_t cap = pool.capacity();
    // Emit only for the part of this step that lies within the duration.
    float emitTime = dt;
    if (d.duration >= 0) emitTime = std::max(0.0f, std::min(dt, d.duration - elapsed_));
    if (d.emissionRate > 0 && count_ < cap) {
      emitCounter_ += emitTime;
      float every = 1.0f / d.emissionRate;
      // A little slack, so frame steps that add up to a whole interval emit on time.
      const float due = every * (1 - 1e-4f);
      while (count_ < cap && emitCounter_ >= due) {
        emitOne(pool, d, startAt());
        emitCounter_ -= every;
      }
      // A full system does not save up a burst for when places free.
      if (count_ >= cap) emitCounter_ = 0;
    }
    elapsed_ += dt;
    if (d.duration >= 0 && elapsed_ >= d.duration) stop();
  }

  // After the pool has aged: the dead leave, the last of the slot taking each one's place. All
  // age alike, so none has died while the one with the least life left lives.
  void sweep(ParticlePool& pool) {
    const size_t base = size_t(slot_) * pool.capacity();
    const float* life = pool.col(ParticlePool::kLife) + base;
    if (count_ == 0 || life[first_] > 0) return;
    for (size_t i = 0; i < count_;) {
      if (life[i] <= 0) {
        --count_;
        for (int c = 0; c < ParticlePool::kColumns; ++c) {
          if (pool.same(Column(c))) continue;  // already the last one's value
          float* v = pool.col(Column(c)) + base;
          v[i] = v[count_];
        }
        continue;
      }
      ++i;
    }
    first_ = 0;
    for (size_t i = 1; i < count_; ++i)
      if (life[i] < life[first_]) first_ = i;
  }

  // Appends the quads of every particle, in the order they are kept.
  void appendQuads(const ParticlePool& pool, std::vector<Vertex>& out, const Affine& nodeToWorld,
                   Color3B tint, uint8_t opacity, ParticleSystem::PositionType type, Vec2 origin,
                   const Affine& parentToWorld, Vec2 position) const {
    if (count_ == 0) return;
    using Type = ParticleSystem::PositionType;
    static constexpr int kOrder[6] = {0, 1, 2, 0, 2, 3};
    static const Vec2 uvs[4] = {Vec2(0, 1), Vec2(1, 1), Vec2(1, 0), Vec2(0, 0)};
    size_t first = out.size();
    out.resize(first + count_ * 6);
    Vertex* v = out.data() + first;
    const size_t base = size_t(slot_) * pool.capacity();
    auto at = [&](Column c) { return pool.col(c) + base; };
    const float *x = at(Column::kX), *y = at(Column::kY);
    const float *sx = at(Column::kStartX), *sy = at(Column::kStartY);
    const float *r = at(Column::kR), *g = at(Column::kG), *b = at(Column::kB);
    const float *a = at(Column::kA), *size = at(Column::kSize), *rot = at(Column::kRotation);
    const Affine& m = nodeToWorld;
    for (size_t i = 0; i < count_; ++i) {
      Vec2 offset;
      if (type == Type::Free) {
        offset = Vec2(sx[i], sy[i]) - origin;
      } else if (type == Type::Relative) {
        offset = parentToWorld.apply(Vec2(sx[i], sy[i])) - parentToWorld.apply(position);
      }
      // The square's half sides along its own axes, in the world.
      float half = size[i] / 2;
      Vec2 ex(half, 0), ey(0, half);
      if (rot[i] != 0) {
        float turn = -rot[i] * std::numbers::pi_v<float> / 180.0f;  // clockwise, like nodes
        float c = std::cos(turn), s = std::sin(turn);
        ex = Vec2(half * c, half * s);
        ey = Vec2(-half * s, half * c);
      }
      Vec2 centre = m.apply(Vec2(x[i], y[i])) + offset;
      Vec2 wx(m.a * ex.x + m.c * ex.y, m.b * ex.x + m.d * ex.y);
      Vec2 wy(m.a * ey.x + m.c * ey.y, m.b * ey.x + m.d * ey.y);
      const Vec2 corners[4] = {centre - wx - wy, centre + wx - wy, centre + wx + wy,
                               centre - wx + wy};
      Color4B colour{uint8_t(toByte(r[i]) * tint.r / 255), uint8_t(toByte(g[i]) * tint.g / 255),
                     uint8_t(toByte(b[i]) * tint.b / 255), uint8_t(toByte(a[i]) * opacity / 255)};
      for (int k : kOrder) *v++ = Vertex{corners[k], uvs[k], colour};
    }
  }

 private:
  // Uniform in [-1, 1) times `variance`, computed by hand so every standard library draws the
  // same sequence; the engine's own generator, never the game's random source.
  float rnd(float variance) {
    rng_ = rng_ * 6364136223846793005ull + 1442695040888963407ull;
    uint64_t old = rng_;
    auto xorshifted = uint32_t(((old >> 18u) ^ old) >> 27u);
    auto rot = uint32_t(old >> 59u);
    uint32_t bits = (xorshifted >> rot) | (xorshifted << ((32u - rot) & 31u));
    double u = double(bits) / 4294967296.0;
    return variance * float(u * 2 - 1);
  }

  // The draws in this order, every one: life, the place (y before x, as the desktop build has
  // always drawn them), angle, speed, start and end colours, sizes, spins.
  void emitOne(ParticlePool& pool, const ParticleDescription& d, Vec2 startPos) {
    const size_t base = size_t(slot_) * pool.capacity(), i = base + count_++;
    auto set = [&](Column c, float v) { pool.col(c)[i] = v; };
    float life = std::max(0.0f, d.lifespan + rnd(d.lifespanVariance));
    set(Column::kLife, life);
    if (count_ == 1 || life < pool.col(Column::kLife)[base + first_]) first_ = count_ - 1;
    float y = rnd(d.sourcePositionVariance.y);
    float x = rnd(d.sourcePositionVariance.x);
    set(Column::kX, x);
    set(Column::kY, y);
    set(Column::kStartX, startPos.x);
    set(Column::kStartY, startPos.y);
    float a = (d.angle + rnd(d.angleVariance)) * std::numbers::pi_v<float> / 180.0f;
    float speed = d.speed + rnd(d.speedVariance);
    set(Column::kDirX, std::cos(a) * speed);
    set(Column::kDirY, std::sin(a) * speed);

    float inv = life > 0 ? 1.0f / life : 0.0f;
    auto vary = [this](const Color4F& c, const Color4F& v) {
      return Color4F{clamp01(c.r + rnd(v.r)), clamp01(c.g + rnd(v.g)), clamp01(c.b + rnd(v.b)),
                     clamp01(c.a + rnd(v.a))};
    };
    Color4F start = vary(d.startColor, d.startColorVariance);
    Color4F end = vary(d.endColor, d.endColorVariance);
    set(Column::kR, start.r);
    set(Column::kG, start.g);
    set(Column::kB, start.b);
    set(Column::kA, start.a);
    set(Column::kDeltaR, (end.r - start.r) * inv);
    set(Column::kDeltaG, (end.g - start.g) * inv);
    set(Column::kDeltaB, (end.b - start.b) * inv);
    set(Column::kDeltaA, (end.a - start.a) * inv);

    float size = std::max(0.0f, d.startSize + rnd(d.startSizeVariance));
    float endSize = d.endSize == -1 ? size : std::max(0.0f, d.endSize + rnd(d.endSizeVariance));
    set(Column::kSize, size);
    set(Column::kDeltaSize, (endSize - size) * inv);

    float rotation = d.startSpin + rnd(d.startSpinVariance);
    float endSpin = d.endSpin + rnd(d.endSpinVariance);
    set(Column::kRotation, rotation);
    set(Column::kDeltaRotation, (endSpin - rotation) * inv);
  }

  uint64_t rng_;  // a small permuted congruential generator: cheap to start, one per emitter
  uint32_t slot_;
  size_t count_ = 0;
  size_t first_ = 0;  // the particle that dies first
  bool active_ = true;
  float elapsed_ = 0, emitCounter_ = 0;
};

// A frame's quads of one system, or of every burst of a bursts node: what the frame asked for is
// kept, and the quads are built from the particles when first read. The node builds them before
// it steps its particles, while anyone still holds them, and then lets go of them.
class ParticleQuads : public LazyTriangles {
 public:
  // Made ready for a new frame: nothing built, the frame's placing kept.
  void ask(const Affine& nodeToWorld, uint8_t opacity) {
    built_ = false;
    world_ = nodeToWorld;
    opacity_ = opacity;
  }
  ParticleSystem* system = nullptr;
  ParticleBursts* bursts = nullptr;
  // A system's own placing at the frame.
  Color3B tint;
  Vec2 origin, position;
  Affine parentToWorld;

  // Builds what is still to be built, and forgets the node.
  void settle() {
    get();
    system = nullptr;
    bursts = nullptr;
  }

 protected:
  void build(std::vector<Vertex>& out) override;

 private:
  Affine world_;
  uint8_t opacity_ = 255;
};

// ---- Particle systems ----

ParticleSystem* ParticleSystem::create(const std::string& plistFile) {
  auto d = ParticleDescription::load(plistFile);
  if (!d) return nullptr;
  return create(*d);
}

ParticleSystem* ParticleSystem::create(const ParticleDescription& d) {
  auto* p = new ParticleSystem();
  p->desc_ = d;
  p->texture_ = TextureCache::getInstance().addImage(d.texture);
  p->pool_ = std::make_unique<ParticlePool>(d, false);
  p->emitter_ = std::make_unique<ParticleEmitter>(*p->pool_);
  p->autorelease();
  return p;
}

void restartParticleSeeds() { gSystemCounter = 0; }

// The emitter (and its seed) comes with the description; one made without gets none.
ParticleSystem::ParticleSystem() { setAnchorPoint(Vec2(0, 0)); }

ParticleSystem::~ParticleSystem() { settleDrawn(); }

bool ParticleSystem::isActive() const { return emitter_ && emitter_->active(); }
size_t ParticleSystem::getParticleCount() const { return emitter_ ? emitter_->count() : 0; }

void ParticleSystem::onEnter() {
  Node::onEnter();
  // A timer on the node itself, so pausing the node freezes the particles too.
  schedule([this](float dt) { update(dt); }, "ParticleSystem::update", 0);
}

void ParticleSystem::settleDrawn() {
  if (drawn_ && drawn_.use_count() > 1) {
    drawn_->settle();
    drawn_.reset();
  }
}

void ParticleSystem::stopSystem() {
  if (emitter_) emitter_->stop();
}

void ParticleSystem::resetSystem() {
  settleDrawn();
  if (emitter_) emitter_->reset();
}

void ParticleSystem::update(float dt) {
  if (dt < 0 || !std::isfinite(dt) || !emitter_) return;
  settleDrawn();
  emitter_->emit(*pool_, desc_, dt, [this] {
    switch (positionType_) {
      case PositionType::Free:
        return nodeToWorldTransform().apply(Vec2(0, 0));
      case PositionType::Relative:
        return getPosition();
      case PositionType::Grouped:
        break;
    }
    return Vec2();
  });
  if (emitter_->count() > 0) {
    pool_->age(dt);
    emitter_->sweep(*pool_);
    pool_->move(desc_, dt);
  }

  if (!emitter_->active() && emitter_->count() == 0 && autoRemove_ && getParent()) {
    // Kept alive to the end of the frame: this runs inside the node's own timer.
    retain();
    autorelease();
    removeFromParent();
  }
}

// All the system's particles in one command: a quad each, in the order they are kept.
void ParticleSystem::draw(RenderContext& ctx, const Affine& nodeToWorld, uint8_t opacity) {
  if (getParticleCount() == 0) return;
  // The last frame's quads are free again once nobody holds them: no allocation a frame.
  settleDrawn();
  if (!drawn_) {
    drawn_ = std::make_shared<ParticleQuads>();
    drawn_->system = this;
  }
  ParticleQuads& q = *drawn_;
  q.ask(nodeToWorld, opacity);
  q.tint = getColor();
  // Free and relative particles stay where they were emitted: undo the emitter's (or its
  // parent's) movement since then.
  q.origin = nodeToWorld.apply(Vec2(0, 0));
  q.position = getPosition();
  q.parentToWorld = positionType_ == PositionType::Relative
                        ? nodeToWorld * nodeToParentTransform().inverse()
                        : Affine{};
  ctx.addLazyTriangles(texture_.get(), drawn_, desc_.blendAdditive);
}

// ---- Bursts ----

struct ParticleBursts::Burst {
  Vec2 position, scale;
  ParticleEmitter emitter;
};

ParticleBursts::ParticleBursts() { setAnchorPoint(Vec2(0, 0)); }

ParticleBursts::~ParticleBursts() { settleDrawn(); }

ParticleBursts* ParticleBursts::create(const std::string& plistFile) {
  auto d = ParticleDescription::load(plistFile);
  if (!d) return nullptr;
  auto* b = new ParticleBursts();
  b->desc_ = *d;
  b->file_ = plistFile;
  b->texture_ = TextureCache::getInstance().addImage(d->texture);
  b->pool_ = std::make_unique<ParticlePool>(*d, true);
  b->autorelease();
  return b;
}

void ParticleBursts::settleDrawn() {
  if (drawn_ && drawn_.use_count() > 1) {
    drawn_->settle();
    drawn_.reset();
  }
}

void ParticleBursts::add(Vec2 position, Vec2 scale) {
  settleDrawn();
  // Its seed is the one a system made now would take.
  bursts_.push_back(Burst{position, scale, ParticleEmitter(*pool_)});
}

size_t ParticleBursts::getBurstCount() const { return bursts_.size(); }

std::vector<Vec2> ParticleBursts::getBurstPositions() const {
  std::vector<Vec2> out;
  for (const Burst& b : bursts_) out.push_back(b.position);
  return out;
}

size_t ParticleBursts::getParticleCount() const {
  size_t n = 0;
  for (const Burst& b : bursts_) n += b.emitter.count();
  return n;
}

void ParticleBursts::onEnter() {
  Node::onEnter();
  // One timer for every burst, stepped as each one's own would step it.
  schedule([this](float dt) { update(dt); }, "ParticleBursts::update", 0);
}

void ParticleBursts::update(float dt) {
  if (dt < 0 || !std::isfinite(dt)) return;
  settleDrawn();
  // Each burst steps as its own system would: emits, then its particles age, the dead leave and
  // the rest move (all bursts' together).
  for (Burst& b : bursts_) b.emitter.emit(*pool_, desc_, dt, [] { return Vec2(); });
  pool_->age(dt);
  for (Burst& b : bursts_) b.emitter.sweep(*pool_);
  pool_->move(desc_, dt);
  std::erase_if(bursts_, [this](const Burst& b) {
    if (b.emitter.active() || b.emitter.count() != 0) return false;
    pool_->freeSlot(b.emitter.slot());
    return true;
  });
}

// Every burst in one command, as its own node would be drawn: placed in this node's parent
// (this node sits at its origin), at full strength of the parent's opacity.
void ParticleBursts::draw(RenderContext& ctx, const Affine& nodeToWorld, uint8_t opacity) {
  if (getParticleCount() == 0) return;
  settleDrawn();
  if (!drawn_) {
    drawn_ = std::make_shared<ParticleQuads>();
    drawn_->bursts = this;
  }
  drawn_->ask(nodeToWorld, opacity);
  ctx.addLazyTriangles(texture_.get(), drawn_, desc_.blendAdditive);
}

void ParticleQuads::build(std::vector<Vertex>& out) {
  if (system && system->emitter_) {
    system->emitter_->appendQuads(*system->pool_, out, world_, tint, opacity_,
                                  system->positionType_, origin, parentToWorld, position);
  } else if (bursts) {
    // A burst's own opacity and tint were full, and its place a plain move and scale.
    auto shown = uint8_t((255u * opacity_ + 127) / 255);
    for (const ParticleBursts::Burst& b : bursts->bursts_) {
      Vec2 ap(0, 0);
      Affine placed{b.scale.x,
                    0,
                    0,
                    b.scale.y,
                    b.scale.x * -ap.x + b.position.x,
                    b.scale.y * -ap.y + b.position.y};
      Affine world = world_ * placed;
      b.emitter.appendQuads(*bursts->pool_, out, world, Color3B{}, shown,
                            ParticleSystem::PositionType::Grouped, world.apply(Vec2(0, 0)),
                            Affine{}, Vec2());
    }
  }
}

}  // namespace pe
