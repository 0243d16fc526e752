// Timed actions on nodes, their combinations and easings.
//
// Rules: the first step of an action comes in the action step of the frame it was started in
// (elapsed 0), or of the next frame if it was started during that step; end values are exact;
// by-actions add up (each applies its change since its last step); to-actions interpolate from the
// value at their start and keep any by-change made meanwhile on top, so they end at their target
// plus it; reverse() of an eased action is the reverse ease of the reversed action.
#pragma once

#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "engine/node.h"

namespace pe {

namespace detail {
// Where a to-action records the value it started from, so that its reverse can go back there.
// A clone made in one piece with its reverse gets a slot of its own; a reverse cloned alone
// still reads the original's.
template <class T>
struct StartSlot {
  bool set = false;
  T value{};
  std::shared_ptr<StartSlot> fallback;  // the slot this one was cloned from
  const T* get() const { return set ? &value : fallback ? fallback->get() : nullptr; }
};
}  // namespace detail

class Action : public Ref {
 public:
  virtual Action* clone() const = 0;
  virtual Action* reverse() const = 0;  // a new action: same time, opposite change
  virtual void startWithTarget(Node* target);
  virtual void stop();
  virtual void step(float dt) = 0;  // called once per frame by the action manager
  virtual bool isDone() const = 0;
  Node* getTarget() const { return target_; }
  int getTag() const { return tag_; }
  void setTag(int t) { tag_ = t; }

 protected:
  friend class ActionManager;  // engine/backend/actions.h
  Node* target_ = nullptr;     // the manager keeps the target alive while the action runs
  int tag_ = -1;

 private:
  // The manager's record while it runs: its target (held), its place in the manager's order
  // and in the target's list of running actions, in the order started.
  Node* runTarget_ = nullptr;
  Action* prevRun_ = nullptr;
  Action* nextRun_ = nullptr;
  uint32_t place_ = 0;
  bool runPaused_ = false;
  bool started_ = false;  // startWithTarget comes with the first step
};

// An action with a duration: update(t) receives the progress 0..1.
class FiniteTimeAction : public Action {
 public:
  float getDuration() const { return duration_; }
  void setDuration(float d) { duration_ = d; }
  void startWithTarget(Node* target) override;
  void step(float dt) override;
  bool isDone() const override;
  virtual void update(float t) = 0;
  float getElapsed() const { return float(elapsed_); }
  FiniteTimeAction* clone() const override = 0;
  FiniteTimeAction* reverse() const override = 0;

 protected:
  float duration_ = 0;
  double elapsed_ = 0;  // seconds since the first step, summed without drift
  bool firstStep_ = true;
};

// ---- Combinations ----
class Sequence : public FiniteTimeAction {  // one after the other, carrying leftover time on
 public:
  static Sequence* create(std::initializer_list<FiniteTimeAction*> actions);
  static Sequence* create(const std::vector<FiniteTimeAction*>& actions);
  Sequence* clone() const override;
  Sequence* reverse() const override;
  void startWithTarget(Node* target) override;
  void stop() override;
  void update(float t) override;

 private:
  std::vector<RefPtr<FiniteTimeAction>> actions_;
  std::vector<double> ends_;  // cumulative end times
  int current_ = -1;
};

class Spawn : public FiniteTimeAction {  // at the same time
 public:
  static Spawn* create(std::initializer_list<FiniteTimeAction*> actions);
  static Spawn* create(const std::vector<FiniteTimeAction*>& actions);
  Spawn* clone() const override;
  Spawn* reverse() const override;
  void startWithTarget(Node* target) override;
  void stop() override;
  void update(float t) override;

 private:
  std::vector<RefPtr<FiniteTimeAction>> actions_;
  std::vector<char> finished_;
};

class Repeat : public FiniteTimeAction {  // runs the inner action `times` times
 public:
  static Repeat* create(FiniteTimeAction* action, unsigned times);
  Repeat* clone() const override;
  Repeat* reverse() const override;
  void startWithTarget(Node* target) override;
  void stop() override;
  void update(float t) override;
  bool isDone() const override;

 private:
  RefPtr<FiniteTimeAction> inner_;
  unsigned times_ = 1, done_ = 0;
};

class RepeatForever : public Action {
 public:
  static RepeatForever* create(FiniteTimeAction* action);
  RepeatForever* clone() const override;
  RepeatForever* reverse() const override;
  void startWithTarget(Node* target) override;
  void stop() override;
  void step(float dt) override;
  bool isDone() const override { return false; }

 private:
  RefPtr<FiniteTimeAction> inner_;
  double elapsed_ = 0;  // into the current round
  bool first_ = true;
};

// ---- Movement ----
class MoveBy : public FiniteTimeAction {
 public:
  static MoveBy* create(float duration, Vec2 delta);
  MoveBy* clone() const override;
  MoveBy* reverse() const override;
  void startWithTarget(Node* target) override;
  void update(float t) override;

 protected:
  virtual void lift(Vec2& /*p*/, float /*t*/) const {}  // a jump's arcs on top at t
  Vec2 delta_, applied_;
};

class MoveTo : public FiniteTimeAction {
 public:
  static MoveTo* create(float duration, Vec2 position);
  MoveTo* clone() const override;
  MoveTo* reverse() const override;  // moves back to where the target stood when it started
  void startWithTarget(Node* target) override;
  void update(float t) override;

 protected:
  virtual void lift(Vec2& /*p*/, float /*t*/) const {}  // a jump's arcs, before its end
  // Copies the pairing with a reverse (the slots) from `from`, and pairs `reverse` with this.
  void copySlots(const MoveTo& from);
  void pairWith(MoveTo* reverse) const { reverse->backTo_ = own_; }
  Vec2 end_, start_, relAtStart_;
  std::shared_ptr<detail::StartSlot<Vec2>> own_, backTo_;
};

// A move with `jumps` arcs of `height` on top of it.
class JumpBy : public MoveBy {
 public:
  static JumpBy* create(float duration, Vec2 delta, float height, int jumps);
  JumpBy* clone() const override;
  JumpBy* reverse() const override;

 protected:
  void lift(Vec2& p, float t) const override;
  float height_ = 0;
  int jumps_ = 1;
};

class JumpTo : public MoveTo {
 public:
  static JumpTo* create(float duration, Vec2 position, float height, int jumps);
  JumpTo* clone() const override;
  JumpTo* reverse() const override;

 protected:
  void lift(Vec2& p, float t) const override;
  float height_ = 0;
  int jumps_ = 1;
};

namespace detail {
// A to-action over two values of its target read and written through a getter and a setter
// each (scale, skew): the ends, and the slots that pair it with its reverse.
class PairTo : public FiniteTimeAction {
 public:
  void startWithTarget(Node* target) override;
  void update(float t) override;

 protected:
  using Get = float (Node::*)() const;
  using Set = void (Node::*)(float);
  PairTo(float rest, Get getX, Get getY, Set setX, Set setY);
  void aimAt(float x, float y);           // the ends, and a slot of its own
  void copySlotsTo(PairTo* clone) const;  // a clone keeps its pairing
  void pairWith(PairTo* reverse) const;   // the reverse goes back to this one's start

  float endX_, endY_, startX_, startY_;
  std::shared_ptr<StartSlot<Vec2>> own_, backTo_;

 private:
  Get getX_, getY_;
  Set setX_, setY_;
};
}  // namespace detail

class ScaleTo : public detail::PairTo {
 public:
  static ScaleTo* create(float duration, float s) { return create(duration, s, s); }
  static ScaleTo* create(float duration, float sx, float sy);
  ScaleTo();
  ScaleTo* clone() const override;
  ScaleTo* reverse() const override;  // back to the scale at its start
};

class RotateBy : public FiniteTimeAction {
 public:
  static RotateBy* create(float duration, float degrees);
  RotateBy* clone() const override;
  RotateBy* reverse() const override;
  void startWithTarget(Node* target) override;
  void update(float t) override;

 protected:
  float delta_ = 0, applied_ = 0;
};

// Brings the start within ±360 by whole turns (keeping its sign) and takes the short way:
// rotate-to 720 turns once and 1080 twice, every time it runs.
class RotateTo : public FiniteTimeAction {
 public:
  static RotateTo* create(float duration, float degrees);
  RotateTo* clone() const override;
  RotateTo* reverse() const override;
  void startWithTarget(Node* target) override;
  void update(float t) override;

 protected:
  float end_ = 0, start_ = 0, diff_ = 0, relAtStart_ = 0;
  std::shared_ptr<detail::StartSlot<float>> own_, backTo_;
};

class SkewTo : public detail::PairTo {
 public:
  static SkewTo* create(float duration, float skewX, float skewY);
  SkewTo();
  SkewTo* clone() const override;
  SkewTo* reverse() const override;
};

// ---- Look ----
class FadeTo : public FiniteTimeAction {  // from the current opacity
 public:
  static FadeTo* create(float duration, uint8_t opacity);
  FadeTo* clone() const override;
  FadeTo* reverse() const override;
  void startWithTarget(Node* target) override;
  void update(float t) override;

 protected:
  float from_ = 255, to_ = 255;
  std::shared_ptr<detail::StartSlot<float>> own_, backTo_;
};

class FadeIn : public FiniteTimeAction {  // 0 -> 255 whatever the opacity was
 public:
  static FadeIn* create(float duration);
  FadeIn* clone() const override;
  FiniteTimeAction* reverse() const override;  // a fade-out
  void update(float t) override;
};

class FadeOut : public FiniteTimeAction {  // 255 -> 0 whatever the opacity was
 public:
  static FadeOut* create(float duration);
  FadeOut* clone() const override;
  FiniteTimeAction* reverse() const override;  // a fade-in
  void update(float t) override;
};

// A list of pictures shown in turn, each for `delay` seconds: picture k from (k - 1) * delay.
class Animation : public Ref {
 public:
  static Animation* create(std::vector<std::string> files, float delay);
  const std::vector<std::string>& files() const { return files_; }
  float getDelayPerUnit() const { return delay_; }
  float getDuration() const { return delay_ * float(files_.size()); }

 private:
  std::vector<std::string> files_;
  float delay_ = 0;
};

// Plays an animation on a sprite; the last picture stays, also when stopped early.
class Animate : public FiniteTimeAction {
 public:
  static Animate* create(Animation* animation);
  Animate* clone() const override;
  Animate* reverse() const override;  // the pictures in reverse order
  void startWithTarget(Node* target) override;
  void update(float t) override;
  Animation* getAnimation() const { return animation_.get(); }

 private:
  RefPtr<Animation> animation_;
  int shown_ = -1;
};

// Progress bars: from-to sets its "from" at its first step.
class ProgressFromTo : public FiniteTimeAction {
 public:
  static ProgressFromTo* create(float duration, float fromPercent, float toPercent);
  ProgressFromTo* clone() const override;
  ProgressFromTo* reverse() const override;
  void update(float t) override;

 private:
  float from_ = 0, to_ = 100;
};

class ProgressTo : public FiniteTimeAction {  // from the bar's current percentage
 public:
  static ProgressTo* create(float duration, float percent);
  ProgressTo* clone() const override;
  ProgressTo* reverse() const override;
  void startWithTarget(Node* target) override;
  void update(float t) override;

 private:
  float from_ = 0, to_ = 100;
  std::shared_ptr<detail::StartSlot<float>> own_, backTo_;
};

// ---- Instant actions (run when a sequence reaches them, also at time 0) ----
class DelayTime : public FiniteTimeAction {
 public:
  static DelayTime* create(float duration);
  DelayTime* clone() const override;
  DelayTime* reverse() const override;
  void update(float) override {}
};

class InstantAction : public FiniteTimeAction {
 public:
  void step(float dt) override;
  bool isDone() const override { return done_; }
  void startWithTarget(Node* target) override;
  void update(float t) override;
  virtual void execute() = 0;

 protected:
  bool done_ = false;
};

class Show : public InstantAction {
 public:
  static Show* create();
  Show* clone() const override;
  FiniteTimeAction* reverse() const override;  // a hide
  void execute() override;
};

class Hide : public InstantAction {
 public:
  static Hide* create();
  Hide* clone() const override;
  FiniteTimeAction* reverse() const override;  // a show
  void execute() override;
};

// A call-back may stop actions, replace the scene or remove nodes (its own target too).
class CallFunc : public InstantAction {
 public:
  static CallFunc* create(std::function<void()> fn);
  template <class T>
  static CallFunc* create(T* target, void (T::*fn)()) {
    return create([target, fn] { (target->*fn)(); });
  }
  CallFunc* clone() const override;
  CallFunc* reverse() const override;  // the same call
  void execute() override;

 private:
  std::function<void()> fn_;
};

class CallFuncN : public InstantAction {  // the call receives the action's target
 public:
  static CallFuncN* create(std::function<void(Node*)> fn);
  CallFuncN* clone() const override;
  CallFuncN* reverse() const override;
  void execute() override;

 private:
  std::function<void(Node*)> fn_;
};

class RemoveSelf : public InstantAction {
 public:
  static RemoveSelf* create();
  RemoveSelf* clone() const override;
  RemoveSelf* reverse() const override;
  void execute() override;
};

// ---- Easings (the standard curves) ----
class ActionEase : public FiniteTimeAction {
 public:
  void startWithTarget(Node* target) override;
  void stop() override;
  void update(float t) override;
  FiniteTimeAction* getInner() const { return inner_.get(); }
  virtual float ease(float t) const = 0;

 protected:
  void init(FiniteTimeAction* inner);
  RefPtr<FiniteTimeAction> inner_;
};

#define PE_DECLARE_EASE(Name)                      \
  class Name : public ActionEase {                 \
   public:                                         \
    static Name* create(FiniteTimeAction* action); \
    Name* clone() const override;                  \
    ActionEase* reverse() const override;          \
    float ease(float t) const override;            \
  };

PE_DECLARE_EASE(EaseBackIn)
PE_DECLARE_EASE(EaseBackOut)
PE_DECLARE_EASE(EaseBackInOut)
PE_DECLARE_EASE(EaseBounceIn)
PE_DECLARE_EASE(EaseBounceOut)
PE_DECLARE_EASE(EaseExponentialIn)
PE_DECLARE_EASE(EaseExponentialOut)
PE_DECLARE_EASE(EaseExponentialInOut)
#undef PE_DECLARE_EASE

class EaseElasticOut : public ActionEase {
 public:
  static EaseElasticOut* create(FiniteTimeAction* action, float period = 0.3f);
  EaseElasticOut* clone() const override;
  ActionEase* reverse() const override;  // elastic in
  float ease(float t) const override;

 private:
  float period_ = 0.3f;
};

class EaseElasticIn : public ActionEase {
 public:
  static EaseElasticIn* create(FiniteTimeAction* action, float period = 0.3f);
  EaseElasticIn* clone() const override;
  ActionEase* reverse() const override;
  float ease(float t) const override;

 private:
  float period_ = 0.3f;
};

// t^rate (in), t^(1/rate) (out), and the two halves joined (in-out).
#define PE_DECLARE_RATE_EASE(Name)                             \
  class Name : public ActionEase {                             \
   public:                                                     \
    static Name* create(FiniteTimeAction* action, float rate); \
    Name* clone() const override;                              \
    ActionEase* reverse() const override;                      \
    float ease(float t) const override;                        \
                                                               \
   private:                                                    \
    float rate_ = 2;                                           \
  };

PE_DECLARE_RATE_EASE(EaseIn)
PE_DECLARE_RATE_EASE(EaseOut)
PE_DECLARE_RATE_EASE(EaseInOut)
#undef PE_DECLARE_RATE_EASE

// The curves themselves, for transitions and tests.
namespace ease {
float backIn(float t);
float backOut(float t);
float backInOut(float t);
float bounceIn(float t);
float bounceOut(float t);
float elasticIn(float t, float period);
float elasticOut(float t, float period);
float exponentialIn(float t);
float exponentialOut(float t);
float exponentialInOut(float t);
float in(float t, float rate);
float out(float t, float rate);
float inOut(float t, float rate);
}  // namespace ease

}  // namespace pe
