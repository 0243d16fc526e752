// Image buttons and the menus that hold them.
#pragma once

#include <functional>
#include <initializer_list>
#include <string>

#include "engine/node.h"
#include "engine/sprite.h"

namespace pe {

class MenuItem;
using MenuCallback = std::function<void(MenuItem* sender)>;

// Binds a member function taking the sender: menuSelector(this, &HomeScreen::purchaseFruit).
template <class T, class A>
MenuCallback menuSelector(T* target, void (T::*fn)(A*)) {
  return [target, fn](MenuItem* item) { (target->*fn)(reinterpret_cast<A*>(item)); };
}
template <class T>
MenuCallback menuSelector(T* target, void (T::*fn)()) {
  return [target, fn](MenuItem*) { (target->*fn)(); };
}

class MenuItem : public Node {
 public:
  const char* className() const override { return "MenuItem"; }
  void setCallback(MenuCallback cb) { callback_ = std::move(cb); }
  virtual void setEnabled(bool e) { enabled_ = e; }
  bool isEnabled() const { return enabled_; }
  virtual void selected() { selected_ = true; }
  virtual void unselected() { selected_ = false; }
  bool isSelected() const { return selected_; }
  virtual void activate();  // fires the callback (when enabled)
  // The item's own content rectangle in its parent's space.
  Rect rect() const { return getBoundingBox(); }

 protected:
  MenuItem();  // anchored in its middle
  MenuCallback callback_;
  bool enabled_ = true;
  bool selected_ = false;
};

// A button with a normal, a selected and optionally a disabled picture; its size is the normal
// picture's. A missing selected picture shows the normal one.
class MenuItemImage : public MenuItem {
 public:
  static MenuItemImage* create(const std::string& normal, const std::string& selected = "",
                               MenuCallback cb = {});
  static MenuItemImage* create(const std::string& normal, const std::string& selected,
                               const std::string& disabled, MenuCallback cb);
  const char* className() const override { return "ImageMenuItem"; }

  void setNormalImage(const std::string& file);
  void setSelectedImage(const std::string& file);
  void setDisabledImage(const std::string& file);
  Sprite* getNormalImage() const { return normal_; }
  Sprite* getSelectedImage() const { return selectedImg_; }
  Sprite* getDisabledImage() const { return disabled_; }
  // The file now shown: selected while pressed, disabled when disabled (if it has one).
  const std::string& getImageName() const;

  void setEnabled(bool e) override;
  void selected() override;
  void unselected() override;
  void setOpacity(uint8_t o) override;
  void setColor(Color3B c) override;

 private:
  void updateLook();
  Sprite* shown() const;
  Sprite* normal_ = nullptr;
  Sprite* selectedImg_ = nullptr;
  Sprite* disabled_ = nullptr;
};

// A menu: window-sized, placed by its lower-left corner (an item at (0, 0) is centred on the
// menu's origin; a new menu stands at the window's centre). It is a single-touch handler at
// kMenuTouchPriority that claims and swallows touches on its enabled, visible items.
constexpr int kMenuTouchPriority = -128;

class Menu : public Layer {
 public:
  static Menu* create();
  static Menu* create(std::initializer_list<MenuItem*> items);
  static Menu* createWithItem(MenuItem* item) { return create({item}); }
  Menu();
  const char* className() const override { return "Menu"; }

  void addItem(MenuItem* item) { addChild(item); }
  void setEnabled(bool e) { enabled_ = e; }  // a disabled menu claims nothing
  bool isEnabled() const { return enabled_; }

  bool onTouchBegan(Touch* t) override;
  void onTouchMoved(Touch* t) override;
  void onTouchEnded(Touch* t) override;
  void onTouchCancelled(Touch* t) override;
  void onExit() override;

 private:
  MenuItem* itemForTouch(const Touch* t) const;
  bool answers() const;  // touch on, enabled, it and every ancestor visible
  bool enabled_ = true;
  RefPtr<MenuItem> selectedItem_;
  bool tracking_ = false;
};

}  // namespace pe
