// The scene kit: what every scene builds with.
#include "GameFixture.h"
#include "kit/FullScreenCover.h"
#include "kit/ParticleEffect.h"
#include "kit/Picture.h"
#include "kit/SceneLayer.h"
#include "kit/Sound.h"
#include "kit/SwingingSign.h"

using namespace pe;

namespace {

int builtLayers = 0;

// A scene of the kit that counts how it is built; `refuse` makes its init fail.
class KitLayer : public SceneLayer<KitLayer> {
 public:
  static bool refuse;
  bool init() {
    ++builtLayers;
    return !refuse;
  }
  const char* className() const override { return "KitLayer"; }
};
bool KitLayer::refuse = false;

class KitTest : public GameTest {
 protected:
  // A running scene with a plain layer to build on.
  Layer* stage() {
    Layer* layer = Layer::create();
    director().runWithScene(sceneWith(layer));
    frames(1);
    return layer;
  }
};

}  // namespace

TEST_F(KitTest, SceneHoldsOneNewLayerOfItsClass) {
  KitLayer::refuse = false;
  builtLayers = 0;
  Scene* first = KitLayer::scene();
  Scene* second = KitLayer::scene();
  ASSERT_EQ(first->getChildren().size(), 1u);
  EXPECT_EQ(builtLayers, 2);  // every scene builds its own layer
  EXPECT_NE(first->getChildren()[0], second->getChildren()[0]);
  EXPECT_NE(dynamic_cast<KitLayer*>(first->getChildren()[0]), nullptr);
  EXPECT_EQ(first->layerClassName(), "KitLayer");
}

TEST_F(KitTest, LayerWhoseInitFailsIsDroppedAndItsSceneIsEmpty) {
  KitLayer::refuse = true;
  EXPECT_EQ(KitLayer::create(), nullptr);
  EXPECT_TRUE(KitLayer::scene()->getChildren().empty());
  KitLayer::refuse = false;
}

TEST_F(KitTest, PicturePlacedAtItsDesignPointWithTheImagesSize) {
  Layer* layer = stage();
  Sprite* frame = Picture::place(layer, "phot-frame.png", Vec2(52, 725), 3);
  EXPECT_EQ(frame->getParent(), layer);
  EXPECT_EQ(frame->getLocalZOrder(), 3);
  EXPECT_EQ(frame->getPosition(), Vec2(52, 725));
  EXPECT_GT(frame->getContentSize().width, 0);
}

TEST_F(KitTest, MissingPictureIsAnEmptySpriteThatIsNeverHit) {
  Layer* layer = stage();
  Sprite* missing = Picture::place(layer, "no such picture.png", Vec2(300, 200));
  ASSERT_NE(missing, nullptr);
  EXPECT_EQ(missing->getParent(), layer);
  EXPECT_EQ(missing->getContentSize().width, 0);
  EXPECT_FALSE(missing->getBoundingBox().containsPoint(Vec2(300, 200)));
  EXPECT_TRUE(logged("no such picture.png"));
}

TEST_F(KitTest, FillWindowStretchesThePictureOverTheWindow) {
  Layer* layer = stage();
  Sprite* small = Picture::fillWindow(layer, "phot-frame.png");
  Rect box = small->getBoundingBox();
  EXPECT_NEAR(box.origin.x, 0, 1e-3);
  EXPECT_NEAR(box.origin.y, 0, 1e-3);
  EXPECT_NEAR(box.size.width, 1024, 1e-3);
  EXPECT_NEAR(box.size.height, 768, 1e-3);
}

TEST_F(KitTest, SignSwingsToMinusThenPlusForEverWithEaseOut) {
  Layer* layer = stage();
  Sprite* sign = SwingingSign::hang(layer, "phot-frame.png", Vec2(52, 725), 4);
  EXPECT_EQ(sign->getAnchorPoint(), SwingingSign::kPivot);
  frames(1);  // the swing's first step
  wait(0.5);
  // Ease-out: past half way to −4 at half time.
  EXPECT_LT(sign->getRotation(), -2.5f);
  EXPECT_GT(sign->getRotation(), -4.0f);
  wait(0.5);
  EXPECT_NEAR(sign->getRotation(), -4, 0.3);
  wait(1.0);
  EXPECT_NEAR(sign->getRotation(), 4, 0.3);
  wait(10.0);  // and on and on
  EXPECT_NEAR(sign->getRotation(), 4, 0.3);
  EXPECT_EQ(sign->getNumberOfRunningActions(), 1u);
}

TEST_F(KitTest, ShownCoverTakesTheTouchesOfWhatLiesUnderIt) {
  // A layer that counts the touches it gets, under a cover.
  struct Counter : Layer {
    int touches = 0;
    void onTouchesBegan(const TouchSet&) override { ++touches; }
  };
  auto* counter = new Counter();
  counter->autorelease();
  counter->setTouchEnabled(true);
  director().runWithScene(sceneWith(counter));
  // A small picture, so that only the stretch makes it cover the corners.
  FullScreenCover cover = FullScreenCover::add(counter, 10, "phot-frame.png");
  frames(1);
  EXPECT_FALSE(cover.item->isVisible());
  EXPECT_EQ(cover.item->getParent(), cover.menu);
  EXPECT_EQ(cover.menu->getParent(), counter);
  EXPECT_EQ(cover.menu->getLocalZOrder(), 10);

  tap(500, 400);
  EXPECT_EQ(counter->touches, 1);  // hidden: the touch goes through
  cover.item->setVisible(true);
  tap(10, 10);  // a corner: the cover spans the window
  tap(1014, 758);
  EXPECT_EQ(counter->touches, 1);
}

TEST_F(KitTest, ParticlesAtAPointMoveAsAGroupAndLeaveWhenPlayedOut) {
  Layer* layer = stage();
  ParticleSystem* stars = ParticleEffect::add(layer, "MagicStars.plist", Vec2(516, 450), 100);
  ASSERT_NE(stars, nullptr);
  RefPtr<ParticleSystem> hold(stars);
  EXPECT_EQ(stars->getPositionType(), ParticleSystem::PositionType::Grouped);
  EXPECT_EQ(stars->getPosition(), Vec2(516, 450));
  EXPECT_EQ(stars->getLocalZOrder(), 100);
  wait(stars->getDuration() + 10);  // emission ends, the last particles die
  EXPECT_EQ(stars->getParent(), nullptr);
}

TEST_F(KitTest, BadParticleFileAddsNothing) {
  Layer* layer = stage();
  EXPECT_EQ(ParticleEffect::add(layer, "no such particles.plist", Vec2(1, 1)), nullptr);
  EXPECT_TRUE(layer->getChildren().empty());
}

TEST_F(KitTest, SoundByNameStartsAndStopsByItsId) {
  size_t mark = audioCalls().size();
  unsigned snore = Sound::play("snoring.mp3", true);
  Sound::stop(snore);
  Sound::stop(0);  // nothing playing: nothing asked of the engine
  Sound::stopAll();
  const auto& calls = audioCalls();
  ASSERT_EQ(calls.size() - mark, 3u);
  EXPECT_EQ(calls[mark].kind, AudioCall::Kind::Effect);
  EXPECT_EQ(calls[mark].file, "snoring.mp3");
  EXPECT_TRUE(calls[mark].loop);
  EXPECT_EQ(calls[mark + 1].kind, AudioCall::Kind::StopEffect);
  EXPECT_EQ(calls[mark + 1].id, snore);
  EXPECT_EQ(calls[mark + 2].kind, AudioCall::Kind::StopAll);
}
