/*
 * Shows a scene's name in the middle of the window and hands the back key to SceneFlow::back,
 * which picks the scene to go to.
 */
#include "app/PlaceholderLayer.h"

#include "app/SceneLayer.h"

using namespace pe;

Scene* PlaceholderLayer::scene(SceneId id) { return sceneWith(makeLayer<PlaceholderLayer>(id)); }

bool PlaceholderLayer::init(SceneId id) {
  id_ = id;
  Size win = Director::getInstance().getWinSize();
  if (Label* label = Label::create(SceneFlow::name(id), "Impact", 48)) {
    label->setPosition(win.width / 2, win.height / 2);
    addChild(label);
  }
  setKeypadEnabled(true);
  return true;
}

void PlaceholderLayer::keyBackClicked() {
  if (id_ == SceneId::Splash || id_ == SceneId::Title) return;  // these never leave by back
  SceneFlow::back(id_);
  // Switched off once the step is asked for, so a second press can't ask again.
  if (id_ != SceneId::Home) setKeypadEnabled(false);
}
