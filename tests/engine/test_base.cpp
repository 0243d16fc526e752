// Basic values: rectangles, transforms, the reference pool, the log, the random source.
#include <gtest/gtest.h>

#include <cmath>

#include "core_fixture.h"
#include "engine/base.h"

namespace pe::test {
namespace {

TEST(Rect, ContainsIncludesEdgesAndAnEmptyRectContainsNothing) {
  struct Case {
    Rect r;
    Vec2 p;
    bool in;
  };
  // The points just outside miss an edge by 0.01. Those for zero width or height lie on the
  // rectangle's own origin, and -2 lies between 0 and -4, so these fail only because such
  // rectangles count as empty.
  const Case cases[] = {
      {Rect(0, 0, 10, 10), {0, 0}, true},       {Rect(0, 0, 10, 10), {10, 10}, true},
      {Rect(0, 0, 10, 10), {5, 10.01f}, false}, {Rect(0, 0, 10, 10), {-0.01f, 5}, false},
      {Rect(5, 5, 0, 10), {5, 5}, false},       {Rect(5, 5, 10, 0), {5, 5}, false},
      {Rect(0, 0, -4, 4), {-2, 2}, false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(c.r.containsPoint(c.p), c.in)
        << c.r.origin.x << "," << c.r.size.width << " at " << c.p.x << "," << c.p.y;
}

TEST(Rect, TouchingRectanglesIntersectAndEmptyOnesNever) {
  Rect a(0, 0, 10, 10);
  EXPECT_TRUE(a.intersectsRect(Rect(10, 10, 5, 5)));  // corners touch
  EXPECT_TRUE(a.intersectsRect(Rect(2, 2, 1, 1)));    // inside
  EXPECT_FALSE(a.intersectsRect(Rect(10.5f, 0, 5, 5)));
  // The empty rectangle lies well inside a, and the next check swaps the two, so emptiness must
  // count on either side.
  EXPECT_FALSE(a.intersectsRect(Rect(5, 5, 0, 0)));
  EXPECT_FALSE(Rect(5, 5, 0, 3).intersectsRect(a));
}

TEST(Affine, InverseUndoesATransformAndACollapsedOneMapsToNothing) {
  Affine t{2, 0.5f, -1, 3, 10, -4};
  Vec2 p(3, 7);
  Vec2 back = t.inverse().apply(t.apply(p));
  EXPECT_NEAR(back.x, 3, 1e-4);
  EXPECT_NEAR(back.y, 7, 1e-4);
  Affine flat{0, 0, 0, 0, 5, 5};
  // NaN compares false with everything, so a point mapped back through a collapsed transform
  // passes no range check.
  EXPECT_TRUE(std::isnan(flat.inverse().apply(Vec2(5, 5)).x));
}

TEST(RefCounting, ThePoolDropsItsReferenceAtTheDrainUnlessRetained) {
  // Counts live objects in an int outside them, which can still be read after they are deleted.
  struct Counted : Ref {
    explicit Counted(int* n) : n_(n) { ++*n_; }
    ~Counted() override { --*n_; }
    int* n_;
  };
  int alive = 0;
  auto* kept = new Counted(&alive);
  kept->autorelease();
  auto* owned = new Counted(&alive);  // never pooled: its one reference is ours
  (new Counted(&alive))->autorelease();
  // Raises the count to 2. The drain takes one away and leaves 1, while the unnamed object drops
  // to 0 and is deleted, so alive goes from 3 to 2.
  kept->retain();
  drainAutoreleasePool();
  EXPECT_EQ(alive, 2);  // the kept one, and the one never pooled
  EXPECT_EQ(kept->referenceCount(), 1u);
  kept->release();
  EXPECT_EQ(alive, 1);
  owned->release();
  EXPECT_EQ(alive, 0);
}

TEST(Log, FormatsPrintfStyleOneLinePerCall) {
  LogRecorder rec;
  // The trailing newline is stripped, and the empty message below still makes a line.
  pe::log("fruit %d of %s\n", 3, "five");
  pe::log("%s", "");
  EXPECT_EQ(rec.lines, (std::vector<std::string>{"fruit 3 of five", ""}));
}

TEST(Random, ScriptedSourceGivesTheQueueThenASeededSequence) {
  // a and b share a seed, so b shows what a should give once its queue is empty; c has another
  // seed and must differ.
  ScriptedRandom a(42), b(42), c(43);
  a.push(7);
  a.push(0xFFFFFFFFu);
  a.install();
  EXPECT_EQ(random32(), 7u);
  EXPECT_EQ(random32(), 0xFFFFFFFFu);
  EXPECT_EQ(a.queued(), 0u);
  std::vector<uint32_t> fromA, fromB, fromC;
  for (int i = 0; i < 5; ++i) {
    fromA.push_back(random32());
    fromB.push_back(b.next());
    fromC.push_back(c.next());
  }
  // Holds only if the two queued values did not use up any of a's seeded sequence.
  EXPECT_EQ(fromA, fromB);
  EXPECT_NE(fromA, fromC);
  a.push(9);  // the queue can be refilled after it ran dry
  EXPECT_EQ(random32(), 9u);
  // Takes a out of use before it goes out of scope.
  setRandomSource({});
}

TEST(Clock, ReplaceableSourceAndSystemDefault) {
  setClockSource([] { return WallTime{1000, 5}; });
  EXPECT_EQ(wallNow().seconds, 1000);
  setClockSource({});
  // A bound far above the fake 1000, which the real clock has long passed.
  EXPECT_GT(wallNow().seconds, 1600000000);
}

}  // namespace
}  // namespace pe::test
