// Actions: the timing base, the combinations (sequence, spawn, repeats) and the instant actions.
#include "engine/actions.h"

#include <map>

#include "actions_internal.h"
#include "time_step.h"

namespace pe {

using actions_detail::kTimeEps;
using actions_detail::stepAborted;

namespace actions_detail {

namespace {
// Raised by ActionManager::remove when an action is stopped from inside its own step, and cleared
// by the manager around each step. One flag is enough because a pass cannot run inside another.
bool gStepAborted = false;
int gCloneDepth = 0;
// Keyed by the old slot's address, filled only while a CloneScope is open.
std::map<const void*, std::shared_ptr<void>> gClonedSlots;
}  // namespace

bool stepAborted() { return gStepAborted; }
void setStepAborted(bool aborted) { gStepAborted = aborted; }

CloneScope::CloneScope() { ++gCloneDepth; }
// Scopes nest when a combination clones a combination inside it. Only the outermost one clears the
// map, so copies made at different depths of one clone still find the same new slots.
CloneScope::~CloneScope() {
  if (--gCloneDepth == 0) gClonedSlots.clear();
}

// Outside a clone scope every call makes a separate copy. Inside one, the first request for an old
// slot makes the copy and later requests get that same one, so actions that shared a slot share
// its copy too.
std::shared_ptr<void> clonedSlot(const std::shared_ptr<void>& old,
                                 std::shared_ptr<void> (*make)(const std::shared_ptr<void>&)) {
  if (gCloneDepth == 0) return make(old);
  // A std::map reference stays valid through insertions, so `make` may itself ask for other slots.
  auto& slot = gClonedSlots[old.get()];
  if (!slot) slot = make(old);
  return slot;
}

}  // namespace actions_detail

namespace {

template <class T>
T* autoreleased(T* a) {
  a->autorelease();
  return a;
}

// Keeps the non-null actions, with a log line for each missing one.
std::vector<RefPtr<FiniteTimeAction>> collect(const std::vector<FiniteTimeAction*>& actions,
                                              const char* kind) {
  std::vector<RefPtr<FiniteTimeAction>> out;
  out.reserve(actions.size());
  // Dropping nulls here lets the combinations use their children without further checks; later
  // children move up a place.
  for (FiniteTimeAction* a : actions) {
    if (a) {
      out.emplace_back(a);
    } else {
      log("%s: a missing action was left out", kind);
    }
  }
  return out;
}

}  // namespace

// ---- Base ----

void Action::startWithTarget(Node* target) { target_ = target; }
void Action::stop() { target_ = nullptr; }

void FiniteTimeAction::startWithTarget(Node* target) {
  Action::startWithTarget(target);
  elapsed_ = 0;
  firstStep_ = true;
}

// The first step ignores dt and shows time zero, so a long frame before the start skips nothing.
// With a duration of 0.5 and snapped steps of 0.25, update gets 0, 0.5, then 1.
void FiniteTimeAction::step(float dt) {
  if (firstStep_) {
    firstStep_ = false;
    elapsed_ = 0;
  } else {
    elapsed_ += snapStep(dt);
  }
  // Stays exactly 1 at the end, within kTimeEps, and for a zero duration. The combinations compare
  // with 1.0f to finish their last child, so a value just short of it would leave that child open.
  float t = 1;
  if (duration_ > 0 && elapsed_ < double(duration_) - kTimeEps)
    t = float(elapsed_ / double(duration_));
  update(t);
}

// Uses the same tolerance as step, so an action is done in the very step that passed 1 to update.
// Before the first step it is never done, even with no duration.
bool FiniteTimeAction::isDone() const {
  return !firstStep_ && (duration_ <= 0 || elapsed_ >= double(duration_) - kTimeEps);
}

// ---- Sequence ----

Sequence* Sequence::create(std::initializer_list<FiniteTimeAction*> actions) {
  return create(std::vector<FiniteTimeAction*>(actions));
}

Sequence* Sequence::create(const std::vector<FiniteTimeAction*>& actions) {
  auto* s = new Sequence();
  s->actions_ = collect(actions, "Sequence");
  double end = 0;
  for (auto& a : s->actions_) {
    // Running end times: children of 1, 0.5 and 0 seconds give 1, 1.5 and 1.5. A negative duration
    // counts as zero, so the ends never go backwards.
    end += double(std::max(0.0f, a->getDuration()));
    s->ends_.push_back(end);
  }
  s->duration_ = float(end);
  return autoreleased(s);
}

Sequence* Sequence::clone() const {
  // Held until all children are cloned, so slots shared between siblings stay shared in the copy.
  actions_detail::CloneScope scope;
  std::vector<FiniteTimeAction*> copies;
  for (auto& a : actions_) copies.push_back(a->clone());
  return create(copies);
}

Sequence* Sequence::reverse() const {
  std::vector<FiniteTimeAction*> back;
  for (auto it = actions_.rbegin(); it != actions_.rend(); ++it) back.push_back((*it)->reverse());
  return create(back);
}

void Sequence::startWithTarget(Node* target) {
  FiniteTimeAction::startWithTarget(target);
  // No child has started yet; the first starts in the first update, each later one only when its
  // predecessor has finished.
  current_ = -1;
}

// Only the current child can be running: earlier ones were stopped as they finished, later ones
// never started. Moving current_ past the end makes a second stop or a late update do nothing to
// the children.
void Sequence::stop() {
  if (current_ >= 0 && size_t(current_) < actions_.size()) actions_[size_t(current_)]->stop();
  current_ = int(actions_.size());
  FiniteTimeAction::stop();
}

// Walks forward from the current child: every child whose end has been reached is finished
// (instant ones run) and the next one starts with the time left over.
void Sequence::update(float t) {
  const size_t n = actions_.size();
  if (n == 0) return;
  const double now = t == 1.0f ? double(duration_) : double(t) * duration_;
  if (current_ < 0) {
    current_ = 0;
    actions_[0]->startWithTarget(target_);
  }
  // With children of 1 and 2 seconds and t = 0.5, now is 1.5: the first child gets 1 and is
  // stopped, the second starts and gets (1.5 - 1) / 2 = 0.25.
  while (size_t(current_) < n) {
    const auto i = size_t(current_);
    FiniteTimeAction* a = actions_[i].get();
    const double begin = i ? ends_[i - 1] : 0.0, end = ends_[i];
    // The last child ends only with the sequence itself, so an eased overshoot still shows.
    const bool reached = i + 1 < n ? now >= end - kTimeEps : t == 1.0f;
    if (!reached) {
      a->update(end - begin > 0 ? float((now - begin) / (end - begin)) : 1.0f);
      return;
    }
    a->update(1);
    // The child's call-back stopped the whole action. Returning with current_ unchanged starts no
    // further child and leaves this one for stop(), which the manager calls once the step has
    // returned.
    if (stepAborted()) return;
    a->stop();
    ++current_;
    if (size_t(current_) < n) actions_[size_t(current_)]->startWithTarget(target_);
  }
}

// ---- Spawn ----

Spawn* Spawn::create(std::initializer_list<FiniteTimeAction*> actions) {
  return create(std::vector<FiniteTimeAction*>(actions));
}

Spawn* Spawn::create(const std::vector<FiniteTimeAction*>& actions) {
  auto* s = new Spawn();
  s->actions_ = collect(actions, "Spawn");
  float longest = 0;
  for (auto& a : s->actions_) longest = std::max(longest, a->getDuration());
  s->duration_ = longest;
  // Marked finished until started, so stop() on a spawn that never ran touches no child.
  s->finished_.assign(s->actions_.size(), 1);
  return autoreleased(s);
}

Spawn* Spawn::clone() const {
  actions_detail::CloneScope scope;
  std::vector<FiniteTimeAction*> copies;
  for (auto& a : actions_) copies.push_back(a->clone());
  return create(copies);
}

Spawn* Spawn::reverse() const {
  std::vector<FiniteTimeAction*> back;
  for (auto& a : actions_) back.push_back(a->reverse());
  return create(back);
}

void Spawn::startWithTarget(Node* target) {
  FiniteTimeAction::startWithTarget(target);
  finished_.assign(actions_.size(), 0);
  for (auto& a : actions_) a->startWithTarget(target);
}

void Spawn::stop() {
  for (size_t i = 0; i < actions_.size(); ++i)
    if (!finished_[i]) actions_[i]->stop();
  finished_.assign(actions_.size(), 1);
  FiniteTimeAction::stop();
}

// All children share one clock. With children of 1 and 2 seconds and t = 0.75, now is 1.5: the
// first gets 1 and is stopped, the second gets 0.75.
void Spawn::update(float t) {
  const double now = t == 1.0f ? double(duration_) : double(t) * duration_;
  for (size_t i = 0; i < actions_.size(); ++i) {
    if (finished_[i]) continue;
    FiniteTimeAction* a = actions_[i].get();
    const double d = std::max(0.0f, a->getDuration());
    // Children as long as the spawn finish only at t == 1, so an eased t beyond 1 still reaches
    // them; shorter ones finish by time.
    const bool longest = d >= double(duration_) - kTimeEps;
    const bool reached = longest ? t == 1.0f : now >= d - kTimeEps;
    if (!reached) {
      a->update(d > 0 ? float(now / d) : 1.0f);
      if (stepAborted()) return;
      continue;
    }
    finished_[i] = 1;
    a->update(1);
    if (stepAborted()) return;
    a->stop();
  }
}

// ---- Repeat ----

Repeat* Repeat::create(FiniteTimeAction* action, unsigned times) {
  // Becomes a repeat of zero rounds, so callers still get a valid action that finishes in its
  // first step.
  if (!action) {
    log("Repeat: no action given");
    action = DelayTime::create(0);
    times = 0;
  }
  auto* r = new Repeat();
  r->inner_ = action;
  r->times_ = times;
  // All rounds count as done until startWithTarget, so an early stop() leaves the inner action
  // alone.
  r->done_ = times;
  r->duration_ = float(double(std::max(0.0f, action->getDuration())) * times);
  return autoreleased(r);
}

Repeat* Repeat::clone() const {
  actions_detail::CloneScope scope;
  return create(inner_->clone(), times_);
}

Repeat* Repeat::reverse() const { return create(inner_->reverse(), times_); }

void Repeat::startWithTarget(Node* target) {
  FiniteTimeAction::startWithTarget(target);
  done_ = 0;
  if (times_ > 0) inner_->startWithTarget(target);
}

void Repeat::stop() {
  if (done_ < times_) inner_->stop();
  done_ = times_;
  FiniteTimeAction::stop();
}

bool Repeat::isDone() const { return FiniteTimeAction::isDone(); }

// Each round that ends is finished and the next restarts with the time left over; the last
// round ends only with the repeat itself.
void Repeat::update(float t) {
  const double d = std::max(0.0f, inner_->getDuration());
  const double now = t == 1.0f ? double(duration_) : double(t) * duration_;
  // With an inner duration of 0.5, three rounds and t = 0.5, now is 0.75: round one finishes, and
  // round two gets (0.75 - 0.5) / 0.5 = 0.5.
  while (done_ < times_) {
    const bool last = done_ + 1 == times_;
    // An inner action without length is reached in every round, so all rounds run in one update;
    // this also keeps d from being a zero divisor below.
    const bool reached = d <= kTimeEps || (last ? t == 1.0f : now >= (done_ + 1) * d - kTimeEps);
    if (!reached) {
      inner_->update(float((now - done_ * d) / d));
      return;
    }
    inner_->update(1);
    if (stepAborted()) return;
    inner_->stop();
    if (++done_ < times_) inner_->startWithTarget(target_);
  }
}

// ---- RepeatForever ----

RepeatForever* RepeatForever::create(FiniteTimeAction* action) {
  if (!action) {
    log("RepeatForever: no action given");
    action = DelayTime::create(1);
  }
  auto* r = new RepeatForever();
  r->inner_ = action;
  return autoreleased(r);
}

RepeatForever* RepeatForever::clone() const {
  actions_detail::CloneScope scope;
  return create(inner_->clone());
}

RepeatForever* RepeatForever::reverse() const { return create(inner_->reverse()); }

void RepeatForever::startWithTarget(Node* target) {
  Action::startWithTarget(target);
  first_ = true;
  elapsed_ = 0;
  inner_->startWithTarget(target);
}

void RepeatForever::stop() {
  inner_->stop();
  Action::stop();
}

void RepeatForever::step(float dt) {
  if (first_) {
    first_ = false;
    elapsed_ = 0;
  } else {
    elapsed_ += snapStep(dt);
  }
  const double d = std::max(0.0f, inner_->getDuration());
  if (d <= kTimeEps) {
    // Nothing to wait for: one round per frame, never a loop without end.
    inner_->update(1);
    if (stepAborted()) return;
    inner_->stop();
    inner_->startWithTarget(target_);
    return;
  }
  // A long frame may finish several rounds. With d = 0.5 and elapsed_ at 1.1, two rounds end, 0.1
  // is left, and the new round gets 0.2 below.
  while (elapsed_ >= d - kTimeEps) {
    inner_->update(1);
    if (stepAborted()) return;
    inner_->stop();
    // The tolerance can end a round slightly before d, which would otherwise leave a negative
    // time.
    elapsed_ = std::max(0.0, elapsed_ - d);
    inner_->startWithTarget(target_);
  }
  inner_->update(float(elapsed_ / d));
}

// ---- Delay and instant actions ----

DelayTime* DelayTime::create(float duration) {
  auto* a = new DelayTime();
  a->duration_ = std::max(0.0f, duration);
  return autoreleased(a);
}
DelayTime* DelayTime::clone() const { return create(duration_); }
DelayTime* DelayTime::reverse() const { return create(duration_); }

void InstantAction::startWithTarget(Node* target) {
  FiniteTimeAction::startWithTarget(target);
  done_ = false;
}

// Time plays no part: the action runs in its first step. Clearing firstStep_ is what lets isDone
// become true.
void InstantAction::step(float) {
  firstStep_ = false;
  update(1);
}

void InstantAction::update(float) {
  // One run may bring several updates: in a sequence eased past its end, a trailing instant child
  // is updated before t == 1 and again at it. Only the first executes; startWithTarget arms it
  // again, as each round of a Repeat does.
  if (done_) return;
  done_ = true;  // first, so a call-back that restarts it runs it afresh
  execute();
}

Show* Show::create() { return autoreleased(new Show()); }
Show* Show::clone() const { return create(); }
FiniteTimeAction* Show::reverse() const { return Hide::create(); }
void Show::execute() {
  if (target_) target_->setVisible(true);
}

Hide* Hide::create() { return autoreleased(new Hide()); }
Hide* Hide::clone() const { return create(); }
FiniteTimeAction* Hide::reverse() const { return Show::create(); }
void Hide::execute() {
  if (target_) target_->setVisible(false);
}

CallFunc* CallFunc::create(std::function<void()> fn) {
  auto* a = new CallFunc();
  a->fn_ = std::move(fn);
  return autoreleased(a);
}
CallFunc* CallFunc::clone() const { return create(fn_); }
// A call has no opposite, so the reverse makes the same call.
CallFunc* CallFunc::reverse() const { return create(fn_); }
void CallFunc::execute() {
  // Calling an empty std::function would throw, so an action without one does nothing.
  if (fn_) fn_();
}

CallFuncN* CallFuncN::create(std::function<void(Node*)> fn) {
  auto* a = new CallFuncN();
  a->fn_ = std::move(fn);
  return autoreleased(a);
}
CallFuncN* CallFuncN::clone() const { return create(fn_); }
CallFuncN* CallFuncN::reverse() const { return create(fn_); }
void CallFuncN::execute() {
  if (fn_) fn_(target_);
}

RemoveSelf* RemoveSelf::create() { return autoreleased(new RemoveSelf()); }
RemoveSelf* RemoveSelf::clone() const { return create(); }
RemoveSelf* RemoveSelf::reverse() const { return create(); }
// The manager holds its own reference to the node during the step, so the node outlives its
// removal here. If the cleanup stops this action, the enclosing combination sees stepAborted and
// goes no further.
void RemoveSelf::execute() {
  if (target_) target_->removeFromParentAndCleanup(true);
}

}  // namespace pe
