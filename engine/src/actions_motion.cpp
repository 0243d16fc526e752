// Actions that change one property of their target: moves, jumps, scale, rotation, skew,
// opacity, frame animations and progress bars.
#include <algorithm>
#include <cmath>

#include "actions_internal.h"
#include "engine/actions.h"
#include "engine/progress.h"
#include "engine/sprite.h"

namespace pe {

using actions_detail::cloneSlot;
using actions_detail::lerp;
using actions_detail::newSlot;
using actions_detail::record;

namespace {

float seconds(float d) { return d > 0 ? d : 0; }  // negative and NaN durations run at once

// Last step of the create functions: it cleans the duration and autoreleases the action, so the
// caller gets a pointer it does not own.
template <class T>
T* made(T* a, float duration) {
  a->setDuration(seconds(duration));
  a->autorelease();
  return a;
}

// Height of the arcs of a jump at progress t: `jumps` parabolas, each back to 0 at its end.
float arc(float t, float height, int jumps) {
  // The fraction is the progress within the current jump. With 2 jumps, t = 0.25 gives 0.5, the
  // full height, and t = 0.5 gives 0, the ground. With 0 jumps it stays 0, so there is no lift. A
  // negative t from an ease gives a small dip below the line.
  float frac = std::fmod(t * float(jumps), 1.0f);
  return height * 4 * frac * (1 - frac);
}

// The value a reverse goes back to: what its original started from, or (never started) where
// the reverse itself starts, so it stays put.
template <class T, class V>
V endFor(const std::shared_ptr<detail::StartSlot<T>>& backTo, V fallback, V current) {
  // No slot means an ordinary action, which keeps its own end. The slot is read when the reverse
  // starts, not when it is made, so a reverse can be built before its original has run.
  if (!backTo) return fallback;
  const T* v = backTo->get();
  return v ? V(*v) : current;
}

// Clamped before the cast because eases overshoot: an opacity of 280 would otherwise wrap round to
// 24.
uint8_t toOpacity(float v) { return uint8_t(std::lround(std::clamp(v, 0.0f, 255.0f))); }

}  // namespace

// ---- MoveBy, JumpBy ----

MoveBy* MoveBy::create(float duration, Vec2 delta) {
  auto* a = new MoveBy();
  a->delta_ = delta;
  return made(a, duration);
}
MoveBy* MoveBy::clone() const { return create(duration_, delta_); }
// A relative move needs no start slot: the opposite delta is enough to undo it.
MoveBy* MoveBy::reverse() const { return create(duration_, delta_ * -1); }

void MoveBy::startWithTarget(Node* target) {
  FiniteTimeAction::startWithTarget(target);
  // Without this reset, a second run of the same action would subtract what the first run had
  // moved.
  applied_ = Vec2();
}

void MoveBy::update(float t) {
  if (!target_) return;
  // Uses the delta itself at the end, so the total moved carries no rounding from the
  // multiplication.
  Vec2 now = t == 1.0f ? delta_ : delta_ * t;
  lift(now, t);
  // Adds only the change since the last update, so moves running together on one target add up.
  // With a delta of 100, t = 0.25 adds 25 and t = 0.5 adds another 25. The node also totals these
  // moves, which MoveTo reads.
  target_->addRelativeMove(now - applied_);
  applied_ = now;
}

JumpBy* JumpBy::create(float duration, Vec2 delta, float height, int jumps) {
  auto* a = new JumpBy();
  a->delta_ = delta;
  a->height_ = height;
  // A negative count becomes 0, which leaves a straight move.
  a->jumps_ = std::max(0, jumps);
  return made(a, duration);
}
JumpBy* JumpBy::clone() const { return create(duration_, delta_, height_, jumps_); }
// Height and count stay as they are, since each arc is symmetric in time.
JumpBy* JumpBy::reverse() const { return create(duration_, delta_ * -1, height_, jumps_); }
// The only difference from MoveBy: it raises the point before update works out the change. At t =
// 1 the arc is 0, so the whole delta remains.
void JumpBy::lift(Vec2& p, float t) const { p.y += arc(t, height_, jumps_); }

// ---- MoveTo, JumpTo ----

MoveTo* MoveTo::create(float duration, Vec2 position) {
  auto* a = new MoveTo();
  a->end_ = position;
  a->own_ = newSlot<Vec2>();
  return made(a, duration);
}

void MoveTo::copySlots(const MoveTo& from) {
  // Replaces the slot that create has just made. Sharing the old slots instead would let a clone's
  // start overwrite the position its original recorded.
  own_ = cloneSlot(from.own_);
  backTo_ = cloneSlot(from.backTo_);
}

MoveTo* MoveTo::clone() const {
  MoveTo* c = create(duration_, end_);
  c->copySlots(*this);
  return c;
}

MoveTo* MoveTo::reverse() const {
  // start_ is only a placeholder for the end: the paired slot decides the real one when the
  // reverse starts.
  MoveTo* r = create(duration_, start_);
  pairWith(r);
  return r;
}

void MoveTo::startWithTarget(Node* target) {
  FiniteTimeAction::startWithTarget(target);
  if (!target) return;
  start_ = target->getPosition();
  // The total is remembered, not reset, because it belongs to the node and other actions may be
  // reading it.
  relAtStart_ = target->relativeMoveTotal();
  record(own_, start_);
  end_ = endFor(backTo_, end_, start_);
}

void MoveTo::update(float t) {
  if (!target_) return;
  // What by-actions moved meanwhile stays on top, to the end.
  Vec2 shift = target_->relativeMoveTotal() - relAtStart_;
  // For a move from 0 to 100 with a MoveBy that has added 10 by t = 0.5, this gives 50 + 10 = 60.
  // Without the shift, setting the position would wipe out the other action's move.
  Vec2 p = lerp(start_, end_, t) + shift;
  if (t != 1.0f) lift(p, t);
  target_->setPosition(p);
}

JumpTo* JumpTo::create(float duration, Vec2 position, float height, int jumps) {
  auto* a = new JumpTo();
  a->end_ = position;
  a->height_ = height;
  a->jumps_ = std::max(0, jumps);
  a->own_ = newSlot<Vec2>();
  return made(a, duration);
}

// The same slot handling as MoveTo::clone, with the arc's height and count carried along.
JumpTo* JumpTo::clone() const {
  JumpTo* c = create(duration_, end_, height_, jumps_);
  c->copySlots(*this);
  return c;
}

JumpTo* JumpTo::reverse() const {
  JumpTo* r = create(duration_, start_, height_, jumps_);
  pairWith(r);
  return r;
}

void JumpTo::lift(Vec2& p, float t) const { p.y += arc(t, height_, jumps_); }

// ---- Two-value to-actions: scale and skew ----

namespace detail {

// The accessors let one class serve any pair of float properties. The rest value also fills the
// start fields, so a reverse made before the first start gets defined numbers.
PairTo::PairTo(float rest, Get getX, Get getY, Set setX, Set setY)
    : endX_(rest),
      endY_(rest),
      startX_(rest),
      startY_(rest),
      getX_(getX),
      getY_(getY),
      setX_(setX),
      setY_(setY) {}

// Must be called on creation, since it also makes the slot. Without one nothing is recorded, and a
// reverse would have no link and would treat its placeholder end as a real one.
void PairTo::aimAt(float x, float y) {
  endX_ = x;
  endY_ = y;
  own_ = newSlot<Vec2>();
}

void PairTo::copySlotsTo(PairTo* clone) const {
  clone->own_ = cloneSlot(own_);
  clone->backTo_ = cloneSlot(backTo_);
}

// The slot is shared, not copied: what this action records on a later start is then visible to the
// reverse.
void PairTo::pairWith(PairTo* reverse) const { reverse->backTo_ = own_; }

void PairTo::startWithTarget(Node* target) {
  FiniteTimeAction::startWithTarget(target);
  if (!target) return;
  // The start is read afresh on each run, so the change begins from whatever the target has now.
  startX_ = (target->*getX_)();
  startY_ = (target->*getY_)();
  record(own_, Vec2(startX_, startY_));
  // For an action that is no reverse this hands back the end it already had.
  Vec2 end = endFor(backTo_, Vec2(endX_, endY_), Vec2(startX_, startY_));
  endX_ = end.x;
  endY_ = end.y;
}

void PairTo::update(float t) {
  // Through a local: the sanitizer build miscompiles a member call on a member pointer.
  Node* target = target_;
  if (!target) return;
  (target->*setX_)(lerp(startX_, endX_, t));
  (target->*setY_)(lerp(startY_, endY_, t));
}

}  // namespace detail

// An unscaled node has scale 1, hence the rest value.
ScaleTo::ScaleTo()
    : PairTo(1, &Node::getScaleX, &Node::getScaleY, &Node::setScaleX, &Node::setScaleY) {}

ScaleTo* ScaleTo::create(float duration, float sx, float sy) {
  auto* a = new ScaleTo();
  a->aimAt(sx, sy);
  return made(a, duration);
}

ScaleTo* ScaleTo::clone() const {
  ScaleTo* c = create(duration_, endX_, endY_);
  copySlotsTo(c);
  return c;
}

ScaleTo* ScaleTo::reverse() const {
  ScaleTo* r = create(duration_, startX_, startY_);
  pairWith(r);
  return r;
}

// The rest value is 0, no skew.
SkewTo::SkewTo() : PairTo(0, &Node::getSkewX, &Node::getSkewY, &Node::setSkewX, &Node::setSkewY) {}

SkewTo* SkewTo::create(float duration, float skewX, float skewY) {
  auto* a = new SkewTo();
  a->aimAt(skewX, skewY);
  return made(a, duration);
}

SkewTo* SkewTo::clone() const {
  SkewTo* c = create(duration_, endX_, endY_);
  copySlotsTo(c);
  return c;
}

SkewTo* SkewTo::reverse() const {
  SkewTo* r = create(duration_, startX_, startY_);
  pairWith(r);
  return r;
}

// ---- RotateBy ----

RotateBy* RotateBy::create(float duration, float degrees) {
  auto* a = new RotateBy();
  // Not reduced to one turn: 720 really spins twice, where RotateTo would take whole turns off its
  // start and adjust towards the short way.
  a->delta_ = degrees;
  return made(a, duration);
}
RotateBy* RotateBy::clone() const { return create(duration_, delta_); }
RotateBy* RotateBy::reverse() const { return create(duration_, -delta_); }

void RotateBy::startWithTarget(Node* target) {
  FiniteTimeAction::startWithTarget(target);
  applied_ = 0;
}

void RotateBy::update(float t) {
  if (!target_) return;
  float now = t == 1.0f ? delta_ : delta_ * t;
  // Like MoveBy, it adds only the change since the last update, so rotations running together add
  // up.
  target_->addRelativeRotation(now - applied_);
  applied_ = now;
}

// ---- RotateTo ----

RotateTo* RotateTo::create(float duration, float degrees) {
  auto* a = new RotateTo();
  a->end_ = degrees;
  a->own_ = newSlot<float>();
  return made(a, duration);
}

RotateTo* RotateTo::clone() const {
  RotateTo* c = create(duration_, end_);
  c->own_ = cloneSlot(own_);
  c->backTo_ = cloneSlot(backTo_);
  return c;
}

RotateTo* RotateTo::reverse() const {
  // The angle passed here is a placeholder too; the shared slot supplies the real end.
  RotateTo* r = create(duration_, start_);
  r->backTo_ = own_;
  return r;
}

void RotateTo::startWithTarget(Node* target) {
  FiniteTimeAction::startWithTarget(target);
  if (!target) return;
  float raw = target->getRotation();
  // Recorded before whole turns are taken off, so a reverse aims at the angle the target really
  // had.
  record(own_, raw);
  end_ = endFor(backTo_, end_, raw);
  // Whole turns off the start (its sign kept), then the turn adjusted once towards the short way.
  start_ = std::fmod(raw, 360.0f);
  diff_ = end_ - start_;
  // From 350 to 10 the difference is -340, which becomes +20, so the turn goes forward through
  // 360. Only one turn is adjusted: from 0 to 900 leaves 540, more than a full turn.
  if (diff_ > 180) {
    diff_ -= 360;
  } else if (diff_ < -180) {
    diff_ += 360;
  }
  relAtStart_ = target->relativeRotationTotal();
}

void RotateTo::update(float t) {
  if (!target_) return;
  float shift = target_->relativeRotationTotal() - relAtStart_;
  // Ends at start_ + diff_, which may be a whole turn away from end_: going from 350 to 10
  // finishes at 370, the same direction on screen. Turns added by RotateBy meanwhile stay on top.
  target_->setRotation(lerp(start_, start_ + diff_, t) + shift);
}

// ---- Opacity ----

FadeTo* FadeTo::create(float duration, uint8_t opacity) {
  auto* a = new FadeTo();
  a->to_ = opacity;
  a->own_ = newSlot<float>();
  return made(a, duration);
}

FadeTo* FadeTo::clone() const {
  FadeTo* c = create(duration_, toOpacity(to_));
  // to_ is kept as a float for lerp and the slot, so it is turned back into a byte for create.
  c->own_ = cloneSlot(own_);
  c->backTo_ = cloneSlot(backTo_);
  return c;
}

FadeTo* FadeTo::reverse() const {
  FadeTo* r = create(duration_, toOpacity(from_));
  r->backTo_ = own_;
  return r;
}

void FadeTo::startWithTarget(Node* target) {
  FiniteTimeAction::startWithTarget(target);
  if (!target) return;
  // Fades from the current opacity, unlike FadeIn and FadeOut, which use fixed ends.
  from_ = target->getOpacity();
  record(own_, from_);
  to_ = endFor(backTo_, to_, from_);
}

void FadeTo::update(float t) {
  if (target_) target_->setOpacity(toOpacity(lerp(from_, to_, t)));
}

FadeIn* FadeIn::create(float duration) { return made(new FadeIn(), duration); }
FadeIn* FadeIn::clone() const { return create(duration_); }
FiniteTimeAction* FadeIn::reverse() const { return FadeOut::create(duration_); }
void FadeIn::update(float t) {
  // Starts from 0 whatever the target's opacity is, so an opaque target turns transparent at t =
  // 0. With both ends fixed, no slot is needed to reverse it.
  if (target_) target_->setOpacity(toOpacity(lerp(0, 255, t)));
}

FadeOut* FadeOut::create(float duration) { return made(new FadeOut(), duration); }
FadeOut* FadeOut::clone() const { return create(duration_); }
FiniteTimeAction* FadeOut::reverse() const { return FadeIn::create(duration_); }
void FadeOut::update(float t) {
  // Likewise starts from 255, so a half-faded target first turns fully opaque.
  if (target_) target_->setOpacity(toOpacity(lerp(255, 0, t)));
}

// ---- Frame animations ----

Animation* Animation::create(std::vector<std::string> files, float delay) {
  auto* a = new Animation();
  a->files_ = std::move(files);
  a->delay_ = seconds(delay);
  a->autorelease();
  return a;
}

Animate* Animate::create(Animation* animation) {
  // An empty animation of no length takes its place, and update returns early when there are no
  // files.
  if (!animation) {
    log("Animate: no animation given");
    animation = Animation::create({}, 0);
  }
  auto* a = new Animate();
  a->animation_ = animation;
  return made(a, animation->getDuration());
}

// The clone shares the Animation object; only the playing state is its own.
Animate* Animate::clone() const { return create(animation_.get()); }

Animate* Animate::reverse() const {
  // Copies the names in reverse order into a new Animation, leaving the shared one untouched.
  std::vector<std::string> files(animation_->files().rbegin(), animation_->files().rend());
  return create(Animation::create(std::move(files), animation_->getDelayPerUnit()));
}

void Animate::startWithTarget(Node* target) {
  FiniteTimeAction::startWithTarget(target);
  // No picture has this index, so the first update sets one even when it is picture 0, also on a
  // second run.
  shown_ = -1;
  if (target && !dynamic_cast<Sprite*>(target))
    log("Animate: %s is not a sprite; its pictures are not shown", target->className());
}

// Picture k shows from (k - 1) * delay; whatever was shown last stays when it ends or stops.
void Animate::update(float t) {
  auto* sprite = dynamic_cast<Sprite*>(target_);
  const auto& files = animation_->files();
  if (!sprite || files.empty()) return;
  const auto n = int(files.size());
  // The small addition stops rounding from holding a picture back: with 10 pictures, t = 0.2999999
  // gives 2.999999, which would still be picture 2 instead of 3. From t = 1 on it is the last
  // picture, as n itself is past the end.
  int k = t >= 1.0f ? n - 1 : int(std::floor(double(t) * n + 1e-4));
  // An ease may pass a negative t, which would give a negative index.
  k = std::clamp(k, 0, n - 1);
  // Several frames usually fall on one picture, so the texture is set only when the index changes.
  if (k == shown_) return;
  shown_ = k;
  sprite->setTexture(files[size_t(k)]);
}

// ---- Progress bars ----

ProgressFromTo* ProgressFromTo::create(float duration, float fromPercent, float toPercent) {
  auto* a = new ProgressFromTo();
  a->from_ = fromPercent;
  a->to_ = toPercent;
  return made(a, duration);
}
ProgressFromTo* ProgressFromTo::clone() const { return create(duration_, from_, to_); }
// Both ends are given, so swapping them is enough and no slot is involved.
ProgressFromTo* ProgressFromTo::reverse() const { return create(duration_, to_, from_); }

void ProgressFromTo::update(float t) {
  // On a target that is not a progress bar the action runs its time without any effect.
  if (auto* bar = dynamic_cast<ProgressTimer*>(target_)) bar->setPercentage(lerp(from_, to_, t));
}

ProgressTo* ProgressTo::create(float duration, float percent) {
  auto* a = new ProgressTo();
  a->to_ = percent;
  a->own_ = newSlot<float>();
  return made(a, duration);
}

ProgressTo* ProgressTo::clone() const {
  ProgressTo* c = create(duration_, to_);
  c->own_ = cloneSlot(own_);
  c->backTo_ = cloneSlot(backTo_);
  return c;
}

ProgressTo* ProgressTo::reverse() const {
  ProgressTo* r = create(duration_, from_);
  r->backTo_ = own_;
  return r;
}

void ProgressTo::startWithTarget(Node* target) {
  FiniteTimeAction::startWithTarget(target);
  auto* bar = dynamic_cast<ProgressTimer*>(target);
  // With no bar nothing is recorded, so the slot stays as it was.
  if (!bar) return;
  from_ = bar->getPercentage();
  // Recorded on each start, so a paired reverse goes back to the percentage of the latest run.
  record(own_, from_);
  to_ = endFor(backTo_, to_, from_);
}

void ProgressTo::update(float t) {
  if (auto* bar = dynamic_cast<ProgressTimer*>(target_)) bar->setPercentage(lerp(from_, to_, t));
}

}  // namespace pe
