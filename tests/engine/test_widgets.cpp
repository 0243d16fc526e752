// Labels, progress bars, draw nodes, clipping nodes and render-to-texture: what they measure,
// clamp, keep and draw, and the pictures they save.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>

#include "TestFolder.h"
#include "core_fixture.h"
#include "engine/actions.h"
#include "engine/backend/png.h"
#include "engine/backend/render.h"
#include "engine/clipping.h"
#include "engine/files.h"
#include "engine/label.h"
#include "engine/progress.h"
#include "engine/render_texture.h"

namespace pe::test {
namespace {

using Kind = DrawCommand::Kind;

Texture2D* solid(int w, int h) {
  return Texture2D::createFromPixels(w, h, std::vector<uint8_t>(size_t(w) * h * 4, 255));
}

std::vector<DrawCommand> drawn(Node* n) {
  RenderContext ctx;
  pe::visitNode(*n, ctx, Affine{}, 255);
  return ctx.commands();
}

std::vector<Kind> kinds(const std::vector<DrawCommand>& cmds) {
  std::vector<Kind> k;
  for (auto& c : cmds) k.push_back(c.kind);
  return k;
}

// ---- Labels ----

class Labels : public CoreTest {};

TEST_F(Labels, SizeIsTheDeterministicMeasureOfTheText) {
  Label* l = Label::create("Hello", "Impact", 20);
  EXPECT_EQ(l->getContentSize(), Size(60, 24));  // 0.6 of the size per character, 1.2 per line
  EXPECT_EQ(l->getAnchorPoint(), Vec2(0.5f, 0.5f));
  l->setString("Hi\nthere");
  EXPECT_EQ(l->getContentSize(), Size(60, 48));
  l->setString("\xC3\xA9t\xC3\xA9");  // three characters in five bytes
  EXPECT_EQ(l->getContentSize(), Size(36, 24));
  EXPECT_EQ(Label::create("Hello", "comic sans", 20)->getContentSize(), Size(60, 24));
  EXPECT_TRUE(drawn(l).empty());  // headless: no picture, nothing drawn
}

// A font file that is no font, or whose tables run past its end, is said once in one line by
// every back end, the headless one too, however many labels ask for it.
TEST(LabelFonts, ABadFontFileIsSaidOnce) {
  namespace fs = std::filesystem;
  const fs::path dir = testfolder::ofTest();
  fs::create_directories(dir / "fonts");
  const fs::path impact = fs::path(PANDA_TEST_RESOURCES) / "fonts" / "Impact.ttf";
  fs::copy_file(impact, dir / "fonts" / "Good.ttf");
  fs::copy_file(impact, dir / "fonts" / "Cut.ttf");
  fs::resize_file(dir / "fonts" / "Cut.ttf", 4000);
  std::ofstream(dir / "fonts" / "Text.ttf") << "not a font";
  headless::Runtime rt(headless::Options{dir.string(), "", "", 1, 0});
  LogRecorder log;
  for (int label = 0; label < 3; ++label) {
    for (const char* font : {"Good", "Cut", "Text", "Gone"}) Label::create("Score", font, 40);
  }
  EXPECT_EQ(log.lines, (std::vector<std::string>{"Not a usable font: fonts/Cut.ttf",
                                                 "Not a usable font: fonts/Text.ttf",
                                                 "Missing asset: fonts/Gone.ttf"}));
  drainAutoreleasePool();
}

// Renders a 1 x 1 white picture and counts the requests.
struct CountingText : TextBackend {
  Size measure(const std::string& s, const std::string&, float size) override {
    return Size(float(s.size()) * size, size);
  }
  Texture2D* render(const std::string&, const std::string&, float) override {
    ++renders;
    return solid(1, 1);
  }
  int renders = 0;
};

TEST_F(Labels, PictureIsAskedForOncePerTextAndTintedWhenDrawn) {
  auto text = std::make_shared<CountingText>();
  setTextBackend(text);
  Label* l = Label::create("abc", "Impact", 10);
  EXPECT_EQ(l->getContentSize(), Size(30, 10));
  l->setTextColor(Color3B{255, 0, 0});
  l->setOpacity(128);
  l->setPosition(15, 5);
  drawn(l);
  auto cmds = drawn(l);
  l->setString("abc");
  drawn(l);
  EXPECT_EQ(text->renders, 1);
  ASSERT_EQ(cmds.size(), 1u);
  ASSERT_EQ(cmds[0].vertices.size(), 6u);
  EXPECT_EQ(cmds[0].vertices[0].color, (Color4B{255, 0, 0, 128}));
  EXPECT_EQ(cmds[0].vertices[2].pos, Vec2(30, 10));  // the measured rectangle
  l->setString("abcd");
  drawn(l);
  EXPECT_EQ(text->renders, 2);
  setTextBackend(nullptr);
}

// ---- Progress bars ----

class Progress : public CoreTest {
 protected:
  // A 100 x 50 bar whose content rectangle lies at the world's origin.
  ProgressTimer* bar(ProgressTimer::Type type, float percent) {
    ProgressTimer* p = ProgressTimer::create(Sprite::createWithTexture(solid(100, 50)));
    p->setType(type);
    p->setPosition(50, 25);
    p->setPercentage(percent);
    return p;
  }
  static Rect extent(const std::vector<DrawCommand>& cmds) {
    float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
    for (auto& c : cmds)
      for (auto& v : c.vertices) {
        x0 = std::min(x0, v.pos.x), y0 = std::min(y0, v.pos.y);
        x1 = std::max(x1, v.pos.x), y1 = std::max(y1, v.pos.y);
      }
    return Rect(x0, y0, x1 - x0, y1 - y0);
  }
  static float area(const std::vector<DrawCommand>& cmds) {
    float a = 0;
    for (auto& c : cmds)
      for (size_t i = 0; i + 2 < c.vertices.size(); i += 3) {
        Vec2 p = c.vertices[i].pos, q = c.vertices[i + 1].pos, r = c.vertices[i + 2].pos;
        a += std::fabs((q.x - p.x) * (r.y - p.y) - (r.x - p.x) * (q.y - p.y)) / 2;
      }
    return a;
  }
};

TEST_F(Progress, PercentageIsClampedOnEverySet) {
  const std::pair<float, float> cases[] = {{42.5f, 42.5f}, {-5, 0},  {150, 100},     {100, 100},
                                           {0, 0},         {NAN, 0}, {INFINITY, 100}};
  ProgressTimer* p = bar(ProgressTimer::Type::Bar, 0);
  EXPECT_EQ(p->getContentSize(), Size(100, 50));
  for (auto [in, out] : cases) {
    p->setPercentage(in);
    EXPECT_EQ(p->getPercentage(), out) << "set " << in;
  }
}

TEST_F(Progress, ActionsAreClampedToo) {
  ProgressTimer* up = bar(ProgressTimer::Type::Bar, 90);
  ProgressTimer* down = bar(ProgressTimer::Type::Bar, 50);
  scene->addChild(up);
  scene->addChild(down);
  up->runAction(ProgressTo::create(0.5f, 130));
  down->runAction(ProgressFromTo::create(0.5f, -40, 10));
  rt.frames(2);
  EXPECT_EQ(down->getPercentage(), 0);  // "from" -40 at its first step
  for (int i = 0; i < 40; ++i) {
    rt.frames(1);
    EXPECT_LE(up->getPercentage(), 100);
    EXPECT_GE(down->getPercentage(), 0);
  }
  EXPECT_EQ(up->getPercentage(), 100);
  EXPECT_EQ(down->getPercentage(), 10);
}

TEST_F(Progress, BarRevealsFromTheMidpointAlongTheRateAxes) {
  struct Case {
    const char* what;
    Vec2 midpoint, rate;
    float percent;
    Rect shown;
  };
  const Case cases[] = {
      {"from the left", {0, 0}, {1, 0}, 25, Rect(0, 0, 25, 50)},
      {"from the right", {1, 0}, {1, 0}, 25, Rect(75, 0, 25, 50)},
      {"from the bottom", {0, 0}, {0, 1}, 50, Rect(0, 0, 100, 25)},
      {"out of the middle both ways", {0.5f, 0.5f}, {1, 1}, 50, Rect(25, 12.5f, 50, 25)},
      {"full", {0, 0}, {1, 0}, 100, Rect(0, 0, 100, 50)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ProgressTimer* p = bar(ProgressTimer::Type::Bar, c.percent);
    p->setMidpoint(c.midpoint);
    p->setBarChangeRate(c.rate);
    auto cmds = drawn(p);
    Rect r = extent(cmds);
    EXPECT_NEAR(r.origin.x, c.shown.origin.x, 1e-3);
    EXPECT_NEAR(r.origin.y, c.shown.origin.y, 1e-3);
    EXPECT_NEAR(r.size.width, c.shown.size.width, 1e-3);
    EXPECT_NEAR(r.size.height, c.shown.size.height, 1e-3);
    // The picture is cut, not squeezed: texture coordinates follow the positions (v from the top).
    for (auto& v : cmds.at(0).vertices) {
      EXPECT_NEAR(v.uv.x, v.pos.x / 100, 1e-4);
      EXPECT_NEAR(v.uv.y, 1 - v.pos.y / 50, 1e-4);
    }
  }
  ProgressTimer* empty = bar(ProgressTimer::Type::Bar, 0);
  empty->setMidpoint(Vec2(0, 0));
  empty->setBarChangeRate(Vec2(1, 0));
  EXPECT_TRUE(drawn(empty).empty());
}

TEST_F(Progress, RadialIsAPieClockwiseFromTwelveOClock) {
  // Each eighth of a turn from the middle sweeps an eighth of the picture.
  for (float percent : {12.5f, 25.0f, 37.5f, 50.0f, 62.5f, 87.5f, 100.0f}) {
    SCOPED_TRACE(percent);
    auto cmds = drawn(bar(ProgressTimer::Type::Radial, percent));
    EXPECT_NEAR(area(cmds), 100 * 50 * percent / 100, 1.0);
  }
  Rect quarter = extent(drawn(bar(ProgressTimer::Type::Radial, 25)));
  EXPECT_NEAR(quarter.origin.x, 50, 1e-3);  // the upper right quarter
  EXPECT_NEAR(quarter.origin.y, 25, 1e-3);
  ProgressTimer* back = bar(ProgressTimer::Type::Radial, 25);
  back->setReverseDirection(true);
  EXPECT_NEAR(extent(drawn(back)).getMaxX(), 50, 1e-3);  // the upper left quarter
}

// ---- Draw nodes and clipping ----

class Clipping : public CoreTest {};

TEST_F(Clipping, DrawNodeKeepsItsDotsAndDrawsEach) {
  DrawNode* d = DrawNode::create();
  EXPECT_EQ(d->getAnchorPoint(), Vec2(0, 0));
  d->drawDot(Vec2(10, 10), 5, Color4F{1, 0, 0, 1});
  d->drawDot(Vec2(50, 50), 8, Color4F{0, 0, 1, 0.5f});
  ASSERT_EQ(d->dots().size(), 2u);
  EXPECT_EQ(d->dots()[1].radius, 8);
  d->setOpacity(128);
  auto cmds = drawn(d);
  ASSERT_EQ(cmds.size(), 1u);  // the dots' triangles in one command
  const auto& v = cmds[0].triangles();
  ASSERT_EQ(v.size(), 2u * 24 * 3);
  for (size_t k = 0; k < 72; ++k) {
    EXPECT_LE(v[k].pos.distance(Vec2(10, 10)), 5.001f);
    EXPECT_EQ(v[k].color, (Color4B{255, 0, 0, 128}));
  }
  EXPECT_EQ(v[72].color.a, 64);
  d->clear();
  EXPECT_TRUE(drawn(d).empty());
}

// A dot on opaque dots of its colour changes no pixel: kept, not drawn again; after a dot of
// another colour, or seen through a translucent node, it shows.
TEST_F(Clipping, DrawNodeDrawsADotUnderEarlierOnesOnlyWhereItCouldShow) {
  const Color4F black{0, 0, 0, 1}, red{1, 0, 0, 1};
  auto vertices = [](DrawNode* d) {
    size_t n = 0;
    for (const auto& c : drawn(d)) n += c.triangles().size();
    return n;
  };
  DrawNode* d = DrawNode::create();
  scene->addChild(d);
  d->drawDot(Vec2(100, 100), 15, black);
  d->drawDot(Vec2(110, 100), 15, black);
  EXPECT_EQ(vertices(d), 2u * 72);
  d->drawDot(Vec2(100, 100), 15, black);  // the first again
  d->drawDot(Vec2(105, 100), 12, black);  // inside the two
  EXPECT_EQ(d->dots().size(), 4u);
  EXPECT_EQ(d->drawnDotCount(), 2u);
  EXPECT_EQ(vertices(d), 2u * 72);
  d->drawDot(Vec2(112, 100), 15, black);  // pokes out by two points: drawn
  EXPECT_EQ(vertices(d), 3u * 72);

  d->setOpacity(128);  // every dot's layer shows through
  EXPECT_EQ(vertices(d), 5u * 72);
  d->setOpacity(255);

  d->drawDot(Vec2(100, 100), 10, red);
  d->drawDot(Vec2(100, 100), 15, black);  // over the red dot: it shows again
  EXPECT_EQ(vertices(d), 5u * 72);
  d->drawDot(Vec2(100, 100), 15, Color4F{0, 0, 0, 0.5f});
  d->drawDot(Vec2(100, 100), 15, black);  // over a translucent one
  EXPECT_EQ(vertices(d), 7u * 72);
}

// The triangles are built when a dot is drawn, not at every frame: a frame hands on what the
// last one drew, and a new dot leaves the earlier chunks as they were.
TEST_F(Clipping, DrawNodeFramesShareTheBuiltTriangles) {
  DrawNode* d = DrawNode::create();
  scene->addChild(d);
  for (int k = 0; k < 20; ++k) d->drawDot(Vec2(40.0f * float(k), 0), 15, Color4F{0, 0, 0, 1});
  auto first = drawn(d);
  auto second = drawn(d);
  ASSERT_EQ(first.size(), 2u);
  EXPECT_EQ(first[0].kept, second[0].kept);
  d->drawDot(Vec2(0, 300), 15, Color4F{0, 0, 0, 1});
  auto third = drawn(d);
  ASSERT_EQ(third.size(), 2u);
  EXPECT_EQ(third[0].kept, first[0].kept);
  EXPECT_EQ(third[1].triangles().size(), first[1].triangles().size() + 72);
  d->setPosition(5, 0);
  EXPECT_NE(drawn(d)[0].kept, first[0].kept);  // moved: built again where it now is
}

TEST_F(Clipping, StencilIsDrawnOnlyAsTheMaskInTheNodesSpace) {
  DrawNode* stencil = DrawNode::create();
  stencil->drawDot(Vec2(0, 0), 10, Color4F{});
  ClippingNode* clip = ClippingNode::create(stencil);
  EXPECT_EQ(clip->getAnchorPoint(), Vec2(0, 0));
  clip->setPosition(100, 100);
  clip->setInverted(true);
  Sprite* content = Sprite::createWithTexture(solid(4, 4));
  clip->addChild(content);
  scene->addChild(clip);
  EXPECT_TRUE(stencil->isRunning());

  RenderContext ctx;
  pe::backend::drawScene(ctx);
  const auto& cmds = ctx.commands();
  EXPECT_EQ(kinds(cmds), (std::vector<Kind>{Kind::ClipBegin, Kind::Triangles, Kind::ClipContent,
                                            Kind::Triangles, Kind::ClipEnd}));
  EXPECT_TRUE(cmds[0].inverted);
  EXPECT_EQ(cmds[1].triangles()[0].pos, Vec2(100, 100));  // the dot's centre, moved with the node
  EXPECT_EQ(cmds[3].texture, content->getTexture());

  content->setVisible(false);  // nothing to clip: the stencil is not even visited
  EXPECT_TRUE(drawn(scene).empty());
  content->setVisible(true);
  clip->setVisible(false);
  EXPECT_TRUE(drawn(scene).empty());
  clip->removeFromParent();
  EXPECT_FALSE(stencil->isRunning());
}

TEST_F(Clipping, SwappedStencilTakesOverItsLife) {
  ClippingNode* clip = ClippingNode::create();
  scene->addChild(clip);
  clip->addChild(Sprite::createWithTexture(solid(4, 4)));
  EXPECT_EQ(kinds(drawn(clip)), (std::vector<Kind>{Kind::Triangles}));  // no stencil: no clip
  RefPtr<DrawNode> first(DrawNode::create());
  DrawNode* second = DrawNode::create();
  clip->setStencil(first.get());
  EXPECT_TRUE(first->isRunning());
  clip->setStencil(second);
  EXPECT_FALSE(first->isRunning());
  EXPECT_TRUE(second->isRunning());
}

// ---- Render to texture ----

// Colour type byte of a PNG's header: 6 is RGBA.
int pngColourType(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  char head[26] = {};
  in.read(head, sizeof head);
  return in ? static_cast<unsigned char>(head[25]) : -1;
}

struct FakeRender : RenderBackend {
  void present(const std::vector<DrawCommand>&) override {}
  bool renderToPixels(const std::vector<DrawCommand>& cmds, int w, int h,
                      std::vector<uint8_t>& rgba) override {
    commands = cmds.size();
    if (fail) return false;
    rgba.assign(size_t(w) * h * 4, 0);
    for (size_t i = 0; i < rgba.size(); i += 4) {
      rgba[i] = 10;
      rgba[i + 3] = 128;  // half transparent
    }
    return true;
  }
  size_t commands = 0;
  bool fail = false;
};

class RenderTo : public CoreTest {
 protected:
  void TearDown() override { setRenderBackend(nullptr); }
  std::string path(const std::string& name) { return rt.writableDir() + name; }
};

TEST_F(RenderTo, SavesAPngWithAlphaOfTheAskedSize) {
  scene->addChild(Sprite::createWithTexture(solid(10, 10)));
  RenderTexture* rtex = RenderTexture::create(64, 32);
  rtex->render(scene);
  ASSERT_TRUE(rtex->saveToFile("Image_Save.png"));  // the file is there on return
  int w = 0, h = 0;
  std::vector<uint8_t> px;
  ASSERT_TRUE(readPngRgba(path("Image_Save.png"), w, h, px));
  EXPECT_EQ(w, 64);
  EXPECT_EQ(h, 32);
  EXPECT_EQ(pngColourType(path("Image_Save.png")), 6);
  // With no drawing back end the picture is fully transparent.
  EXPECT_TRUE(std::all_of(px.begin(), px.end(), [](uint8_t b) { return b == 0; }));
}

TEST_F(RenderTo, DrawsTheVisibleSubtreeThroughTheBackEnd) {
  auto backend = std::make_shared<FakeRender>();
  setRenderBackend(backend);
  Node* root = Node::create();
  root->addChild(Sprite::createWithTexture(solid(4, 4)));
  Sprite* hidden = Sprite::createWithTexture(solid(4, 4));
  hidden->setVisible(false);
  root->addChild(hidden);
  scene->addChild(root);
  RenderTexture* rtex = RenderTexture::create(8, 8);
  rtex->begin();
  rtex->render(root);
  rtex->render(Sprite::createWithTexture(solid(2, 2)));
  rtex->end();
  EXPECT_EQ(backend->commands, 2u);
  ASSERT_TRUE(rtex->saveToFile("shot.png"));
  int w = 0, h = 0;
  std::vector<uint8_t> px;
  ASSERT_TRUE(readPngRgba(path("shot.png"), w, h, px));
  ASSERT_EQ(px.size(), 8u * 8 * 4);
  EXPECT_EQ(px[0], 10);
  EXPECT_EQ(px[3], 128);  // alpha kept
  EXPECT_EQ(rtex->getTexture()->getPixelsWide(), 8);

  // A failing back end leaves a transparent picture and says so.
  LogRecorder logs;
  backend->fail = true;
  rtex->render(root);
  ASSERT_TRUE(rtex->saveToFile("shot.png"));
  ASSERT_TRUE(readPngRgba(path("shot.png"), w, h, px));
  EXPECT_EQ(px[3], 0);
  EXPECT_EQ(logs.count("could not draw"), 1);
}

TEST_F(RenderTo, RefusesNamesOutsideTheWritableDirectory) {
  RenderTexture* rtex = RenderTexture::create(4, 4);
  rtex->render(scene);
  LogRecorder logs;
  for (const char* name : {"", "../escape.png", "sub/shot.png", "/tmp/abs.png", "..", "a\\b.png"}) {
    EXPECT_FALSE(rtex->saveToFile(name)) << name;
  }
  EXPECT_EQ(logs.count("not saved"), 6);
  EXPECT_FALSE(std::filesystem::exists(path("../escape.png")));
  EXPECT_EQ(RenderTexture::create(0, 4), nullptr);
  EXPECT_EQ(RenderTexture::create(4, -1), nullptr);
}

}  // namespace
}  // namespace pe::test
