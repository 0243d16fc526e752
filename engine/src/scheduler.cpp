// The timer machinery behind Node::schedule.
//
// Time is kept in doubles; a step that is 1/n s to float precision is taken as exactly 1/n s,
// and "due" allows 1e-6 s, so "after 1.0 s" at 60 frames a second is frame 60, however long the
// game has run.
#include "engine/backend/scheduler.h"

#include "time_step.h"

#include <algorithm>
#include <cmath>
#include <deque>
#include <utility>

namespace pe {

namespace {

constexpr double kEpsilon = 1e-6;

double clean(float v) { return std::isfinite(v) && v > 0 ? double(v) : 0.0; }

}  // namespace

double snapStep(float dt) {
  double d = clean(dt);
  if (d <= 0) return 0;
  double n = std::round(1.0 / d);
  if (n >= 1 && n <= 1000 && std::abs(1.0 / n - d) <= 1e-6 * d) return 1.0 / n;
  return d;
}

}  // namespace pe

namespace pe::detail {
struct TimerEntry {
  // What a pass and the node's list read, first.
  Node* target = nullptr;
  TimerEntry* prev = nullptr;  // the target's list, in the order first asked for; next also
  TimerEntry* next = nullptr;  // links the free entries
  double elapsed = 0;          // since it was asked for or last fired
  double interval = 0;         // a one-shot's delay lives here too
  double delay = 0;            // first delay of a repeating timer
  unsigned repeat = 0;         // runs repeat + 1 times (kRepeatForever: for good)
  unsigned runs = 0;
  uint32_t place = 0;  // in the scheduler's order
  bool useDelay = false;
  bool once = false;
  bool paused = false;
  bool alive = true;
  uint64_t order = 0;  // when it was first asked for
  TimerKey key;
  TimerCall call;

  double threshold() const { return useDelay && runs == 0 ? delay : interval; }
};
}  // namespace pe::detail

namespace pe {

using Timer = detail::TimerEntry;

struct Scheduler::Impl {
  std::deque<Timer> pool;  // every entry ever made; addresses never move
  Timer* freeList = nullptr;
  // By first ask. A place emptied outside a pass is null until the order is compacted (once
  // half the places are empty, or after a pass); timers unscheduled during a pass stay in their
  // place, dead, until it ends. So unscheduling one costs no walk over every timer.
  std::vector<Timer*> ordered;
  size_t holes = 0;  // empty places and dead timers still in the order
  size_t live = 0;
  uint64_t nextOrder = 0;
  double now = 0;
  double frameStep = 0;    // the step of the frame begun and not yet passed
  bool frameOpen = false;  // between beginFrame and its pass (input, scene entry)
  bool inPass = false;
  struct Due {
    int64_t at;  // when it fell due, microseconds
    uint64_t order;
    Timer* timer;
  };
  std::vector<Due> due;  // the pass's, kept for its room

  static Timer* find(const Node* target, const TimerKey& key) {
    for (Timer* t = target->firstTimer_; t; t = t->next)
      if (t->key == key) return t;
    return nullptr;
  }

  Timer* make() {
    if (!freeList) return &pool.emplace_back();
    Timer* t = freeList;
    freeList = t->next;
    *t = Timer();
    return t;
  }

  void link(Timer& t) {
    Node* n = t.target;
    t.prev = n->lastTimer_;
    t.next = nullptr;
    (n->lastTimer_ ? n->lastTimer_->next : n->firstTimer_) = &t;
    n->lastTimer_ = &t;
    ++live;
  }

  void unlink(Timer& t) {
    Node* n = t.target;
    (t.prev ? t.prev->next : n->firstTimer_) = t.next;
    (t.next ? t.next->prev : n->lastTimer_) = t.prev;
    t.prev = t.next = nullptr;
    --live;
  }

  // What dead timers' callbacks held, released once the scheduler is whole again (a node freed
  // then unschedules its own).
  std::vector<std::function<void(float)>> goneCalls;
  bool releasing = false;

  // Takes a dead timer out of the order; what its callback holds goes with it.
  void retire(Timer& t) {
    ordered[t.place] = nullptr;
    if (t.call.named) goneCalls.push_back(std::move(t.call.named));
    t.call = TimerCall();
    t.next = freeList;
    freeList = &t;
  }

  void release() {
    if (releasing) return;  // the outer release takes what this one would
    releasing = true;
    while (!goneCalls.empty()) {
      std::function<void(float)> f = std::move(goneCalls.back());
      goneCalls.pop_back();
    }
    releasing = false;
  }

  void settle() {
    compact(false);
    release();
  }

  void kill(Timer& t) {
    t.alive = false;
    ++holes;
    unlink(t);
    // What the callback holds goes now, as if the timer were gone; inside a pass it may be the
    // one running.
    if (!inPass) retire(t);
  }

  void compact(bool always) {
    if (inPass || holes == 0) return;
    if (!always && (holes < 16 || holes * 2 <= ordered.size())) return;
    size_t w = 0;
    for (size_t i = 0; i < ordered.size(); ++i) {
      Timer* t = ordered[i];
      if (!t) continue;
      if (!t->alive) {
        retire(*t);
        continue;
      }
      t->place = uint32_t(w);
      ordered[w++] = t;
    }
    ordered.resize(w);
    holes = 0;
  }
};

Scheduler::Scheduler() : impl_(std::make_unique<Impl>()) {}

Scheduler::~Scheduler() {
  // Nodes that outlive the scheduler forget their timers.
  for (Timer* t : impl_->ordered)
    if (t && t->alive) t->target->firstTimer_ = t->target->lastTimer_ = nullptr;
  impl_->ordered.clear();
  impl_->live = 0;
}

void Scheduler::schedule(Node* target, const TimerKey& key, TimerCall call, float interval,
                         unsigned repeat, float delay, bool once, bool targetPaused) {
  auto& m = *impl_;
  if (!target) return;
  if (Timer* t = Impl::find(target, key)) {
    // Pending: keep elapsed time, mode and place; only the interval (a one-shot's delay) changes.
    t->interval = once ? clean(delay) : clean(interval);
    return;
  }
  Timer* t = m.make();
  t->key = key;
  t->target = target;
  t->call = std::move(call);
  t->once = once;
  if (once) {
    t->interval = clean(delay);
  } else {
    t->interval = clean(interval);
    t->delay = clean(delay);
    t->useDelay = t->delay > 0;
    t->repeat = repeat;
  }
  t->paused = targetPaused;
  t->order = m.nextOrder++;
  t->place = uint32_t(m.ordered.size());
  m.ordered.push_back(t);
  m.link(*t);
}

void Scheduler::unschedule(const Node* target, const TimerKey& key) {
  if (!target) return;
  if (Timer* t = Impl::find(target, key)) {
    impl_->kill(*t);
    impl_->settle();
  }
}

void Scheduler::unscheduleAllForTarget(Node* target) {
  auto& m = *impl_;
  if (!target || !target->firstTimer_) return;
  // Only those asked for now: what a released callback might ask for stays.
  Timer* last = target->lastTimer_;
  while (Timer* t = target->firstTimer_) {
    bool end = t == last;
    m.kill(*t);
    if (end) break;
  }
  m.settle();
}

bool Scheduler::isScheduled(const Node* target, const TimerKey& key) const {
  return target && Impl::find(target, key) != nullptr;
}

void Scheduler::pauseTarget(const Node* target) {
  for (Timer* t = target->firstTimer_; t; t = t->next) t->paused = true;
}

void Scheduler::resumeTarget(const Node* target) {
  for (Timer* t = target->firstTimer_; t; t = t->next) t->paused = false;
}

void Scheduler::beginFrame(float dtIn) {
  auto& m = *impl_;
  if (m.inPass || m.frameOpen) return;
  m.frameStep = snapStep(dtIn);
  m.now += m.frameStep;
  m.frameOpen = true;
  // Every running timer is brought to the frame's time now, so what input, a scene coming on or
  // a pause does before the pass happens at that time: a timer asked for then starts from 0.
  for (Timer* t : m.ordered)
    if (t && t->alive && !t->paused) t->elapsed += m.frameStep;
}

void Scheduler::update(float dt) {
  beginFrame(dt);
  pass();
}

void Scheduler::pass() {
  auto& m = *impl_;
  if (m.inPass || !m.frameOpen) return;  // a pass never starts inside another
  const double dt = m.frameStep;
  m.frameOpen = false;
  m.inPass = true;

  // Only timers that existed when the pass began take part in it.
  auto& due = m.due;
  due.clear();
  const size_t count = m.ordered.size();
  for (size_t i = 0; i < count; ++i) {
    Timer* t = m.ordered[i];
    if (!t || !t->alive || t->paused) continue;
    double over = t->elapsed - t->threshold();
    if (over >= -kEpsilon) {
      due.push_back(Impl::Due{std::llround((m.now - std::max(over, 0.0)) * 1e6), t->order, t});
    }
  }
  std::sort(due.begin(), due.end(), [](const Impl::Due& a, const Impl::Due& b) {
    return a.at != b.at ? a.at < b.at : a.order < b.order;
  });

  // By index: a callback cannot start a pass, so nothing else touches `due` meanwhile.
  for (size_t i = 0; i < due.size(); ++i) {
    Timer& t = *due[i].timer;
    // Unscheduled or paused by an earlier callback of this pass, or re-asked to a later time.
    if (!t.alive || t.paused || t.elapsed - t.threshold() < -kEpsilon) continue;
    float arg = float(t.elapsed);
    double used = t.threshold();
    bool last = t.once || (t.repeat != kRepeatForever && t.runs >= t.repeat);
    t.runs++;
    if (last) {
      // Gone before its callback runs: asking for it there schedules it anew.
      m.kill(t);
    } else {
      // Within one frame of its due time the leftover is kept, so the pace does not drift; a
      // timer that was due before this pass (re-asked shorter, say) fires once and starts afresh.
      double left = t.elapsed - used;
      t.elapsed = left > dt + kEpsilon || left < 0 ? 0 : left;
      if (t.elapsed >= t.threshold() - kEpsilon) t.elapsed = 0;
    }
    // The target may remove itself inside its callback; keep it whole until the call returns.
    RefPtr<Node> hold(t.target);
    // A timer is not reused before the pass ends: its key and callback stay put meanwhile.
    if (t.call.member) {
      t.call.member(t.target, t.key, arg);
    } else if (t.call.named) {
      t.call.named(arg);
    }
  }
  due.clear();

  m.inPass = false;
  m.compact(true);
  m.release();
}

double Scheduler::now() const { return impl_->now; }

size_t Scheduler::count() const { return impl_->live; }

}  // namespace pe
