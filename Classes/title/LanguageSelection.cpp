#include "title/LanguageSelection.h"

#include <cstdio>

#include "bridge/demoClass.h"
#include "kit/Globals.h"
#include "kit/Picture.h"
#include "kit/SceneFlow.h"
#include "kit/SceneLayer.h"
#include "kit/Sound.h"

using namespace pe;

LanguageSelection* LanguageSelection::create() { return makeLayer<LanguageSelection>(); }

LanguageSelection::~LanguageSelection() { forgetGlobal(); }

// The global must never point at a pop-up that has left the screen with its title screen.
void LanguageSelection::forgetGlobal() {
  if (lan == this) lan = nullptr;
}

void LanguageSelection::onExit() {
  // Still open as its title screen leaves (play was pressed first): the next title starts closed.
  if (lan == this) IsOpenMultiLanguage = false;
  forgetGlobal();
  Layer::onExit();
}

Vec2 LanguageSelection::languageButtonPosition(int language) {
  static constexpr Vec2 kPositions[kLanguageCount] = {
      {310, 650}, {510, 650}, {710, 650}, {310, 510}, {510, 510}, {710, 510},
      {310, 360}, {510, 360}, {710, 360}, {310, 200}, {510, 200},
  };
  if (language < 0 || language >= kLanguageCount) return Vec2();
  return kPositions[language];
}

namespace {
std::string languagePicture(int k) {
  char file[32];
  std::snprintf(file, sizeof file, "Language_%d.png", k);
  return file;
}
}  // namespace

std::vector<std::string> LanguageSelection::pictures() {
  std::vector<std::string> files = {"PopUp_Bg.png", "PopUp_Box.png", "PopUp_Close.png"};
  for (int k = 0; k < kLanguageCount; ++k) files.push_back(languagePicture(k));
  return files;
}

bool LanguageSelection::init() {
  setTouchEnabled(true);
  demoClass::KOVPromotion_ShowHomeScreenPopup(false);
  Size win = Director::getInstance().getWinSize();
  auto callback = menuSelector(this, &LanguageSelection::Button_TouchMethod);

  // The backdrop is a button of its own so that it takes every touch the buttons leave.
  backgroundItem = MenuItemImage::create("PopUp_Bg.png", "PopUp_Bg.png", callback);
  backgroundItem->setTag(kBackgroundTag);
  backgroundItem->setPosition(win.width / 2, win.height / 2 + kOpenDrop);
  Size bg = backgroundItem->getContentSize();
  box = Picture::place(backgroundItem, "PopUp_Box.png",
                       Vec2(bg.width / 2, bg.height / 2 - kOpenDrop));
  closeButton = MenuItemImage::create("PopUp_Close.png", "PopUp_Close.png", callback);
  closeButton->setTag(kCloseTag);
  closeButton->setScale(0.7f);
  closeButton->setPosition(815, 725);
  Menu* menu = Menu::create({backgroundItem, closeButton});
  menu->setPosition(0, 0);
  addChild(menu, 0);

  for (int k = 0; k < kLanguageCount; ++k) {
    const std::string file = languagePicture(k);
    MenuItemImage* button = MenuItemImage::create(file, file, callback);
    button->setTag(k);
    button->setScale(0.5f);
    button->setPosition(languageButtonPosition(k));
    Menu* own = Menu::create({button});
    own->setPosition(0, 0);
    addChild(own, 1);
    languageButtons[k] = button;
  }
  return true;
}

void LanguageSelection::storeTouch(const TouchSet& touches) {
  if (Touch* t = touches.anyObject()) lastTouch_ = convertTouchToNodeSpace(t);
}

void LanguageSelection::onTouchesBegan(const TouchSet& touches) { storeTouch(touches); }

void LanguageSelection::onTouchesMoved(const TouchSet& touches) { storeTouch(touches); }

void LanguageSelection::onTouchesEnded(const TouchSet& touches) {
  storeTouch(touches);
  log("X==%f ,%f", lastTouch_.x, lastTouch_.y);
}

void LanguageSelection::markClosed() {
  IsOpenMultiLanguage = false;
  demoClass::KOVPromotion_ShowHomeScreenPopup(true);
  demoClass::KOVPromotion_ShowMoreButton();
}

void LanguageSelection::Button_TouchMethod(MenuItem* item) {
  if (!item) return;
  int tag = item->getTag();
  if (tag == kBackgroundTag) return;
  Sound::play(kButtonSound);

  if (tag == kCloseTag) {
    if (IsOpenMultiLanguage) markClosed();
    setPosition(kPutAway);  // stays with the title screen, out of sight
    return;
  }
  if (tag < 0 || tag >= kLanguageCount) return;

  LanguageID = tag;
  isLanguageByDevice = true;
  KeyValueStore& store = KeyValueStore::getInstance();
  // Both in one flush, the id first: a process killed while saving never starts with the flag
  // and another language's id.
  store.setIntegerForKey(keys::MyMultiLanguageID, tag);
  store.setBoolForKey(keys::IsLocalAppLanguage, true);
  store.flush();
  setPosition(kPutAway);
  IsOpenMultiLanguage = false;
  char text[16];
  std::snprintf(text, sizeof text, "%d", tag);
  demoClass::callMultiLang(text);
  // A new title screen in the new language, at once.
  SceneFlow::go(SceneId::Title, SceneId::Title);
}
