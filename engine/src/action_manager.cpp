// The action manager: steps every running action once per frame, in the order they were started.
//
// Call-backs run inside the step and may stop any action, remove nodes or start new actions, so
// the step walks the order by index, keeps the stepped action and its target alive, and releases
// what stopped actions held only once the pass is over. Actions started during the pass take
// their first step in the next frame.
//
// Nothing is looked up: a running action carries its own record (its target, its place in the
// order, its neighbours in the target's list), and a node the ends of that list. Stopping one
// empties its place; the order is compacted once half the places are empty, or after a pass.
#include <vector>

#include "actions_internal.h"
#include "engine/actions.h"
#include "engine/backend/actions.h"

namespace pe {

struct ActionManager::Impl {
  // In the order started; null where an action was stopped, until compacted. Every action here
  // holds one reference to itself and one to its target.
  std::vector<Action*> order;
  size_t holes = 0;
  size_t live = 0;
  bool updating = false;
  const Action* stepping = nullptr;

  // References that stopped actions held, let go once the manager is whole again (a node or
  // call-back freed then may call back into the manager), and not before a pass ends.
  std::vector<Ref*> gone;
  bool releasing = false;

  void link(Action& a, Node& t) {
    a.runTarget_ = &t;
    a.prevRun_ = t.lastAction_;
    a.nextRun_ = nullptr;
    (t.lastAction_ ? t.lastAction_->nextRun_ : t.firstAction_) = &a;
    t.lastAction_ = &a;
    ++t.actionCount_;
    ++live;
  }

  // Off its target's list and out of its place; its references wait in `gone`.
  void unlink(Action& a) {
    Node& t = *a.runTarget_;
    (a.prevRun_ ? a.prevRun_->nextRun_ : t.firstAction_) = a.nextRun_;
    (a.nextRun_ ? a.nextRun_->prevRun_ : t.lastAction_) = a.prevRun_;
    a.prevRun_ = a.nextRun_ = nullptr;
    a.runTarget_ = nullptr;
    --t.actionCount_;
    --live;
    order[a.place_] = nullptr;
    ++holes;
    gone.push_back(&a);
    gone.push_back(&t);
  }

  void remove(Action& a) {
    const bool started = a.started_;
    unlink(a);
    if (&a == stepping) {
      // Stopped from inside its own step: it stops once its step has returned.
      actions_detail::setStepAborted(true);
    } else if (started) {
      a.stop();
    } else {
      a.target_ = nullptr;
    }
  }

  void compact(bool always) {
    if (updating || holes == 0) return;
    if (!always && (holes < 16 || holes * 2 <= order.size())) return;
    size_t w = 0;
    for (Action* a : order) {
      if (!a) continue;
      a->place_ = uint32_t(w);
      order[w++] = a;
    }
    order.resize(w);
    holes = 0;
  }

  void release() {
    if (releasing || updating) return;  // the outer release, or the pass's end, takes them
    releasing = true;
    while (!gone.empty()) {
      Ref* r = gone.back();
      gone.pop_back();
      r->release();
    }
    releasing = false;
  }

  // After every change from outside a pass.
  void settle() {
    compact(false);
    release();
  }
};

ActionManager::ActionManager() : impl_(std::make_unique<Impl>()) {}

ActionManager::~ActionManager() {
  Impl& m = *impl_;
  for (Action* a : m.order)
    if (a) m.unlink(*a);
  m.order.clear();
  m.holes = 0;
  m.updating = false;
  m.release();
}

void ActionManager::addAction(Action* action, Node* target, bool paused) {
  if (!action || !target) {
    log("runAction: %s", action ? "no target given" : "no action given");
    return;
  }
  if (action->runTarget_) {
    log("runAction: this action is already running; start a clone instead");
    return;
  }
  Impl& m = *impl_;
  action->retain();
  target->retain();
  action->target_ = target;
  action->runPaused_ = paused;
  action->started_ = false;
  action->place_ = uint32_t(m.order.size());
  m.order.push_back(action);
  m.link(*action, *target);
}

void ActionManager::removeAction(Action* action, Node* target) {
  if (!action || !target) return;
  for (Action* a = target->firstAction_; a; a = a->nextRun_) {
    if (a == action) {
      impl_->remove(*a);
      break;
    }
  }
  impl_->settle();
}

void ActionManager::removeAllActionsFromTarget(Node* target) {
  if (!target || !target->firstAction_) return;
  // Only those running now: what stopping one might start stays.
  for (unsigned n = target->actionCount_; n > 0 && target->firstAction_; --n)
    impl_->remove(*target->firstAction_);
  impl_->settle();
}

void ActionManager::removeActionByTag(int tag, Node* target) {
  if (!target) return;
  for (Action* a = target->firstAction_; a; a = a->nextRun_) {
    if (a->getTag() == tag) {
      impl_->remove(*a);
      break;
    }
  }
  impl_->settle();
}

Action* ActionManager::getActionByTag(int tag, const Node* target) const {
  if (target)
    for (Action* a = target->firstAction_; a; a = a->nextRun_)
      if (a->getTag() == tag) return a;
  return nullptr;
}

unsigned ActionManager::numberOfRunningActionsInTarget(const Node* target) const {
  return target ? target->actionCount_ : 0;
}

void ActionManager::pauseTarget(Node* target) {
  for (Action* a = target->firstAction_; a; a = a->nextRun_) a->runPaused_ = true;
}

void ActionManager::resumeTarget(Node* target) {
  for (Action* a = target->firstAction_; a; a = a->nextRun_) a->runPaused_ = false;
}

size_t ActionManager::totalActions() const { return impl_->live; }

void ActionManager::update(float dt) {
  Impl& m = *impl_;
  if (m.updating) return;  // a call-back cannot run a pass inside the pass
  m.updating = true;
  // Actions started by call-backs lie beyond this count: they start next frame. Nothing is
  // compacted or let go during the pass, so a place holds its action or is empty.
  const size_t count = m.order.size();
  for (size_t i = 0; i < count; ++i) {
    Action* a = m.order[i];
    if (!a || a->runPaused_) continue;
    RefPtr<Action> action(a);
    RefPtr<Node> target(a->runTarget_);
    m.stepping = a;
    actions_detail::setStepAborted(false);
    if (!a->started_) {
      a->started_ = true;
      a->startWithTarget(target.get());
    }
    a->step(dt);
    m.stepping = nullptr;
    actions_detail::setStepAborted(false);
    if (m.order[i] != a) {
      a->stop();  // stopped during its own step
    } else if (a->isDone()) {
      m.unlink(*a);
      a->stop();
    }
  }
  m.updating = false;
  m.compact(true);
  m.release();
}

}  // namespace pe
