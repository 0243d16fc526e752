// The action manager: steps every running action once per frame, in the order they were started.
//
// Call-backs run inside the step and may stop any action, remove nodes or start new actions, so
// the step walks entries by index, keeps the stepped action and its target alive, only marks
// removed entries, and sweeps them once the pass is over. Actions started during the pass take
// their first step in the next frame.
#include <algorithm>
#include <memory>
#include <unordered_map>
#include <vector>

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
  // What removed entries held, released once the manager is whole again.
  struct Gone {
    std::vector<RefPtr<Action>> actions;
    std::vector<RefPtr<Node>> targets;
  };

  // In the order started. Removed entries stay as empty places until swept, so removing one
  // does not shift the rest; the pass sweeps, and so does a removal once half the places are
  // empty.
  std::vector<std::unique_ptr<Entry>> entries;
  size_t removedCount = 0;
  // The live entries only: by target in the order started, and by action.
  std::unordered_map<const Node*, std::vector<Entry*>> byTarget;
  std::unordered_map<const Action*, Entry*> byAction;
  bool updating = false;
  const Action* stepping = nullptr;

  void unindex(Entry& e) {
    byAction.erase(e.action.get());
    auto it = byTarget.find(e.target.get());
    if (it == byTarget.end()) return;
    std::erase(it->second, &e);
    if (it->second.empty()) byTarget.erase(it);
  }

  void markRemoved(Entry& e, Gone& gone) {
    if (e.removed) return;
    e.removed = true;
    ++removedCount;
    unindex(e);
    if (e.action.get() == stepping) {
      // Stopped from inside its own step: it stops once its step has returned.
      actions_detail::setStepAborted(true);
    } else if (e.started) {
      e.action->stop();
    } else {
      e.action->target_ = nullptr;
    }
    if (updating) return;  // the pass holds on to what it may still be stepping
    gone.actions.push_back(std::move(e.action));
    gone.targets.push_back(std::move(e.target));
  }

  // Drops the empty places (during a pass they still hold their action and target, released
  // with `gone` after the list is whole again, since a node or call-back freed then may call
  // back into the manager).
  void sweep(Gone& gone, bool always) {
    if (updating || removedCount == 0) return;
    if (!always && removedCount * 2 <= entries.size()) return;
    for (auto& e : entries) {
      if (!e->removed) continue;
      if (e->action) gone.actions.push_back(std::move(e->action));
      if (e->target) gone.targets.push_back(std::move(e->target));
    }
    std::erase_if(entries, [](const std::unique_ptr<Entry>& e) { return e->removed; });
    removedCount = 0;
  }

  Entry* find(const Action* action) const {
    auto it = byAction.find(action);
    return it == byAction.end() ? nullptr : it->second;
  }
  const std::vector<Entry*>* ofTarget(const Node* target) const {
    auto it = byTarget.find(target);
    return it == byTarget.end() ? nullptr : &it->second;
  }
};

ActionManager::ActionManager() : impl_(std::make_unique<Impl>()) {}

ActionManager::~ActionManager() {
  std::vector<std::unique_ptr<Impl::Entry>> gone;
  gone.swap(impl_->entries);
  impl_->byTarget.clear();
  impl_->byAction.clear();
  impl_->removedCount = 0;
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
  auto e = std::make_unique<Impl::Entry>(
      Impl::Entry{RefPtr<Action>(action), RefPtr<Node>(target), paused});
  impl_->byAction.emplace(action, e.get());
  impl_->byTarget[target].push_back(e.get());
  impl_->entries.push_back(std::move(e));
}

void ActionManager::removeAction(Action* action) {
  Impl::Gone gone;
  if (Impl::Entry* e = impl_->find(action)) impl_->markRemoved(*e, gone);
  impl_->sweep(gone, false);
}

void ActionManager::removeAllActionsFromTarget(Node* target) {
  Impl::Gone gone;
  auto it = impl_->byTarget.find(target);
  if (it == impl_->byTarget.end()) return;
  const std::vector<Impl::Entry*> list = std::move(it->second);
  impl_->byTarget.erase(it);
  for (Impl::Entry* e : list) impl_->markRemoved(*e, gone);
  impl_->sweep(gone, false);
}

void ActionManager::removeActionByTag(int tag, Node* target) {
  Impl::Gone gone;
  if (const auto* list = impl_->ofTarget(target)) {
    for (Impl::Entry* e : *list) {
      if (e->action->getTag() == tag) {
        impl_->markRemoved(*e, gone);
        break;
      }
    }
  }
  impl_->sweep(gone, false);
}

Action* ActionManager::getActionByTag(int tag, const Node* target) const {
  if (const auto* list = impl_->ofTarget(target))
    for (Impl::Entry* e : *list)
      if (e->action->getTag() == tag) return e->action.get();
  return nullptr;
}

unsigned ActionManager::numberOfRunningActionsInTarget(const Node* target) const {
  const auto* list = impl_->ofTarget(target);
  return list ? unsigned(list->size()) : 0;
}

void ActionManager::pauseTarget(Node* target) {
  if (const auto* list = impl_->ofTarget(target))
    for (Impl::Entry* e : *list) e->paused = true;
}

void ActionManager::resumeTarget(Node* target) {
  if (const auto* list = impl_->ofTarget(target))
    for (Impl::Entry* e : *list) e->paused = false;
}

size_t ActionManager::totalActions() const { return impl_->byAction.size(); }

void ActionManager::update(float dt) {
  Impl& m = *impl_;
  if (m.updating) return;  // a call-back cannot run a pass inside the pass
  m.updating = true;
  // Entries appended by call-backs lie beyond this count: they start next frame.
  const size_t count = m.entries.size();
  Impl::Gone gone;
  for (size_t i = 0; i < count; ++i) {
    // Entries are never moved during the pass: the reference stays good while the list grows.
    Impl::Entry& e = *m.entries[i];
    if (e.removed || e.paused) continue;
    RefPtr<Action> action = e.action;
    RefPtr<Node> target = e.target;
    m.stepping = action.get();
    actions_detail::setStepAborted(false);
    if (!e.started) {
      e.started = true;
      action->startWithTarget(target.get());
    }
    action->step(dt);
    m.stepping = nullptr;
    actions_detail::setStepAborted(false);
    if (e.removed) {
      action->stop();
    } else if (action->isDone()) {
      e.removed = true;
      ++m.removedCount;
      m.unindex(e);
      action->stop();
    }
  }
  m.updating = false;
  m.sweep(gone, true);
}

}  // namespace pe
