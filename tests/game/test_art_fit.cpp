// The pictures fit the numbers the scenes place them by: the drawn mouth is where the home screen
// eats fruit, the title image in every language stays clear of the opened settings fan, and the
// standing panda's dancing arms leave its eyes, nose and mouth in sight.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "HomeFixture.h"
#include "TitleFixture.h"
#include "TricksFixture.h"
#include "engine/backend/png.h"

using namespace pe;

namespace {

// The world positions of a picture's opaque pixels (alpha of half or more), as `node` shows it
// (its transform, whatever picture it shows now).
std::vector<Vec2> opaqueWorldPixels(const Node* node, const std::string& image) {
  int w = 0, h = 0;
  std::vector<uint8_t> rgba;
  std::string path = FileUtils::getInstance().fullPathForFilename(image);
  EXPECT_TRUE(readPngRgba(path, w, h, rgba)) << image;
  EXPECT_EQ(node->getContentSize(), Size(float(w), float(h))) << image;
  Affine toWorld = node->nodeToWorldTransform();
  std::vector<Vec2> out;
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      // rows come top first; the node's own space has y up
      if (rgba[(size_t(y) * w + x) * 4 + 3] >= 128)
        out.push_back(toWorld.apply(Vec2(x + 0.5f, float(h - y) - 0.5f)));
    }
  }
  return out;
}

Rect boundsOf(const std::vector<Vec2>& points) {
  float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
  for (Vec2 p : points) {
    x0 = std::min(x0, p.x), y0 = std::min(y0, p.y);
    x1 = std::max(x1, p.x), y1 = std::max(y1, p.y);
  }
  return Rect(x0, y0, x1 - x0, y1 - y0);
}

}  // namespace

class MouthArtTest : public HomeTest {};

// A fruit is eaten when its box meets (520, 276): the mouth drawn in every mouth picture is there.
TEST_F(MouthArtTest, EveryMouthPictureIsDrawnWhereTheFruitIsEaten) {
  runScene(SceneId::Home);  // the panda in its built pose: no expression has moved the head yet
  ASSERT_NE(home(), nullptr);
  Sprite* lips = panda()->lipsSprite;
  for (int frame = 1; frame <= 6; ++frame) {
    std::string image = "lips_" + std::to_string(frame) + ".png";
    SCOPED_TRACE(image);
    std::vector<Vec2> opaque = opaqueWorldPixels(lips, image);
    ASSERT_FALSE(opaque.empty());
    Rect drawn = boundsOf(opaque);
    Vec2 centre(drawn.getMidX(), drawn.getMidY());
    EXPECT_LE(std::hypot(centre.x - 520, centre.y - 276), 15.0f)
        << "drawn mouth centre (" << centre.x << ", " << centre.y << ")";
  }
}

class TitleArtTest : public TitleTest {};

// The opened fan (toggle, sound, share) may touch the title image only at a corner: none of the
// opaque pixels under it lies in the middle of the image's drawn area or along a whole edge.
TEST_F(TitleArtTest, TheOpenedSettingsFanCoversAtMostACornerOfTheTitleInEveryLanguage) {
  for (int language = 0; language <= 10; ++language) {
    SCOPED_TRACE(language);
    StartupScreen* screen = openTitle(language);
    ASSERT_NE(screen, nullptr);
    wait(2.5);  // the logo has landed and turned; its idle motion starts at 5 s
    tapNode(settingsToggle(screen));
    wait(1.2);  // the two buttons have slid out
    std::vector<Rect> fan;
    for (const Node* item : {settingsToggle(screen), soundButton(screen), shareButton(screen)})
      fan.push_back(worldBox(item));
    ASSERT_GT(fan[2].getMinX(), fan[0].getMaxX());  // opened: the share button is out to the right

    const std::string image = titleLogo(screen)->getImageName();
    std::vector<Vec2> opaque = opaqueWorldPixels(titleLogo(screen), image);
    ASSERT_FALSE(opaque.empty()) << image;
    Rect drawn = boundsOf(opaque);
    // A corner: within a quarter of the drawn width and a third of its height of one corner.
    const float cornerW = drawn.size.width / 4, cornerH = drawn.size.height / 3;
    int covered = 0, outsideCorner = 0;
    for (Vec2 p : opaque) {
      bool under =
          std::any_of(fan.begin(), fan.end(), [&](const Rect& r) { return r.containsPoint(p); });
      if (!under) continue;
      ++covered;
      bool nearX = p.x <= drawn.getMinX() + cornerW || p.x >= drawn.getMaxX() - cornerW;
      bool nearY = p.y <= drawn.getMinY() + cornerH || p.y >= drawn.getMaxY() - cornerH;
      outsideCorner += !(nearX && nearY);
    }
    EXPECT_EQ(outsideCorner, 0) << image << ": " << covered << " opaque pixels under the fan";
  }
}

// The language box's drawn plate frames the eleven buttons with the same margin on every side.
TEST_F(TitleArtTest, TheLanguageBoxFramesItsButtonsWithEvenMargins) {
  StartupScreen* screen = openTitle();
  ASSERT_NE(screen, nullptr);
  screen->MultiLanguagePopUp();
  frames(2);
  ASSERT_NE(lan, nullptr);
  std::vector<Vec2> corners;
  for (int k = 0; k < LanguageSelection::kLanguageCount; ++k) {
    Rect b = worldBox(languageButton(lan, k));
    corners.push_back({b.getMinX(), b.getMinY()});
    corners.push_back({b.getMaxX(), b.getMaxY()});
  }
  Rect grid = boundsOf(corners);
  Rect plate = boundsOf(opaqueWorldPixels(box(lan), "PopUp_Box.png"));
  float left = grid.getMinX() - plate.getMinX(), right = plate.getMaxX() - grid.getMaxX();
  float bottom = grid.getMinY() - plate.getMinY(), top = plate.getMaxY() - grid.getMaxY();
  for (float margin : {left, right, bottom, top}) {
    EXPECT_GT(margin, 20.0f);
    EXPECT_NEAR(margin, left, 4.0f)
        << "left " << left << ", right " << right << ", bottom " << bottom << ", top " << top;
  }
}

class DanceArtTest : public TricksTest {};

// Dancing, the hands are drawn over the head, turned 100 to 130 degrees about the shoulders the
// dance puts at the cheeks: at every angle of the dance no opaque pixel of an arm lies on an eye,
// the nose or the mouth.
TEST_F(DanceArtTest, TheDancingArmsLeaveTheFaceInSight) {
  TricksPlayarea* area = openPlayarea<TricksPlayarea>(SceneId::TricksPlayarea, 8);
  ASSERT_NE(area, nullptr);
  Sprite* face = nodeShowing("face.png");
  Sprite* mouth = nodeShowing("lips_1.png");
  ASSERT_TRUE(face && mouth);
  std::vector<std::pair<std::string, Rect>> features;
  // Each eye: its white, 18 about the pupil's middle.
  for (const char* eye : {"eyeball_L.png", "eyeball_R.png"}) {
    Sprite* ball = nodeShowing(eye);
    Vec2 mid(ball->getContentSize().width / 2, ball->getContentSize().height / 2);
    features.push_back({eye, boundsOf({ball->convertToWorldSpace(mid - Vec2(18, 18)),
                                       ball->convertToWorldSpace(mid + Vec2(18, 18))})});
  }
  features.push_back({"mouth", boundsOf(opaqueWorldPixels(mouth, "lips_1.png"))});
  // The nose is drawn into the face picture, 38.6 below its middle, 28 by 18.
  Size fs = face->getContentSize();
  features.push_back(
      {"nose",
       boundsOf({face->convertToWorldSpace(Vec2(fs.width / 2 - 14, fs.height / 2 - 47.6f)),
                 face->convertToWorldSpace(Vec2(fs.width / 2 + 14, fs.height / 2 - 29.6f))})});
  TricksProbe probe(area);
  for (float angle : {100.0f, 110.0f, 120.0f, 130.0f}) {
    SCOPED_TRACE(angle);
    probe.rightHand->setRotation(angle);
    probe.leftHand->setRotation(-angle);
    for (Sprite* hand : {probe.leftHand, probe.rightHand}) {
      const std::string image = hand->getImageName();
      for (const auto& [name, box] : features) {
        std::vector<Vec2> arm = opaqueWorldPixels(hand, image);
        long over = std::count_if(arm.begin(), arm.end(),
                                  [&box = box](Vec2 p) { return box.containsPoint(p); });
        EXPECT_EQ(over, 0) << image << " over the " << name;
      }
    }
  }
}
