// The action manager: what the director runs once a frame to step every action.
#pragma once

#include <cstddef>
#include <memory>

#include "engine/actions.h"

namespace pe {

// Runs every action on every running, unpaused target once per frame.
class ActionManager {
 public:
  // `paused`: the target is inactive now (paused or not in the running scene); its actions wait
  // for resumeTarget. An action already running is not started again (start a clone).
  void addAction(Action* action, Node* target, bool paused);
  // Stops `action` if it runs on `target`; an action that has ended (even one since freed) is
  // simply not found among the target's.
  void removeAction(Action* action, Node* target);
  void removeAllActionsFromTarget(Node* target);
  void removeActionByTag(int tag, Node* target);
  Action* getActionByTag(int tag, const Node* target) const;
  unsigned numberOfRunningActionsInTarget(const Node* target) const;
  void pauseTarget(Node* target);
  void resumeTarget(Node* target);
  void update(float dt);
  size_t totalActions() const;
  ActionManager();
  ~ActionManager();

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace pe
