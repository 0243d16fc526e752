// Textures and sprites: sizes from the PNG itself, swaps, flips, drawing, the texture cache.
#include <gtest/gtest.h>

#include <filesystem>

#include "core_fixture.h"
#include "engine/backend/png.h"
#include "engine/backend/render.h"
#include "engine/sprite.h"

namespace pe::test {
namespace {

namespace fs = std::filesystem;

// A runtime whose resources are a temporary folder of tiny PNGs written by the test.
class SpriteTest : public ::testing::Test {
 protected:
  static std::string makeDir() {
    std::string tmpl = (fs::temp_directory_path() / "panda-sprite-XXXXXX").string();
    EXPECT_NE(mkdtemp(tmpl.data()), nullptr);
    return tmpl;
  }
  SpriteTest() : dir_(makeDir()), rt(headless::Options{dir_, "", "", 1, 0}) {}
  ~SpriteTest() override {
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }
  // An image whose pixel (x, y) is (x, y, id, 255 - x).
  void image(const std::string& name, int w, int h, uint8_t id = 0) {
    std::vector<uint8_t> px;
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x)
        px.insert(px.end(), {uint8_t(x), uint8_t(y), id, uint8_t(255 - x)});
    ASSERT_TRUE(writePngRgba(dir_ + "/" + name, w, h, px));
  }

  std::string dir_;
  headless::Runtime rt;
};

TEST_F(SpriteTest, ContentSizeComesFromThePngHeader) {
  image("wide.png", 30, 7);
  Sprite* s = Sprite::create("wide.png");
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->getContentSize(), Size(30, 7));
  EXPECT_EQ(s->getAnchorPoint(), Vec2(0.5f, 0.5f));
  EXPECT_EQ(s->getImageName(), "wide.png");
}

TEST_F(SpriteTest, PixelsAreDecodedOnFirstUseWithTheirAlpha) {
  image("px.png", 4, 3, 9);
  Texture2D* t = TextureCache::getInstance().addImage("px.png");
  ASSERT_NE(t, nullptr);
  const auto& px = t->pixels();
  ASSERT_EQ(px.size(), 4u * 3u * 4u);
  size_t i = (2 * 4 + 3) * 4;  // pixel (3, 2)
  EXPECT_EQ((std::vector<int>{px[i], px[i + 1], px[i + 2], px[i + 3]}),
            (std::vector<int>{3, 2, 9, 252}));
}

TEST_F(SpriteTest, MissingOrBrokenImagesGiveNoSpriteAndOneLogLine) {
  LogRecorder log;
  EXPECT_EQ(Sprite::create("nowhere.png"), nullptr);
  EXPECT_EQ(Sprite::create("nowhere.png"), nullptr);
  EXPECT_EQ(log.count("Missing asset: nowhere.png"), 1);
  std::FILE* f = std::fopen((dir_ + "/fake.png").c_str(), "wb");
  std::fputs("not a picture", f);
  std::fclose(f);
  EXPECT_EQ(Sprite::create("fake.png"), nullptr);
  EXPECT_EQ(log.count("Not a PNG image: fake.png"), 1);
}

TEST_F(SpriteTest, SwappingTheTextureTakesTheNewSizeAndKeepsTheFlip) {
  image("a.png", 10, 20);
  image("b.png", 40, 5);
  Sprite* s = Sprite::create("a.png");
  s->setFlipX(true);
  s->setTexture("b.png");
  EXPECT_EQ(s->getContentSize(), Size(40, 5));
  EXPECT_TRUE(s->isFlipX());
  EXPECT_EQ(s->getImageName(), "b.png");
  LogRecorder log;
  s->setTexture("gone.png");  // a missing picture leaves the sprite as it was
  EXPECT_EQ(s->getImageName(), "b.png");
  EXPECT_EQ(s->getContentSize(), Size(40, 5));
}

TEST_F(SpriteTest, DrawEmitsOneQuadWithFlippedUvsAndTintTimesOpacity) {
  image("q.png", 10, 20);
  RefPtr<Sprite> s(Sprite::create("q.png"));
  s->setPosition(100, 100);
  s->setFlipX(true);
  s->setColor(Color3B{255, 0, 0});
  s->setOpacity(128);
  RenderContext ctx;
  pe::visitNode(*s, ctx, Affine{}, 255);
  ASSERT_EQ(ctx.commands().size(), 1u);
  const DrawCommand& c = ctx.commands()[0];
  EXPECT_EQ(c.texture, s->getTexture());
  ASSERT_EQ(c.vertices.size(), 6u);
  // First corner: the bottom left at (95, 90), showing the image's bottom right (flipped in x).
  EXPECT_EQ(c.vertices[0].pos, Vec2(95, 90));
  EXPECT_EQ(c.vertices[0].uv, Vec2(1, 1));
  EXPECT_EQ(c.vertices[0].color, (Color4B{255, 0, 0, 128}));
  s->setFlipX(false);
  s->setFlipY(true);
  ctx.clear();
  pe::visitNode(*s, ctx, Affine{}, 255);
  EXPECT_EQ(ctx.commands()[0].vertices[0].uv, Vec2(0, 0));
}

TEST_F(SpriteTest, RemovingAllTexturesKeepsThoseStillShownAlive) {
  image("kept.png", 8, 8);
  RefPtr<Sprite> s(Sprite::create("kept.png"));
  Texture2D* before = s->getTexture();
  TextureCache::getInstance().removeAllTextures();
  drainAutoreleasePool();
  EXPECT_EQ(TextureCache::getInstance().count(), 0u);
  ASSERT_EQ(s->getTexture(), before);
  EXPECT_EQ(before->getPixelsWide(), 8);
  EXPECT_EQ(before->pixels().size(), 8u * 8u * 4u);
  // Loading it again makes a new cached texture; the sprite keeps its own.
  Texture2D* again = TextureCache::getInstance().addImage("kept.png");
  EXPECT_NE(again, nullptr);
  EXPECT_EQ(TextureCache::getInstance().count(), 1u);
}

TEST(Png, WriteRefusesAWrongSizedBufferAndLeavesNoFile) {
  std::string path = (fs::temp_directory_path() / "panda-png-refused.png").string();
  LogRecorder log;
  EXPECT_FALSE(writePngRgba(path, 2, 2, std::vector<uint8_t>(15)));
  EXPECT_FALSE(fs::exists(path));
  EXPECT_FALSE(writePngRgba("/nonexistent-dir/x.png", 1, 1, std::vector<uint8_t>(4)));
}

TEST(Texture, FromPixelsChecksItsBuffer) {
  LogRecorder log;
  EXPECT_EQ(Texture2D::createFromPixels(2, 2, std::vector<uint8_t>(15)), nullptr);
  Texture2D* t = Texture2D::createFromPixels(2, 1, std::vector<uint8_t>(8, 7));
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->getContentSize(), Size(2, 1));
  EXPECT_EQ(t->pixels().size(), 8u);
  EXPECT_TRUE(t->getPath().empty());
  drainAutoreleasePool();
}

}  // namespace
}  // namespace pe::test
