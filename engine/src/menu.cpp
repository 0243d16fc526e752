// Image buttons and menus: a menu claims touches on its enabled, visible items, shows the
// pressed look while the finger is over the item, and fires when the finger lifts there.
#include "engine/menu.h"

#include "engine/backend/director.h"
#include "engine/backend/touch.h"
#include "engine/director.h"
#include "engine/touch.h"

namespace pe {

// ---- MenuItem ----

MenuItem::MenuItem() { setAnchorPoint(Vec2(0.5f, 0.5f)); }

void MenuItem::activate() {
  if (!enabled_ || !callback_) return;
  MenuCallback cb = callback_;  // the callback may replace itself
  RefPtr<MenuItem> keep(this);
  cb(this);
}

// ---- MenuItemImage ----

MenuItemImage* MenuItemImage::create(const std::string& normal, const std::string& selected,
                                     MenuCallback cb) {
  return create(normal, selected, "", std::move(cb));
}

MenuItemImage* MenuItemImage::create(const std::string& normal, const std::string& selected,
                                     const std::string& disabled, MenuCallback cb) {
  auto* item = new MenuItemImage();
  item->autorelease();
  // A missing picture is logged by the lookup; the item then has no size and is never hit.
  item->setNormalImage(normal);
  if (!selected.empty()) item->setSelectedImage(selected);
  if (!disabled.empty()) item->setDisabledImage(disabled);
  item->setCallback(std::move(cb));
  return item;
}

namespace {
// Swaps one of the item's pictures: the new sprite sits at the item's corner. A missing file
// (logged by the lookup) keeps the old picture.
Sprite* replacePicture(MenuItemImage* item, Sprite* old, const std::string& file) {
  Sprite* s = Sprite::create(file);
  if (!s) return old;
  if (old) item->removeChild(old);
  s->setAnchorPoint(Vec2(0, 0));
  s->setPosition(Vec2(0, 0));
  s->setColor(item->getColor());
  s->setOpacity(item->getOpacity());
  item->addChild(s);
  return s;
}
}  // namespace

void MenuItemImage::setNormalImage(const std::string& file) {
  normal_ = replacePicture(this, normal_, file);
  setContentSize(normal_ ? normal_->getContentSize() : Size());
  updateLook();
}

void MenuItemImage::setSelectedImage(const std::string& file) {
  selectedImg_ = replacePicture(this, selectedImg_, file);
  updateLook();
}

void MenuItemImage::setDisabledImage(const std::string& file) {
  disabled_ = replacePicture(this, disabled_, file);
  updateLook();
}

Sprite* MenuItemImage::shown() const {
  if (!enabled_ && disabled_) return disabled_;
  if (selected_ && selectedImg_) return selectedImg_;
  return normal_;
}

const std::string& MenuItemImage::getImageName() const {
  static const std::string none;
  Sprite* s = shown();
  return s ? s->getImageName() : none;
}

void MenuItemImage::updateLook() {
  Sprite* s = shown();
  for (Sprite* p : {normal_, selectedImg_, disabled_})
    if (p) p->setVisible(p == s);
}

void MenuItemImage::setEnabled(bool e) {
  MenuItem::setEnabled(e);
  updateLook();
}

void MenuItemImage::selected() {
  MenuItem::selected();
  updateLook();
}

void MenuItemImage::unselected() {
  MenuItem::unselected();
  updateLook();
}

// Opacity multiplies down the tree when drawn, so the pictures keep their own.
// Opacity does not pass down by itself either: the pictures take it.
void MenuItemImage::setOpacity(uint8_t o) {
  MenuItem::setOpacity(o);
  for (Sprite* p : {normal_, selectedImg_, disabled_})
    if (p) p->setOpacity(o);
}

// Tint does not pass down by itself: the pictures take it.
void MenuItemImage::setColor(Color3B c) {
  MenuItem::setColor(c);
  for (Sprite* p : {normal_, selectedImg_, disabled_})
    if (p) p->setColor(c);
}

// ---- Menu ----

Menu* Menu::create() { return create({}); }

Menu* Menu::create(std::initializer_list<MenuItem*> items) {
  auto* m = new Menu();
  m->autorelease();
  Size win = Director::getInstance().getWinSize();
  m->setPosition(Vec2(win.width / 2, win.height / 2));
  for (MenuItem* item : items)
    if (item) m->addChild(item);
  return m;
}

Menu::Menu() {
  setTouchMode(TouchMode::OneByOne);
  setTouchPriority(kMenuTouchPriority);
  setSwallowsTouches(true);
  setTouchEnabled(true);
}

bool Menu::answers() const {
  if (!isTouchEnabled() || !enabled_) return false;
  for (const Node* n = this; n; n = n->getParent())
    if (!n->isVisible()) return false;
  return true;
}

// Topmost first: the reverse of the drawing order. Opacity does not matter; a collapsed item
// (scale 0) has no inside.
MenuItem* Menu::itemForTouch(const Touch* t) const {
  std::vector<Node*> kids = getChildren();
  for (auto it = kids.rbegin(); it != kids.rend(); ++it) {
    auto* item = dynamic_cast<MenuItem*>(*it);
    if (!item || !item->isVisible() || !item->isEnabled()) continue;
    if (item->getScaleX() == 0 || item->getScaleY() == 0) continue;
    Vec2 local = item->convertToNodeSpace(t->getLocation());
    const Size& s = item->getContentSize();
    if (Rect(0, 0, s.width, s.height).containsPoint(local)) return item;
  }
  return nullptr;
}

bool Menu::onTouchBegan(Touch* t) {
  if (tracking_ || !answers()) return false;
  MenuItem* item = itemForTouch(t);
  if (!item) return false;
  tracking_ = true;
  selectedItem_ = item;
  item->selected();
  return true;
}

void Menu::onTouchMoved(Touch* t) {
  if (!tracking_) return;
  MenuItem* item = itemForTouch(t);
  if (item == selectedItem_.get()) return;
  if (selectedItem_) selectedItem_->unselected();
  selectedItem_ = item;
  if (item) item->selected();
}

void Menu::onTouchEnded(Touch* t) {
  if (!tracking_) return;
  tracking_ = false;
  RefPtr<MenuItem> item = std::move(selectedItem_);
  selectedItem_ = RefPtr<MenuItem>();
  if (!item) return;
  item->unselected();
  // Fires only if the finger lifts over the item and the menu still answers.
  if (answers() && itemForTouch(t) == item.get()) item->activate();
}

void Menu::onTouchCancelled(Touch*) {
  if (!tracking_) return;
  tracking_ = false;
  if (selectedItem_) selectedItem_->unselected();
  selectedItem_ = RefPtr<MenuItem>();
}

void Menu::onExit() {
  onTouchCancelled(nullptr);
  Layer::onExit();
}

}  // namespace pe
