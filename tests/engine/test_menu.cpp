// Menu rules: placement, which menu answers first, what an item's hit is, when it fires, and its
// pressed and disabled looks.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "core_fixture.h"
#include "engine/backend/png.h"
#include "engine/files.h"
#include "engine/menu.h"
#include "engine/sprite.h"

namespace pe::test {
namespace {

// A scene with pictures of known sizes: btn*.png 100 x 50, cover.png the whole window.
class MenuTest : public CoreTest {
 protected:
  // The writable folder also serves as the resource root, so pictures written here are found by
  // their bare names. Its path already ends with a slash, which is why the names can be appended
  // directly.
  void SetUp() override {
    CoreTest::SetUp();
    std::string dir = rt.writableDir();
    picture(dir + "btn.png", 100, 50);
    picture(dir + "btn_sel.png", 100, 50);
    picture(dir + "btn_off.png", 100, 50);
    picture(dir + "cover.png", 1024, 768);
    FileUtils::getInstance().setResourceRoot(dir);
  }
  static void picture(const std::string& path, int w, int h) {
    // Casting w first makes the whole product a size_t. A failed ASSERT returns from this helper
    // only, so SetUp would still carry on with the next picture.
    ASSERT_TRUE(writePngRgba(path, w, h, std::vector<uint8_t>(size_t(w) * h * 4, 200)));
  }
  // An item that counts its firings under its name.
  MenuItemImage* item(const std::string& name, Vec2 at, const std::string& file = "btn.png") {
    // The name is captured by value because the callback outlives this call. The captured fixture
    // must outlive the item, as the callback writes to its fired list.
    MenuItemImage* i = MenuItemImage::create(file, "btn_sel.png", "btn_off.png",
                                             [this, name](MenuItem*) { fired.push_back(name); });
    i->setPosition(at);
    return i;
  }
  // Reading also empties the list, so each check sees just the firings since the previous one.
  std::vector<std::string> take() { return std::exchange(fired, {}); }
  std::vector<std::string> fired;
};

using J = std::vector<std::string>;

// Records what reaches a scene layer's own (all-touches) handling.
class SceneLayer : public Layer {
 public:
  // autorelease gives up the creator's reference, so a test must add the layer to a parent in good
  // time; from then on the parent keeps it alive.
  static SceneLayer* create() {
    auto* l = new SceneLayer();
    l->autorelease();
    l->setTouchEnabled(true);
    return l;
  }
  void onTouchesBegan(const TouchSet&) override { seen.push_back("began"); }
  void onTouchesEnded(const TouchSet&) override { seen.push_back("ended"); }
  std::vector<std::string> seen;
};

TEST_F(MenuTest, MenuStandsAtTheCentreAndItemsAtTheirPositions) {
  // With the menu at the middle of the 1024 x 768 window, an item at (0, 0) is centred on (512,
  // 384), and the item positions throughout these tests are offsets from there.
  Menu* m = Menu::create({item("centre", Vec2(0, 0))});
  EXPECT_EQ(m->getPosition(), Vec2(512, 384));
  EXPECT_EQ(m->getContentSize(), Size(1024, 768));
  EXPECT_TRUE(m->isIgnoreAnchorPointForPosition());
  scene->addChild(m);
  // The 100 x 50 item covers x 462 to 562 and y 359 to 409. The first two taps land exactly on
  // opposite corners and count; the third, at x 563, is one unit outside.
  rt.tap(512 + 50, 384 + 25);  // the corner: edges count
  rt.tap(512 - 50, 384 - 25);
  rt.tap(512 + 51, 384);
  EXPECT_EQ(take(), (J{"centre", "centre"}));
}

TEST_F(MenuTest, EqualPriorityNewestFirstWhateverTheZOrders) {
  // The home screen's case: a full-screen cover menu built first, the back button built last
  // at z 30, then the cover raised to z 200 while the shop is open.
  SceneLayer* layer = SceneLayer::create();
  scene->addChild(layer);
  Menu* cover = Menu::create({item("cover", Vec2(0, 0), "cover.png")});
  layer->addChild(cover, 10);
  Menu* back = Menu::create({item("back", Vec2(-400, 300))});
  layer->addChild(back, 30);
  cover->setLocalZOrder(200);
  // This point is 512 - 400, 384 + 300, the middle of the back button, which the cover also spans.
  // Back wins because it was added later, although the cover now has z 200. The next tap, at (600,
  // 300), meets the cover alone.
  rt.tap(112, 684);
  rt.tap(600, 300);
  EXPECT_EQ(take(), (J{"back", "cover"}));
  EXPECT_TRUE(layer->seen.empty());  // the cover swallowed everything

  // A menu added to the running scene later is newer still, whatever its z.
  Menu* later = Menu::create({item("later", Vec2(-400, 300))});
  // At z -5 this menu is drawn beneath both others, yet it gets the tap: age decides between
  // menus, not depth.
  layer->addChild(later, -5);
  rt.tap(112, 684);
  EXPECT_EQ(take(), (J{"later"}));
}

TEST_F(MenuTest, SwallowedTouchNeverReachesTheLayersOwnHandler) {
  SceneLayer* layer = SceneLayer::create();
  scene->addChild(layer);
  layer->addChild(Menu::create({item("button", Vec2(0, 0))}));
  rt.tap(512, 384);
  EXPECT_EQ(take(), (J{"button"}));
  EXPECT_TRUE(layer->seen.empty());
  // Whether a touch is swallowed is settled by where it lands. (100, 100) is outside the item's
  // 462 to 562 by 359 to 409, so both the start and the end go to the layer.
  rt.tap(100, 100);  // off the item: not claimed, so the layer has it
  EXPECT_EQ(layer->seen, (J{"began", "ended"}));
}

TEST_F(MenuTest, ItemFiresWhenTheTouchEndsOverItOnly) {
  struct Case {
    const char* what;
    std::function<void(headless::Runtime&, MenuItem*)> gesture;
    int fires;
  };
  // on is the item's centre and off is well clear of its 100 x 50 area. The gestures capture both
  // by reference, which works because the table is used up within this test.
  const Vec2 on(512, 384), off(700, 600);
  const Case cases[] = {
      {"tap", [&](headless::Runtime& r, MenuItem*) { r.tap(on.x, on.y); }, 1},
      {"moved off, lifted off",
       [&](headless::Runtime& r, MenuItem*) {
         // The item claims the touch when it lands, but where the finger is lifted decides whether
         // it fires.
         r.down(on.x, on.y);
         r.move(off.x, off.y);
         r.up(off.x, off.y);
         r.frames(1);
       },
       0},
      {"moved off and back",
       [&](headless::Runtime& r, MenuItem*) {
         r.down(on.x, on.y);
         // Leaving the item does not give up the claim: coming back before lifting still fires it,
         // here 10 units off centre.
         r.move(off.x, off.y);
         r.move(on.x + 10, on.y);
         r.up(on.x + 10, on.y);
         r.frames(1);
       },
       1},
      {"cancelled",
       [&](headless::Runtime& r, MenuItem*) {
         r.down(on.x, on.y);
         // A cancelled touch ends over the item too, yet must not count as a press.
         r.cancel(on.x, on.y);
         r.frames(1);
       },
       0},
      {"disabled while held",
       [&](headless::Runtime& r, MenuItem* i) {
         r.down(on.x, on.y);
         r.frames(1);
         // The press has been handled for a frame by now, so this shows that the enabled state
         // matters at lifting as well as at landing.
         i->setEnabled(false);
         r.up(on.x, on.y);
         r.frames(1);
       },
       0},
      {"lifted over it after landing beside it",
       [&](headless::Runtime& r, MenuItem*) {
         // Landing beside the item leaves the touch unclaimed, and sliding onto the item later
         // does not start a press.
         r.down(off.x, off.y);
         r.move(on.x, on.y);
         r.up(on.x, on.y);
         r.frames(1);
       },
       0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each gesture gets a fresh item and menu, and the menu is removed afterwards, so no state or
    // older menu can affect the next case.
    MenuItemImage* i = item("button", Vec2(0, 0));
    Menu* m = Menu::create({i});
    scene->addChild(m);
    c.gesture(rt, i);
    EXPECT_EQ(int(take().size()), c.fires);
    // However the gesture ended, the item must be back in its unpressed state.
    EXPECT_FALSE(i->isSelected());
    m->removeFromParent();
  }
}

TEST_F(MenuTest, PressedLookFollowsTheFinger) {
  MenuItemImage* i = item("button", Vec2(0, 0));
  scene->addChild(Menu::create({i}));
  EXPECT_EQ(i->getImageName(), "btn.png");
  rt.down(512, 384);
  // A frame is run after each touch step so that it has been handled before the picture is read.
  rt.frames(1);
  EXPECT_EQ(i->getImageName(), "btn_sel.png");
  // (900, 700) is off the item, so the normal picture returns while the finger is still down;
  // (520, 390) is inside again and brings the pressed one back.
  rt.move(900, 700);
  rt.frames(1);
  EXPECT_EQ(i->getImageName(), "btn.png");
  rt.move(520, 390);
  rt.frames(1);
  EXPECT_EQ(i->getImageName(), "btn_sel.png");
  rt.up(520, 390);
  rt.frames(1);
  EXPECT_EQ(i->getImageName(), "btn.png");
  // Disabling changes the picture at once, without a frame in between.
  i->setEnabled(false);
  EXPECT_EQ(i->getImageName(), "btn_off.png");

  // No selected picture: the normal one shows while pressed; the size is the normal picture's.
  MenuItemImage* plain = MenuItemImage::create("btn.png", "", [](MenuItem*) {});
  EXPECT_EQ(plain->getContentSize(), Size(100, 50));
  EXPECT_EQ(plain->getAnchorPoint(), Vec2(0.5f, 0.5f));
  plain->selected();
  EXPECT_EQ(plain->getImageName(), "btn.png");
}

TEST_F(MenuTest, HiddenDisabledOrCollapsedNeverHit) {
  struct Case {
    const char* what;
    std::function<void(Layer* holder, Menu*, MenuItem*)> setUp;
    bool hits;
  };
  const Case cases[] = {
      {"plain", [](Layer*, Menu*, MenuItem*) {}, true},
      {"fully transparent item", [](Layer*, Menu*, MenuItem* i) { i->setOpacity(0); }, true},
      {"disabled item", [](Layer*, Menu*, MenuItem* i) { i->setEnabled(false); }, false},
      {"invisible item", [](Layer*, Menu*, MenuItem* i) { i->setVisible(false); }, false},
      {"item at scale 0", [](Layer*, Menu*, MenuItem* i) { i->setScale(0); }, false},
      {"item flat in y", [](Layer*, Menu*, MenuItem* i) { i->setScaleY(0); }, false},
      {"invisible menu", [](Layer*, Menu* m, MenuItem*) { m->setVisible(false); }, false},
      {"invisible ancestor", [](Layer* h, Menu*, MenuItem*) { h->setVisible(false); }, false},
      {"disabled menu", [](Layer*, Menu* m, MenuItem*) { m->setEnabled(false); }, false},
      {"menu touch off", [](Layer*, Menu* m, MenuItem*) { m->setTouchEnabled(false); }, false},
  };
  // Opacity 0 still hits, while visibility, scale and the enabled and touch switches each stop the
  // hit. An item flat in just one axis is enough to miss.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // This layer stands outside the holder and tells a refused touch from a lost one: it must see
    // began and ended, two entries, exactly when the button did not fire.
    SceneLayer* below = SceneLayer::create();
    scene->addChild(below);
    // The extra layer gives the ancestor case something to hide above the menu while the menu and
    // item stay visible themselves.
    Layer* holder = Layer::create();
    scene->addChild(holder);
    MenuItemImage* i = item("button", Vec2(0, 0));
    Menu* m = Menu::create({i});
    holder->addChild(m);
    c.setUp(holder, m, i);
    rt.tap(512, 384);
    EXPECT_EQ(take().size(), c.hits ? 1u : 0u);
    // A touch the menu does not claim goes on to the layers.
    EXPECT_EQ(below->seen.size(), c.hits ? 0u : 2u);
    holder->removeFromParent();
    below->removeFromParent();
  }
}

TEST_F(MenuTest, TopmostItemFirst) {
  MenuItemImage* under = item("under", Vec2(0, 0));
  MenuItemImage* over = item("over", Vec2(40, 0));
  Menu* m = Menu::create({under, over});
  scene->addChild(m);
  // under covers x 462 to 562 and over, centred on 552, covers 502 to 602. x 532 lies in both,
  // while x 472 lies in under alone.
  rt.tap(512 + 20, 384);  // where both lie: the later one is drawn on top
  // Within one menu z does count, unlike between menus: raised to 1, under is on top and takes the
  // same tap.
  under->setLocalZOrder(1);
  rt.tap(512 + 20, 384);
  rt.tap(512 - 40, 384);  // only under
  EXPECT_EQ(take(), (J{"over", "under", "under"}));
}

TEST_F(MenuTest, HitTestGoesThroughEveryAncestor) {
  Layer* shrunk = Layer::create();
  shrunk->setScale(0.5f);  // about the window's centre
  scene->addChild(shrunk);
  shrunk->addChild(Menu::create({item("button", Vec2(200, 0))}));
  // Halving about x 512 brings the item's centre from 712 to 612 and its width to 50, so it now
  // covers 587 to 637 and a tap at 712 misses.
  rt.tap(712, 384);  // where it would stand unshrunk
  EXPECT_TRUE(take().empty());
  rt.tap(612, 384);
  EXPECT_EQ(take(), (J{"button"}));
}

TEST_F(MenuTest, CallbackMayRemoveItsMenuOrReplaceTheScene) {
  Menu* m = Menu::create();
  // The menu is created empty first so that the callback can name it. The callback then removes
  // the menu, and asks for another scene, while that menu's own touch is still being handled, so
  // handling must survive losing both.
  MenuItemImage* i = MenuItemImage::create("btn.png", "btn_sel.png", [&](MenuItem*) {
    fired.push_back("gone");
    m->removeFromParent();
    director().replaceScene(Scene::create());
  });
  m->addItem(i);
  scene->addChild(m);
  rt.tap(512, 384);
  // The extra frames let the scene change take effect and would show a second firing if there were
  // one.
  rt.frames(2);
  EXPECT_EQ(take(), (J{"gone"}));
  EXPECT_NE(director().getRunningScene(), scene);
}

}  // namespace
}  // namespace pe::test
