// The platform side's calls with their texts (the banner's ScaleMyView report above all), made
// into a launched game on the title screen, a frame run after each.
#include <cctype>
#include <climits>

#include "FuzzSupport.h"
#include "GameWorld.h"
#include "bridge/NativeBridge.h"

namespace {

GameWorld& world() {
  static GameWorld* w = [] {
    auto* g = new GameWorld(1, 1710496800);
    g->launch();
    g->runtime().wait(4);  // past the splash, onto the title screen
    return g;
  }();
  return *w;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  GameWorld& w = world();
  fuzz::quietLog();
  std::string text(reinterpret_cast<const char*>(data), size);
  int which = text.empty() ? 0 : static_cast<unsigned char>(text[0]) % 8;
  if (!text.empty()) text.erase(0, 1);

  // A report is a number only when, past its blanks, it starts with a digit.
  std::optional<int> n = NativeBridge::parseScaleReport(text);
  size_t i = text.find_first_not_of(" \t\n\v\f\r");
  bool digit = i != std::string::npos && std::isdigit(static_cast<unsigned char>(text[i]));
  FUZZ_CHECK(n.has_value() == digit);
  if (n) FUZZ_CHECK(*n >= 0 && *n <= INT_MAX);

  switch (which) {
    case 0:
    case 1:
    case 2:
    case 3:
      NativeBridge::ScaleMyView(text);
      break;
    case 4:
      NativeBridge::isAdColonyAdAvailable();
      break;
    case 5:
      NativeBridge::AdColonyVideoShown();
      break;
    case 6:
      NativeBridge::saveShareCallback();
      break;
    default:
      NativeBridge::showMessageBox(text, text);
      break;
  }
  w.runtime().frames(2);
  pe::Scene* scene = w.director().getRunningScene();
  FUZZ_CHECK(scene != nullptr);
  // Whatever was reported, the scene keeps at least half its height and never outgrows it.
  FUZZ_CHECK(scene->getScaleY() >= 0.49f && scene->getScaleY() <= 1.0f);
  return 0;
}
