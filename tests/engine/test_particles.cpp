// Particle systems: description files, emission over the duration, auto-removal, grouped and
// free positions, pausing, drawing, and a random source of their own.
#include <gtest/gtest.h>

#include <cmath>
#include <map>

#include "engine/backend/base.h"
#include "engine/backend/director.h"
#include "engine/backend/render.h"
#include "engine/director.h"
#include "engine/particles.h"
#include "headless/headless.h"

using pe::ParticleDescription;
using pe::ParticleSystem;

namespace {

// A description document built from key -> XML value; tests override or drop single keys.
std::string describe(std::map<std::string, std::string> over = {},
                     const std::vector<std::string>& drop = {}) {
  // The baseline is as still as it can be: speed, gravity and every variance are zero, so a test
  // sees only the effect of the keys it overrides. An endSize of -1 keeps the start size, and a
  // lifespan of 10 outlasts the waits of the tests that leave it alone.
  std::map<std::string, std::string> keys = {
      {"texture", "<string>particle_dot.png</string>"},
      {"maxParticles", "<integer>50</integer>"},
      {"duration", "<real>-1</real>"},
      {"emissionRate", "<real>30</real>"},
      {"lifespan", "<real>10</real>"},
      {"lifespanVariance", "<real>0</real>"},
      {"angle", "<real>90</real>"},
      {"angleVariance", "<real>0</real>"},
      {"speed", "<real>0</real>"},
      {"speedVariance", "<real>0</real>"},
      {"gravityX", "<real>0</real>"},
      {"gravityY", "<real>0</real>"},
      {"sourcePositionVarianceX", "<real>0</real>"},
      {"sourcePositionVarianceY", "<real>0</real>"},
      {"startSize", "<real>10</real>"},
      {"startSizeVariance", "<real>0</real>"},
      {"endSize", "<real>-1</real>"},
      {"endSizeVariance", "<real>0</real>"},
      {"startColor", "<array><real>1</real><real>1</real><real>1</real><real>1</real></array>"},
      {"startColorVariance",
       "<array><real>0</real><real>0</real><real>0</real><real>0</real></array>"},
      {"endColor", "<array><real>1</real><real>1</real><real>1</real><real>1</real></array>"},
      {"endColorVariance",
       "<array><real>0</real><real>0</real><real>0</real><real>0</real></array>"},
  };
  // Overrides may also add keys the baseline lacks, such as blendAdditive or startSpin. Drops run
  // afterwards, so a key named in both ends up absent.
  for (auto& [k, v] : over) keys[k] = v;
  for (const auto& k : drop) keys.erase(k);
  std::string doc = "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict>";
  // The map is sorted, so keys are written in alphabetical order, not in the order listed above.
  for (auto& [k, v] : keys) doc += "<key>" + k + "</key>" + v;
  return doc + "</dict></plist>";
}

ParticleDescription description(std::map<std::string, std::string> over = {}) {
  std::string error;
  auto d = ParticleDescription::parse(describe(std::move(over)), error);
  EXPECT_TRUE(d) << error;
  // A refused description has already been recorded as a failure with its message; the default one
  // only lets the caller run on.
  return d.value_or(ParticleDescription{});
}

// The centre of each particle quad the system draws.
std::vector<pe::Vec2> quadCentres(ParticleSystem* p, bool* additive = nullptr) {
  pe::RenderContext ctx;
  // Visits the node directly instead of rendering a frame, so time does not move on. The system
  // must still have a parent, whose world transform puts the centres in world coordinates.
  pe::visitNode(*p, ctx, p->getParent()->nodeToWorldTransform(), 255);
  std::vector<pe::Vec2> out;
  for (const auto& cmd : ctx.commands()) {
    const auto& v = cmd.triangles();
    EXPECT_EQ(v.size() % 6, 0u);
    // The last command decides the flag, and with no commands the caller's value is left as it
    // was.
    if (additive) *additive = cmd.additive;
    for (size_t q = 0; q + 6 <= v.size(); q += 6) {
      pe::Vec2 sum;
      // Two triangles share a diagonal, so two opposite corners count twice, yet the mean is still
      // the centre, also for a turned quad. For a square from 0 to 10 the x values add up to 30,
      // and 30 / 6 = 5.
      for (size_t k = q; k < q + 6; ++k) sum += v[k].pos;
      out.push_back(sum * (1.0f / 6));
    }
  }
  return out;
}

class ParticleTest : public ::testing::Test {
 protected:
  // options() is static because it runs while the members are still being built. The runtime
  // exists from here on, before SetUp creates the scene.
  ParticleTest() : rt_(options()) {}
  static pe::headless::Options options() {
    pe::headless::Options o;
    o.resources = PANDA_TEST_DATA;
    return o;
  }
  void SetUp() override {
    scene_ = pe::Scene::create();
    pe::Director::getInstance().runWithScene(scene_);
    // One frame passes before the test body, so systems join a scene that is already running.
    rt_.frames(1);
  }
  // The scene holds the system and the caller gets a bare pointer, good only while the system
  // stays a child. A test that expects it to be removed takes a RefPtr instead.
  ParticleSystem* add(const ParticleDescription& d, pe::Vec2 at = {100, 100}) {
    ParticleSystem* p = ParticleSystem::create(d);
    EXPECT_NE(p, nullptr);
    p->setPosition(at);
    scene_->addChild(p);
    return p;
  }
  pe::headless::Runtime rt_;
  pe::Scene* scene_ = nullptr;
};

TEST_F(ParticleTest, LoadsADescriptionFile) {
  auto d = ParticleDescription::load("particle_sparkle.plist");
  ASSERT_TRUE(d);
  EXPECT_EQ(d->texture, "particle_dot.png");
  EXPECT_EQ(d->maxParticles, 40);
  EXPECT_FLOAT_EQ(d->duration, 0.5f);
  EXPECT_FLOAT_EQ(d->emissionRate, 60);
  EXPECT_FLOAT_EQ(d->gravity.y, -50);
  EXPECT_FLOAT_EQ(d->sourcePositionVariance.x, 10);
  EXPECT_EQ(d->endSize, -1);  // written as an integer
  EXPECT_EQ(d->startColor, (pe::Color4F{1.0f, 0.8f, 0.2f, 1.0f}));
  EXPECT_EQ(d->endColor.a, 0.0f);
  EXPECT_FLOAT_EQ(d->endSpin, 180);
  EXPECT_EQ(d->startSpinVariance, 0);  // optional, absent
  EXPECT_TRUE(d->blendAdditive);

  ParticleSystem* p = ParticleSystem::create("particle_sparkle.plist");
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->getAnchorPoint(), pe::Vec2(0, 0));
  EXPECT_EQ(p->getDuration(), 0.5f);
}

TEST_F(ParticleTest, BadDescriptionsAreRefusedNamingTheKey) {
  // The cases cover missing keys, wrong types, values out of range and optional keys of the wrong
  // type. The baseline's -1 for duration and endSize is accepted, so -0.5 and -2 show that other
  // negative values are not. startColor fails for having three parts, endColor for a part of 2.
  const struct {
    std::map<std::string, std::string> over;
    std::vector<std::string> drop;
    const char* key;
  } cases[] = {
      {{}, {"texture"}, "texture"},
      {{}, {"maxParticles"}, "maxParticles"},
      {{}, {"endColorVariance"}, "endColorVariance"},
      {{{"texture", "<integer>3</integer>"}}, {}, "texture"},
      {{{"texture", "<string></string>"}}, {}, "texture"},
      {{{"maxParticles", "<string>many</string>"}}, {}, "maxParticles"},
      {{{"maxParticles", "<integer>-1</integer>"}}, {}, "maxParticles"},
      {{{"maxParticles", "<real>2.5</real>"}}, {}, "maxParticles"},
      {{{"maxParticles", "<integer>99999999999</integer>"}}, {}, "maxParticles"},
      {{{"lifespan", "<real>nan</real>"}}, {}, "lifespan"},
      {{{"speed", "<real>inf</real>"}}, {}, "speed"},
      {{{"emissionRate", "<real>-3</real>"}}, {}, "emissionRate"},
      {{{"duration", "<real>-0.5</real>"}}, {}, "duration"},
      {{{"endSize", "<real>-2</real>"}}, {}, "endSize"},
      {{{"startColor", "<array><real>1</real><real>1</real><real>1</real></array>"}},
       {},
       "startColor"},
      {{{"endColor", "<array><real>1</real><real>2</real><real>1</real><real>1</real></array>"}},
       {},
       "endColor"},
      {{{"startColor", "<string>red</string>"}}, {}, "startColor"},
      {{{"startSpin", "<string>fast</string>"}}, {}, "startSpin"},
      {{{"blendAdditive", "<string>yes</string>"}}, {}, "blendAdditive"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.key);
    std::string error;
    EXPECT_FALSE(ParticleDescription::parse(describe(c.over, c.drop), error));
    // The quotes are part of the search, so a message about "speedVariance" would not pass for
    // "speed".
    EXPECT_NE(error.find(std::string("\"") + c.key + "\""), std::string::npos) << error;
  }
  std::string error;
  EXPECT_FALSE(ParticleDescription::parse("<plist><array/></plist>", error));
  EXPECT_NE(error.find("dictionary"), std::string::npos) << error;
  // With the document cut short there is no key to name, so any message will do.
  EXPECT_FALSE(ParticleDescription::parse("<plist><dict>", error));
  EXPECT_FALSE(error.empty());
}

TEST_F(ParticleTest, AMissingOrBadFileCreatesNothingAndSaysWhich) {
  std::vector<std::string> logs;
  // The sink writes into the local vector by reference, so it has to be replaced before the vector
  // goes out of scope.
  pe::setLogSink([&](const std::string& l) { logs.push_back(l); });
  // Asked for again and again (a sparkle on every rub), each broken file is reported once.
  for (int use = 0; use < 4; ++use) {
    EXPECT_EQ(ParticleSystem::create("nope.plist"), nullptr);
    EXPECT_EQ(ParticleSystem::create("sample.plist"), nullptr);  // a property list, not particles
  }
  pe::setLogSink({});
  // Eight failed creations, four for each name, leave two lines.
  EXPECT_EQ(logs.size(), 2u) << "one line for each broken file";
  bool named = false, why = false;
  for (const auto& l : logs) {
    named |= l.find("nope.plist") != std::string::npos;
    // File name and missing key must stand in the same line, so that the log alone explains the
    // failure.
    why |=
        l.find("sample.plist") != std::string::npos && l.find("\"texture\"") != std::string::npos;
  }
  EXPECT_TRUE(named);
  EXPECT_TRUE(why);
}

TEST_F(ParticleTest, EmitsForItsDurationAndRemovesItselfOnlyWhenTold) {
  auto d = description({{"duration", "<real>0.5</real>"},
                        {"lifespan", "<real>0.3</real>"},
                        {"emissionRate", "<real>40</real>"}});
  // The references keep both systems alive, so the one that leaves the scene can still be asked
  // for its parent.
  pe::RefPtr<ParticleSystem> removing = add(d);
  pe::RefPtr<ParticleSystem> staying = add(d);
  removing->setAutoRemoveOnFinish(true);
  EXPECT_FALSE(staying->isAutoRemoveOnFinish());

  rt_.wait(0.25);
  EXPECT_TRUE(removing->isActive());
  // At 40 a second, 0.25 seconds give about 10 particles, and with a life of 0.3 none has died
  // yet. The bound of 5 leaves room for frame rounding.
  EXPECT_GT(removing->getParticleCount(), 5u);
  rt_.wait(0.3);  // past the duration
  EXPECT_FALSE(removing->isActive());
  EXPECT_FALSE(staying->isActive());
  // At about 0.55 seconds emission has ended, and what was emitted after about 0.25 is still
  // alive.
  size_t left = staying->getParticleCount();
  EXPECT_GT(left, 0u);  // the last ones still live out their life
  rt_.wait(0.1);
  EXPECT_LT(staying->getParticleCount(), left);  // and none are added
  // The last particles, emitted near 0.5, are gone by about 0.8, well before this wait ends at
  // 1.15.
  rt_.wait(0.5);
  EXPECT_EQ(removing->getParent(), nullptr);
  EXPECT_EQ(staying->getParent(), scene_);
  EXPECT_EQ(staying->getParticleCount(), 0u);
  // The extra wait shows that a finished, empty system stays in the scene unless auto-removal was
  // switched on.
  rt_.wait(0.5);
  EXPECT_EQ(staying->getParent(), scene_);

  staying->resetSystem();  // starts over
  rt_.wait(0.2);
  EXPECT_TRUE(staying->isActive());
  EXPECT_GT(staying->getParticleCount(), 0u);
}

TEST_F(ParticleTest, NeverMoreAliveThanMaxParticles) {
  // The rate asks for far more than the cap allows, and the short life frees places again, so the
  // cap is tested while particles are being replaced as well as on the first fill.
  ParticleSystem* p = add(description({{"maxParticles", "<integer>5</integer>"},
                                       {"emissionRate", "<real>1000</real>"},
                                       {"lifespan", "<real>0.2</real>"}}));
  for (int i = 0; i < 60; ++i) {
    rt_.frames(1);
    ASSERT_LE(p->getParticleCount(), 5u) << "frame " << i;
  }
  EXPECT_EQ(p->getParticleCount(), 5u);
  // Zero is an accepted maximum: the system exists and simply emits nothing.
  ParticleSystem* none = add(description({{"maxParticles", "<integer>0</integer>"}}));
  rt_.wait(0.5);
  EXPECT_EQ(none->getParticleCount(), 0u);
}

TEST_F(ParticleTest, GroupedParticlesMoveWithTheEmitterFreeOnesStayWhereEmitted) {
  // With no speed and no variance each particle stays at its emission point, so any shift seen
  // later comes from moving the emitter.
  auto d = description();
  ParticleSystem* grouped = add(d);
  ParticleSystem* free = add(d);
  grouped->setPositionType(ParticleSystem::PositionType::Grouped);
  free->setPositionType(ParticleSystem::PositionType::Free);
  rt_.wait(0.2);
  // Emission stops before the first reading, and the life of 10 seconds keeps the particles from
  // dying, so both readings hold the same particles and can be paired by index.
  grouped->stopSystem();
  free->stopSystem();
  auto g0 = quadCentres(grouped), f0 = quadCentres(free);
  ASSERT_FALSE(g0.empty());
  ASSERT_EQ(g0.size(), f0.size());
  EXPECT_NEAR(g0[0].x, 100, 1e-3);
  EXPECT_NEAR(g0[0].y, 100, 1e-3);

  grouped->setPosition(300, 150);
  free->setPosition(300, 150);
  rt_.frames(2);
  auto g1 = quadCentres(grouped), f1 = quadCentres(free);
  ASSERT_EQ(g1.size(), g0.size());
  ASSERT_EQ(f1.size(), f0.size());
  for (size_t i = 0; i < g1.size(); ++i) {
    // The emitter went from (100, 100) to (300, 150), so grouped quads shift by 200 and 50, while
    // free ones keep their world position.
    EXPECT_NEAR(g1[i].x, g0[i].x + 200, 1e-3);
    EXPECT_NEAR(g1[i].y, g0[i].y + 50, 1e-3);
    EXPECT_NEAR(f1[i].x, f0[i].x, 1e-3);
    EXPECT_NEAR(f1[i].y, f0[i].y, 1e-3);
  }
}

TEST_F(ParticleTest, ParticlesFlyAlongTheirAngleUnderGravity) {
  // 90 degrees is straight up; gravity pulls them sideways.
  ParticleSystem* p = add(description({{"speed", "<real>100</real>"},
                                       {"gravityX", "<real>40</real>"},
                                       {"emissionRate", "<real>1</real>"},
                                       {"maxParticles", "<integer>1</integer>"}}));
  p->setPositionType(ParticleSystem::PositionType::Grouped);
  // At one particle a second the first needs the full second, and the maximum of 1 keeps a second
  // one from joining, so both readings follow the same particle.
  rt_.wait(1.0);  // the one particle is out
  ASSERT_EQ(p->getParticleCount(), 1u);
  auto a = quadCentres(p);
  rt_.wait(0.5);
  auto b = quadCentres(p);
  ASSERT_EQ(a.size(), 1u);
  ASSERT_EQ(b.size(), 1u);
  // Gravity has no y part here, so the rise is 100 * 0.5 = 50; the tolerance of 2 covers frame
  // steps. Sideways only the direction is checked.
  EXPECT_NEAR(b[0].y - a[0].y, 50, 2);  // 100 up per second
  EXPECT_GT(b[0].x - a[0].x, 0);        // drifting with gravity
}

TEST_F(ParticleTest, PausingTheNodeFreezesItAndResumingContinues) {
  ParticleSystem* p =
      add(description({{"speed", "<real>50</real>"}, {"lifespan", "<real>0.6</real>"}}));
  rt_.wait(0.3);
  p->pause();
  size_t count = p->getParticleCount();
  auto before = quadCentres(p);
  // If time still ran for the particles, all those in the first reading would have died by now.
  rt_.wait(1.0);  // longer than a lifespan
  EXPECT_EQ(p->getParticleCount(), count);
  auto after = quadCentres(p);
  ASSERT_EQ(after.size(), before.size());
  // Compared exactly, with no tolerance, since a frozen particle must not move at all.
  for (size_t i = 0; i < after.size(); ++i) EXPECT_EQ(after[i], before[i]);
  p->resume();
  rt_.wait(0.7);
  // About 9 particles were out at the pause (30 a second for 0.3 seconds). After 0.7 more there
  // are about 18, the most a life of 0.6 allows, so the lists differ.
  EXPECT_NE(quadCentres(p), before);
}

TEST_F(ParticleTest, DrawsOneQuadPerParticleWithItsTextureAndBlendInOneCommand) {
  ParticleSystem* p = add(description({{"blendAdditive", "<true/>"}}));
  ParticleSystem* plain = add(description());
  rt_.wait(0.5);
  bool additive = false;
  EXPECT_EQ(quadCentres(p, &additive).size(), p->getParticleCount());
  EXPECT_TRUE(additive);
  // The flag is still true from the call before, so it turns false only if the plain system really
  // draws a command without additive blending.
  quadCentres(plain, &additive);
  EXPECT_FALSE(additive);

  pe::RenderContext ctx;
  // Passes 128 as the parent's opacity, in place of the 255 that quadCentres uses.
  pe::visitNode(*p, ctx, p->getParent()->nodeToWorldTransform(), 128);
  ASSERT_EQ(ctx.commands().size(), 1u);  // every particle in one command
  const auto& cmd = ctx.commands()[0];
  ASSERT_NE(cmd.texture, nullptr);
  EXPECT_EQ(cmd.texture->getName(), "particle_dot.png");
  const auto& v = cmd.triangles();
  EXPECT_NEAR(v[0].color.a, 128, 1);  // the node's opacity carries through
  // Red stays at 255 although alpha is halved, so the colour is not multiplied by the opacity.
  EXPECT_EQ(v[0].color.r, 255);
  // A 10-point particle is a 10-point square.
  float minX = 1e9, maxX = -1e9;
  // The first six vertices are one quad. It is not turned, so its extent in x is its side:
  // startSize 10, kept by the endSize of -1.
  for (size_t k = 0; k < 6; ++k) {
    minX = std::min(minX, v[k].pos.x);
    maxX = std::max(maxX, v[k].pos.x);
  }
  EXPECT_NEAR(maxX - minX, 10, 1e-3);
}

TEST_F(ParticleTest, EmittingNeverDrawsFromTheGamesRandomSource) {
  // Queues four known values in the game's source. The variances below make each particle need
  // random numbers, so a single draw from the wrong source would shorten the queue.
  for (uint32_t v : {11u, 22u, 33u, 44u}) rt_.random().push(v);
  ParticleSystem* p = add(description({{"angleVariance", "<real>180</real>"},
                                       {"speedVariance", "<real>30</real>"},
                                       {"lifespanVariance", "<real>2</real>"},
                                       {"sourcePositionVarianceX", "<real>20</real>"},
                                       {"startColorVariance",
                                        "<array><real>0.5</real><real>0.5</"
                                        "real><real>0.5</real><real>0.5</"
                                        "real></array>"}}));
  rt_.wait(1.0);
  EXPECT_GT(p->getParticleCount(), 10u);
  // The count is checked first because the next line takes a value itself; getting 11 shows that
  // the front of the queue is untouched.
  EXPECT_EQ(rt_.random().queued(), 4u);
  EXPECT_EQ(pe::random32(), 11u);
}

TEST_F(ParticleTest, EachSystemHasItsOwnSequence) {
  // Both systems share description and position, so only their random sequences can set them
  // apart.
  auto d = description({{"sourcePositionVarianceX", "<real>50</real>"},
                        {"sourcePositionVarianceY", "<real>50</real>"}});
  ParticleSystem* a = add(d);
  ParticleSystem* b = add(d);
  rt_.wait(0.5);
  auto pa = quadCentres(a), pb = quadCentres(b);
  ASSERT_FALSE(pa.empty());
  // Equal counts are required first, as lists of different length would differ even if the
  // sequences were the same.
  ASSERT_EQ(pa.size(), pb.size());
  EXPECT_NE(pa, pb);
}

// Bursts show what a new grouped, self-removing system at each place would show: the same
// quads, colours and order at every frame (turning, fading particles, bursts begun one a
// frame under a moved and scaled parent), and nothing is left once all have played out.
TEST_F(ParticleTest, BurstsDrawWhatASystemAtEachPlaceWouldDraw) {
  using Frames = std::vector<std::vector<pe::Vertex>>;
  // These outlive the lambda because the closing checks use them. They refer to the run made last,
  // so the run with bursts has to come second.
  pe::ParticleBursts* bursts = nullptr;
  pe::Node* parent = nullptr;
  size_t most = 0;
  auto run = [&](bool asBursts) {
    // Both runs start from the same seeds, so the nth burst and the nth system get the same random
    // sequence. Without this the quads could not match exactly.
    pe::restartParticleSeeds();
    pe::Scene* scene = pe::Scene::create();
    parent = pe::Node::create();
    parent->setPosition(30, 20);
    parent->setScale(1.5f);
    scene->addChild(parent);
    pe::Director::getInstance().replaceScene(scene);
    rt_.frames(1);
    if (asBursts) {
      bursts = pe::ParticleBursts::create("particle_sparkle.plist");
      parent->addChild(bursts);
    }
    Frames frames;
    for (int f = 0; f < 90; ++f) {
      // One effect starts on each of the first 40 frames, moving from (100, 200) to about (384.7,
      // 320.9). The remaining 50 frames only let them play on.
      if (f < 40) {
        // The scale differs in x and y, so swapped or ignored axes would show in the vertices.
        pe::Vec2 at(100 + 7.3f * float(f), 200 + 3.1f * float(f)), scale(0.8f, 1.2f);
        if (asBursts) {
          bursts->add(at, scale);
        } else {
          ParticleSystem* p = ParticleSystem::create("particle_sparkle.plist");
          p->setPositionType(ParticleSystem::PositionType::Grouped);
          p->setAutoRemoveOnFinish(true);
          p->setScale(scale.x, scale.y);
          p->setPosition(at);
          parent->addChild(p);
        }
      }
      rt_.frames(1);
      if (asBursts) most = std::max(most, bursts->getBurstCount());
      frames.emplace_back();
      // Vertices from all commands go into one list, so the runs may split their drawing into
      // commands differently, but not change its order.
      for (const auto& cmd : pe::backend::lastFrameCommands())
        for (const pe::Vertex& v : cmd.triangles()) frames.back().push_back(v);
    }
    return frames;
  };
  Frames systems = run(false);
  Frames together = run(true);
  ASSERT_EQ(systems.size(), together.size());
  size_t drawn = 0;
  for (size_t f = 0; f < systems.size(); ++f) {
    SCOPED_TRACE(f);
    // Stops here on a mismatch, before the loop could index past the shorter list.
    ASSERT_EQ(systems[f].size(), together[f].size());
    for (size_t i = 0; i < systems[f].size(); ++i) {
      const pe::Vertex &a = systems[f][i], &b = together[f][i];
      ASSERT_TRUE(a.pos == b.pos && a.uv == b.uv && a.color == b.color) << "vertex " << i;
    }
    drawn += systems[f].size();
  }
  // Two empty runs would also match, so a minimum is required: 1000 vertices are about 167 quads
  // over the run.
  EXPECT_GT(drawn, 1000u);
  // More than ten bursts must have been alive at once, or overlapping ones went uncompared.
  EXPECT_GT(most, 10u);
  rt_.wait(3);
  EXPECT_EQ(bursts->getBurstCount(), 0u);
  EXPECT_EQ(bursts->getParticleCount(), 0u);
  EXPECT_EQ(parent->getChildrenCount(), 1u);  // the bursts' node stays for the next rub
}

// A frame's quads are built only when read: a frame kept and read after its particles moved on,
// or after its nodes have gone, still shows what that frame drew (the same run read at once).
TEST_F(ParticleTest, AFrameReadLaterShowsItsOwnParticles) {
  using Frames = std::vector<std::vector<pe::Vertex>>;
  // Calling triangles() is what reads a command's quads, so the moment this helper runs decides
  // whether a frame is read at once or late.
  auto flat = [](const std::vector<pe::DrawCommand>& commands) {
    std::vector<pe::Vertex> out;
    for (const auto& cmd : commands)
      for (const pe::Vertex& v : cmd.triangles()) out.push_back(v);
    return out;
  };
  auto run = [&](bool readLater) {
    // The two runs are compared vertex by vertex, so they must start from the same seeds.
    pe::restartParticleSeeds();
    pe::Scene* scene = pe::Scene::create();
    pe::Director::getInstance().replaceScene(scene);
    rt_.frames(1);
    auto* bursts = pe::ParticleBursts::create("particle_sparkle.plist");
    ParticleSystem* system = ParticleSystem::create("particle_sparkle.plist");
    scene->addChild(bursts);
    scene->addChild(system);
    Frames frames;
    std::vector<std::vector<pe::DrawCommand>> kept;
    for (int f = 0; f < 20; ++f) {
      bursts->add(pe::Vec2(100 + 5.0f * float(f), 200), pe::Vec2(1, 1));
      rt_.frames(1);
      if (readLater) {
        // Keeps the commands without touching their triangles; the particles then move on for up
        // to 19 more frames before anything is read.
        kept.push_back(pe::backend::lastFrameCommands());
      } else {
        frames.push_back(flat(pe::backend::lastFrameCommands()));
      }
    }
    if (readLater) {
      scene->removeAllChildren();  // the nodes go before the last frames are read
      // The pool may still hold references to the removed nodes. Draining it lets them go before
      // the kept commands are read.
      pe::drainAutoreleasePool();
      for (const auto& commands : kept) frames.push_back(flat(commands));
    }
    return frames;
  };
  Frames atOnce = run(false), later = run(true);
  ASSERT_EQ(atOnce.size(), later.size());
  for (size_t f = 0; f < atOnce.size(); ++f) {
    SCOPED_TRACE(f);
    ASSERT_EQ(atOnce[f].size(), later[f].size());
    // Each frame must have drawn something, or the comparison below would pass with nothing to
    // compare.
    EXPECT_GT(atOnce[f].size(), 0u);
    for (size_t i = 0; i < atOnce[f].size(); ++i) {
      const pe::Vertex &a = atOnce[f][i], &b = later[f][i];
      ASSERT_TRUE(a.pos == b.pos && a.uv == b.uv && a.color == b.color) << "vertex " << i;
    }
  }
}

}  // namespace
