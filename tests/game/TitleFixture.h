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

// The one value of the title screen a child cannot see: whether the settings fan counts as open
// (its buttons slide both ways). Read, never set.
struct StartupScreenProbe {
  static bool settingsOpen(const StartupScreen* t) { return t->settingsOpen; }
};

class TitleTest : public GameTest {
 protected:
  StartupScreen* title() { return runningLayer<StartupScreen>(); }

  // ---- What the child sees, found by picture under a layer ----
  // The title image, whatever the language ("Title_English.png", ...).
  pe::Sprite* titleLogo(pe::Node* in) {
    for (pe::Sprite* s : nodesOf<pe::Sprite>(in)) {
      if (s->getImageName().starts_with("Title_")) return s;
    }
    return nullptr;
  }
  pe::Sprite* titlePanda(pe::Node* in) {  // "PandaCloseEye.png" while it blinks
    pe::Sprite* open = nodeShowing("panda.png", 1, in);
    return open ? open : nodeShowing("PandaCloseEye.png", 1, in);
  }
  pe::Sprite* playButton(pe::Node* in) { return nodeShowing("play.png", 1, in); }
  pe::Sprite* languageIcon(pe::Node* in) { return nodeShowing("multilanguage.png", 1, in); }
  pe::Sprite* photoFrame(pe::Node* in) { return nodeShowing("phot-frame.png", 1, in); }
  pe::MenuItemImage* settingsToggle(pe::Node* in) { return button(in, "setting.png"); }
  pe::MenuItemImage* shareButton(pe::Node* in) { return button(in, "share.png"); }
  pe::MenuItemImage* soundButton(pe::Node* in) {  // "sound_on.png" or "sound_off.png"
    pe::MenuItemImage* on = button(in, "sound_on.png");
    return on ? on : button(in, "sound_off.png");
  }
  // The language pop-up's parts.
  pe::MenuItemImage* backgroundItem(pe::Node* in) { return button(in, "PopUp_Bg.png"); }
  pe::Sprite* box(pe::Node* in) { return nodeShowing("PopUp_Box.png", 1, in); }
  pe::MenuItemImage* closeButton(pe::Node* in) { return button(in, "PopUp_Close.png"); }
  pe::MenuItemImage* languageButton(pe::Node* in, int k) {  // 0..10
    return button(in, "Language_" + std::to_string(k) + ".png");
  }
  // The splash's two pictures.
  pe::Sprite* splashSprite(pe::Node* in) {
    return nodeShowing("splash_zorbex_landscape.png", 1, in);
  }
  pe::Sprite* playSprite(pe::Node* in) { return nodeShowing("play_portrait.png", 1, in); }

  // The image button under `in` whose normal picture is `file`.
  pe::MenuItemImage* button(pe::Node* in, const std::string& file) {
    for (pe::MenuItemImage* item : nodesOf<pe::MenuItemImage>(in)) {
      if (item->getNormalImage() && item->getNormalImage()->getImageName() == file) return item;
    }
    return nullptr;
  }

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
