// Drawing with the SDL back end on the software renderer: a reference picture of every node kind,
// and sharp checks of clipping, flips, blending, exact fit, transitions and saved pictures.
#include <SDL.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>

#include "DrawingFixture.h"
#include "TestFolder.h"
#include "engine/backend/director.h"
#include "engine/backend/png.h"

using namespace pe;

namespace {

LayerColor* colourLayer(Color4B c, float x, float y, float w, float h) {
  LayerColor* l = LayerColor::create(c, w, h);
  l->setPosition(x, y);
  return l;
}

Sprite* sprite(const char* file, float x, float y) {
  Sprite* s = Sprite::create(file);
  EXPECT_NE(s, nullptr) << file;
  s->setPosition(x, y);
  return s;
}

// Every node kind with its transform, opacity and tint; drawn the way `screenshot` draws.
Scene* referenceScene() {
  Scene* scene = Scene::create();
  scene->addChild(colourLayer(Color4B{40, 60, 90, 255}, 0, 0, 1024, 768));
  scene->addChild(colourLayer(Color4B{255, 200, 0, 128}, 600, 480, 360, 220), 5);

  scene->addChild(sprite("marker.png", 100, 650));
  Sprite* turned = sprite("marker.png", 260, 650);
  turned->setRotation(30);
  turned->setScale(1.5f, 0.75f);
  scene->addChild(turned);
  Sprite* flippedX = sprite("marker.png", 420, 650);
  flippedX->setFlipX(true);
  scene->addChild(flippedX);
  Sprite* flippedY = sprite("marker.png", 100, 520);
  flippedY->setFlipY(true);
  flippedY->setColor(Color3B{255, 128, 128});
  scene->addChild(flippedY);
  Sprite* faded = sprite("marker.png", 260, 520);
  faded->setOpacity(100);
  scene->addChild(faded);
  Sprite* skewed = sprite("marker.png", 420, 520);
  skewed->setSkewX(25);
  skewed->setAnchorPoint(Vec2(0, 0));
  scene->addChild(skewed);
  // Above the translucent layer (z 5) and below it (z 0).
  Sprite* over = sprite("marker.png", 700, 600);
  over->setScale(2);
  scene->addChild(over, 6);
  Sprite* under = sprite("marker.png", 860, 600);
  under->setScale(2);
  scene->addChild(under, 0);

  Label* label = Label::create("Panda 123", "TestSans", 40);
  label->setPosition(280, 400);
  label->setColor(Color3B{255, 240, 120});
  scene->addChild(label);

  ProgressTimer* bar = ProgressTimer::create(Sprite::create("bar.png"));
  bar->setType(ProgressTimer::Type::Bar);
  bar->setMidpoint(Vec2(0, 0));
  bar->setBarChangeRate(Vec2(1, 0));
  bar->setPercentage(60);
  bar->setPosition(280, 320);
  scene->addChild(colourLayer(Color4B{0, 0, 0, 255}, 178, 306, 204, 28));
  scene->addChild(bar);

  // Dust with two wiped dots: the dust shows everywhere except under the dots.
  DrawNode* wiped = DrawNode::create();
  wiped->drawDot(Vec2(60, 60), 25, Color4F{0, 0, 0, 1});
  wiped->drawDot(Vec2(150, 100), 35, Color4F{0, 0, 0, 1});
  ClippingNode* clip = ClippingNode::create(wiped);
  clip->setInverted(true);
  clip->setPosition(600, 60);
  Sprite* dust = Sprite::create("dust.png");
  dust->setAnchorPoint(Vec2(0, 0));
  clip->addChild(dust);
  scene->addChild(clip);
  return scene;
}

// The committed reference picture within a small tolerance: at most 0.5 % of the pixels off by
// more than 8 in a channel. A failing picture is left in the test's own folder.
void expectLikeReference(const Picture& got, const char* nameIfDifferent) {
  std::string reference = std::string(PANDA_TEST_DATA) + "/reference_scene.png";
  Picture want;
  ASSERT_TRUE(readPngRgba(reference, want.width, want.height, want.rgba)) << reference;
  ASSERT_EQ(want.width, got.width);
  ASSERT_EQ(want.height, got.height);
  ASSERT_EQ(want.rgba.size(), got.rgba.size());
  size_t off = 0, pixels = size_t(got.width) * size_t(got.height);
  for (size_t i = 0; i < pixels; ++i) {
    for (int c = 0; c < 4; ++c) {
      if (std::abs(int(got.rgba[i * 4 + c]) - int(want.rgba[i * 4 + c])) > 8) {
        ++off;
        break;
      }
    }
  }
  if (off * 1000 > pixels * 5) {
    std::string seen = (testfolder::ofTest() / nameIfDifferent).string();
    writePngRgba(seen, got.width, got.height, got.rgba);
    ADD_FAILURE() << off << " of " << pixels << " pixels differ by more than 8; drawn: " << seen;
  }
}

TEST_F(DrawingTest, ReferenceSceneMatchesTheCommittedPicture) {
  setTextBackend(std::make_shared<sdl::SdlTextBackend>());
  setRenderBackend(std::shared_ptr<RenderBackend>(&backend(), [](RenderBackend*) {}));
  Director::getInstance().runWithScene(referenceScene());
  runtime().frames(1);
  RenderContext ctx;
  pe::backend::drawScene(ctx);
  Picture got = drawCommands(ctx.commands());

  std::string reference = std::string(PANDA_TEST_DATA) + "/reference_scene.png";
  if (std::getenv("PANDA_UPDATE_REFERENCE")) {
    ASSERT_TRUE(writePngRgba(reference, got.width, got.height, got.rgba));
    GTEST_SKIP() << "reference picture written to " << reference;
  }
  expectLikeReference(got, "reference_scene_drawn.png");
}

// A GPU renderer (where there is a display) draws the same picture as the software one.
TEST_F(DrawingTest, AGpuRendererDrawsTheReferenceSceneAlike) {
  // The GPU driver keeps some memory of its own for good; it is not ours to check (the same
  // drawing code is checked on the software renderer by every other test).
  std::optional<LeakCheckPause> pause(std::in_place);
  Picture got;
  {
    GpuWindow window("reference");
    if (!window.renderer) GTEST_SKIP() << window.why;
    SDL_Renderer* r = window.renderer;
    SDL_RendererInfo info{};
    SDL_GetRendererInfo(r, &info);
    RecordProperty("renderer", std::string(SDL_GetCurrentVideoDriver()) + " " + info.name);
    {
      auto gpu = std::make_shared<sdl::SdlRenderBackend>(r);
      setTextBackend(std::make_shared<sdl::SdlTextBackend>());
      setRenderBackend(gpu);
      Director::getInstance().runWithScene(referenceScene());
      runtime().frames(1);
      RenderContext ctx;
      pe::backend::drawScene(ctx);
      got.width = 1024;
      got.height = 768;
      EXPECT_TRUE(gpu->renderToPixels(ctx.commands(), 1024, 768, got.rgba));
      pe::backend::resetDirector();
      setRenderBackend(nullptr);
    }
  }
  pause.reset();
  expectLikeReference(got, "reference_scene_gpu.png");
}

// A red square 400 x 400 at the origin over blue, clipped by one dot at (200, 200), radius 40.
struct ClipCase {
  bool inverted;
  Color4B atDot, besideDot, outsideContent;
};

TEST_F(DrawingTest, ClippingNodeShowsContentOnlyWhereItsStencilSaysSo) {
  const Color4B red{255, 0, 0, 255}, blue{0, 0, 255, 255};
  for (const ClipCase& c : {ClipCase{true, blue, red, blue}, ClipCase{false, red, blue, blue}}) {
    SCOPED_TRACE(c.inverted ? "inverted" : "normal");
    RefPtr<Node> root(Node::create());
    root->addChild(colourLayer(blue, 0, 0, 1024, 768));
    DrawNode* dots = DrawNode::create();
    dots->drawDot(Vec2(100, 200), 40, Color4F{0, 0, 0, 1});  // in the clipping node's space
    ClippingNode* clip = ClippingNode::create(dots);
    clip->setInverted(c.inverted);
    clip->setPosition(100, 0);
    clip->addChild(colourLayer(red, -100, 0, 400, 400));
    root->addChild(clip);
    Picture p = draw(root.get());
    EXPECT_PRED2(near, p.at(200, 200), c.atDot);
    EXPECT_PRED2(near, p.at(230, 200), c.atDot);  // inside the dot, off centre
    EXPECT_PRED2(near, p.at(300, 300), c.besideDot);
    EXPECT_PRED2(near, p.at(600, 600), c.outsideContent);
  }
}

TEST_F(DrawingTest, WipedDustLeavesTheTransparentBackgroundClear) {
  // Drawn into a transparent picture: under the wiped dot nothing at all, alpha included.
  RefPtr<Node> root(Node::create());
  DrawNode* dots = DrawNode::create();
  dots->drawDot(Vec2(50, 50), 20, Color4F{0, 0, 0, 1});
  ClippingNode* clip = ClippingNode::create(dots);
  clip->setInverted(true);
  clip->addChild(colourLayer(Color4B{10, 200, 10, 255}, 0, 0, 100, 100));
  root->addChild(clip);
  Picture p = draw(root.get(), 128, 128);
  EXPECT_EQ(p.at(50, 50).a, 0);
  EXPECT_PRED2(near, p.at(90, 90), (Color4B{10, 200, 10, 255}));
  EXPECT_EQ(p.at(120, 120).a, 0);
}

TEST_F(DrawingTest, ClipInsideAScissorStaysInsideIt) {
  RefPtr<Node> root(Node::create());
  DrawNode* dots = DrawNode::create();
  dots->drawDot(Vec2(100, 100), 30, Color4F{0, 0, 0, 1});
  ClippingNode* clip = ClippingNode::create(dots);
  clip->addChild(colourLayer(Color4B{255, 0, 0, 255}, 0, 0, 200, 200));
  root->addChild(clip);
  RenderContext ctx;
  ctx.add(DrawCommand{
      DrawCommand::Kind::ScissorBegin, nullptr, {}, false, false, 1, Rect(0, 0, 100, 200), {}, {}});
  pe::visitNode(*root, ctx, Affine{}, 255);
  ctx.add(DrawCommand{DrawCommand::Kind::ScissorEnd, nullptr, {}, false, false, 1, Rect(), {}, {}});
  Picture p = drawCommands(ctx.commands(), 256, 256);
  EXPECT_EQ(p.at(90, 100).r, 255);  // inside the dot and the scissor
  EXPECT_EQ(p.at(110, 100).a, 0);   // inside the dot, outside the scissor
  EXPECT_EQ(p.at(50, 180).a, 0);    // inside the scissor, outside the dot
}

// marker.png: red top left, green top right, blue bottom left, fading white bottom right.
struct FlipCase {
  const char* what;
  bool flipX, flipY;
  float rotation;
  Color4B topLeft;
};

TEST_F(DrawingTest, FlipsAndRotationMoveThePictureQuadrants) {
  const Color4B red{230, 40, 40, 255}, green{40, 200, 60, 255}, blue{40, 80, 230, 255};
  for (const FlipCase& c :
       {FlipCase{"plain", false, false, 0, red}, FlipCase{"flip x", true, false, 0, green},
        FlipCase{"flip y", false, true, 0, blue},
        FlipCase{"quarter turn clockwise", false, false, 90, blue}}) {
    SCOPED_TRACE(c.what);
    RefPtr<Sprite> s(Sprite::create("marker.png"));
    s->setPosition(100, 100);
    s->setFlipX(c.flipX);
    s->setFlipY(c.flipY);
    s->setRotation(c.rotation);
    Picture p = draw(s.get(), 200, 200);
    // The middle of the drawn picture's top-left quarter.
    Rect box = s->getBoundingBox();
    EXPECT_PRED2(near,
                 p.at(box.getMinX() + box.size.width / 4, box.getMaxY() - box.size.height / 4),
                 c.topLeft);
  }
}

TEST_F(DrawingTest, OpacityTintAndAdditiveBlending) {
  RefPtr<Node> root(Node::create());
  root->addChild(colourLayer(Color4B{0, 0, 0, 255}, 0, 0, 300, 100));
  root->addChild(colourLayer(Color4B{200, 100, 50, 128}, 0, 0, 100, 100));  // half over black
  Sprite* tinted = sprite("dust.png", 150, 50);  // brown (120, 80, 40) tinted half green
  tinted->setScale(0.2f);
  tinted->setColor(Color3B{255, 128, 0});
  root->addChild(tinted);
  Picture p = draw(root.get(), 300, 100);
  EXPECT_PRED3(nearBy, p.at(50, 50), (Color4B{100, 50, 25, 255}), 3);
  EXPECT_PRED3(nearBy, p.at(140, 40), (Color4B{120, 40, 0, 255}), 3);

  // Two additive quads of (100, 0, 0) over black add up.
  RenderContext ctx;
  const Vec2 corners[4] = {Vec2(0, 0), Vec2(50, 0), Vec2(50, 50), Vec2(0, 50)};
  const Vec2 uvs[4] = {Vec2(0, 1), Vec2(1, 1), Vec2(1, 0), Vec2(0, 0)};
  ctx.addQuad(nullptr, corners, uvs, Color4B{0, 0, 0, 255});
  ctx.addQuad(nullptr, corners, uvs, Color4B{100, 0, 0, 255}, true);
  ctx.addQuad(nullptr, corners, uvs, Color4B{100, 0, 0, 255}, true);
  Picture q = drawCommands(ctx.commands(), 64, 64);
  EXPECT_PRED2(near, q.at(25, 25), (Color4B{200, 0, 0, 255}));
}

TEST_F(DrawingTest, BigPicturesDrawWholeUprightOrTurned) {
  // A screen-sized picture of four colours. Upright it is copied as a rectangle; turned it is
  // cut into triangles small enough for the software renderer.
  const Color4B red{230, 40, 40, 255}, green{40, 200, 60, 255}, blue{40, 80, 230, 255},
      white{250, 250, 250, 255};
  std::vector<uint8_t> px(1024 * 768 * 4);
  for (int y = 0; y < 768; ++y)
    for (int x = 0; x < 1024; ++x) {
      Color4B c = y < 384 ? (x < 512 ? red : green) : (x < 512 ? blue : white);
      std::memcpy(&px[(size_t(y) * 1024 + size_t(x)) * 4], &c, 4);
    }
  RefPtr<Texture2D> picture(Texture2D::createFromPixels(1024, 768, px));
  for (float turn : {0.0f, 2.0f}) {
    SCOPED_TRACE(turn);
    RefPtr<Sprite> s(Sprite::createWithTexture(picture.get()));
    s->setPosition(512, 384);
    s->setRotation(turn);
    Picture p = draw(s.get());
    EXPECT_PRED2(near, p.at(200, 600), red);  // the picture's top left
    EXPECT_PRED2(near, p.at(800, 600), green);
    EXPECT_PRED2(near, p.at(200, 150), blue);
    EXPECT_PRED2(near, p.at(800, 150), white);
    EXPECT_PRED2(near, p.at(450, 330), blue);  // either side of the quad's diagonal
    EXPECT_PRED2(near, p.at(580, 440), green);
  }
}

TEST_F(DrawingTest, WindowFramesStretchEachAxisOnItsOwn) {
  // A window twice as wide and half as high as the design: no border, nothing cut.
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 2048, 384, 32, SDL_PIXELFORMAT_RGBA32);
  ASSERT_NE(surface, nullptr);
  SDL_Renderer* r = SDL_CreateSoftwareRenderer(surface);
  ASSERT_NE(r, nullptr);
  {
    sdl::SdlRenderBackend window(r);
    RefPtr<Node> root(Node::create());
    root->addChild(colourLayer(Color4B{255, 0, 0, 255}, 0, 0, 512, 384));     // lower-left quarter
    root->addChild(colourLayer(Color4B{0, 255, 0, 255}, 1000, 740, 24, 28));  // top-right corner
    RenderContext ctx;
    pe::visitNode(*root, ctx, Affine{}, 255);
    window.present(ctx.commands());
    SDL_LockSurface(surface);
    auto px = [&](int x, int y) {
      const uint8_t* p = static_cast<uint8_t*>(surface->pixels) + y * surface->pitch + x * 4;
      return Color4B{p[0], p[1], p[2], p[3]};
    };
    EXPECT_EQ(px(10, 380).r, 255);    // bottom left
    EXPECT_EQ(px(1020, 200).r, 255);  // just inside the quarter: x < 1024, y > 192
    EXPECT_EQ(px(1030, 200).r, 0);
    EXPECT_EQ(px(1020, 186).r, 0);
    EXPECT_EQ(px(2040, 5).g, 255);  // the design's top-right corner is the window's
    SDL_UnlockSurface(surface);
  }
  SDL_DestroyRenderer(r);
  SDL_FreeSurface(surface);

  // Touches map back through the same stretch.
  pe::backend::setFrameSize(2048, 384);
  Vec2 p = pe::backend::convertToGL(Vec2(1024, 192));
  EXPECT_FLOAT_EQ(p.x, 512);
  EXPECT_FLOAT_EQ(p.y, 384);
}

struct TransitionCase {
  const char* what;
  std::function<TransitionScene*(Scene*)> make;
  Color4B left, right;  // at (256, 384) and (768, 384), half way through
};

TEST_F(DrawingTest, TransitionsDrawBothScenesHalfWay) {
  setRenderBackend(std::shared_ptr<RenderBackend>(&backend(), [](RenderBackend*) {}));
  const Color4B red{255, 0, 0, 255}, blue{0, 0, 255, 255}, black{0, 0, 0, 0};
  const TransitionCase cases[] = {
      {"slide in from the right", [](Scene* s) { return TransitionSlideInR::create(1, s); }, red,
       blue},
      {"move in from the left", [](Scene* s) { return TransitionMoveInL::create(1, s); }, blue,
       red},
      // Forward: the old page is folded over to its mirrored, darkened back on the left half.
      {"page turn forward", [](Scene* s) { return TransitionPageTurn::create(1, s, false); },
       Color4B{178, 0, 0, 255}, blue},
      // Shrink-grow: both near half size around the centre, the growing one on top; the
      // edges show nothing.
      {"shrink grow", [](Scene* s) { return TransitionShrinkGrow::create(1, s); }, red, red},
  };
  for (const TransitionCase& c : cases) {
    SCOPED_TRACE(c.what);
    pe::backend::resetDirector();
    Scene* from = Scene::create();
    from->addChild(colourLayer(red, 0, 0, 1024, 768));
    Director::getInstance().runWithScene(from);
    runtime().frames(1);
    Scene* to = Scene::create();
    to->addChild(colourLayer(blue, 0, 0, 1024, 768));
    Director::getInstance().replaceScene(c.make(to));
    runtime().wait(0.5);
    ASSERT_TRUE(Director::getInstance().isInTransition());
    RenderContext ctx;
    pe::backend::drawScene(ctx);
    Picture p = drawCommands(ctx.commands());
    EXPECT_PRED3(nearBy, p.at(256, 384), c.left, 4);
    EXPECT_PRED3(nearBy, p.at(768, 384), c.right, 4);
    if (std::string(c.what) == "shrink grow") {
      EXPECT_PRED2(near, p.at(512, 384), blue);
      EXPECT_PRED2(near, p.at(10, 10), black);
    }
  }
}

TEST_F(DrawingTest, RenderTextureSavesThePictureWithAlphaTheRightWayUp) {
  setRenderBackend(std::shared_ptr<RenderBackend>(&backend(), [](RenderBackend*) {}));
  RefPtr<Sprite> s(Sprite::create("marker.png"));
  s->setPosition(32, 24);
  RenderTexture* rt = RenderTexture::create(64, 48);
  ASSERT_NE(rt, nullptr);
  rt->render(s.get());
  ASSERT_TRUE(rt->saveToFile("snapshot.png"));
  Picture p;
  ASSERT_TRUE(readPngRgba(FileUtils::getInstance().getWritablePath() + "snapshot.png", p.width,
                          p.height, p.rgba));
  ASSERT_EQ(p.width, 64);
  ASSERT_EQ(p.height, 48);
  EXPECT_PRED2(near, p.at(16, 36), (Color4B{230, 40, 40, 255}));  // red stays top left
  EXPECT_PRED2(near, p.at(10, 10), (Color4B{40, 80, 230, 255}));
  EXPECT_GT(p.at(34, 10).a, 200);  // the white corner fades out to the right
  EXPECT_LT(p.at(62, 10).a, 30);
}

// Drawn once, a picture from a file lives in the back end alone.
TEST_F(DrawingTest, ADrawnPictureKeepsNoPixelsOfItsOwn) {
  RefPtr<Sprite> s(Sprite::create("marker.png"));
  ASSERT_NE(s, nullptr);
  s->setPosition(100, 100);
  Picture p = draw(s.get());
  EXPECT_FALSE(s->getTexture()->holdsPixels());
  Picture again = draw(s.get());
  EXPECT_EQ(p.rgba, again.rgba);
}

// Pictures decoded ahead of a scene change, on the back end's own thread, draw as those decoded
// when drawn; one asked for and never drawn holds nothing up.
TEST_F(DrawingTest, PicturesDecodedAheadDrawAsThoseDecodedWhenDrawn) {
  RefPtr<Sprite> s(Sprite::create("marker.png"));
  ASSERT_NE(s, nullptr);
  s->setPosition(100, 100);
  Picture then = draw(s.get());
  RefPtr<Sprite> ahead(Sprite::createWithTexture(Texture2D::createFromFile("marker.png")));
  RefPtr<Sprite> never(Sprite::createWithTexture(Texture2D::createFromFile("bar.png")));
  ahead->setPosition(100, 100);
  RenderContext first;
  visitNode(*ahead, first, Affine{}, 255);
  visitNode(*never, first, Affine{}, 255);
  backend().prepare(first.commands());
  Picture drawn = draw(ahead.get());
  EXPECT_EQ(drawn.rgba, then.rgba);
  EXPECT_FALSE(ahead->getTexture()->holdsPixels());
  backend().prepare({});  // the next change: what was never drawn is let go
}

// Between frames, the pictures decoded ahead become textures as they finish, so the frame that
// shows them only draws them; they draw as ever.
TEST_F(DrawingTest, PicturesDecodedAheadBecomeTexturesBetweenFrames) {
  RefPtr<Sprite> s(Sprite::create("marker.png"));
  ASSERT_NE(s, nullptr);
  s->setPosition(100, 100);
  Picture then = draw(s.get());
  RefPtr<Sprite> ahead(Sprite::createWithTexture(Texture2D::createFromFile("marker.png")));
  ahead->setPosition(100, 100);
  RenderContext first;
  visitNode(*ahead, first, Affine{}, 255);
  const size_t held = backend().textureCount();
  backend().prepare(first.commands());
  const Uint64 later = SDL_GetPerformanceCounter() + SDL_GetPerformanceFrequency() * 10;
  while (backend().uploadAhead(later)) SDL_Delay(1);
  EXPECT_EQ(backend().textureCount(), held + 1);
  EXPECT_FALSE(ahead->getTexture()->holdsPixels());
  EXPECT_EQ(draw(ahead.get()).rgba, then.rgba);
  EXPECT_EQ(backend().textureCount(), held + 1);  // drawn with the one made ahead
}

// Pictures fetched ahead (a pop-up one tap away) become textures between frames too, after what
// a scene change asked for.
TEST_F(DrawingTest, PicturesFetchedAheadBecomeTexturesBetweenFrames) {
  RefPtr<Texture2D> soon(Texture2D::createFromFile("bar.png"));
  ASSERT_NE(soon, nullptr);
  const size_t held = backend().textureCount();
  backend().prefetch({soon.get()});
  const Uint64 later = SDL_GetPerformanceCounter() + SDL_GetPerformanceFrequency() * 10;
  while (backend().uploadAhead(later)) SDL_Delay(1);
  EXPECT_EQ(backend().textureCount(), held + 1);
  EXPECT_FALSE(soon->holdsPixels());
}

TEST_F(DrawingTest, TexturesAndTheBackEndMayGoInEitherOrder) {
  RefPtr<Sprite> keep(Sprite::create("marker.png"));
  keep->setPosition(32, 24);
  {
    auto first = sdl::SdlRenderBackend::createOffscreen();
    ASSERT_TRUE(first);
    RenderContext ctx;
    pe::visitNode(*keep, ctx, Affine{}, 255);
    std::vector<uint8_t> px;
    ASSERT_TRUE(first->renderToPixels(ctx.commands(), 64, 48, px));
    EXPECT_EQ(first->textureCount(), 1u);
    RefPtr<Sprite> gone(Sprite::createWithTexture(
        Texture2D::createFromPixels(2, 2, std::vector<uint8_t>(16, 255))));
    pe::visitNode(*gone, ctx, Affine{}, 255);
    ASSERT_TRUE(first->renderToPixels(ctx.commands(), 64, 48, px));
    EXPECT_EQ(first->textureCount(), 2u);
    ctx.clear();
    gone = RefPtr<Sprite>();
    drainAutoreleasePool();
    EXPECT_EQ(first->textureCount(), 1u);  // the picture went, and its SDL texture with it
  }
  // The back end went first; the texture is drawn again by the next one.
  Picture p = draw(keep.get(), 64, 48);
  EXPECT_PRED2(near, p.at(16, 36), (Color4B{230, 40, 40, 255}));
}

}  // namespace

namespace {

TEST_F(DrawingTest, ScreenshotDrawingKeepsTheHeadlessLayout) {
  RefPtr<Label> before(Label::create("Tricks", "TestSans", 48));
  Size laidOut = before->getContentSize();
  ASSERT_TRUE(sdl::installOffscreenDrawing());
  RenderBackend* installed = renderBackend();
  ASSERT_NE(installed, nullptr);
  EXPECT_NE(dynamic_cast<sdl::SdlTextBackend*>(&textBackend()), nullptr);
  ASSERT_TRUE(sdl::installOffscreenDrawing());  // a second call keeps what is there
  EXPECT_EQ(renderBackend(), installed);

  // Labels keep the fixed measure, made before or after, and now come with real glyphs.
  RefPtr<Label> after(Label::create("Tricks", "TestSans", 48));
  EXPECT_EQ(after->getContentSize(), laidOut);
  EXPECT_EQ(before->getContentSize(), laidOut);
  before->setPosition(200, 100);
  RenderContext ctx;
  pe::visitNode(*before, ctx, Affine{}, 255);
  std::vector<uint8_t> px;
  ASSERT_TRUE(installed->renderToPixels(ctx.commands(), 400, 200, px));
  size_t ink = 0;
  for (size_t i = 3; i < px.size(); i += 4) ink += px[i] > 128;
  EXPECT_GT(ink, 500u);
}

}  // namespace
