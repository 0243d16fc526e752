// Textures and sprites: sizes from the PNG itself, swaps, flips, drawing, the texture cache.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "TestFolder.h"
#include "core_fixture.h"
#include "engine/backend/png.h"
#include "engine/backend/render.h"
#include "engine/render_texture.h"
#include "engine/sprite.h"

namespace pe::test {
namespace {

namespace fs = std::filesystem;

// A runtime whose resources are a temporary folder of tiny PNGs written by the test.
class SpriteTest : public ::testing::Test {
 protected:
  SpriteTest() : dir_(testfolder::ofTest().string()), rt(headless::Options{dir_, "", "", 1, 0}) {}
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
  // A broken picture is judged once: every later use is refused without reading or logging.
  for (int use = 0; use < 5; ++use) EXPECT_EQ(Sprite::create("fake.png"), nullptr);
  Sprite* shown = Sprite::create();
  shown->setTexture("fake.png");
  EXPECT_EQ(log.count("Not a PNG image: fake.png"), 1);
  TextureCache::getInstance().removeAllTextures();
  EXPECT_EQ(Sprite::create("fake.png"), nullptr);
  EXPECT_EQ(log.count("fake.png"), 1);
  drainAutoreleasePool();
}

// A picture whose header reads but whose pixels do not decode is said once, in one line, however
// often a new scene asks for it: the texture is made anew each time.
TEST_F(SpriteTest, APictureThatCannotBeDecodedIsLoggedOnce) {
  image("body.png", 3, 2);
  std::string bytes;
  {
    std::ifstream in(dir_ + "/body.png", std::ios::binary);
    bytes.assign(std::istreambuf_iterator<char>(in), {});
  }
  size_t pixels = bytes.find("IDAT");
  ASSERT_NE(pixels, std::string::npos);
  fs::resize_file(dir_ + "/body.png", pixels + 6);  // the header whole, the pixels cut short
  LogRecorder log;
  for (int visit = 0; visit < 3; ++visit) {
    TextureCache::getInstance().removeAllTextures();
    Sprite* s = Sprite::create("body.png");
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->getContentSize(), Size(3, 2));
    EXPECT_TRUE(s->getTexture()->pixels().empty());
  }
  ASSERT_EQ(log.lines.size(), 1u);
  EXPECT_EQ(log.count("Cannot decode image: body.png ("), 1) << log.lines[0];
  drainAutoreleasePool();
}

// A header is 33 bytes; one that declares a picture larger than a texture can be is refused
// from the header alone, with no buffer sized by it (65535 x 65535 would be 17 GB).
TEST_F(SpriteTest, AHeaderDeclaringAHugePictureIsRefusedBeforeAnyAllocation) {
  image("small.png", 3, 2);
  std::FILE* f = std::fopen((dir_ + "/small.png").c_str(), "rb");
  std::vector<uint8_t> bytes(4096);
  bytes.resize(std::fread(bytes.data(), 1, bytes.size(), f));
  std::fclose(f);
  auto withSize = [&](const std::string& name, uint32_t w, uint32_t h) {
    std::vector<uint8_t> b = bytes;
    for (int i = 0; i < 4; ++i) {
      b[16 + size_t(i)] = uint8_t(w >> (24 - 8 * i));
      b[20 + size_t(i)] = uint8_t(h >> (24 - 8 * i));
    }
    // IHDR's checksum is checked, so it is computed anew for the new size.
    uint32_t crc = 0xFFFFFFFFu;
    for (size_t i = 12; i < 29; ++i) {
      crc ^= b[i];
      for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    crc ^= 0xFFFFFFFFu;
    for (int i = 0; i < 4; ++i) b[29 + size_t(i)] = uint8_t(crc >> (24 - 8 * i));
    std::FILE* out = std::fopen((dir_ + "/" + name).c_str(), "wb");
    std::fwrite(b.data(), 1, b.size(), out);
    std::fclose(out);
  };
  LogRecorder log;
  struct Case {
    const char* name;
    uint32_t w, h;
    bool loads;
  };
  for (const Case& c : {Case{"huge.png", 65535, 65535, false}, Case{"wide.png", 4097, 1, false},
                        Case{"tall.png", 1, 4097, false}, Case{"limit.png", 4096, 4096, true},
                        Case{"max.png", 0x7FFFFFFF, 0x7FFFFFFF, false}}) {
    withSize(c.name, c.w, c.h);
    int w = 0, h = 0;
    EXPECT_EQ(readPngSize(dir_ + "/" + c.name, w, h), c.loads) << c.name;
    std::vector<uint8_t> rgba;
    EXPECT_FALSE(readPngRgba(dir_ + "/" + c.name, w, h, rgba)) << c.name;  // no pixels follow
    EXPECT_TRUE(rgba.empty()) << c.name;
    EXPECT_EQ(Sprite::create(c.name) != nullptr, c.loads) << c.name;
  }
  EXPECT_EQ(log.count("PNG refused: huge.png declares 65535x65535 pixels"), 1);
  drainAutoreleasePool();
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

// What nothing shows goes, least recently asked for first; what a node shows stays whatever
// the bound; what is kept is within it.
TEST_F(SpriteTest, TrimmingLetsGoOfUnshownPicturesOldestFirst) {
  image("shown.png", 10, 10);  // 400 bytes decoded each
  image("old.png", 10, 10);
  image("recent.png", 10, 10);
  RefPtr<Sprite> s(Sprite::create("shown.png"));
  TextureCache& cache = TextureCache::getInstance();
  Texture2D* old = cache.addImage("old.png");
  cache.addImage("recent.png");
  cache.addImage("old.png");  // asked again: now the more recent
  drainAutoreleasePool();
  cache.trim(400);
  EXPECT_EQ(cache.count(), 2u);
  EXPECT_EQ(cache.addImage("old.png"), old);  // "recent.png" went
  cache.trim(0);
  EXPECT_EQ(cache.count(), 1u);
  EXPECT_EQ(cache.addImage("shown.png"), s->getTexture());
  cache.removeAllTextures();
}

// A picture from a file is kept once: released, it decodes again when asked; one made in
// memory keeps its pixels, having nowhere else to come from.
TEST_F(SpriteTest, ReleasedPixelsOfAFileDecodeAgain) {
  image("px.png", 4, 3, 9);
  RefPtr<Texture2D> file(Texture2D::createFromFile("px.png"));
  ASSERT_EQ(file->pixels().size(), 48u);
  file->releasePixels();
  EXPECT_FALSE(file->holdsPixels());
  EXPECT_EQ(file->pixels()[2], 9);
  RefPtr<Texture2D> made(Texture2D::createFromPixels(2, 1, std::vector<uint8_t>(8, 7)));
  made->releasePixels();
  EXPECT_TRUE(made->holdsPixels());
}

TEST(Png, WriteRefusesAWrongSizedBufferAndLeavesNoFile) {
  std::string path = (testfolder::ofTest() / "refused.png").string();
  LogRecorder log;
  EXPECT_FALSE(writePngRgba(path, 2, 2, std::vector<uint8_t>(15)));
  EXPECT_FALSE(fs::exists(path));
  EXPECT_FALSE(writePngRgba("/nonexistent-dir/x.png", 1, 1, std::vector<uint8_t>(4)));
}

// A picture made in memory obeys the side limit of one read from a file, whichever way it is made.
TEST(Texture, MadeInMemoryNoSideAboveTheLimit) {
  headless::Runtime rt;
  LogRecorder log;
  struct Size2 {
    int w, h;
    bool made;
  };
  for (Size2 c :
       {Size2{4097, 1, false}, Size2{1, 4097, false}, Size2{4096, 1, true}, Size2{1, 4096, true}}) {
    SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
    std::vector<uint8_t> rgba(size_t(c.w) * size_t(c.h) * 4, 9);
    EXPECT_EQ(Texture2D::createFromPixels(c.w, c.h, rgba) != nullptr, c.made);
    EXPECT_EQ(RenderTexture::create(c.w, c.h) != nullptr, c.made);
  }
  EXPECT_EQ(log.count("refused"), 4);
  drainAutoreleasePool();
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
