// The timer machinery behind Node::schedule.
//
// Time is kept in doubles; a step that is 1/n s to float precision is taken as exactly 1/n s,
// and "due" allows 1e-6 s, so "after 1.0 s" at 60 frames a second is frame 60, however long the
// game has run.
#include "engine/backend/scheduler.h"

#include "time_step.h"

#include <algorithm>
#include <cmath>
#include <map>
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

struct Timer {
  TimerKey key;
  Node* target = nullptr;
  std::function<void(float)> callback;
  double interval = 0;  // a one-shot's delay lives here too
  double delay = 0;     // first delay of a repeating timer
  bool useDelay = false;
  bool once = false;
  unsigned repeat = 0;  // runs repeat + 1 times (kRepeatForever: for good)
  unsigned runs = 0;
  double elapsed = 0;  // since it was asked for or last fired
  bool paused = false;
  bool alive = true;
  uint64_t order = 0;  // when it was first asked for

  double threshold() const { return useDelay && runs == 0 ? delay : interval; }
};

struct Scheduler::Impl {
  using Key = std::pair<const void*, std::string>;
  std::map<Key, std::shared_ptr<Timer>> byKey;
  // By first ask. Dead ones stay until the pass sweeps them, or until half are dead, so
  // unscheduling one costs no walk over every timer.
  std::vector<std::shared_ptr<Timer>> ordered;
  size_t dead = 0;
  uint64_t nextOrder = 0;
  double now = 0;
  double frameStep = 0;    // the step of the frame begun and not yet passed
  bool frameOpen = false;  // between beginFrame and its pass (input, scene entry)
  bool inPass = false;

  static Key keyOf(const TimerKey& k) { return {k.target, k.callback}; }

  void markDead(Timer& t) {
    t.alive = false;
    ++dead;
    // What the callback holds goes now, as if the timer were gone; inside a pass it may be the
    // one running.
    if (!inPass) t.callback = nullptr;
  }
  void kill(std::map<Key, std::shared_ptr<Timer>>::iterator it) {
    markDead(*it->second);
    byKey.erase(it);
    if (!inPass) sweep(false);
  }
  void sweep(bool always) {
    if (dead == 0 || (!always && dead * 2 <= ordered.size())) return;
    std::erase_if(ordered, [](const std::shared_ptr<Timer>& t) { return !t->alive; });
    dead = 0;
  }
  auto targetRange(const void* target) {
    auto lo = byKey.lower_bound(Key{target, std::string()});
    auto hi = lo;
    while (hi != byKey.end() && hi->first.first == target) ++hi;
    return std::make_pair(lo, hi);
  }
};

Scheduler::Scheduler() : impl_(std::make_unique<Impl>()) {}
Scheduler::~Scheduler() = default;

void Scheduler::schedule(const TimerKey& key, Node* target, std::function<void(float)> cb,
                         float interval, unsigned repeat, float delay, bool once,
                         bool targetPaused) {
  auto& m = *impl_;
  auto it = m.byKey.find(Impl::keyOf(key));
  if (it != m.byKey.end()) {
    // Pending: keep elapsed time, mode and place; only the interval (a one-shot's delay) changes.
    it->second->interval = once ? clean(delay) : clean(interval);
    return;
  }
  auto t = std::make_shared<Timer>();
  t->key = key;
  t->target = target;
  t->callback = std::move(cb);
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
  m.byKey.emplace(Impl::keyOf(key), t);
  m.ordered.push_back(std::move(t));
}

void Scheduler::unschedule(const TimerKey& key) {
  auto it = impl_->byKey.find(Impl::keyOf(key));
  if (it != impl_->byKey.end()) impl_->kill(it);
}

void Scheduler::unscheduleAllForTarget(const Node* target) {
  auto& m = *impl_;
  auto [lo, hi] = m.targetRange(target);
  if (lo == hi) return;
  for (auto it = lo; it != hi; ++it) m.markDead(*it->second);
  m.byKey.erase(lo, hi);
  if (!m.inPass) m.sweep(false);
}

bool Scheduler::isScheduled(const TimerKey& key) const {
  return impl_->byKey.count(Impl::keyOf(key)) != 0;
}

void Scheduler::pauseTarget(const Node* target) {
  auto [lo, hi] = impl_->targetRange(target);
  for (auto it = lo; it != hi; ++it) it->second->paused = true;
}

void Scheduler::resumeTarget(const Node* target) {
  auto [lo, hi] = impl_->targetRange(target);
  for (auto it = lo; it != hi; ++it) it->second->paused = false;
}

void Scheduler::beginFrame(float dtIn) {
  auto& m = *impl_;
  if (m.inPass || m.frameOpen) return;
  m.frameStep = snapStep(dtIn);
  m.now += m.frameStep;
  m.frameOpen = true;
  // Every running timer is brought to the frame's time now, so what input, a scene coming on or
  // a pause does before the pass happens at that time: a timer asked for then starts from 0.
  for (const auto& t : m.ordered)
    if (t->alive && !t->paused) t->elapsed += m.frameStep;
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
  struct Due {
    int64_t at;  // when it fell due, microseconds
    uint64_t order;
    std::shared_ptr<Timer> timer;
  };
  std::vector<Due> due;
  const size_t count = m.ordered.size();
  for (size_t i = 0; i < count; ++i) {
    const auto& t = m.ordered[i];
    if (!t->alive || t->paused) continue;
    double over = t->elapsed - t->threshold();
    if (over >= -kEpsilon) {
      due.push_back(Due{std::llround((m.now - std::max(over, 0.0)) * 1e6), t->order, t});
    }
  }
  std::sort(due.begin(), due.end(), [](const Due& a, const Due& b) {
    return a.at != b.at ? a.at < b.at : a.order < b.order;
  });

  for (Due& d : due) {
    Timer& t = *d.timer;
    // Unscheduled or paused by an earlier callback of this pass, or re-asked to a later time.
    if (!t.alive || t.paused || t.elapsed - t.threshold() < -kEpsilon) continue;
    float arg = float(t.elapsed);
    double used = t.threshold();
    bool last = t.once || (t.repeat != kRepeatForever && t.runs >= t.repeat);
    t.runs++;
    if (last) {
      // Gone before its callback runs: asking for it there schedules it anew.
      auto it = m.byKey.find(Impl::keyOf(t.key));
      if (it != m.byKey.end() && it->second.get() == &t) m.kill(it);
    } else {
      // Within one frame of its due time the leftover is kept, so the pace does not drift; a
      // timer that was due before this pass (re-asked shorter, say) fires once and starts afresh.
      double left = t.elapsed - used;
      t.elapsed = left > dt + kEpsilon || left < 0 ? 0 : left;
      if (t.elapsed >= t.threshold() - kEpsilon) t.elapsed = 0;
    }
    // The target may remove itself inside its callback; keep it whole until the call returns.
    RefPtr<Node> hold(t.target);
    t.callback(arg);
  }

  m.inPass = false;
  m.sweep(true);
}

double Scheduler::now() const { return impl_->now; }

size_t Scheduler::count() const { return impl_->byKey.size(); }

}  // namespace pe
