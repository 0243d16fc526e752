// The tricks menu: the pictures file into the grid, a choice (also of a picture still walking
// in) with its stars and the panda's reward, the play area by trick number 1 s after the first
// choice, the close button and the back key.
#include <gtest/gtest.h>

#include "TricksFixture.h"
#include "tricks/Tricks.h"

using namespace pe;

namespace {

class TricksMenuTest : public TricksTest {
 protected:
  Tricks* openMenu() {
    runScene(SceneId::Tricks);
    return runningLayer<Tricks>();
  }
  // After the 1.2 s wait and the longest walk (picture 1 sets off at 1.4 s, one 0.1 s step).
  Tricks* openMenuFilledIn() {
    Tricks* menu = openMenu();
    wait(1.2 + 1.6);
    return menu;
  }
};

TEST_F(TricksMenuTest, OpensWithTheAdvertisementAndThePicturesParkedOffScreen) {
  Tricks* menu = openMenu();
  ASSERT_NE(menu, nullptr);
  EXPECT_EQ(platformCount("sendScreen"), 1);
  ASSERT_FALSE(platformCalls().empty());
  EXPECT_EQ(platformCalls().front().args.front(), NativeArg(std::string("Kiwozi_Tricks")));
  EXPECT_EQ(platformCount("showInterstitialAd"), 1);
  EXPECT_TRUE(menu->isKeypadEnabled());
  EXPECT_TRUE(menu->isTouchEnabled());
  EXPECT_EQ(menu->closeButton()->getPosition(), Vec2(47, 699));
  for (int n = 1; n <= Tricks::kTrickCount; ++n) {
    SCOPED_TRACE(n);
    EXPECT_EQ(menu->getChildByTag(1000 + n), menu->picture(n));
    EXPECT_EQ(menu->picture(n)->getPosition(), Vec2(-223, 393));
  }
  wait(1.1);  // nothing moves before 1.2 s
  EXPECT_EQ(menu->picture(7)->getPosition(), Vec2(-223, 393));
}

TEST_F(TricksMenuTest, PicturesFileInLikeATrainAndStopInReadingOrder) {
  Tricks* menu = openMenu();
  // Frame by frame: the slots each picture passes, and the frame it sets off.
  std::vector<std::vector<int>> passed(Tricks::kTrickCount + 1);
  std::vector<int> setOff(Tricks::kTrickCount + 1, -1);
  for (int frame = 0; frame < 4 * 60; ++frame) {
    frames(1);
    for (int n = 1; n <= Tricks::kTrickCount; ++n) {
      Vec2 p = menu->picture(n)->getPosition();
      if (setOff[n] < 0 && p != Vec2(-223, 393)) setOff[n] = frame;
      for (int k = 1; k <= Tricks::kTrickCount; ++k) {
        if (p.distance(Tricks::slot(k)) < 0.5f && (passed[n].empty() || passed[n].back() != k)) {
          passed[n].push_back(k);
        }
      }
    }
  }
  EXPECT_NEAR(setOff[7], 1.2 * 60, 1);  // the first sets off after 1.2 s
  const int order[] = {7, 8, 4, 5, 6, 3, 2, 1};
  for (int i = 1; i < 8; ++i) {
    SCOPED_TRACE(order[i]);
    EXPECT_NEAR(setOff[order[i]] - setOff[order[i - 1]], 12, 1);  // 0.2 s behind the one before
  }
  EXPECT_EQ(passed[7], (std::vector<int>{1, 2, 3, 6, 8, 7}));
  EXPECT_EQ(passed[8], (std::vector<int>{1, 2, 3, 6, 8}));
  EXPECT_EQ(passed[4], (std::vector<int>{1, 2, 3, 6, 5, 4}));
  EXPECT_EQ(passed[5], (std::vector<int>{1, 2, 3, 6, 5}));
  EXPECT_EQ(passed[6], (std::vector<int>{1, 2, 3, 6}));
  EXPECT_EQ(passed[3], (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(passed[2], (std::vector<int>{1, 2}));
  EXPECT_EQ(passed[1], (std::vector<int>{1}));
  for (int n = 1; n <= Tricks::kTrickCount; ++n) {
    EXPECT_EQ(menu->picture(n)->getPosition(), Tricks::slot(n)) << n;
  }
}

TEST_F(TricksMenuTest, ChoiceRewardsThePandaAndOpensItsPlayAreaASecondLater) {
  struct Case {
    int trick;
    const char* area;
    int smile, energy, smileAfter, energyAfter;
  };
  const Case cases[] = {
      {1, "TricksPlayarea1", 99, 0, 100, 0},  {2, "TricksPlayarea1", 100, 1, 100, 0},
      {3, "TricksPlayarea1", 55, 55, 57, 54}, {4, "TricksPlayarea1", 55, 55, 57, 54},
      {5, "TricksPlayarea", 55, 55, 57, 54},  {6, "TricksPlayarea1", 55, 55, 57, 54},
      {7, "TricksPlayarea", 55, 55, 57, 54},  {8, "TricksPlayarea", 55, 55, 57, 54},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.trick);
    seedPanda(c.smile, c.energy);
    Tricks* menu = openMenuFilledIn();
    clearRecords();
    Rect box = worldBox(menu->picture(c.trick));
    runtime().down(box.getMidX(), box.getMidY());
    frames(1);
    EXPECT_EQ(levelNo, c.trick);
    EXPECT_EQ(menu->picture(c.trick)->getLocalZOrder(), 20);
    EXPECT_TRUE(played("win particle.mp3"));
    bool stars = false;
    for (Node* child : menu->getChildren()) {
      if (auto* p = dynamic_cast<ParticleSystem*>(child)) {
        stars = p->getLocalZOrder() == 21 && p->getPosition() == Tricks::slot(c.trick) &&
                p->getPositionType() == ParticleSystem::PositionType::Grouped;
      }
    }
    EXPECT_TRUE(stars);
    runtime().up(box.getMidX(), box.getMidY());
    wait(0.4);
    EXPECT_FLOAT_EQ(menu->picture(c.trick)->getScale(), 0.9f);
    EXPECT_EQ(storedSmile(), c.smile);  // nothing paid before the opening
    wait(0.61);
    EXPECT_EQ(storedSmile(), c.smileAfter);
    EXPECT_EQ(storedEnergy(), c.energyAfter);
    ASSERT_EQ(scenesShown().size(), 1u);
    EXPECT_EQ(scenesShown()[0].name, c.area);
    EXPECT_EQ(scenesShown()[0].transition, "slide-in-right");
    EXPECT_FLOAT_EQ(scenesShown()[0].duration, 1.0f);
    wait(1.1);  // the slide ends before the next round
  }
}

TEST_F(TricksMenuTest, APictureStillWalkingInIsChosenWhereItIsNow) {
  Tricks* menu = openMenu();
  wait(1.2 + 0.25);  // picture 7 between slots 2 and 3
  Rect box = worldBox(menu->picture(7));
  EXPECT_GT(box.getMidX(), Tricks::slot(2).x);
  EXPECT_LT(box.getMidX(), Tricks::slot(3).x);
  tap(box.getMidX(), box.getMidY());
  EXPECT_EQ(levelNo, 7);
}

TEST_F(TricksMenuTest, SecondChoiceWithinTheWaitKeepsTheFirstTimeAndTheLastNumber) {
  seedPanda(50, 50);
  Tricks* menu = openMenuFilledIn();
  clearRecords();
  tap(worldBox(menu->picture(5)).getMidX(), worldBox(menu->picture(5)).getMidY());
  wait(0.5);
  tap(worldBox(menu->picture(2)).getMidX(), worldBox(menu->picture(2)).getMidY());
  EXPECT_EQ(levelNo, 2);
  // 1 s after the first touch (four frames of tap and half a second have gone since it).
  wait(1.0 - 0.5 - 2 * 4.0 / 60 + 0.02);
  ASSERT_EQ(scenesShown().size(), 1u);
  EXPECT_EQ(scenesShown()[0].name, "TricksPlayarea1");
  EXPECT_EQ(storedSmile(), 52);  // paid once
  EXPECT_EQ(storedEnergy(), 49);
}

TEST_F(TricksMenuTest, CloseButtonWobblesAndGoesHomeASecondLater) {
  Tricks* menu = openMenu();
  clearRecords();
  tap(menu->closeButton()->getPosition());
  EXPECT_EQ(effects(), std::vector<std::string>{"OTHER  BUTTON.mp3"});
  EXPECT_GT(menu->closeButton()->getNumberOfRunningActions(), 0u);
  wait(0.85);
  EXPECT_TRUE(scenesShown().empty());
  wait(0.15);
  ASSERT_EQ(scenesShown().size(), 1u);
  EXPECT_EQ(scenesShown()[0].name, "HomeScreen");
  EXPECT_EQ(scenesShown()[0].transition, "move-in-top");
  EXPECT_FLOAT_EQ(scenesShown()[0].duration, 0.5f);
}

TEST_F(TricksMenuTest, BackKeyGoesHomeAtOnce) {
  Tricks* menu = openMenu();
  clearRecords();
  back();
  frames(1);
  EXPECT_FALSE(menu->isKeypadEnabled());
  frames(1);
  ASSERT_EQ(scenesShown().size(), 1u);
  EXPECT_EQ(scenesShown()[0].name, "HomeScreen");
  EXPECT_EQ(scenesShown()[0].transition, "none");
}

TEST_F(TricksMenuTest, TheRewardIsPaidOnlyWhenThePlayAreaOpens) {
  // The back key pressed around the frame the opening falls due: whichever wins, the panda is
  // rewarded exactly when its trick opens.
  for (int late = 56; late <= 64; ++late) {
    SCOPED_TRACE(late);
    seedPanda(50, 50);
    Tricks* menu = openMenuFilledIn();
    Rect box = worldBox(menu->picture(3));
    runtime().down(box.getMidX(), box.getMidY());
    frames(1);
    runtime().up(box.getMidX(), box.getMidY());
    frames(late - 1);
    int smile = storedSmile();
    back();
    frames(2);
    bool opened = runningName() == "TricksPlayarea1";
    EXPECT_TRUE(opened || runningName() == "HomeScreen") << runningName();
    if (opened) {
      EXPECT_EQ(storedSmile(), 52);
    } else {
      EXPECT_EQ(smile, 50);
      EXPECT_EQ(storedSmile(), 50);
    }
    wait(1.1);
  }
}

}  // namespace
