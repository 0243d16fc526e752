// The software renderer's triangles written straight into the frame against SDL's own drawing
// of the same commands, pixel for pixel: every scene of the flow (and the room while the soap is
// rubbed) drawn both ways off screen (over transparency, as screenshots are made) and on a
// window-sized surface (over black, as frames are shown); and pictures turned to every angle,
// scaled, tinted, faded, flipped and added.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "DrawingFixture.h"
#include "SceneQuery.h"
#include "engine/backend/director.h"
#include "engine/engine.h"
#include "headless/headless.h"
#include "kit/Globals.h"
#include "kit/SceneFlow.h"
#include "sdl/sdl_render.h"

namespace {

using pe::DrawCommand;
using pe::sdl::SdlRenderBackend;

// A software renderer on a 1024x768 surface of its own, as a window's draws (a window's surface
// is often without alpha).
struct Screen {
  explicit Screen(Uint32 format)
      : surface(SDL_CreateRGBSurfaceWithFormat(0, 1024, 768, 32, format)),
        renderer(surface ? SDL_CreateSoftwareRenderer(surface) : nullptr) {}
  SDL_Surface* surface;
  SDL_Renderer* renderer;
  ~Screen() {
    if (renderer) SDL_DestroyRenderer(renderer);
    if (surface) SDL_FreeSurface(surface);
  }
  std::vector<uint8_t> pixels() const {
    std::vector<uint8_t> out(size_t(surface->h) * size_t(surface->w) * 4);
    for (int y = 0; y < surface->h; ++y)
      std::memcpy(&out[size_t(y) * size_t(surface->w) * 4],
                  static_cast<uint8_t*>(surface->pixels) + size_t(y) * size_t(surface->pitch),
                  size_t(surface->w) * 4);
    return out;
  }
};

// Where two pictures differ: "" when they are the same (in `bytes` of each pixel: 3 leaves out
// the unused byte of a surface without alpha).
std::string difference(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b, int width,
                       size_t bytes = 4) {
  if (a.size() != b.size()) return "sizes differ";
  size_t count = 0, first = a.size();
  for (size_t i = 0; i < a.size(); i += 4) {
    if (std::memcmp(&a[i], &b[i], bytes) != 0) {
      if (first == a.size()) first = i;
      ++count;
    }
  }
  if (count == 0) return "";
  size_t px = first / 4;
  return std::to_string(count) + " pixels differ, the first at x " +
         std::to_string(px % size_t(width)) + ", y " + std::to_string(px / size_t(width));
}

class DirectDrawingTest : public ::testing::Test {
 protected:
  DirectDrawingTest() {
    pe::headless::Options o;
    o.clockStart = 1710496800;
    runtime_ = std::make_unique<pe::headless::Runtime>(o);
    ResetGlobals();
    pe::setLogSink([](const std::string&) {});
    offscreen_ = SdlRenderBackend::createOffscreen();
  }
  ~DirectDrawingTest() override {
    for (auto& s : onScreen_) s.reset();
    offscreen_.reset();
    pe::setLogSink({});
    runtime_.reset();
    ResetGlobals();
  }

  // The commands drawn both ways, off screen and on screen; "" when every pixel agrees.
  std::string compare(const std::vector<DrawCommand>& commands) {
    if (!offscreen_ || !screens_[0].renderer || !screens_[1].renderer)
      return "no software renderer";
    for (int k = 0; k < 2 && !onScreen_[1]; ++k)
      onScreen_[k] = std::make_unique<SdlRenderBackend>(screens_[k].renderer, screens_[k].surface);
    std::vector<uint8_t> sdl, direct;
    for (bool on : {false, true}) {
      offscreen_->setDirectDrawing(on);
      if (!offscreen_->renderToPixels(commands, 1024, 768, on ? direct : sdl)) return "not drawn";
    }
    std::string off = difference(sdl, direct, 1024);
    if (!off.empty()) return "off screen: " + off;
    for (int k = 0; k < 2; ++k) {
      for (bool on : {false, true}) {
        onScreen_[k]->setDirectDrawing(on);
        onScreen_[k]->present(commands);
        (on ? direct : sdl) = screens_[k].pixels();
      }
      std::string on = difference(sdl, direct, 1024, k ? 3 : 4);
      if (!on.empty()) return std::string(k ? "on a screen without alpha: " : "on screen: ") + on;
    }
    return "";
  }

  pe::headless::Runtime& rt() { return *runtime_; }

 private:
  std::unique_ptr<pe::headless::Runtime> runtime_;
  std::shared_ptr<SdlRenderBackend> offscreen_;
  Screen screens_[2] = {Screen(SDL_PIXELFORMAT_ARGB8888), Screen(SDL_PIXELFORMAT_RGB888)};
  std::unique_ptr<SdlRenderBackend> onScreen_[2];
};

TEST_F(DirectDrawingTest, EverySceneDrawsAsSdlDrawsIt) {
  const SceneId scenes[] = {SceneId::Splash,
                            SceneId::Title,
                            SceneId::Home,
                            SceneId::MiniGames,
                            SceneId::Tricks,
                            SceneId::TricksPlayarea,
                            SceneId::TricksPlayarea1,
                            SceneId::FruitPuzzle,
                            SceneId::Musical,
                            SceneId::DustRemove,
                            SceneId::FlipCard,
                            SceneId::FindCorrectNo,
                            SceneId::Ant,
                            SceneId::FindTheDifference,
                            SceneId::BasketFruit};
  for (SceneId id : scenes) {
    SCOPED_TRACE(SceneFlow::name(id));
    ResetGlobals();
    pe::Scene* scene = SceneFlow::create(id);
    auto& director = pe::Director::getInstance();
    if (director.getRunningScene())
      director.replaceScene(scene);
    else
      director.runWithScene(scene);
    rt().wait(1.5);
    EXPECT_EQ(compare(pe::backend::lastFrameCommands()), "");
  }
}

// The room while the soap is rubbed over the panda: the dirt clipped by the wiped stencil,
// lathers of many particles, the turned limbs and buttons.
TEST_F(DirectDrawingTest, TheWashDrawsAsSdlDrawsIt) {
  pe::Director::getInstance().runWithScene(SceneFlow::create(SceneId::Home));
  rt().wait(1);
  pe::Node* soap =
      scenequery::findByImage(pe::Director::getInstance().getRunningScene(), "soap.png");
  ASSERT_NE(soap, nullptr);
  pe::Rect box = soap->getBoundingBox();
  pe::Vec2 at = soap->getParent()->convertToWorldSpace(pe::Vec2(box.getMidX(), box.getMidY()));
  rt().down(at.x, at.y);
  rt().frames(1);
  bool clipped = false;
  for (int f = 0; f < 90; ++f) {
    double a = f * 6.283185307179586 / 45;
    rt().move(float(516 + 90 * std::cos(a)), float(200 + 60 * std::sin(a)));
    rt().frames(1);
    if (f % 30 == 29) {
      const auto& commands = pe::backend::lastFrameCommands();
      for (const DrawCommand& c : commands)
        clipped = clipped || c.kind == DrawCommand::Kind::ClipBegin;
      EXPECT_EQ(compare(commands), "") << "frame " << f;
    }
  }
  EXPECT_TRUE(clipped) << "the dirt was never clipped: the wash did not start";
}

// A scene of pictures and the commands that draw it (the scene keeps their textures).
struct Pictures {
  pe::RefPtr<pe::Scene> scene{pe::Scene::create()};
  std::vector<DrawCommand> commands;
  void visit() {
    pe::RenderContext ctx;
    pe::visitNode(*scene, ctx, pe::Affine{}, 255);
    commands = ctx.commands();
  }
  // The commands again inside a scissor that cuts through many of them.
  std::vector<DrawCommand> scissored(pe::Rect box, size_t from) const {
    std::vector<DrawCommand> out = commands;
    DrawCommand begin;
    begin.kind = DrawCommand::Kind::ScissorBegin;
    begin.scissor = box;
    DrawCommand end;
    end.kind = DrawCommand::Kind::ScissorEnd;
    out.insert(out.begin() + ptrdiff_t(from), begin);
    out.push_back(end);
    return out;
  }
};

// Pictures at every angle and scale, at fractions of a pixel, tinted, faded, flipped and added,
// over one another and partly off the edges.
Pictures turnedPictures() {
  const char* files[] = {"bgMain.png", "soap.png", "particle_bubble.png", "trick-button.png"};
  std::mt19937 rng(7);
  std::uniform_real_distribution<float> unit(0, 1);
  Pictures p;
  for (int i = 0; i < 120; ++i) {
    pe::Sprite* s = pe::Sprite::create(files[i % 4]);
    if (!s) continue;
    s->setPosition(unit(rng) * 1100 - 40, unit(rng) * 840 - 40);
    s->setRotation(i % 5 == 0 ? float(90 * (i % 4)) : unit(rng) * 720 - 360);
    float scale = i % 4 == 0 ? 0.3f + unit(rng) * 0.4f : 0.2f + unit(rng) * 1.6f;
    s->setScaleX(scale * (i % 7 == 0 ? -1.0f : 1.0f));
    s->setScaleY(scale * (0.6f + unit(rng) * 0.8f));
    s->setFlipX(i % 3 == 0);
    s->setFlipY(i % 11 == 0);
    if (i % 2) s->setColor(pe::Color3B{uint8_t(rng()), uint8_t(rng()), uint8_t(rng())});
    if (i % 3 == 1) s->setOpacity(uint8_t(rng()));
    p.scene->addChild(s, i % 9);
  }
  p.visit();
  for (size_t i = 0; i < p.commands.size(); i += 5) p.commands[i].additive = true;
  return p;
}

// Upright pictures at their own size (whole pixels and fractions, partly off every edge) and
// scaled, plain, tinted, faded and added, over one another and over opaque and half-clear
// ground.
Pictures uprightPictures() {
  const char* files[] = {
      "bgMain.png",          "soap.png",          "particle_bubble.png", "trick-button.png",
      "Charactershadow.png", "CloseSelected.png", "HiddenFruit3.png"};
  std::mt19937 rng(11);
  std::uniform_real_distribution<float> unit(0, 1);
  Pictures p;
  for (int i = 0; i < 160; ++i) {
    pe::Sprite* s = pe::Sprite::create(files[i % 7]);
    if (!s) continue;
    if (i % 7 == 0) s->setScale(0.25f + unit(rng) * 0.5f);  // the ground, not everywhere
    float x = unit(rng) * 1160 - 70, y = unit(rng) * 900 - 70;
    if (i % 3 == 0) x = std::round(x), y = std::round(y);
    s->setPosition(x, y);
    if (i % 4 == 1) s->setScale(0.3f + unit(rng) * 1.4f, 0.3f + unit(rng) * 1.4f);
    if (i % 5 == 2) s->setColor(pe::Color3B{uint8_t(rng()), uint8_t(rng()), uint8_t(rng())});
    if (i % 6 == 3) s->setOpacity(uint8_t(rng()));
    p.scene->addChild(s, i % 5);
  }
  p.visit();
  for (size_t i = 3; i < p.commands.size(); i += 11) p.commands[i].additive = true;
  return p;
}

// A picture with wide clear margins round a hard-edged square, turned and scaled, over a ground
// or over the cleared frame: what a cut that left out a texel too many would show.
Pictures hardEdges(bool ground) {
  std::vector<uint8_t> px(40 * 40 * 4, 0);
  for (int y = 12; y < 28; ++y)
    for (int x = 12; x < 28; ++x) {
      uint8_t* p = &px[size_t(y * 40 + x) * 4];
      p[0] = uint8_t(x * 9), p[1] = uint8_t(y * 9), p[2] = 200, p[3] = 255;
    }
  pe::RefPtr<pe::Texture2D> square(pe::Texture2D::createFromPixels(40, 40, std::move(px)));
  std::mt19937 rng(5);
  std::uniform_real_distribution<float> unit(0, 1);
  Pictures p;
  if (pe::Sprite* g = ground ? pe::Sprite::create("bgMain.png") : nullptr) {
    g->setPosition(512, 384);
    p.scene->addChild(g);
  }
  for (int i = 0; i < 60; ++i) {
    pe::Sprite* s = pe::Sprite::createWithTexture(square.get());
    s->setPosition(unit(rng) * 1024, unit(rng) * 768);
    if (i % 3) s->setRotation(unit(rng) * 360);
    s->setScale(0.5f + unit(rng) * 4);
    p.scene->addChild(s);
  }
  p.visit();
  return p;
}

TEST_F(DirectDrawingTest, TurnedPicturesDrawAsSdlDrawsThem) {
  Pictures p = turnedPictures();
  ASSERT_EQ(p.commands.size(), 120u);
  EXPECT_EQ(compare(p.commands), "");
  EXPECT_EQ(compare(p.scissored(pe::Rect(137.5f, 93.25f, 611, 457), p.commands.size() / 3)), "");
  // Few pictures on the cleared frame.
  EXPECT_EQ(compare(hardEdges(false).commands), "");
}

// What the back end copies itself, inside and outside a scissor.
TEST_F(DirectDrawingTest, UprightPicturesDrawAsSdlDrawsThem) {
  Pictures p = uprightPictures();
  ASSERT_EQ(p.commands.size(), 160u);
  EXPECT_EQ(compare(p.commands), "");
  EXPECT_EQ(compare(p.scissored(pe::Rect(201.75f, 64.5f, 487, 533), p.commands.size() / 4)), "");
}

// On a GPU renderer (where there is one) quads are cut to what their pictures show: the same
// picture as the whole quads.
TEST_F(DirectDrawingTest, AGpuRendererDrawsCutQuadsAsWholeOnes) {
  [[maybe_unused]] LeakCheckPause pause;  // the GPU driver keeps memory of its own
  GpuWindow window("cut quads");
  if (!window.renderer) GTEST_SKIP() << window.why;
  {
    SdlRenderBackend gpu(window.renderer);
    for (Pictures p : {turnedPictures(), uprightPictures(), hardEdges(true)}) {
      std::vector<uint8_t> whole, cut;
      gpu.setDirectDrawing(false);
      ASSERT_TRUE(gpu.renderToPixels(p.commands, 1024, 768, whole));
      gpu.setDirectDrawing(true);
      ASSERT_TRUE(gpu.renderToPixels(p.commands, 1024, 768, cut));
      // The GPU interpolates the cut quads' texture coordinates from other corners: its
      // rounding may tip a handful of pixels by a level or two, nothing a child could see.
      ASSERT_EQ(whole.size(), cut.size());
      size_t off = 0;
      int most = 0;
      for (size_t i = 0; i < whole.size(); i += 4) {
        int d = 0;
        for (size_t k = 0; k < 4; ++k) d = std::max(d, std::abs(whole[i + k] - cut[i + k]));
        off += d > 0;
        most = std::max(most, d);
      }
      EXPECT_LE(off, whole.size() / 4 / 5000) << "pixels off, of " << whole.size() / 4;
      EXPECT_LE(most, 2);
    }
  }
}

}  // namespace
