// Helpers shared by the splash, title-screen and language tests.
#pragma once

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "GameFixture.h"
#include "title/LanguageSelection.h"
#include "title/StartupScreen.h"

// Two points within a thousandth in each axis.
inline bool near(pe::Vec2 a, pe::Vec2 b) {
  return std::abs(a.x - b.x) < 1e-3f && std::abs(a.y - b.y) < 1e-3f;
}

class TitleTest : public GameTest {
 protected:
  StartupScreen* title() { return runningLayer<StartupScreen>(); }

  // A title screen in the given saved language (-1: none saved, the device decides).
  StartupScreen* openTitle(int savedLanguage = -1) {
    if (savedLanguage >= 0) {
      store().setBoolForKey(keys::IsLocalAppLanguage, true);
      store().setIntegerForKey(keys::MyMultiLanguageID, savedLanguage);
      store().flush();
    }
    runScene(SceneId::Title);
    shownAt_ = runtime().time();
    return title();
  }

  // Runs frames up to the one `t` seconds after the title came on: its timers and actions start
  // in that frame, so they fire exactly on these frames.
  void until(double t) { frames(int(std::lround((shownAt_ + t - runtime().time()) * 60))); }

  void tapNode(const pe::Node* node) {
    ASSERT_NE(node, nullptr);
    pe::Rect box = worldBox(node);
    tap(box.getMidX(), box.getMidY());
  }

  // String arguments of every call of `method`, in order.
  std::vector<std::string> argsOf(const std::string& method) const {
    std::vector<std::string> out;
    for (const auto& call : platformCalls()) {
      if (call.method != method) continue;
      for (const auto& arg : call.args) {
        if (const auto* s = std::get_if<std::string>(&arg)) out.push_back(*s);
      }
    }
    return out;
  }

  int effectCount(const std::string& file) const {
    auto played = effects();
    return int(std::count(played.begin(), played.end(), file));
  }

  double shownAt_ = 0;

  int sceneCount(const std::string& name) const {
    int n = 0;
    for (const auto& s : scenesShown()) n += s.name == name;
    return n;
  }
};
