// Easing curves and the eased actions. Every curve is 0 at 0 and exactly 1 at 1.
#include <cmath>

#include "actions_internal.h"
#include "engine/actions.h"

namespace pe {

namespace ease {

namespace {
// With this factor backIn dips to about -0.1 near t = 0.42, and backOut rises to about 1.1 near t
// = 0.58.
constexpr float kBack = 1.70158f;
constexpr float kBackInOut = kBack * 1.525f;
constexpr float kTwoPi = 6.28318530717958647692f;

// Pins the two ends, so no rounding of a formula moves an action's end value.
bool pinned(float t, float& out) {
  // NaN equals neither end, so it goes on into the curve's formula.
  if (t == 0.0f || t == 1.0f) {
    out = t;
    return true;
  }
  return false;
}

// The comparison is false for NaN too, so zero, negative and NaN rates all become 1, a straight
// line, and out never divides by zero.
float safeRate(float rate) { return rate > 0 ? rate : 1; }
}  // namespace

// Below zero until t passes kBack / (kBack + 1), about 0.63, so the inner action is first driven
// slightly backwards.
float backIn(float t) {
  if (float v; pinned(t, v)) return v;
  return t * t * ((kBack + 1) * t - kBack);
}

float backOut(float t) {
  if (float v; pinned(t, v)) return v;
  // Moving t to -1..0 makes this the exact mirror, 1 - backIn(1 - t). It passes 1 on the way and
  // comes back to it.
  t -= 1;
  return t * t * ((kBack + 1) * t + kBack) + 1;
}

float backInOut(float t) {
  if (float v; pinned(t, v)) return v;
  t *= 2;
  // Since t is doubled, t < 1 is the first half: a backIn shape at half height. At the middle the
  // second branch gives 0.5, so the halves meet.
  if (t < 1) return t * t * ((kBackInOut + 1) * t - kBackInOut) / 2;
  t -= 2;
  return t * t * ((kBackInOut + 1) * t + kBackInOut) / 2 + 1;
}

float bounceOut(float t) {
  if (float v; pinned(t, v)) return v;
  // All four pieces share one steepness, 7.5625 = 2.75 * 2.75, which makes this first one reach 1
  // exactly at t = 1 / 2.75.
  if (t < 1 / 2.75f) return 7.5625f * t * t;
  if (t < 2 / 2.75f) {
    // Each later piece is centred on its own low point and touches 1 at both edges. For t = 0.5
    // the offset is about -0.045, giving 0.015625 + 0.75 = 0.765625. Changing one constant alone
    // would make the curve jump between pieces.
    t -= 1.5f / 2.75f;
    return 7.5625f * t * t + 0.75f;
  }
  if (t < 2.5f / 2.75f) {
    t -= 2.25f / 2.75f;
    return 7.5625f * t * t + 0.9375f;
  }
  t -= 2.625f / 2.75f;
  return 7.5625f * t * t + 0.984375f;
}

float bounceIn(float t) {
  if (float v; pinned(t, v)) return v;
  // bounceOut run backwards and upside down: at t = 0.5 it gives 1 - 0.765625 = 0.234375.
  return 1 - bounceOut(1 - t);
}

float elasticOut(float t, float period) {
  if (float v; pinned(t, v)) return v;
  // Written as a negation so that NaN gets the default as well; the period is a divisor below.
  if (!(period > 0)) period = 0.3f;
  // The quarter-period shift puts the sine at -1 for t = 0, so the curve starts at 0. The swing
  // has only shrunk to 2^-10 at t = 1: with period 0.3 the formula gives about 1.0005 there, which
  // is why the end is pinned.
  return std::pow(2.0f, -10 * t) * std::sin((t - period / 4) * kTwoPi / period) + 1;
}

float elasticIn(float t, float period) {
  if (float v; pinned(t, v)) return v;
  if (!(period > 0)) period = 0.3f;
  // With t in -1..0 the swing grows from 2^-10 to 1, the mirror of elasticOut for the same period.
  t -= 1;
  return -std::pow(2.0f, 10 * t) * std::sin((t - period / 4) * kTwoPi / period);
}

float exponentialIn(float t) {
  if (float v; pinned(t, v)) return v;
  // The formula alone would give 2^-10 at t = 0, about 0.001, so the pinned start matters here.
  return std::pow(2.0f, 10 * (t - 1));
}

float exponentialOut(float t) {
  if (float v; pinned(t, v)) return v;
  return 1 - std::pow(2.0f, -10 * t);
}

float exponentialInOut(float t) {
  if (float v; pinned(t, v)) return v;
  // Both halves give 0.5 at the middle; only the pinned ends differ from the formula, by about
  // 0.0005.
  if (t < 0.5f) return std::pow(2.0f, 10 * (2 * t - 1)) / 2;
  return (2 - std::pow(2.0f, -10 * (2 * t - 1))) / 2;
}

// An inner ease may hand these a time a little outside 0..1; a power of a negative is not real.
float in(float t, float rate) {
  if (float v; pinned(t, v)) return v;
  // Times above 1 pass through the power, so an overshoot survives: 1.1 at rate 2 gives 1.21.
  return t <= 0 ? 0 : std::pow(t, safeRate(rate));
}

float out(float t, float rate) {
  if (float v; pinned(t, v)) return v;
  // The reciprocal power makes this the inverse function of in at the same rate: at rate 2,
  // in(0.5) is 0.25 and out(0.25) is 0.5.
  return t <= 0 ? 0 : std::pow(t, 1 / safeRate(rate));
}

float inOut(float t, float rate) {
  if (float v; pinned(t, v)) return v;
  rate = safeRate(rate);
  if (t <= 0) return 0;
  // Unlike in and out, this curve flattens an overshoot, because 1 - t below would be negative.
  if (t >= 1) return 1;
  if (t < 0.5f) return std::pow(2 * t, rate) / 2;
  return 1 - std::pow(2 * (1 - t), rate) / 2;
}

}  // namespace ease

// ---- The eased action ----

void ActionEase::init(FiniteTimeAction* inner) {
  // A zero-length delay stands in for a missing action, so the methods below can use inner_
  // without a null check.
  if (!inner) {
    log("Ease: no action given");
    inner = DelayTime::create(0);
  }
  inner_ = inner;
  // Taken once, here: a later change of the inner action's duration is not followed.
  duration_ = inner->getDuration();
}

void ActionEase::startWithTarget(Node* target) {
  FiniteTimeAction::startWithTarget(target);
  inner_->startWithTarget(target);
}

void ActionEase::stop() {
  // The inner action stops first, the reverse of the order in startWithTarget.
  inner_->stop();
  FiniteTimeAction::stop();
}

// Only the progress is bent. Back and elastic curves hand the inner action values outside 0..1,
// but the last one is exactly 1, which the inner actions test for to land on their end value.
void ActionEase::update(float t) { inner_->update(ease(t)); }

// Each ease: create, clone (paired slots kept), reverse (the mirrored ease of the reversed
// inner action) and its curve.
#define PE_DEFINE_EASE(Name, Reverse, curve)                                       \
  Name* Name::create(FiniteTimeAction* action) {                                   \
    auto* e = new Name();                                                          \
    e->init(action);                                                               \
    e->autorelease();                                                              \
    return e;                                                                      \
  }                                                                                \
  Name* Name::clone() const {                                                      \
    actions_detail::CloneScope scope;                                              \
    return create(inner_->clone());                                                \
  }                                                                                \
  ActionEase* Name::reverse() const { return Reverse::create(inner_->reverse()); } \
  float Name::ease(float t) const { return curve(t); }

// The second name is the class that reverse() creates. backOut mirrors backIn, so the reversed
// action retraces the same path backwards; the in-out curves are their own mirror.
PE_DEFINE_EASE(EaseBackIn, EaseBackOut, ease::backIn)
PE_DEFINE_EASE(EaseBackOut, EaseBackIn, ease::backOut)
PE_DEFINE_EASE(EaseBackInOut, EaseBackInOut, ease::backInOut)
PE_DEFINE_EASE(EaseBounceIn, EaseBounceOut, ease::bounceIn)
PE_DEFINE_EASE(EaseBounceOut, EaseBounceIn, ease::bounceOut)
PE_DEFINE_EASE(EaseExponentialIn, EaseExponentialOut, ease::exponentialIn)
PE_DEFINE_EASE(EaseExponentialOut, EaseExponentialIn, ease::exponentialOut)
PE_DEFINE_EASE(EaseExponentialInOut, EaseExponentialInOut, ease::exponentialInOut)
#undef PE_DEFINE_EASE

#define PE_DEFINE_PARAM_EASE(Name, Reverse, Param, curve)                                 \
  Name* Name::create(FiniteTimeAction* action, float value) {                             \
    auto* e = new Name();                                                                 \
    e->init(action);                                                                      \
    e->Param = value;                                                                     \
    e->autorelease();                                                                     \
    return e;                                                                             \
  }                                                                                       \
  Name* Name::clone() const {                                                             \
    actions_detail::CloneScope scope;                                                     \
    return create(inner_->clone(), Param);                                                \
  }                                                                                       \
  ActionEase* Name::reverse() const { return Reverse::create(inner_->reverse(), Param); } \
  float Name::ease(float t) const { return curve(t, Param); }

PE_DEFINE_PARAM_EASE(EaseElasticOut, EaseElasticIn, period_, ease::elasticOut)
PE_DEFINE_PARAM_EASE(EaseElasticIn, EaseElasticOut, period_, ease::elasticIn)
PE_DEFINE_PARAM_EASE(EaseIn, EaseOut, rate_, ease::in)
PE_DEFINE_PARAM_EASE(EaseOut, EaseIn, rate_, ease::out)
PE_DEFINE_PARAM_EASE(EaseInOut, EaseInOut, rate_, ease::inOut)
#undef PE_DEFINE_PARAM_EASE

}  // namespace pe
