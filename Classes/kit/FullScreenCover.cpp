/*
 * Builds a hidden, window-wide button in its own centred menu and returns plain pointers to both,
 * valid only as long as those nodes live.
 */
#include "kit/FullScreenCover.h"

#include "engine/director.h"
#include "kit/Picture.h"

using namespace pe;

FullScreenCover FullScreenCover::add(Node* parent, int z, const std::string& file) {
  FullScreenCover cover;
  cover.item = MenuItemImage::create(file, file);
  Picture::stretchOverWindow(cover.item);
  cover.item->setVisible(false);
  cover.menu = Menu::create({cover.item});
  Size win = Director::getInstance().getWinSize();
  cover.menu->setPosition(win.width / 2, win.height / 2);
  parent->addChild(cover.menu, z);
  return cover;
}
