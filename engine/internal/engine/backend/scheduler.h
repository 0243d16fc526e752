// The timer machinery behind Node::schedule (the game's way in), as the director runs it.
#pragma once

#include <functional>
#include <memory>

#include "engine/node.h"

namespace pe {

// Rules (each pinned by a test):
// - a timer asked for at scheduler time t fires in the first later pass at or after t + delay;
//   one asked for during a pass never fires in that pass; one asked for between a frame's start
//   and its pass (input, a scene coming on) is asked at that frame's time;
// - asking again for a pending timer keeps it (elapsed time, mode, place in the order) and only
//   sets its interval (a one-shot's delay); a new interval already used up fires at the next pass,
//   once;
// - repeat n runs n + 1 times; a one-shot is gone before its callback runs;
// - a timer unscheduled earlier in the same pass does not fire;
// - timers due in one pass fire by due time, ties in the order they were first asked for;
// - a paused target's timers keep their elapsed time and wait.
class Scheduler {
 public:
  Scheduler();
  ~Scheduler();
  // `key` tells the timer from the target's others.
  void schedule(Node* target, const TimerKey& key, TimerCall call, float interval, unsigned repeat,
                float delay, bool once, bool targetPaused);
  void unschedule(const Node* target, const TimerKey& key);
  void unscheduleAllForTarget(Node* target);
  bool isScheduled(const Node* target, const TimerKey& key) const;
  void pauseTarget(const Node* target);
  void resumeTarget(const Node* target);
  void beginFrame(float dt);  // the frame's time: what is asked for from now starts at it
  void pass();                // the timer pass of the frame begun
  void update(float dt);      // beginFrame and pass in one
  double now() const;         // seconds of scheduler time (advances only with passes)
  size_t count() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace pe
