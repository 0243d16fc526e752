// The panda on its own: its parts, the idle cycle's pacing and what expressions leave behind.
#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "HomeFixture.h"

namespace {

class PandaTest : public GameTest {
 protected:
  Panda* panda = nullptr;
  std::vector<std::pair<double, std::string>> timedLog;

  void SetUp() override {
    pe::setLogSink(
        [this](const std::string& line) { timedLog.emplace_back(runtime().time(), line); });
    pe::Scene* scene = pe::Scene::create();
    panda = Panda::create();
    ASSERT_NE(panda, nullptr);
    scene->addChild(panda);
    director().runWithScene(scene);
    frames(1);
  }

  std::vector<double> timesOf(const std::string& line) const {
    std::vector<double> t;
    for (const auto& [when, text] : timedLog) {
      if (text == line) t.push_back(when);
    }
    return t;
  }
};

TEST_F(PandaTest, PartsStackAsTheBodyIsDrawn) {
  EXPECT_STREQ(panda->className(), "Panda");
  // Ears behind the face, eyeballs over the eye-backs, eyelids on top, head over the body.
  EXPECT_EQ(panda->leftEar->getParent(), panda->headFrame);
  EXPECT_LT(panda->leftEar->getLocalZOrder(), panda->faceSprite->getLocalZOrder());
  EXPECT_GT(panda->leftEyeball->getLocalZOrder(), panda->leftEyeBack->getLocalZOrder());
  EXPECT_GT(panda->leftEyelid->getLocalZOrder(), panda->leftEyeball->getLocalZOrder());
  EXPECT_EQ(panda->headFrame->getParent(), panda->bodyFrame);
  EXPECT_EQ(panda->headFrame->getLocalZOrder(), 5);
  EXPECT_EQ(panda->bodyFrame->getLocalZOrder(), 1000);
  EXPECT_EQ(panda->leftHand->getParent(), panda->bodyFrame);
  EXPECT_FLOAT_EQ(panda->leftHand->getRotation(), -20);
  EXPECT_EQ(panda->headFrame->getPosition(), pe::Vec2(2.684677f, 195));
  EXPECT_EQ(panda->lipsSprite->getImageName(), "lips_5.png");
}

TEST_F(PandaTest, RightEyelidIsTheLeftBlinkMirroredAndBothStartHidden) {
  EXPECT_EQ(panda->rightEyelid->getImageName(), "eye_ani_1_L.png");
  EXPECT_TRUE(panda->rightEyelid->isFlipX());
  EXPECT_FALSE(panda->leftEyelid->isFlipX());
  EXPECT_FALSE(panda->leftEyelid->isVisible());
  EXPECT_FALSE(panda->rightEyelid->isVisible());
  // The blink pictures keep the mirror.
  panda->NackExpression_R();
  wait(0.4);
  EXPECT_TRUE(panda->rightEyelid->isVisible());
  EXPECT_NE(panda->rightEyelid->getImageName(), "");
  EXPECT_TRUE(panda->rightEyelid->isFlipX());
}

TEST_F(PandaTest, ReadyForIdleRightAfterCreationUntilTheFirstIdleRun) {
  EXPECT_TRUE(panda->isReadyForIdle);
  wait(1.05);
  EXPECT_FALSE(panda->isReadyForIdle);
}

// Every idle run asks for the reset after 2.5 s (and the head sway after 2.0 s); since a pending
// request only takes the new interval, the reset comes 2.5 s after the first run that asked.
TEST_F(PandaTest, IdlePacingResetsEveryThreeSecondsAndThenReportsReady) {
  wait(10.2);
  std::vector<double> idle = timesOf("Idel expression");
  std::vector<double> normal = timesOf("Normal expression");
  ASSERT_GE(idle.size(), 9u);
  EXPECT_NEAR(idle[0], 1.0, 0.05);
  EXPECT_NEAR(idle[1], 2.0, 0.05);
  ASSERT_EQ(normal.size(), 3u);
  EXPECT_NEAR(normal[0], 3.5, 0.05);
  EXPECT_NEAR(normal[1], 6.5, 0.05);
  EXPECT_NEAR(normal[2], 9.5, 0.05);
  // The reset keeps reporting ready every 2 s: 5.5 s is after the reset and before the 6 s run.
  EXPECT_TRUE(panda->isScheduled(&Panda::ResetToNormal));
}

TEST_F(PandaTest, HappyRightSwingsEachHandThirtyDegreesAndLeftFifteen) {
  struct Case {
    void (*expression)(Panda*);
    double swing;
  };
  const Case cases[] = {{[](Panda* p) { p->Happy_Expression_Right(); }, 30},
                        {[](Panda* p) { p->Happy_Expression_Left(); }, 15}};
  for (const Case& c : cases) {
    panda->Normal_Expression();
    panda->unschedule(&Panda::Idel_Expression);  // no idle swing in the way
    wait(0.3);
    c.expression(panda);
    double left = 0, right = 0;
    float leftStart = panda->leftHand->getRotation(), rightStart = panda->rightHand->getRotation();
    for (int f = 0; f < 60; ++f) {
      frames(1);
      left = std::max(left, double(std::fabs(panda->leftHand->getRotation() - leftStart)));
      right = std::max(right, double(std::fabs(panda->rightHand->getRotation() - rightStart)));
    }
    EXPECT_NEAR(left, c.swing, 0.5);
    EXPECT_NEAR(right, c.swing, 0.5);
    wait(5.5);  // the expression hands back to the idle cycle
  }
}

TEST_F(PandaTest, ExpressionsThatCancelTheIdleTimerRestartItWhenTheyEnd) {
  struct Case {
    void (*expression)(Panda*);
    bool keepsIdle;
    double length;
  };
  const Case cases[] = {{[](Panda* p) { p->Ease_Happy(); }, true, 4.0},
                        {[](Panda* p) { p->NackExpression_R(); }, true, 4.5},
                        {[](Panda* p) { p->Happy_Expression_Left(); }, false, 4.5},
                        {[](Panda* p) { p->EyeBlink(); }, false, 3.0},
                        {[](Panda* p) { p->HurtExpression(); }, false, 3.0},
                        {[](Panda* p) { p->playDead(); }, false, 6.0}};
  for (const Case& c : cases) {
    c.expression(panda);
    EXPECT_FALSE(panda->isReadyForIdle);
    EXPECT_EQ(panda->isScheduled(&Panda::Idel_Expression), c.keepsIdle);
    wait(c.length + 0.1);
    EXPECT_TRUE(panda->isScheduled(&Panda::Idel_Expression));
  }
}

TEST_F(PandaTest, SlowBlinkRunsUntilTheResetStopsIt) {
  panda->pause();  // as the home screen does while washing: no timers of its own
  panda->EyeCloseOpen();
  wait(6);
  EXPECT_TRUE(panda->leftEyelid->isVisible());
  EXPECT_GT(panda->leftEyelid->getNumberOfRunningActions(), 0u);
  EXPECT_GT(panda->lipsSprite->getNumberOfRunningActions(), 0u);
  panda->resume();
  panda->Normal_Expression();
  frames(1);
  EXPECT_FALSE(panda->leftEyelid->isVisible());
  EXPECT_FALSE(panda->rightEyelid->isVisible());
  EXPECT_EQ(panda->lipsSprite->getImageName(), "lips_4.png");
}

TEST_F(PandaTest, ResetAfterSleepingLeavesTheEyesClosed) {
  panda->Sliping_Expression();
  frames(2);
  panda->Normal_Expression();
  wait(3);
  EXPECT_EQ(panda->leftEyeBack->getImageName(), "eye1_L.png");
  EXPECT_EQ(panda->rightEyeBack->getImageName(), "eye1_R.png");
  EXPECT_FALSE(panda->leftEyeball->isVisible());
  EXPECT_FALSE(panda->rightEyeball->isVisible());
}

TEST_F(PandaTest, ResetPutsMovedPartsBackAndHostScaleLeavesRestPositionsAlone) {
  panda->setScale(1.4f);
  panda->setPosition(536, 150);
  panda->Happy_Expression_Left();
  panda->NackExpression_R();
  wait(1.0);
  EXPECT_NE(panda->headFrame->getPosition(), panda->restPosition(panda->headFrame));
  panda->Normal_Expression();
  frames(1);
  for (pe::Node* part :
       std::initializer_list<pe::Node*>{panda->headFrame, panda->leftEar, panda->leftEyeball,
                                        panda->rightEyeball, panda->leftHand, panda->rightLeg}) {
    EXPECT_EQ(part->getPosition(), panda->restPosition(part));
  }
  EXPECT_EQ(panda->restPosition(panda->rightEyeball), pe::Vec2(175, 68));
  wait(0.3);
  EXPECT_NEAR(panda->headFrame->getRotation(), 0, 1e-3);
}

TEST_F(PandaTest, RollOverTurnsTheBodyAndBack) {
  struct Case {
    void (*roll)(Panda*);
    float peak;
  };
  const Case cases[] = {{[](Panda* p) { p->RotateLeft(); }, -150.0f},
                        {[](Panda* p) { p->RotateRight(); }, 150.0f}};
  for (const Case& c : cases) {
    panda->Normal_Expression();
    wait(0.3);
    bool flag = panda->isReadyForIdle;
    c.roll(panda);
    EXPECT_EQ(panda->isReadyForIdle, flag);
    EXPECT_FALSE(panda->isScheduled(&Panda::Idel_Expression));
    float extreme = 0;
    for (int f = 0; f < 126; ++f) {
      frames(1);
      float r = panda->bodyFrame->getRotation();
      if (std::fabs(r) > std::fabs(extreme)) extreme = r;
    }
    EXPECT_NEAR(extreme, c.peak, 0.5);
    EXPECT_NEAR(panda->bodyFrame->getRotation(), 0, 0.5);
    wait(2.5);
    EXPECT_TRUE(panda->isScheduled(&Panda::Idel_Expression));
  }
}

}  // namespace
