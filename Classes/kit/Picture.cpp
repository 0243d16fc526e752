/*
 * Builds sprites and maps 1024 x 768 design coordinates onto the window. Both place() and
 * fillWindow() start from create(), whose empty sprite lets them go on without a null check. The
 * factors are worked out from the director's window size at every call, so nothing is cached here.
 */
#include "kit/Picture.h"

#include <cstdio>

#include "engine/director.h"

using namespace pe;

Sprite* Picture::create(const std::string& file) {
  Sprite* s = Sprite::create(file);
  return s ? s : Sprite::create();
}

Sprite* Picture::place(Node* parent, const std::string& file, Vec2 at, int z) {
  Sprite* s = create(file);
  Vec2 scale = designScale();
  s->setPosition(designPoint(at));
  s->setScale(scale.x, scale.y);
  parent->addChild(s, z);
  return s;
}

Sprite* Picture::fillWindow(Node* parent, const std::string& file, int z) {
  Sprite* s = create(file);
  Size win = Director::getInstance().getWinSize();
  s->setPosition(win.width / 2, win.height / 2);
  stretchOverWindow(s);
  parent->addChild(s, z);
  return s;
}

void Picture::stretchOverWindow(Node* node) {
  Size win = Director::getInstance().getWinSize();
  Size s = node->getContentSize();
  // The test keeps the empty sprite of a missing picture from causing a division by zero.
  if (s.width > 0 && s.height > 0) node->setScale(win.width / s.width, win.height / s.height);
}

Vec2 Picture::designScale() {
  Size win = Director::getInstance().getWinSize();
  return Vec2(win.width / 1024, win.height / 768);
}

Vec2 Picture::designPoint(Vec2 at) {
  Vec2 scale = designScale();
  // In a 2048 x 1152 window the factors are 2 and 1.5, so (100, 100) becomes (200, 150).
  return Vec2(at.x * scale.x, at.y * scale.y);
}

float Picture::fittedScale() {
  Vec2 scale = designScale();
  return (scale.x + scale.y) / 2;
}

std::string Picture::numbered(const char* pattern, int n) {
  char name[128];
  // The pattern must take exactly one int; a longer result is cut to 127 characters.
  std::snprintf(name, sizeof name, pattern, n);
  return name;
}
