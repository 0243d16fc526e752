// Shared by the minigame tests: a minigame on screen, what its frame shows (time label, score,
// board buttons), the store keys a round writes and the ways out of it.
#pragma once

#include <string>
#include <vector>

#include "GameFixture.h"
#include "SceneQuery.h"
#include "minigames/MinigameFrame.h"

class MinigameTest : public GameTest {
 protected:
  MinigameFrame* frame() { return runningLayer<MinigameFrame>(); }

  void openGame(SceneId id) {
    runScene(id);
    ASSERT_NE(frame(), nullptr);
  }

  // A store with coins and a level, as a returning player has it.
  void seed(int coins, int level) {
    store().setIntegerForKey(keys::CoinsKey, coins);
    store().setIntegerForKey(keys::MinigameLevelNo, level);
    store().flush();
  }
  int coins() { return store().getIntegerForKey(keys::CoinsKey); }
  int level() { return store().getIntegerForKey(keys::MinigameLevelNo); }

  // The text of the first visible label in drawing order under a node showing `image`.
  std::string labelOn(const std::string& image) {
    pe::Node* holder = findByImage(image);
    if (!holder) return "";
    for (pe::Node* child : holder->getChildren()) {
      if (auto* label = dynamic_cast<pe::Label*>(child)) return label->getString();
    }
    return "";
  }
  // Visible labels of a readable size showing `text`.
  int labelsShowing(const std::string& text) {
    int n = 0;
    scenequery::forEachDrawn(
        director().getRunningScene(),
        [&](pe::Node* node) {
          auto* label = dynamic_cast<pe::Label*>(node);
          n += label && label->getString() == text && label->getScaleX() > 0.5f;
        },
        true, true);
    return n;
  }
  std::string timeShown() { return labelOn("timer.png"); }
  std::string scoreShown() { return labelOn("score-bord.png"); }

  // The board's buttons a child can press: visible, grown and in a visible menu.
  bool offers(const std::string& image) {
    pe::Node* button = findByImage(image);
    return button && button->getScaleX() > 0.5f;
  }
  // Opens the board and waits for its buttons to grow.
  void openBoard() {
    ASSERT_TRUE(tapImage("pause.png"));
    wait(0.8);
  }
  // Leaves the round by the board's menu or replay button (its image) or by "back".
  static constexpr const char* kWaysOut[] = {"menu_pause.png", "resume_pause.png", "back"};
  void leaveBy(const std::string& way) {
    if (way == "back") {
      back();
      frames(2);
    } else {
      openBoard();
      ASSERT_TRUE(tapImage(way));
    }
  }
  // The full round (60 s) and the board's pop.
  void playOut() { wait(MinigameFrame::kRoundSeconds + 0.8); }

  // How often `file` played after the mark.
  int countSince(const Mark& m, const std::string& file) const {
    int n = 0;
    for (const auto& f : effectsSince(m)) n += f == file;
    return n;
  }
  // The effects-only mark some minigame tests take (a count of effects played so far).
  size_t effectMark() const { return effects().size(); }
  using GameTest::effectsSince;
  std::vector<std::string> effectsSince(size_t mark) const {
    std::vector<std::string> all = effects();
    if (mark >= all.size()) return {};
    return {all.begin() + static_cast<long>(mark), all.end()};
  }
  int countSince(size_t mark, const std::string& file) const {
    int n = 0;
    for (const auto& f : effectsSince(mark)) n += f == file;
    return n;
  }

  // ---- Touches ----
  void press(pe::Vec2 p) {
    runtime().down(p.x, p.y);
    frames(1);
  }
  void moveTo(pe::Vec2 p) {
    runtime().move(p.x, p.y);
    frames(1);
  }
  void lift(pe::Vec2 p) {
    runtime().up(p.x, p.y);
    frames(1);
  }
  // Down at `from`, a move halfway, a move to `to`, up there: one frame each.
  void drag(pe::Vec2 from, pe::Vec2 to) {
    press(from);
    moveTo((from + to) * 0.5f);
    moveTo(to);
    lift(to);
  }
  static pe::Vec2 centre(const pe::Rect& r) { return scenequery::centre(r); }
  pe::Vec2 centreOf(const pe::Node* node) { return centre(worldBox(node)); }
};
