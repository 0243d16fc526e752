// panda-web: the game in a browser page. The page (index.html) loads this program with the
// resources in its file system; the game runs unchanged on the web back end. Controls as in
// panda-play: a finger is a finger (several at once on a touch screen); the mouse is one finger,
// two side by side with Shift held while dragging, the right button or Ctrl at the press;
// Escape and the browser's back gesture are the back key.
#include <memory>
#include <string>

#include "WebPlatformSide.h"
#include "app/GameApplication.h"
#include "engine/backend/base.h"
#include "engine/backend/director.h"
#include "engine/backend/native.h"
#include "engine/engine.h"
#include "web/web_page.h"

namespace {
GameApplication app;
}  // namespace

int main() {
  // The debug log is for developers (index.html?log puts it in the console's verbose level): a
  // line a second costs the page more than its frame logic.
  if (pe::web::pageAsks("log"))
    pe::setLogSink(pe::web::debugLine);
  else
    pe::setLogSink([](const std::string&) {});
  pe::FileUtils::getInstance().setResourceRoot("/Resources");
  pe::FileUtils::getInstance().setWritablePath("/home/web_user/panda-game");
  pe::native::setBackend(makeWebPlatformSide());
  pe::backend::setSceneObserver([](pe::Scene* s, const char* transition, float) {
    std::string name = s ? s->layerClassName() : "?";
    pe::log("Scene %s (%s)", name.c_str(), transition);
    pe::web::announceScene(name);
  });
  return pe::web::runPage(app, {}) ? 0 : 1;
}
