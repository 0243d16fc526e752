// Looking at the running scene from outside: nodes by the image they show, in drawing order,
// and their world geometry. Shared by panda-sim and the game tests so both find the same node.
#pragma once

#include <functional>
#include <string>

#include "engine/engine.h"

namespace scenequery {

// The picture a node shows: sprites and image buttons ("" for labels and everything else).
inline std::string imageOf(const pe::Node* node) {
  if (auto* item = dynamic_cast<const pe::MenuItemImage*>(node)) return item->getImageName();
  if (dynamic_cast<const pe::Label*>(node)) return "";
  if (auto* sprite = dynamic_cast<const pe::Sprite*>(node)) return sprite->getImageName();
  return "";
}

// The pictures an image button is made of belong to the button, not to the scene.
inline bool isButtonPicture(const pe::Node* parent, const pe::Node* child) {
  auto* item = dynamic_cast<const pe::MenuItemImage*>(parent);
  return item && (child == item->getNormalImage() || child == item->getSelectedImage() ||
                  child == item->getDisabledImage());
}

// Visits the tree as it is drawn: children below z 0, the node, then the others. With
// `visibleOnly`, hidden nodes are skipped with their subtrees; button pictures are skipped
// when `skipButtonPictures` is set.
inline void forEachDrawn(pe::Node* node, const std::function<void(pe::Node*)>& fn, bool visibleOnly,
                         bool skipButtonPictures) {
  if (!node || (visibleOnly && !node->isVisible())) return;
  auto children = node->getChildren();
  size_t i = 0;
  auto visitChild = [&](pe::Node* child) {
    if (skipButtonPictures && isButtonPicture(node, child)) return;
    forEachDrawn(child, fn, visibleOnly, skipButtonPictures);
  };
  for (; i < children.size() && children[i]->getLocalZOrder() < 0; ++i) visitChild(children[i]);
  fn(node);
  for (; i < children.size(); ++i) visitChild(children[i]);
}

// The n-th (from 1) visible node showing `file`, in drawing order; null when there is none.
inline pe::Node* findByImage(pe::Node* root, const std::string& file, int n = 1) {
  pe::Node* found = nullptr;
  int seen = 0;
  forEachDrawn(
      root,
      [&](pe::Node* node) {
        if (!found && imageOf(node) == file && ++seen == n) found = node;
      },
      true, true);
  return found;
}

// The bounding box in world (design) coordinates.
inline pe::Rect worldBox(const pe::Node* node) {
  pe::Rect box = node->getBoundingBox();
  if (const pe::Node* parent = node->getParent()) return parent->nodeToWorldTransform().apply(box);
  return box;
}

// The anchor point in world coordinates.
inline pe::Vec2 worldAnchor(const pe::Node* node) {
  return node->convertToWorldSpace(node->getAnchorPointInPoints());
}

inline pe::Vec2 centre(const pe::Rect& r) { return pe::Vec2(r.getMidX(), r.getMidY()); }

}  // namespace scenequery
