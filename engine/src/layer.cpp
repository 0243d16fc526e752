// Layers: window-sized nodes that take touches (all at once or one by one) and the back key.
#include "engine/backend/director.h"
#include "engine/backend/touch.h"
#include "engine/director.h"
#include "engine/node.h"
#include "engine/touch.h"

namespace pe {

namespace {
TouchDispatcher& dispatcher() { return backend::touchDispatcher(); }
}  // namespace

Layer* Layer::create() {
  auto* l = new Layer();
  l->autorelease();
  return l;
}

Layer::Layer() {
  setContentSize(Director::getInstance().getWinSize());
  setIgnoreAnchorPointForPosition(true);
  setAnchorPoint(Vec2(0.5f, 0.5f));
}

Layer::~Layer() {
  unregisterTouch();
  unregisterBackKey();
}

// Registers when the layer goes on screen, so layers (and menus) that arrive later are asked
// first among equal priorities.
void Layer::registerTouch() {
  if (handlerId_ != 0) return;
  if (touchMode_ == TouchMode::OneByOne) {
    TargetedHandler h;
    h.owner = this;
    h.priority = touchPriority_;
    h.swallows = swallows_;
    h.began = [this](Touch* t) { return onTouchBegan(t); };
    h.moved = [this](Touch* t) { onTouchMoved(t); };
    h.ended = [this](Touch* t) { onTouchEnded(t); };
    h.cancelled = [this](Touch* t) { onTouchCancelled(t); };
    handlerId_ = dispatcher().addTargeted(std::move(h));
  } else {
    StandardHandler h;
    h.owner = this;
    h.priority = touchPriority_;
    h.began = [this](const TouchSet& s) { onTouchesBegan(s); };
    h.moved = [this](const TouchSet& s) { onTouchesMoved(s); };
    h.ended = [this](const TouchSet& s) { onTouchesEnded(s); };
    h.cancelled = [this](const TouchSet& s) { onTouchesCancelled(s); };
    handlerId_ = dispatcher().addStandard(std::move(h));
  }
  if (!touchEnabled_) dispatcher().setEnabled(handlerId_, false);
}

void Layer::cancelTouches(const TouchSet& touches) { dispatcher().touchesCancelled(touches); }

void Layer::unregisterTouch() {
  if (handlerId_ == 0) return;
  dispatcher().remove(handlerId_);
  handlerId_ = 0;
}

void Layer::setTouchEnabled(bool on) {
  if (on == touchEnabled_) return;
  touchEnabled_ = on;
  if (handlerId_ != 0) {
    dispatcher().setEnabled(handlerId_, on);  // keeps its place in the order
  } else if (on && isRunning()) {
    registerTouch();
  }
}

void Layer::setTouchMode(TouchMode m) {
  if (m == touchMode_) return;
  touchMode_ = m;
  // A different kind of handler: it takes a new place, as if it had just come on screen.
  if (handlerId_ != 0) {
    unregisterTouch();
    registerTouch();
  }
}

void Layer::setTouchPriority(int p) {
  if (p == touchPriority_) return;
  touchPriority_ = p;
  if (handlerId_ != 0) dispatcher().setPriority(handlerId_, p);
}

void Layer::setSwallowsTouches(bool s) {
  if (s == swallows_) return;
  swallows_ = s;
  if (handlerId_ != 0) dispatcher().setSwallows(handlerId_, s);
}

void Layer::registerBackKey() {
  if (backKeyId_ != 0) return;
  backKeyId_ = pe::backend::addBackKeyHandler(this, [this] { keyBackClicked(); });
}

void Layer::unregisterBackKey() {
  if (backKeyId_ == 0) return;
  pe::backend::removeBackKeyHandler(backKeyId_);
  backKeyId_ = 0;
}

void Layer::setKeypadEnabled(bool on) {
  if (on == keypadEnabled_) return;
  keypadEnabled_ = on;
  if (!on) {
    unregisterBackKey();
  } else if (isRunning()) {
    registerBackKey();
  }
}

void Layer::onEnter() {
  // Registered before the children enter: a layer's own menus come after it, so newer.
  if (touchEnabled_) registerTouch();
  if (keypadEnabled_) registerBackKey();
  Node::onEnter();
}

void Layer::onExit() {
  unregisterTouch();
  unregisterBackKey();
  Node::onExit();
}

}  // namespace pe
