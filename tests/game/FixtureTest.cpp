// The fixture's own lookups, which panda-sim shares: nodes by image in drawing order, hidden
// subtrees skipped, image buttons counted once, taps at the centre of the world box.
#include "GameFixture.h"

using namespace pe;

class FixtureTest : public GameTest {
 protected:
  // A scene of sprites showing one picture in a known drawing order.
  Layer* buildScene() {
    Scene* scene = Scene::create();
    Layer* layer = Layer::create();
    scene->addChild(layer);
    director().runWithScene(scene);
    frames(1);
    return layer;
  }
};

TEST_F(FixtureTest, FindsTheNthVisibleNodeInDrawingOrder) {
  Layer* layer = buildScene();
  Sprite* front = Sprite::create("setting.png");
  Sprite* back = Sprite::create("setting.png");
  Sprite* hiddenParent = Sprite::create("share.png");
  Sprite* underHidden = Sprite::create("setting.png");
  ASSERT_TRUE(front && back && hiddenParent && underHidden);
  layer->addChild(front, 5);
  layer->addChild(back, -1);  // drawn first although added later
  hiddenParent->addChild(underHidden);
  hiddenParent->setVisible(false);
  layer->addChild(hiddenParent, 10);
  EXPECT_EQ(findByImage("setting.png", 1), back);
  EXPECT_EQ(findByImage("setting.png", 2), front);
  EXPECT_EQ(findByImage("setting.png", 3), nullptr);  // the one under a hidden parent
  EXPECT_EQ(findByImage("share.png"), nullptr);
}

TEST_F(FixtureTest, AnImageButtonCountsOnceAndTapsFireIt) {
  Layer* layer = buildScene();
  int fired = 0;
  auto* item = MenuItemImage::create("share.png", "share.png", [&](MenuItem*) { ++fired; });
  ASSERT_NE(item, nullptr);
  item->setPosition(-300, 100);  // relative to the menu's origin at the window's centre
  Menu* menu = Menu::create({item});
  layer->addChild(menu);
  frames(1);
  EXPECT_EQ(findByImage("share.png", 1), item);
  EXPECT_EQ(findByImage("share.png", 2), nullptr);
  Rect box = worldBox(item);
  EXPECT_FLOAT_EQ(box.getMidX(), 212);
  EXPECT_FLOAT_EQ(box.getMidY(), 484);
  ASSERT_TRUE(tapImage("share.png"));
  EXPECT_EQ(fired, 1);
}

TEST_F(FixtureTest, LaunchAndTapImageWalkFromTheSplashToTheTitle) {
  launch();
  EXPECT_EQ(runningName(), "SplashActivity");
  ASSERT_TRUE(tapImage("play_portrait.png"));
  frames(1);
  EXPECT_EQ(runningName(), "StartupScreen");
}
