// What each action kind does to its target: relative and absolute changes and how they mix,
// rotate-to's turn, fades, jumps, frame animations, progress bars, reverses and easing curves.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>

#include "actions_fixture.h"
#include "engine/progress.h"
#include "engine/sprite.h"

namespace pe::test {
namespace {

using Strings = std::vector<std::string>;

// Each relative action adds only its own change since its last step, so they don't overwrite one
// another. For x that gives 10 + 20 + 20 = 50. The 0.5 s move ends half way through, and its 20
// stays while the other goes on.
TEST_F(ActionsTest, TwoRelativeActionsAtOnceAddUp) {
  Node* n = addNode(Vec2(10, 10));
  n->runAction(RotateBy::create(1, 15));
  n->runAction(RotateBy::create(1, 15));
  n->runAction(MoveBy::create(0.5f, Vec2(20, 0)));
  n->runAction(MoveBy::create(1, Vec2(20, 10)));
  rt.frames(61);
  EXPECT_FLOAT_EQ(n->getRotation(), 30);
  EXPECT_FLOAT_EQ(n->getPositionX(), 50);
  EXPECT_FLOAT_EQ(n->getPositionY(), 20);
}

// At the half, rotate-to gives 45 and rotate-by 180, which makes 225. At the end the absolute
// actions must not wipe out the relative part: y keeps its 50, and the rotation ends at 90 + 360 =
// 450.
TEST_F(ActionsTest, RelativeChangeStaysOnTopOfAnAbsoluteActionToItsEnd) {
  Node* n = addNode();
  n->runAction(MoveBy::create(1, Vec2(0, 50)));
  n->runAction(MoveTo::create(1, Vec2(100, 0)));
  n->runAction(RotateBy::create(1, 360));
  n->runAction(RotateTo::create(1, 90));
  rt.frames(31);
  // Half way: half of each to-action's way, plus what the by-actions did so far.
  EXPECT_FLOAT_EQ(n->getPositionX(), 50);
  EXPECT_FLOAT_EQ(n->getPositionY(), 25);
  EXPECT_FLOAT_EQ(n->getRotation(), 225);
  rt.frames(30);
  EXPECT_EQ(n->getPosition(), Vec2(100, 50));
  EXPECT_EQ(n->getRotation(), 450);
}

// The reset's rotate-to 0 and an expression's nod started in the same frame: the nod shows whole
// and the part comes back to rest, whichever of the two steps first.
TEST_F(ActionsTest, RotateToAndANodStartedTogetherBothShow) {
  for (bool resetFirst : {true, false}) {
    SCOPED_TRACE(resetFirst ? "reset first" : "nod first");
    Node* n = addNode();
    n->setRotation(4);
    auto* reset = RotateTo::create(0.2f, 0);
    auto* nod = Sequence::create({RotateBy::create(0.2f, 10), RotateBy::create(0.2f, -10)});
    // The two pointer types are unrelated, so one side of each conditional is cast to the common
    // base to give the expression a type.
    n->runAction(resetFirst ? static_cast<Action*>(reset) : nod);
    n->runAction(resetFirst ? static_cast<Action*>(nod) : reset);
    // Sampled after every frame, since the peak lasts a single frame: at 0.2 s the reset has
    // reached 0 and the nod its full +10. The loop's 30 frames cover the nod's 0.4 s, which takes
    // 25.
    float lowest = n->getRotation(), highest = lowest;
    for (int f = 0; f < 30; ++f) {
      rt.frames(1);
      lowest = std::min(lowest, n->getRotation());
      highest = std::max(highest, n->getRotation());
    }
    EXPECT_EQ(n->getNumberOfRunningActions(), 0u);
    EXPECT_NEAR(n->getRotation(), 0, 1e-4);
    EXPECT_GE(highest, 10 - 1e-4);  // the nod's full +10 on top of the reset's 0
    EXPECT_GE(lowest, -1e-4);
  }
}

// Both write the same value in every step, and the one started later writes last. After 0.5 s the
// first would give 1.5, but the second's 1 + 3 / 4 = 1.75 is what remains. Once the first has
// ended, the second goes on alone to 4.
TEST_F(ActionsTest, OfTwoAbsoluteActionsTheLaterStartedWins) {
  Node* n = addNode();
  n->runAction(ScaleTo::create(1, 2));
  n->runAction(ScaleTo::create(2, 4));
  rt.frames(31);
  EXPECT_FLOAT_EQ(n->getScale(), 1.75f);  // a quarter of the later one's way from 1 to 4
  rt.frames(90);
  EXPECT_EQ(n->getScaleX(), 4);
  EXPECT_EQ(n->getScaleY(), 4);
}

// The start is first reduced to less than one turn with its sign kept. If the turn left to make is
// then more than 180 degrees either way, one whole turn is taken off or added, once only. From 350
// to 10 the turn is -340, which becomes +20 and ends at 370. From 0 to 1080 it becomes 720, still
// more than half a turn.
TEST_F(ActionsTest, RotateToBringsTheStartWithinOneTurnAndAdjustsTheTurnOnce) {
  struct Case {
    float start, target, end, turned;
  };
  const Case cases[] = {
      {0, 720, 360, 360},      // one whole turn
      {0, 1080, 720, 720},     // two
      {360, 720, 360, 360},    // again after the first: the start is brought back to 0
      {350, 10, 370, 20},      // the short way over 360
      {-370, 0, 0, 10},        // -370 is -10 with its sign kept
      {10, -170, -170, -180},  // exactly half a turn is not adjusted
      {0, 90, 90, 90},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.start << " to " << c.target);
    Node* n = addNode();
    n->setRotation(c.start);
    n->runAction(RotateTo::create(0.5f, c.target));
    rt.frames(1);
    // Read after the step at time 0, when the start has already been reduced: 360 shows as 0 and
    // -370 as -10. `turned` is measured from this value and not from `c.start`.
    float first = n->getRotation();
    rt.frames(30);
    EXPECT_EQ(n->getRotation(), c.end);
    EXPECT_FLOAT_EQ(n->getRotation() - first, c.turned);
  }
}

// The opacities set here differ from the ends of the fades on purpose. FadeIn jumps from 100 to 0
// and FadeOut from 50 to 255 in their first step, while FadeTo moves on from 100 and passes 150
// half way to 200.
TEST_F(ActionsTest, FadeInAndOutRunTheWholeRangeFadeToStartsFromTheCurrentOpacity) {
  Node* in = addNode();
  Node* out = addNode();
  Node* to = addNode();
  in->setOpacity(100);
  out->setOpacity(50);
  to->setOpacity(100);
  in->runAction(FadeIn::create(1));
  out->runAction(FadeOut::create(1));
  to->runAction(FadeTo::create(1, 200));
  rt.frames(1);
  EXPECT_EQ(in->getOpacity(), 0);
  EXPECT_EQ(out->getOpacity(), 255);
  EXPECT_EQ(to->getOpacity(), 100);
  rt.frames(30);
  EXPECT_EQ(to->getOpacity(), 150);
  rt.frames(30);
  EXPECT_EQ(in->getOpacity(), 255);
  EXPECT_EQ(out->getOpacity(), 0);
  EXPECT_EQ(to->getOpacity(), 200);
}

TEST_F(ActionsTest, JumpsArcByHeightAndCountAndLandOnTheTarget) {
  Node* by = addNode(Vec2(0, 100));
  Node* to = addNode(Vec2(0, 100));
  by->runAction(JumpBy::create(1, Vec2(100, 0), 20, 2));
  // The arc is added to the straight way to the target. A quarter of the way from 100 down to 50
  // is 87.5, and the top of the first arc adds 20. With two jumps in 1 s each arc lasts 0.5 s, so
  // the tops are at 0.25 and 0.75 s.
  to->runAction(JumpTo::create(1, Vec2(100, 50), 20, 2));
  rt.frames(16);  // a quarter: the top of the first arc
  EXPECT_FLOAT_EQ(by->getPositionX(), 25);
  EXPECT_FLOAT_EQ(by->getPositionY(), 120);
  EXPECT_FLOAT_EQ(to->getPositionY(), 87.5f + 20);
  rt.frames(15);  // half: down between the arcs
  EXPECT_NEAR(by->getPositionY(), 100, 1e-3);
  rt.frames(30);
  EXPECT_FLOAT_EQ(by->getPositionX(), 100);
  EXPECT_FLOAT_EQ(by->getPositionY(), 100);
  EXPECT_EQ(to->getPosition(), Vec2(100, 50));
}

TEST_F(ActionsTest, AnimateShowsEachPictureInTurnAndLeavesTheLastShown) {
  Sprite* s = Sprite::create("fruit1.png");
  ASSERT_NE(s, nullptr);
  scene->addChild(s);
  // The flip belongs to the sprite and not to the picture, so it has to survive each change of
  // image. It is checked after the sequence.
  s->setFlipX(true);
  // Held by the test because three Animate actions are made from it: two that run and one that is
  // only reversed.
  RefPtr<Animation> anim(Animation::create({"lips_1.png", "eye_ani_1_L.png", "fruit2.png"}, 0.1f));
  EXPECT_FLOAT_EQ(anim->getDuration(), 0.3f);
  s->runAction(Sequence::create({Animate::create(anim.get()), mark("end")}));
  rt.frames(1);
  EXPECT_EQ(s->getImageName(), "lips_1.png");
  EXPECT_EQ(s->getContentSize(), Size(96, 100));
  // At 5/60 s the first picture's 0.1 s are not over. The next frame reaches exactly 0.1 s and
  // must already show the second one, so a picture's time includes its start and not its end. The
  // third follows in frame 14 and "end" in frame 20.
  rt.frames(5);
  EXPECT_EQ(s->getImageName(), "lips_1.png");
  rt.frames(1);  // 0.1 s: the second picture
  EXPECT_EQ(s->getImageName(), "eye_ani_1_L.png");
  EXPECT_EQ(s->getContentSize(), Size(86, 94));
  rt.frames(6);
  EXPECT_EQ(s->getImageName(), "fruit2.png");
  rt.frames(6);
  EXPECT_EQ(seen, Strings{"end@20"});
  EXPECT_EQ(s->getImageName(), "fruit2.png");
  EXPECT_TRUE(s->isFlipX());

  // Stopped early, the picture then shown stays.
  s->runAction(Animate::create(anim.get()));
  // The eighth frame is at 7/60 s, inside the second picture's time.
  rt.frames(8);
  s->stopAllActions();
  rt.frames(10);
  EXPECT_EQ(s->getImageName(), "eye_ani_1_L.png");

  // The reversed action has an animation of its own with the files in opposite order. It is
  // inspected here and not run.
  Animate* back = Animate::create(anim.get())->reverse();
  EXPECT_EQ(back->getAnimation()->files(),
            (Strings{"fruit2.png", "eye_ani_1_L.png", "lips_1.png"}));
}

TEST_F(ActionsTest, ProgressFromToSetsItsFromAtTheFirstStepAndTheBarClamps) {
  ProgressTimer* bar = ProgressTimer::create(Sprite::create());
  scene->addChild(bar);
  bar->setPercentage(80);
  bar->runAction(Sequence::create(
      {DelayTime::create(0.5f), ProgressFromTo::create(1, 20, 150), ProgressTo::create(0.5f, 40)}));
  // Elapsed time is 29/60 s, so the delay is still running and the bar has to keep its 80. The
  // jump to 20 belongs to the first step of ProgressFromTo, not to its creation or to the start of
  // the sequence.
  rt.frames(30);
  EXPECT_FLOAT_EQ(bar->getPercentage(), 80);
  rt.frames(1);
  EXPECT_FLOAT_EQ(bar->getPercentage(), 20);
  rt.frames(60);
  EXPECT_FLOAT_EQ(bar->getPercentage(), 100);
  // ProgressTo starts from what the bar holds, which is the clamped 100, and so is at 70 half way.
  // A start from the requested 150 would give 95.
  rt.frames(15);  // half way from the (clamped) 100 down to 40
  EXPECT_FLOAT_EQ(bar->getPercentage(), 70);
  rt.frames(15);
  EXPECT_FLOAT_EQ(bar->getPercentage(), 40);

  // Reversing swaps the two ends, so the first step sets 60 although the bar stands at 40.
  ProgressFromTo* back = ProgressFromTo::create(1, 20, 60)->reverse();
  bar->runAction(back);
  rt.frames(1);
  EXPECT_FLOAT_EQ(bar->getPercentage(), 60);
}

// Everything an action here can change.
struct Look {
  Vec2 pos;
  float rot, sx, sy, kx, ky;
  int opacity;
};
// Taken once before and once after a run, so that one comparison covers all the values. An action
// that changes something it should leave alone fails as well.
Look lookOf(const Node* n) {
  return Look{n->getPosition(), n->getRotation(), n->getScaleX(), n->getScaleY(),
              n->getSkewX(),    n->getSkewY(),    n->getOpacity()};
}
// Position and rotation get a wider margin than scale, since their larger values lose more to
// float rounding over many steps. Opacity is compared as a whole number and must match exactly.
void expectSameLook(const Look& a, const Look& b) {
  EXPECT_NEAR(a.pos.x, b.pos.x, 1e-3);
  EXPECT_NEAR(a.pos.y, b.pos.y, 1e-3);
  EXPECT_NEAR(a.rot, b.rot, 1e-3);
  EXPECT_NEAR(a.sx, b.sx, 1e-5);
  EXPECT_NEAR(a.sy, b.sy, 1e-5);
  EXPECT_NEAR(a.kx, b.kx, 1e-4);
  EXPECT_NEAR(a.ky, b.ky, 1e-4);
  EXPECT_EQ(a.opacity, b.opacity);
}

TEST_F(ActionsTest, AnActionFollowedByItsReverseComesBackToTheStart) {
  using Make = std::function<FiniteTimeAction*()>;
  // The table holds factories and not actions, so each action is created in its own round of the
  // loop, just before it runs. The common function type also lets lambdas that return different
  // action classes share one table.
  const std::pair<const char*, Make> cases[] = {
      {"move-by", [] { return MoveBy::create(0.4f, Vec2(7, -5)); }},
      {"move-to", [] { return MoveTo::create(0.4f, Vec2(0, 0)); }},
      {"jump-by", [] { return JumpBy::create(0.4f, Vec2(30, 0), 10, 3); }},
      {"jump-to", [] { return JumpTo::create(0.4f, Vec2(5, 5), 10, 1); }},
      {"rotate-by", [] { return RotateBy::create(0.4f, -10); }},
      {"rotate-to", [] { return RotateTo::create(0.4f, 720); }},
      {"scale-to", [] { return ScaleTo::create(0.4f, 0.5f, 2); }},
      {"skew-to", [] { return SkewTo::create(0.4f, 10, -20); }},
      {"fade-to", [] { return FadeTo::create(0.4f, 30); }},
      {"spawn",
       [] {
         return Spawn::create({MoveBy::create(0.2f, Vec2(3, 3)), ScaleTo::create(0.4f, 3)});
       }},
      {"sequence",
       [] {
         return Sequence::create({RotateBy::create(0.2f, 40), MoveTo::create(0.2f, Vec2(1, 2))});
       }},
      {"repeat", [] { return Repeat::create(MoveBy::create(0.1f, Vec2(0, 4)), 3); }},
      {"back in-out", [] { return EaseBackInOut::create(MoveBy::create(0.4f, Vec2(5, -5))); }},
      {"back in", [] { return EaseBackIn::create(JumpTo::create(0.4f, Vec2(9, 9), 1, 1)); }},
      {"back out", [] { return EaseBackOut::create(RotateTo::create(0.4f, 45)); }},
      {"bounce in", [] { return EaseBounceIn::create(ScaleTo::create(0.4f, 2)); }},
      {"bounce out", [] { return EaseBounceOut::create(MoveTo::create(0.4f, Vec2(9, 1))); }},
      {"exponential in", [] { return EaseExponentialIn::create(RotateBy::create(0.4f, 5)); }},
      {"exponential out", [] { return EaseExponentialOut::create(RotateBy::create(0.4f, 5)); }},
      {"exponential in-out",
       [] { return EaseExponentialInOut::create(MoveBy::create(0.4f, Vec2(5, 0))); }},
      {"elastic in", [] { return EaseElasticIn::create(SkewTo::create(0.4f, 5, 5)); }},
      {"elastic out", [] { return EaseElasticOut::create(MoveBy::create(0.4f, Vec2(5, 0))); }},
      {"rate in", [] { return EaseIn::create(FadeTo::create(0.4f, 0), 2); }},
      {"rate out", [] { return EaseOut::create(JumpBy::create(0.4f, Vec2(4, 4), 4, 2), 3); }},
      {"rate in-out", [] { return EaseInOut::create(ScaleTo::create(0.4f, 0.1f), 2); }},
  };
  for (const auto& [what, make] : cases) {
    SCOPED_TRACE(what);
    // None of these values is a default one. A reverse that went back to 0, to scale 1 or to full
    // opacity, and not to the recorded start, would be noticed.
    Node* n = addNode(Vec2(100, 200));
    n->setRotation(10);
    n->setScale(1.5f, 0.5f);
    n->setSkewX(3);
    n->setOpacity(200);
    Look start = lookOf(n);
    FiniteTimeAction* there = make();
    // The reverse is made before the action has run. For the absolute kinds the way back is not
    // known at that point, so it has to come from the start that `there` finds when it takes its
    // first step.
    n->runAction(Sequence::create({there, there->reverse()}));
    // The way there and back takes at most 0.8 s, or 48 frames, plus the first step at time 0. The
    // repeat case needs only 0.6 s and has ended earlier.
    rt.frames(49);
    EXPECT_EQ(n->getNumberOfRunningActions(), 0u);
    expectSameLook(lookOf(n), start);
  }
}

// Exact equality, where the table of cases above allows a margin. Both coordinates of the start
// can be held exactly in a float, so a difference could only come from the way back ending on a
// computed value in place of the stored start.
TEST_F(ActionsTest, ReverseOfAnEasedMoveToReturnsExactlyToTheStart) {
  Node* n = addNode(Vec2(123.25f, 45.5f));
  FiniteTimeAction* go = EaseBackInOut::create(MoveTo::create(0.5f, Vec2(10, 10)));
  n->runAction(Sequence::create({go, go->reverse()}));
  rt.frames(61);
  EXPECT_EQ(n->getPosition(), Vec2(123.25f, 45.5f));
}

// Each instance has the same plain function type, so the table below can store the expected class
// as a function pointer. The cast also accepts classes derived from T.
template <class T>
bool isA(ActionEase* e) {
  return dynamic_cast<T*>(e) != nullptr;
}

// In and out kinds swap, while the in-out kinds reverse to themselves. The reversed ease must
// still wrap a MoveBy and keep the duration of 1 s.
TEST_F(ActionsTest, EachEaseReversesToItsMirror) {
  auto move = [] { return MoveBy::create(1, Vec2(1, 0)); };
  struct Case {
    const char* what;
    ActionEase* reversed;
    bool (*is)(ActionEase*);
  };
  const Case cases[] = {
      {"back in", EaseBackIn::create(move())->reverse(), isA<EaseBackOut>},
      {"back out", EaseBackOut::create(move())->reverse(), isA<EaseBackIn>},
      {"back in-out", EaseBackInOut::create(move())->reverse(), isA<EaseBackInOut>},
      {"bounce in", EaseBounceIn::create(move())->reverse(), isA<EaseBounceOut>},
      {"bounce out", EaseBounceOut::create(move())->reverse(), isA<EaseBounceIn>},
      {"exp in", EaseExponentialIn::create(move())->reverse(), isA<EaseExponentialOut>},
      {"exp out", EaseExponentialOut::create(move())->reverse(), isA<EaseExponentialIn>},
      {"exp in-out", EaseExponentialInOut::create(move())->reverse(), isA<EaseExponentialInOut>},
      {"elastic in", EaseElasticIn::create(move())->reverse(), isA<EaseElasticOut>},
      {"elastic out", EaseElasticOut::create(move())->reverse(), isA<EaseElasticIn>},
      {"rate in", EaseIn::create(move(), 2)->reverse(), isA<EaseOut>},
      {"rate out", EaseOut::create(move(), 2)->reverse(), isA<EaseIn>},
      {"rate in-out", EaseInOut::create(move(), 2)->reverse(), isA<EaseInOut>},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_TRUE(c.is(c.reversed));
    auto* inner = dynamic_cast<MoveBy*>(c.reversed->getInner());
    ASSERT_NE(inner, nullptr);
    EXPECT_FLOAT_EQ(c.reversed->getDuration(), 1);
  }
  // The rate carries over: in at 3 reverses to out at 3, t^(1/3).
  EXPECT_FLOAT_EQ(EaseIn::create(move(), 3)->reverse()->ease(0.125f), 0.5f);
}

TEST_F(ActionsTest, ReversesOfCombinationsAndInstants) {
  Node* n = addNode();
  // The order of the parts turns round as well: "b" comes first, and "a" follows after the 0.1 s
  // delay, six frames later.
  n->runAction(Sequence::create({mark("a"), DelayTime::create(0.1f), mark("b")})->reverse());
  rt.frames(7);
  EXPECT_EQ(seen, (Strings{"b@2", "a@8"}));

  Node* shown = addNode();
  // Instant actions reverse to their opposites, so the reverse of Show hides a node and the
  // reverse of Hide shows it.
  shown->runAction(Show::create()->reverse());
  Node* hidden = addNode();
  hidden->setVisible(false);
  hidden->runAction(Hide::create()->reverse());
  Node* moved = addNode();
  moved->runAction(Repeat::create(MoveBy::create(0.1f, Vec2(10, 0)), 3)->reverse());
  // 18/60 s cover three rounds of 0.1 s. Reversing the repeat reverses the action inside it, so
  // each round moves x by -10.
  rt.frames(19);
  EXPECT_FALSE(shown->isVisible());
  EXPECT_TRUE(hidden->isVisible());
  EXPECT_FLOAT_EQ(moved->getPositionX(), -30);
}

TEST_F(ActionsTest, ACloneRunsWithItsOwnStartsWhileTheOriginalRunsToo) {
  FiniteTimeAction* go = MoveTo::create(0.5f, Vec2(0, 0));
  // `go` and its reverse are linked, because the reverse needs the start that `go` records. A
  // clone has to copy that link as well: if its way back still looked at the original `go`, node
  // `a` would return to (50, 50), the start of `b`.
  Sequence* there = Sequence::create({go, go->reverse()});
  Node* a = addNode(Vec2(100, 0));
  Node* b = addNode(Vec2(50, 50));
  // The clone is started before the original, and both step in every frame, so starts kept in a
  // shared place would be overwritten by the other run.
  a->runAction(there->clone());
  b->runAction(there);
  rt.frames(31);
  EXPECT_EQ(a->getPosition(), Vec2(0, 0));
  EXPECT_EQ(b->getPosition(), Vec2(0, 0));
  rt.frames(30);
  EXPECT_EQ(a->getPosition(), Vec2(100, 0));
  EXPECT_EQ(b->getPosition(), Vec2(50, 50));
}

TEST(EaseCurves, EndsAreExactAndTheShapesAreTheStandardOnes) {
  struct Case {
    const char* what;
    std::function<float(float)> f;
    float at, value;
  };
  // Each sample point gives a value that can be worked out by hand. Exponential in is 2^(10(t -
  // 1)), so 0.9 gives 2^-1 = 0.5. The in-out form runs the in curve at double speed and half
  // height: 0.45 is doubled to 0.9 and gives 0.25. Elastic out with period 0.3 crosses 1 a quarter
  // period in, at 0.075, where its sine is 0.
  const Case cases[] = {
      {"back in", ease::backIn, 0.5f, 0.25f * (2.70158f * 0.5f - 1.70158f)},
      {"back out", ease::backOut, 0.5f, 1 - 0.25f * (2.70158f * 0.5f - 1.70158f)},
      {"back in-out", ease::backInOut, 0.5f, 0.5f},
      {"bounce out", ease::bounceOut, 0.5f, 0.765625f},
      {"bounce in", ease::bounceIn, 0.5f, 0.234375f},
      {"elastic out", [](float t) { return ease::elasticOut(t, 0.3f); }, 0.075f, 1},
      {"elastic in", [](float t) { return ease::elasticIn(t, 0.3f); }, 0.925f, 0},
      {"exponential in", ease::exponentialIn, 0.9f, 0.5f},
      {"exponential out", ease::exponentialOut, 0.1f, 0.5f},
      {"exponential in-out", ease::exponentialInOut, 0.45f, 0.25f},
      {"rate in", [](float t) { return ease::in(t, 2); }, 0.5f, 0.25f},
      {"rate out", [](float t) { return ease::out(t, 2); }, 0.25f, 0.5f},
      {"rate in-out low", [](float t) { return ease::inOut(t, 2); }, 0.25f, 0.125f},
      {"rate in-out high", [](float t) { return ease::inOut(t, 2); }, 0.75f, 0.875f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The ends are compared exactly because an eased action must start and land on its true
    // values. The bare exponential formula would miss them by 2^-10, nearly 0.001.
    EXPECT_EQ(c.f(0), 0.0f);
    EXPECT_EQ(c.f(1), 1.0f);
    EXPECT_NEAR(c.f(c.at), c.value, 1e-5);
  }
  // Back and elastic overshoot; bounce and exponential never leave 0..1.
  EXPECT_GT(ease::backOut(0.7f), 1);
  // At 0.2 the curve is 0.04 * (2.70158 * 0.2 - 1.70158), about -0.046: an eased move first backs
  // away from its target. Code that uses an eased value must therefore accept results outside
  // 0..1.
  EXPECT_LT(ease::backIn(0.2f), 0);
  EXPECT_GT(ease::elasticOut(0.15f, 0.3f), 1);
  // 1/64 is exact in a float, so the sum has no rounding error and the loop does reach t = 1,
  // giving 65 samples with both ends included.
  for (float t = 0; t <= 1; t += 1.0f / 64) {
    EXPECT_GE(ease::bounceOut(t), 0);
    EXPECT_LE(ease::bounceOut(t), 1);
    EXPECT_LE(ease::exponentialInOut(t), 1);
  }
}

}  // namespace
}  // namespace pe::test
