// Touches and touch sets, as handlers receive them.
#pragma once

#include <vector>

#include "engine/base.h"

namespace pe {

enum class TouchPhase { Began, Moved, Ended, Cancelled };

class Touch : public Ref {
 public:
  Touch(int id, Vec2 location) : id_(id), start_(location), prev_(location), loc_(location) {}
  int getId() const { return id_; }
  Vec2 getLocation() const { return loc_; }  // design coordinates, origin bottom left
  Vec2 getPreviousLocation() const { return prev_; }
  Vec2 getStartLocation() const { return start_; }
  void setLocation(Vec2 p) {  // the dispatcher's, as the finger moves
    prev_ = loc_;
    loc_ = p;
  }

 private:
  int id_;
  Vec2 start_, prev_, loc_;
};

// A set of touches in a stable order; "any touch" is its first.
class TouchSet {
 public:
  TouchSet() = default;
  explicit TouchSet(std::vector<Touch*> t) : touches_(std::move(t)) {}
  Touch* anyObject() const { return touches_.empty() ? nullptr : touches_.front(); }
  size_t count() const { return touches_.size(); }
  bool empty() const { return touches_.empty(); }
  auto begin() const { return touches_.begin(); }
  auto end() const { return touches_.end(); }
  const std::vector<Touch*>& touches() const { return touches_; }
  void add(Touch* t) { touches_.push_back(t); }
  void remove(const Touch* t);
  bool contains(const Touch* t) const;

 private:
  std::vector<Touch*> touches_;
};

}  // namespace pe
