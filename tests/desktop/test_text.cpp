// Labels through SDL_ttf: font choice with fallbacks, shaping of Arabic and Devanagari, the
// measure matching the picture, and the fixed-measure mode the screenshots use.
#include <algorithm>
#include <filesystem>
#include <fstream>

#include "DrawingFixture.h"
#include "TestFolder.h"

using namespace pe;

namespace {

class TextTest : public ::testing::Test {
 protected:
  TextTest() {
    pe::headless::Options o;
    o.resources = PANDA_TEST_RESOURCES;  // the game's fonts and fallbacks
    runtime_ = std::make_unique<pe::headless::Runtime>(o);
    setLogSink([this](const std::string& line) { logs.push_back(line); });
  }
  ~TextTest() override {
    setLogSink({});
    setTextBackend(nullptr);
  }

  // Ink columns of a text picture: for each column, the number of pixels with alpha.
  static std::vector<int> inkColumns(Texture2D* t) {
    std::vector<int> cols(size_t(t->getPixelsWide()), 0);
    const auto& px = t->pixels();
    for (int y = 0; y < t->getPixelsHigh(); ++y)
      for (int x = 0; x < t->getPixelsWide(); ++x)
        if (px[(size_t(y) * size_t(t->getPixelsWide()) + size_t(x)) * 4 + 3] > 96)
          ++cols[size_t(x)];
    return cols;
  }

  std::vector<std::string> logs;
  sdl::SdlTextBackend text;

 private:
  std::unique_ptr<pe::headless::Runtime> runtime_;
};

struct FontCase {
  const char* text;
  const char* font;
  const char* drawnWith;
};

TEST_F(TextTest, TextTheFontLacksIsDrawnWithTheFirstFallbackThatHasItAll) {
  const FontCase cases[] = {
      {"Close Eyes", "Impact", "Impact.ttf"},
      {"Câlin", "comic sans", "comic sans.ttf"},
      {"闭上眼睛", "Impact", "40-cjk.ttf"},
      {"めをとじて", "comic sans", "40-cjk.ttf"},
      {"Закрой глаза", "Impact", "Impact.ttf"},
      {"Закрой глаза", "comic sans", "10-dejavu.ttf"},  // Comic Neue has no Cyrillic
      {"आँखें बंद करो", "Impact", "30-devanagari.ttf"},
      {"أغمض عينيك", "Impact", "10-dejavu.ttf"},  // DejaVu comes first and has Arabic
      // No font has everything: runs of the fonts that have them.
      {"Level 3 闭上", "Impact", "Impact.ttf|40-cjk.ttf"},
      {"Panda", "No Such Font", "10-dejavu.ttf"},
  };
  for (const FontCase& c : cases) {
    EXPECT_EQ(text.fontsFor(c.text, c.font, 40), c.drawnWith) << c.text << " in " << c.font;
  }
  // A missing main font is reported once, however often it is asked for.
  text.render("again", "No Such Font", 40);
  EXPECT_EQ(std::count_if(
                logs.begin(), logs.end(),
                [](const std::string& l) { return l.find("No Such Font") != std::string::npos; }),
            1);
}

TEST_F(TextTest, ThePictureIsExactlyTheMeasuredSize) {
  for (const char* s : {"Close Eyes", "Two\nlines", "闭上眼睛", "أغمض عينيك", "आँखें बंद करो",
                        "Level 3 闭上", "Panda \xff\xfe broken"}) {
    Size m = text.measure(s, "Impact", 36);
    RefPtr<Texture2D> t(text.render(s, "Impact", 36));
    ASSERT_TRUE(t) << s;
    EXPECT_EQ(float(t->getPixelsWide()), m.width) << s;
    EXPECT_EQ(float(t->getPixelsHigh()), m.height) << s;
    std::vector<int> cols = inkColumns(t.get());
    EXPECT_GT(std::count_if(cols.begin(), cols.end(), [](int n) { return n > 0; }), 10) << s;
  }
  EXPECT_GT(text.measure("Two\nlines", "Impact", 36).height,
            1.5f * text.measure("Two", "Impact", 36).height);
}

TEST_F(TextTest, ArabicJoinsAndRunsRightToLeft) {
  // Three behs joined are one unbroken stroke along the baseline; drawn apart they would leave
  // empty columns between the letters.
  RefPtr<Texture2D> behs(text.render("ببب", "Impact", 60));
  ASSERT_TRUE(behs);
  std::vector<int> cols = inkColumns(behs.get());
  auto first = std::find_if(cols.begin(), cols.end(), [](int n) { return n > 0; });
  auto last = std::find_if(cols.rbegin(), cols.rend(), [](int n) { return n > 0; }).base();
  ASSERT_LT(first, last);
  EXPECT_EQ(std::count(first, last, 0), 0);

  // Beh then alef: right to left, the tall alef stands on the left.
  RefPtr<Texture2D> ba(text.render("با", "Impact", 60));
  ASSERT_TRUE(ba);
  cols = inkColumns(ba.get());
  auto tallest = std::max_element(cols.begin(), cols.end());
  EXPECT_LT(size_t(tallest - cols.begin()), cols.size() / 2);
  bool rtl = false;
  EXPECT_STREQ(sdl::SdlTextBackend::scriptOf(U"با", rtl), "Arab");
  EXPECT_TRUE(rtl);
}

TEST_F(TextTest, DevanagariFormsItsConjuncts) {
  // Ka, virama, ssa shape into one conjunct glyph, narrower than the two letters side by side.
  float conjunct = text.measure("क्ष", "Impact", 60).width;
  float apart = text.measure("क", "Impact", 60).width + text.measure("ष", "Impact", 60).width;
  EXPECT_LT(conjunct, 0.9f * apart);
  bool rtl = true;
  EXPECT_STREQ(sdl::SdlTextBackend::scriptOf(U"क्ष", rtl), "Deva");
  EXPECT_FALSE(rtl);
}

TEST_F(TextTest, FixedMeasureKeepsTheLayoutAndFitsTheTextInIt) {
  sdl::SdlTextBackend fixed(sdl::SdlTextBackend::Measure::Fixed);
  FixedTextBackend reference;
  for (const char* s : {"Close Eyes", "W", "闭上眼睛", "Two\nlines"}) {
    Size box = reference.measure(s, "Impact", 30);
    EXPECT_EQ(fixed.measure(s, "Impact", 30), box) << s;
    RefPtr<Texture2D> t(fixed.render(s, "Impact", 30));
    ASSERT_TRUE(t) << s;
    EXPECT_EQ(t->getPixelsWide(), int(std::ceil(box.width))) << s;
    EXPECT_EQ(t->getPixelsHigh(), int(std::ceil(box.height))) << s;
    std::vector<int> cols = inkColumns(t.get());
    EXPECT_GT(std::count_if(cols.begin(), cols.end(), [](int n) { return n > 0; }), 3) << s;
  }
}

TEST_F(TextTest, LabelsRedrawTheirPictureWhenTheTextBackEndChanges) {
  RefPtr<Label> label(Label::create("Dance", "Impact", 30));
  Size laidOut = label->getContentSize();
  RenderContext ctx;
  pe::visitNode(*label, ctx, Affine{}, 255);
  EXPECT_TRUE(ctx.commands().empty());  // headless: no picture
  setTextBackend(std::make_shared<sdl::SdlTextBackend>(sdl::SdlTextBackend::Measure::Fixed));
  ctx.clear();
  pe::visitNode(*label, ctx, Affine{}, 255);
  ASSERT_EQ(ctx.commands().size(), 1u);
  EXPECT_NE(ctx.commands()[0].texture, nullptr);
  EXPECT_EQ(label->getContentSize(), laidOut);
}

}  // namespace

namespace {

// A font file that is no font is reported once, whatever sizes and texts ask for it, and the
// labels are drawn with the fallbacks meanwhile.
TEST(BrokenFont, IsReportedOnceAndTheTextIsDrawnWithAFallback) {
  namespace fs = std::filesystem;
  fs::path dir = testfolder::ofTest();
  fs::create_directories(dir / "fonts");
  std::ofstream(dir / "fonts" / "Impact.ttf") << "not a font";
  fs::create_directory_symlink(fs::path(PANDA_TEST_RESOURCES) / "fonts" / "fallback",
                               dir / "fonts" / "fallback");
  pe::headless::Options o;
  o.resources = dir.string();
  auto runtime = std::make_unique<pe::headless::Runtime>(o);
  std::vector<std::string> logs;
  setLogSink([&](const std::string& line) { logs.push_back(line); });
  {
    sdl::SdlTextBackend text;
    for (float size : {40.0f, 90.0f, 40.0f}) {
      EXPECT_EQ(text.fontsFor("Score", "Impact", size), "10-dejavu.ttf");
      Texture2D* t = text.render("Score", "Impact", size);
      ASSERT_NE(t, nullptr);
      EXPECT_GT(t->getPixelsWide(), 0);
    }
  }
  setLogSink({});
  runtime.reset();
  EXPECT_EQ(
      std::count_if(logs.begin(), logs.end(),
                    [](const std::string& l) { return l.find("Impact.ttf") != std::string::npos; }),
      1)
      << ::testing::PrintToString(logs);
}

}  // namespace
