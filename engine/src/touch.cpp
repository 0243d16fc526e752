// Touch dispatch: single-touch handlers by priority (newest first among equals), claiming and
// swallowing, then all-touches handlers with what is left; cancelling; multi-touch switching.
#include "engine/backend/touch.h"

#include <algorithm>
#include <tuple>
#include <unordered_map>

#include "engine/node.h"

namespace pe {

void TouchSet::remove(const Touch* t) {
  touches_.erase(std::remove(touches_.begin(), touches_.end(), t), touches_.end());
}

bool TouchSet::contains(const Touch* t) const {
  return std::find(touches_.begin(), touches_.end(), t) != touches_.end();
}

namespace {

// Handles are unique for the whole process, so a layer that outlives a dispatcher (the director
// swaps in a fresh one on reset) can never remove someone else's handler by accident.
uint64_t nextHandle = 1;

}  // namespace

struct TouchDispatcher::Impl {
  struct Handler {
    bool targeted = false;
    TargetedHandler t;
    StandardHandler s;
    bool enabled = true;
    bool removed = false;
    bool enableAtEnd = false;  // switched on during a dispatch
    int pendingPriority = 0;
    bool hasPendingPriority = false;
    bool pendingSwallows = false;
    bool hasPendingSwallows = false;
    Node* owner() const { return targeted ? t.owner : s.owner; }
    int priority() const { return targeted ? t.priority : s.priority; }
  };

  // A finger that is down and was delivered.
  struct Down {
    RefPtr<Touch> touch;
    bool cancelled = false;          // cancelled: nobody gets anything more of it
    std::vector<uint64_t> claimers;  // targeted handlers that claimed it
    std::vector<uint64_t> watchers;  // standard handlers that saw its began
  };

  std::unordered_map<uint64_t, Handler> handlers;  // by handle, which grows with registration
  std::vector<Down> down;                          // in order of landing
  std::vector<int> ignored;  // fingers down but never delivered (multi-touch off)
  bool multiTouch = false;
  int depth = 0;  // > 0 while handlers are being called
  // The dispatch order, kept until a handler is added, removed or changes priority.
  mutable std::vector<uint64_t> ordered;
  mutable bool orderStale = true;

  Down* find(const Touch* t) {
    for (auto& d : down)
      if (d.touch.get() == t) return &d;
    return nullptr;
  }
  Down* findId(int id) {
    for (auto& d : down)
      if (d.touch->getId() == id) return &d;
    return nullptr;
  }
  bool isIgnored(int id) const {
    return std::find(ignored.begin(), ignored.end(), id) != ignored.end();
  }
  // Still part of the event being dispatched: down, not cancelled, not forgotten.
  bool live(const Touch* t) {
    Down* d = find(t);
    return d && !d->cancelled;
  }

  Handler* get(uint64_t h) {
    auto it = handlers.find(h);
    return it == handlers.end() ? nullptr : &it->second;
  }
  // May it be called now? Its node must be on screen.
  bool active(uint64_t h) {
    Handler* hd = get(h);
    if (!hd || hd->removed || !hd->enabled) return false;
    Node* o = hd->owner();
    return !o || o->isRunning();
  }

  // Targeted first, by priority (lower first), equal priority newest registration first; then
  // standard handlers likewise.
  const std::vector<uint64_t>& order() const {
    if (!orderStale) return ordered;
    struct Place {
      bool standard;
      int priority;
      uint64_t older;  // newest first: the complement sorts larger handles first
      uint64_t id;
    };
    std::vector<Place> places;
    places.reserve(handlers.size());
    for (auto& [id, h] : handlers)
      if (!h.removed) places.push_back(Place{!h.targeted, h.priority(), ~id, id});
    std::sort(places.begin(), places.end(), [](const Place& a, const Place& b) {
      return std::tie(a.standard, a.priority, a.older) < std::tie(b.standard, b.priority, b.older);
    });
    ordered.clear();
    for (const Place& p : places) ordered.push_back(p.id);
    orderStale = false;
    return ordered;
  }

  void dropHoldings(uint64_t h) {
    for (auto& d : down) {
      std::erase(d.claimers, h);
      std::erase(d.watchers, h);
    }
  }

  // Changes asked for during a dispatch land when it ends.
  void settle() {
    if (depth > 0) return;
    for (auto it = handlers.begin(); it != handlers.end();) {
      Handler& h = it->second;
      if (h.removed) {
        it = handlers.erase(it);
        orderStale = true;
        continue;
      }
      if (h.enableAtEnd) {
        h.enabled = true;
        h.enableAtEnd = false;
      }
      if (h.hasPendingPriority) {
        (h.targeted ? h.t.priority : h.s.priority) = h.pendingPriority;
        h.hasPendingPriority = false;
        orderStale = true;
      }
      if (h.hasPendingSwallows) {
        h.t.swallows = h.pendingSwallows;
        h.hasPendingSwallows = false;
      }
      ++it;
    }
  }

  // The handler's function is copied and its node kept alive for the call: the handler may
  // remove itself or its node.
  void callTargeted(uint64_t id, Phase phase, Touch* t, bool* claimed = nullptr) {
    Handler* h = get(id);
    RefPtr<Node> keep(h->t.owner);
    RefPtr<Touch> keepTouch(t);
    switch (phase) {
      case Phase::Began: {
        auto fn = h->t.began;
        bool c = fn && fn(t);
        if (claimed) *claimed = c;
        break;
      }
      case Phase::Moved:
        if (auto fn = h->t.moved) fn(t);
        break;
      case Phase::Ended:
        if (auto fn = h->t.ended) fn(t);
        break;
      case Phase::Cancelled:
        if (auto fn = h->t.cancelled) fn(t);
        break;
    }
  }

  void callStandard(uint64_t id, Phase phase, const TouchSet& set) {
    Handler* h = get(id);
    RefPtr<Node> keep(h->s.owner);
    std::function<void(const TouchSet&)> fn;
    switch (phase) {
      case Phase::Began:
        fn = h->s.began;
        break;
      case Phase::Moved:
        fn = h->s.moved;
        break;
      case Phase::Ended:
        fn = h->s.ended;
        break;
      case Phase::Cancelled:
        fn = h->s.cancelled;
        break;
    }
    if (fn) fn(set);
  }

  // Delivers one event to the handlers in the order they stood at its start.
  void deliver(Phase phase, const std::vector<RefPtr<Touch>>& touches) {
    const std::vector<uint64_t> ids = order();
    auto split = std::find_if(ids.begin(), ids.end(),
                              [this](uint64_t id) { return !handlers.at(id).targeted; });
    // Touches a swallowing handler claimed in this began step, even if it is switched off since.
    std::vector<const Touch*> swallowed;
    for (const RefPtr<Touch>& rt : touches) {
      Touch* t = rt.get();
      for (auto it = ids.begin(); it != split; ++it) {
        if (!live(t)) break;
        uint64_t id = *it;
        if (!active(id)) continue;
        if (phase == Phase::Began) {
          bool swallows = get(id)->t.swallows;
          bool claimed = false;
          callTargeted(id, phase, t, &claimed);
          if (!claimed || !live(t)) continue;
          if (active(id)) find(t)->claimers.push_back(id);
          if (swallows) {
            swallowed.push_back(t);
            break;  // nobody after it sees this touch
          }
        } else {
          Down* d = find(t);
          if (std::find(d->claimers.begin(), d->claimers.end(), id) == d->claimers.end()) continue;
          callTargeted(id, phase, t);
        }
      }
    }
    for (auto it = split; it != ids.end(); ++it) {
      uint64_t id = *it;
      if (!active(id)) continue;
      TouchSet set;
      for (const RefPtr<Touch>& rt : touches) {
        Down* d = find(rt.get());
        if (!d || d->cancelled) continue;
        if (phase == Phase::Began) {
          // Touches swallowed by a targeted handler never reach the all-touches handlers.
          if (std::find(swallowed.begin(), swallowed.end(), rt.get()) != swallowed.end()) continue;
          d->watchers.push_back(id);
          set.add(rt.get());
        } else if (std::find(d->watchers.begin(), d->watchers.end(), id) != d->watchers.end()) {
          set.add(rt.get());
        }
      }
      if (!set.empty()) callStandard(id, phase, set);
    }
  }

  void cancel(const std::vector<Touch*>& touches) {
    // Mark first: a cancel handler asking to cancel the same touches again changes nothing.
    struct Held {
      RefPtr<Touch> touch;
      std::vector<uint64_t> claimers, watchers;
    };
    std::vector<Held> held;
    for (Touch* t : touches) {
      Down* d = find(t);
      if (!d || d->cancelled) continue;
      d->cancelled = true;
      held.push_back(Held{d->touch, std::move(d->claimers), std::move(d->watchers)});
      d->claimers.clear();
      d->watchers.clear();
    }
    if (held.empty()) return;
    ++depth;
    const std::vector<uint64_t> ids = order();
    for (auto& h : held)
      for (uint64_t id : ids)
        if (std::find(h.claimers.begin(), h.claimers.end(), id) != h.claimers.end() && active(id))
          callTargeted(id, Phase::Cancelled, h.touch.get());
    for (uint64_t id : ids) {
      TouchSet set;
      for (auto& h : held)
        if (std::find(h.watchers.begin(), h.watchers.end(), id) != h.watchers.end())
          set.add(h.touch.get());
      if (!set.empty() && active(id)) callStandard(id, Phase::Cancelled, set);
    }
    --depth;
    settle();
  }
};

TouchDispatcher::TouchDispatcher() : impl_(std::make_unique<Impl>()) {}
TouchDispatcher::~TouchDispatcher() = default;

uint64_t TouchDispatcher::addTargeted(TargetedHandler h) {
  uint64_t id = nextHandle++;
  Impl::Handler hd;
  hd.targeted = true;
  hd.t = std::move(h);
  impl_->handlers.emplace(id, std::move(hd));
  impl_->orderStale = true;
  return id;
}

uint64_t TouchDispatcher::addStandard(StandardHandler h) {
  uint64_t id = nextHandle++;
  Impl::Handler hd;
  hd.s = std::move(h);
  impl_->handlers.emplace(id, std::move(hd));
  impl_->orderStale = true;
  return id;
}

void TouchDispatcher::setEnabled(uint64_t handle, bool on) {
  Impl::Handler* h = impl_->get(handle);
  if (!h || h->removed) return;
  if (!on) {
    // Off at once: no more calls, not even the ends of the touches it holds.
    h->enabled = false;
    h->enableAtEnd = false;
    impl_->dropHoldings(handle);
    return;
  }
  if (h->enabled) return;
  if (impl_->depth > 0) {
    h->enableAtEnd = true;
  } else {
    h->enabled = true;
  }
}

void TouchDispatcher::setPriority(uint64_t handle, int priority) {
  Impl::Handler* h = impl_->get(handle);
  if (!h || h->removed) return;
  if (impl_->depth > 0) {
    h->pendingPriority = priority;
    h->hasPendingPriority = true;
  } else {
    (h->targeted ? h->t.priority : h->s.priority) = priority;
    impl_->orderStale = true;
  }
}

void TouchDispatcher::setSwallows(uint64_t handle, bool swallows) {
  Impl::Handler* h = impl_->get(handle);
  if (!h || h->removed || !h->targeted) return;
  if (impl_->depth > 0) {
    h->pendingSwallows = swallows;
    h->hasPendingSwallows = true;
  } else {
    h->t.swallows = swallows;
  }
}

void TouchDispatcher::remove(uint64_t handle) {
  Impl::Handler* h = impl_->get(handle);
  if (!h) return;
  impl_->dropHoldings(handle);
  impl_->orderStale = true;
  if (impl_->depth > 0) {
    h->removed = true;  // erased when the dispatch ends; never called again
  } else {
    impl_->handlers.erase(handle);
  }
}

void TouchDispatcher::dispatch(Phase phase, const std::vector<std::pair<int, Vec2>>& touches) {
  Impl& m = *impl_;
  std::vector<RefPtr<Touch>> event;
  switch (phase) {
    case Phase::Began:
      for (auto& [id, p] : touches) {
        if (m.findId(id) || m.isIgnored(id)) {
          log("Touch %d began again while down; ignored", id);
          continue;
        }
        if (!m.multiTouch && !m.down.empty()) {
          m.ignored.push_back(id);  // a second finger while multi-touch is off
          continue;
        }
        Impl::Down d;
        d.touch = RefPtr<Touch>(new Touch(id, p));
        d.touch->release();  // the RefPtr holds the only reference
        event.push_back(d.touch);
        m.down.push_back(std::move(d));
      }
      break;
    case Phase::Moved: {
      bool any = false;
      for (auto& [id, p] : touches) {
        if (Impl::Down* d = m.findId(id)) {
          d->touch->setLocation(p);
          any = any || !d->cancelled;
        }
      }
      if (!any) return;
      // A moved event carries every finger that is down, in the order they landed.
      for (auto& d : m.down)
        if (!d.cancelled) event.push_back(d.touch);
      break;
    }
    case Phase::Ended:
    case Phase::Cancelled:
      for (auto& d : m.down) {
        for (auto& [id, p] : touches) {
          if (d.touch->getId() != id) continue;
          if (d.touch->getLocation() != p) d.touch->setLocation(p);
          if (!d.cancelled) event.push_back(d.touch);
        }
      }
      break;
  }

  if (!event.empty()) {
    ++m.depth;
    m.deliver(phase, event);
    --m.depth;
  }

  if (phase == Phase::Ended || phase == Phase::Cancelled) {
    for (const auto& touch : touches) {
      const int id = touch.first;
      std::erase_if(m.down, [id](const Impl::Down& d) { return d.touch->getId() == id; });
      std::erase(m.ignored, id);
    }
  }
  m.settle();
}

void TouchDispatcher::touchesCancelled(const TouchSet& touches) {
  impl_->cancel(touches.touches());
}

void TouchDispatcher::setMultiTouch(bool on) { impl_->multiTouch = on; }
bool TouchDispatcher::isMultiTouch() const { return impl_->multiTouch; }

void TouchDispatcher::forgetTouches() {
  impl_->down.clear();
  impl_->ignored.clear();
}

size_t TouchDispatcher::handlerCount() const {
  size_t n = 0;
  for (auto& [id, h] : impl_->handlers)
    if (!h.removed) ++n;
  return n;
}

}  // namespace pe
