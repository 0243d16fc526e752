// The action manager: steps every running action once per frame, in the order they were started.
//
// Call-backs run inside the step and may stop any action, remove nodes or start new actions, so
// the step walks entries by index, keeps the stepped action and its target alive, only marks
// removed entries, and sweeps them once the pass is over. Actions started during the pass take
// their first step in the next frame.
#include <algorithm>

#include "actions_internal.h"
#include "engine/actions.h"
#include "engine/backend/actions.h"

namespace pe {

struct ActionManager::Impl {
  struct Entry {
    RefPtr<Action> action;
    RefPtr<Node> target;
    bool paused = false;
    bool removed = false;
    bool started = false;  // startWithTarget comes with the first step
  };

  std::vector<Entry> entries;
  bool updating = false;
  const Action* stepping = nullptr;

  void markRemoved(Entry& e) {
    if (e.removed) return;
    e.removed = true;
    if (e.action.get() == stepping) {
      // Stopped from inside its own step: it stops once its step has returned.
      actions_detail::setStepAborted(true);
    } else if (e.started) {
      e.action->stop();
    } else {
      e.action->target_ = nullptr;
    }
  }

  // Drops removed entries. What they held is released only after the list is whole again, since
  // a node or call-back freed here may call back into the manager.
  void sweep() {
    if (updating) return;
    std::vector<Entry> gone;
    auto keep = std::stable_partition(entries.begin(), entries.end(),
                                      [](const Entry& e) { return !e.removed; });
    if (keep == entries.end()) return;
    std::move(keep, entries.end(), std::back_inserter(gone));
    entries.erase(keep, entries.end());
    gone.clear();
  }

  Entry* find(const Action* action) {
    for (auto& e : entries)
      if (!e.removed && e.action.get() == action) return &e;
    return nullptr;
  }
};

ActionManager::ActionManager() : impl_(std::make_unique<Impl>()) {}

ActionManager::~ActionManager() {
  std::vector<Impl::Entry> gone;
  gone.swap(impl_->entries);
  gone.clear();
}

void ActionManager::addAction(Action* action, Node* target, bool paused) {
  if (!action || !target) {
    log("runAction: %s", action ? "no target given" : "no action given");
    return;
  }
  if (impl_->find(action)) {
    log("runAction: this action is already running; start a clone instead");
    return;
  }
  action->target_ = target;
  impl_->entries.push_back(Impl::Entry{RefPtr<Action>(action), RefPtr<Node>(target), paused});
}

void ActionManager::removeAction(Action* action) {
  if (Impl::Entry* e = impl_->find(action)) impl_->markRemoved(*e);
  impl_->sweep();
}

void ActionManager::removeAllActionsFromTarget(Node* target) {
  for (auto& e : impl_->entries)
    if (e.target.get() == target) impl_->markRemoved(e);
  impl_->sweep();
}

void ActionManager::removeActionByTag(int tag, Node* target) {
  for (auto& e : impl_->entries) {
    if (!e.removed && e.target.get() == target && e.action->getTag() == tag) {
      impl_->markRemoved(e);
      break;
    }
  }
  impl_->sweep();
}

Action* ActionManager::getActionByTag(int tag, const Node* target) const {
  for (auto& e : impl_->entries)
    if (!e.removed && e.target.get() == target && e.action->getTag() == tag) return e.action.get();
  return nullptr;
}

unsigned ActionManager::numberOfRunningActionsInTarget(const Node* target) const {
  unsigned n = 0;
  for (auto& e : impl_->entries)
    if (!e.removed && e.target.get() == target) ++n;
  return n;
}

void ActionManager::pauseTarget(Node* target) {
  for (auto& e : impl_->entries)
    if (e.target.get() == target) e.paused = true;
}

void ActionManager::resumeTarget(Node* target) {
  for (auto& e : impl_->entries)
    if (e.target.get() == target) e.paused = false;
}

size_t ActionManager::totalActions() const {
  return size_t(std::count_if(impl_->entries.begin(), impl_->entries.end(),
                              [](const Impl::Entry& e) { return !e.removed; }));
}

void ActionManager::update(float dt) {
  Impl& m = *impl_;
  if (m.updating) return;  // a call-back cannot run a pass inside the pass
  m.updating = true;
  // Entries appended by call-backs lie beyond this count: they start next frame.
  const size_t count = m.entries.size();
  for (size_t i = 0; i < count; ++i) {
    if (m.entries[i].removed || m.entries[i].paused) continue;
    RefPtr<Action> action = m.entries[i].action;
    RefPtr<Node> target = m.entries[i].target;
    m.stepping = action.get();
    actions_detail::setStepAborted(false);
    if (!m.entries[i].started) {
      m.entries[i].started = true;
      action->startWithTarget(target.get());
    }
    action->step(dt);
    m.stepping = nullptr;
    actions_detail::setStepAborted(false);
    // The list may have grown during the step: look the entry up again by index.
    Impl::Entry& e = m.entries[i];
    if (e.removed) {
      action->stop();
    } else if (action->isDone()) {
      e.removed = true;
      action->stop();
    }
  }
  m.updating = false;
  m.sweep();
}

}  // namespace pe
