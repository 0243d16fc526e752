// Action timing and the action manager: first steps, exact ends, combinations, pausing, and
// call-backs that stop actions, remove nodes or replace the scene in the middle of a step.
#include <gtest/gtest.h>

#include "actions_fixture.h"

namespace pe::test {
namespace {

using Strings = std::vector<std::string>;

// The fixture has already run frame 1, so an action started in a test body takes its first step in
// frame 2 with elapsed time 0, and frame k has (k - 2) / 60 s behind it. A 1 s action therefore
// needs 61 frames, and the other frame counts in these tests follow the same rule.
TEST_F(ActionsTest, FirstStepInTheStartFrameAndTheEndExactlySixtyFramesLater) {
  Node* n = addNode(Vec2(10, 20));
  n->runAction(MoveTo::create(1, Vec2(100, 50)));
  n->setPosition(30, 40);  // still before the step: the move starts from here
  rt.frames(1);
  EXPECT_EQ(n->getPosition(), Vec2(30, 40));
  // Now at elapsed 59/60 s, one step short. The check after the next frame uses exact equality,
  // because the last step has to land on the target itself and not on a rounded sum of steps.
  rt.frames(59);
  EXPECT_LT(n->getPositionX(), 100);
  EXPECT_EQ(n->getNumberOfRunningActions(), 1u);
  rt.frames(1);
  EXPECT_EQ(n->getPosition(), Vec2(100, 50));
  EXPECT_EQ(n->getNumberOfRunningActions(), 0u);
}

// The start only queues the sequence, which is why `seen` is still empty right after runAction.
// Frame 2 runs "a" at time 0, and the 1 s delay puts "b" 60 frames later, in frame 62.
TEST_F(ActionsTest, InstantActionsDueAtZeroRunInTheStartFrameButNotInsideTheStartingCall) {
  Node* n = addNode();
  n->runAction(Sequence::create({mark("a"), DelayTime::create(1), mark("b")}));
  EXPECT_TRUE(seen.empty());
  rt.frames(1);
  EXPECT_EQ(seen, Strings{"a@2"});
  rt.frames(60);
  EXPECT_EQ(seen, (Strings{"a@2", "b@62"}));
}

TEST_F(ActionsTest, ActionStartedByACallBackTakesItsFirstStepNextFrame) {
  Node* n = addNode();
  Node* other = addNode();
  // `other` gets its action while frame 2 is being stepped. The new action is left out of that
  // step, so "late" shows up in frame 3.
  n->runAction(CallFunc::create([&] { other->runAction(mark("late")); }));
  rt.frames(1);
  EXPECT_TRUE(seen.empty());
  rt.frames(1);
  EXPECT_EQ(seen, Strings{"late@3"});
}

TEST_F(ActionsTest, SequenceCarriesLeftoverTimeSoItEndsOnTime) {
  Node* n = addNode();
  n->runAction(Sequence::create(
      {MoveBy::create(0.25f, Vec2(10, 0)), MoveBy::create(0.25f, Vec2(0, 10)), mark("end")}));
  // The second move ends at 0.5 s, which is frame 32. Time left over at the end of one part has to
  // go to the next, or "end" would slip by a frame for each part.
  rt.frames(16);  // frames 2..17: 15 frames of time, the first move just over
  EXPECT_FLOAT_EQ(n->getPositionX(), 10);
  rt.frames(15);
  EXPECT_EQ(seen, Strings{"end@32"});
  EXPECT_FLOAT_EQ(n->getPositionX(), 10);
  EXPECT_FLOAT_EQ(n->getPositionY(), 10);

  // Delays of 0.01 s and 0.004 s: the second frame's 1/60 s jumps past all three call-backs.
  Node* m = addNode();
  m->runAction(Sequence::create({DelayTime::create(0.01f), mark("x"), mark("y"),
                                 DelayTime::create(0.004f), mark("z"), DelayTime::create(1)}));
  // The marks carry frame numbers, so the earlier "end" must go before the new list is compared.
  // Frame 33 is the first step at time 0. Frame 34 is at about 0.0167 s, past both 0.01 s and
  // 0.014 s.
  seen.clear();
  rt.frames(1);
  EXPECT_TRUE(seen.empty());
  rt.frames(1);
  EXPECT_EQ(seen, (Strings{"x@34", "y@34", "z@34"}));
}

// "after" waits for the longest member, the 1 s rotation, and so comes in frame 62. The 0.5 s move
// is done by frame 32 and must hold its 10 while the rotation goes on from 45 to 90.
TEST_F(ActionsTest, SpawnRunsTogetherForTheLongestDuration) {
  Node* n = addNode();
  n->runAction(Sequence::create(
      {Spawn::create({MoveBy::create(0.5f, Vec2(10, 0)), RotateBy::create(1, 90), mark("now")}),
       mark("after")}));
  rt.frames(1);
  EXPECT_EQ(seen, Strings{"now@2"});
  rt.frames(30);
  EXPECT_FLOAT_EQ(n->getPositionX(), 10);
  EXPECT_FLOAT_EQ(n->getRotation(), 45);
  rt.frames(30);
  EXPECT_FLOAT_EQ(n->getRotation(), 90);
  EXPECT_EQ(seen, (Strings{"now@2", "after@62"}));
}

TEST_F(ActionsTest, RepeatRunsNTimesAndRepeatForeverKeepsTheBeat) {
  Node* n = addNode();
  n->runAction(Sequence::create(
      {Repeat::create(Sequence::create({mark("r"), DelayTime::create(0.25f)}), 3), mark("done")}));
  // Each round lasts 0.25 s, or 15 frames, so the marks are 15 frames apart. "done" follows the
  // third round's delay at 0.75 s, in frame 2 + 45 = 47, without waiting for another frame.
  rt.frames(60);
  EXPECT_EQ(seen, (Strings{"r@2", "r@17", "r@32", "done@47"}));

  // 0.3 s rounds are not whole frames apart in a float; ten of them still end at 3.0 s.
  Node* m = addNode();
  m->runAction(Repeat::create(MoveBy::create(0.3f, Vec2(10, 0)), 10));
  rt.frames(181);
  EXPECT_NEAR(m->getPositionX(), 100, 1e-3);
  EXPECT_EQ(m->getNumberOfRunningActions(), 0u);

  seen.clear();
  Node* f = addNode();
  f->runAction(RepeatForever::create(Sequence::create({DelayTime::create(0.25f), mark("beat")})));
  // 61 frames cover 1.0 s, so the beats fall at 0.25, 0.5, 0.75 and 1.0 s. The last one has to be
  // in the frame just run, which shows that no round has drifted late.
  rt.frames(61);
  EXPECT_EQ(seen.size(), 4u);
  EXPECT_EQ(seen.back(), "beat@" + std::to_string(frame()));
  EXPECT_EQ(f->getNumberOfRunningActions(), 1u);
}

// A repeat of zero times runs nothing, and empty combinations finish in their first step. Three
// rounds of an instant action take no time, so all three run in that same frame.
TEST_F(ActionsTest, ZeroTimesAndEmptyCombinationsEndAtOnce) {
  Node* n = addNode();
  n->runAction(Repeat::create(mark("never"), 0));
  n->runAction(Sequence::create({}));
  n->runAction(Spawn::create({}));
  n->runAction(Repeat::create(mark("thrice"), 3));
  rt.frames(1);
  EXPECT_EQ(seen, (Strings{"thrice@2", "thrice@2", "thrice@2"}));
  EXPECT_EQ(n->getNumberOfRunningActions(), 0u);
}

TEST_F(ActionsTest, PausedTargetFreezesAndResumesWhereItStopped) {
  Node* n = addNode();
  n->runAction(MoveTo::create(1, Vec2(60, 0)));
  rt.frames(31);  // half way
  EXPECT_FLOAT_EQ(n->getPositionX(), 30);
  n->pause();
  // None of these 100 frames may count towards the action's time. After the resume the move
  // continues from 0.5 s: 29 frames bring it to 59/60 s and x = 59, and the 30th ends it. A resume
  // is thus not a new start, which would spend one frame at elapsed 0.
  rt.frames(100);
  EXPECT_FLOAT_EQ(n->getPositionX(), 30);
  n->resume();
  rt.frames(29);
  EXPECT_FLOAT_EQ(n->getPositionX(), 59);
  rt.frames(1);
  EXPECT_EQ(n->getPositionX(), 60);
}

TEST_F(ActionsTest, ActionsOnAPausedOrOffScreenNodeWaitForIt) {
  Node* paused = addNode();
  paused->pause();
  paused->runAction(MoveTo::create(1, Vec2(60, 0)));
  // No parent owns this node during the ten frames, so the test's own reference keeps it alive
  // until it is added to the scene.
  RefPtr<Node> off(Node::create());
  off->runAction(mark("off"));
  rt.frames(10);
  EXPECT_EQ(paused->getPositionX(), 0);
  EXPECT_TRUE(seen.empty());
  paused->setPosition(30, 0);  // still waiting: it will start from here
  paused->resume();
  scene->addChild(off.get());
  // This is frame 12, the first step for both waiting actions. The move reads its start position
  // only now, so it runs from 30 to 60 and not from 0.
  rt.frames(1);
  EXPECT_EQ(seen, Strings{"off@12"});
  EXPECT_EQ(paused->getPositionX(), 30);
  rt.frames(60);
  EXPECT_EQ(paused->getPositionX(), 60);
}

TEST_F(ActionsTest, StopOneByTagOrAllAndCountWhatIsLeft) {
  Node* n = addNode();
  Action* a = n->runAction(RotateBy::create(1, 60));
  Action* b = MoveBy::create(1, Vec2(60, 0));
  b->setTag(7);
  n->runAction(b);
  n->runAction(DelayTime::create(2));
  EXPECT_EQ(n->getNumberOfRunningActions(), 3u);
  EXPECT_EQ(n->getActionByTag(7), b);
  rt.frames(31);
  n->stopAction(a);
  n->stopActionByTag(7);
  EXPECT_EQ(n->getActionByTag(7), nullptr);
  EXPECT_EQ(n->getNumberOfRunningActions(), 1u);
  rt.frames(30);
  EXPECT_FLOAT_EQ(n->getRotation(), 30);
  EXPECT_FLOAT_EQ(n->getPositionX(), 30);
  n->stopAllActions();
  n->stopAction(a);  // no longer running: nothing happens
  EXPECT_EQ(n->getNumberOfRunningActions(), 0u);
  EXPECT_EQ(pe::backend::actionManager().totalActions(), 0u);
}

TEST_F(ActionsTest, AnActionAlreadyRunningIsNotStartedTwice) {
  Node* n = addNode();
  Node* m = addNode();
  // Held here because the same action object is started again after its first run has ended.
  RefPtr<Action> spin(RotateBy::create(1, 60));
  n->runAction(spin.get());
  // Refused while the action runs on `n`: `m` gets no action, and `n` still turns its full 60
  // degrees.
  m->runAction(spin.get());
  EXPECT_EQ(m->getNumberOfRunningActions(), 0u);
  rt.frames(61);
  EXPECT_FLOAT_EQ(n->getRotation(), 60);
  // Once done it may run again.
  m->runAction(spin.get());
  rt.frames(61);
  EXPECT_FLOAT_EQ(m->getRotation(), 60);
}

// Counts the live instances, to see removed nodes actually go.
class Counted : public Node {
 public:
  // Shared by the tests that use this class, so each has to leave it at 0 for the next.
  static inline int alive = 0;
  // Autoreleased on creation, so the test owns no reference of its own. Holding one in a RefPtr
  // would keep `alive` above 0 after the node is removed.
  static Counted* create() {
    auto* c = new Counted();
    c->autorelease();
    return c;
  }
  Counted() { ++alive; }
  ~Counted() override { --alive; }
};

// Many actions stopped between frames (so the order is compacted) and inside a step: the rest
// step in the order started, one stopped by an earlier call-back takes no step in that frame,
// and one started again there takes its first step the next frame.
TEST_F(ActionsTest, StartOrderHoldsThroughManyStopsBeforeAndDuringAStep) {
  Node* driver = addNode();
  std::vector<Node*> nodes;
  std::vector<Action*> moves;
  RefPtr<Action> late;
  // The driver's action is started before the nodes' actions, so in frame 8 (0.1 s) this call-back
  // runs before any of them has stepped. `nodes` and `late` are captured by reference and are
  // filled in only after this statement.
  driver->runAction(Sequence::create({DelayTime::create(0.1f), CallFunc::create([&] {
                                        nodes[39]->stopAction(late.get());
                                        // Neither of this node's actions was given a tag, so both
                                        // match. Only the one started first is stopped, and the
                                        // count of 1 further down shows the loop still running.
                                        nodes[37]->stopActionByTag(-1);  // its move, first
                                        nodes[39]->runAction(late.get());
                                      })}));
  for (int i = 0; i < 40; ++i) {
    nodes.push_back(addNode());
    moves.push_back(nodes.back()->runAction(MoveBy::create(1, Vec2(60, 0))));
    nodes.back()->runAction(RepeatForever::create(
        Sequence::create({DelayTime::create(0.25f), mark("n" + std::to_string(i))})));
  }
  // A reference is needed because the call-back stops this action and then starts it again.
  late = moves[39];
  rt.frames(1);  // frame 2: every first step
  // Takes out 40 of the 81 actions at once, after their first step at time 0. The even nodes
  // therefore stay at x = 0 and record no mark.
  for (int i = 0; i < 40; i += 2) nodes[size_t(i)]->stopAllActions();
  rt.frames(15);
  Strings expected;
  for (int i = 1; i < 40; i += 2) expected.push_back("n" + std::to_string(i) + "@17");
  EXPECT_EQ(seen, expected);
  EXPECT_FLOAT_EQ(nodes[35]->getPositionX(), 15);
  // Five steps' worth by frame 7, stopped before its step in frame 8, started afresh in frame 9.
  EXPECT_FLOAT_EQ(nodes[39]->getPositionX(), 5 + 8);
  EXPECT_FLOAT_EQ(nodes[37]->getPositionX(), 5);
  EXPECT_FLOAT_EQ(nodes[36]->getPositionX(), 0);
  EXPECT_EQ(nodes[37]->getNumberOfRunningActions(), 1u);
  // Twenty loops on the odd nodes and their twenty moves, less the one stopped on node 37. The
  // driver's sequence has finished.
  EXPECT_EQ(pe::backend::actionManager().totalActions(), 39u);
}

TEST_F(ActionsTest, ARemovedNodesActionsNeverStepAgainAndTheNodeIsFreed) {
  Counted* n = Counted::create();
  scene->addChild(n);
  // The test keeps the action past the node's removal. `alive` still has to reach 0, so an action
  // held from outside must not keep its former target alive.
  RefPtr<Action> kept(RotateBy::create(1, 60));
  n->runAction(kept.get());
  rt.frames(10);
  n->removeFromParent();
  rt.frames(60);
  EXPECT_EQ(Counted::alive, 0);
  EXPECT_EQ(pe::backend::actionManager().totalActions(), 0u);
}

// The stop takes effect inside the running step: "b" and the move after it are dropped. The second
// action was due later in the same frame and loses its step too, so "loop" is not recorded.
TEST_F(ActionsTest, CallBackStoppingItsOwnTargetEndsTheRestOfItsSequence) {
  Node* n = addNode();
  n->runAction(Sequence::create({mark("a"), CallFunc::create([n] { n->stopAllActions(); }),
                                 mark("b"), MoveBy::create(1, Vec2(5, 0))}));
  n->runAction(RepeatForever::create(Sequence::create(
      {mark("loop"), CallFunc::create([n] { n->stopAllActions(); }), mark("never")})));
  rt.frames(3);
  EXPECT_EQ(seen, (Strings{"a@2"}));
  EXPECT_EQ(n->getPositionX(), 0);
  EXPECT_EQ(n->getNumberOfRunningActions(), 0u);
}

TEST_F(ActionsTest, CallBackStoppingOtherNodesAndStartingNewActions) {
  Node* early = addNode();
  Node* n = addNode();
  Node* late = addNode();
  // The order of these three starts matters, not the order of the nodes. `early` steps before the
  // call-back and `late` after it, so in frame 32 one has reached 30 while the other stays at the
  // 29 of frame 31.
  early->runAction(RotateBy::create(1, 60));
  n->runAction(Sequence::create({DelayTime::create(0.5f), CallFunc::create([&] {
                                   early->stopAllActions();
                                   late->stopAllActions();
                                   late->runAction(mark("restart"));
                                 })}));
  late->runAction(MoveBy::create(1, Vec2(60, 0)));
  rt.frames(31);
  // The later node was stopped before its step in this frame.
  EXPECT_FLOAT_EQ(early->getRotation(), 30);
  EXPECT_FLOAT_EQ(late->getPositionX(), 29);
  EXPECT_TRUE(seen.empty());
  rt.frames(30);
  EXPECT_FLOAT_EQ(early->getRotation(), 30);
  EXPECT_FLOAT_EQ(late->getPositionX(), 29);
  EXPECT_EQ(seen, Strings{"restart@33"});
}

TEST_F(ActionsTest, CallBackRemovingItsOwnTargetOrOthers) {
  Counted* self = Counted::create();
  Counted* other = Counted::create();
  scene->addChild(self);
  scene->addChild(other);
  other->runAction(RotateBy::create(1, 60));
  // `other` is removed by a call-back on a different node, then `self` by its own sequence.
  // RemoveSelf also cuts off the mark behind it.
  self->runAction(Sequence::create({CallFunc::create([other] { other->removeFromParent(); }),
                                    mark("a"), RemoveSelf::create(), mark("after removal")}));
  // Queued behind the sequence that removes `self`, so it gets no step, and the sequence inside it
  // does not remove the node a second time.
  self->runAction(
      Spawn::create({MoveBy::create(1, Vec2(5, 0)),
                     Sequence::create({CallFunc::create([self] { self->removeFromParent(); })})}));
  // Its action comes after those of the removed nodes. Reaching 60 in 61 frames shows that the
  // removals cost it neither a step nor its place.
  Node* bystander = addNode();
  bystander->runAction(RotateBy::create(1, 60));
  rt.frames(1);
  EXPECT_EQ(seen, Strings{"a@2"});
  rt.frames(60);
  EXPECT_EQ(Counted::alive, 0);
  EXPECT_FLOAT_EQ(bystander->getRotation(), 60);
}

TEST_F(ActionsTest, CallBackReplacingTheSceneMidStep) {
  Node* n = addNode();
  Node* after = addNode();
  Scene* next = Scene::create();
  Node* inNext = Node::create();
  next->addChild(inNext);
  // Started while `next` is not yet on screen, so it waits. Its time begins in frame 3, when the
  // scene is switched, and not in the frame that asks for the switch.
  inNext->runAction(MoveBy::create(1, Vec2(60, 0)));
  n->runAction(
      Sequence::create({CallFunc::create([next] { Director::getInstance().replaceScene(next); }),
                        mark("same frame"), MoveBy::create(1, Vec2(60, 0))}));
  after->runAction(mark("later entry"));
  rt.frames(1);
  // The old scene stays valid until the next frame: the rest of the step runs.
  EXPECT_EQ(seen, (Strings{"same frame@2", "later entry@2"}));
  rt.frames(1);
  EXPECT_EQ(Director::getInstance().getRunningScene(), next);
  EXPECT_EQ(inNext->getPositionX(), 0);  // its first step, at elapsed 0
  rt.frames(60);
  EXPECT_FLOAT_EQ(inNext->getPositionX(), 60);
  // `inNext` is done, and the 1 s move left unfinished on `n` must have gone with the old scene.
  EXPECT_EQ(pe::backend::actionManager().totalActions(), 0u);
}

}  // namespace
}  // namespace pe::test
