// The page's input as the game gets it (web_input.h, built natively here): the mouse mapped as in
// panda-play, real fingers with ids of their own and moves carrying every finger down, and the
// page hidden and shown.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "web/web_input.h"

namespace pe::web {
namespace {

// Design = page point with y turned (a 1024 x 768 page), every event written down.
class Journal : public InputSink {
 public:
  Vec2 toDesign(Vec2 p) override { return Vec2(p.x, 768 - p.y); }
  void touches(TouchPhase phase, Touches t) override {
    std::string s = phase == TouchPhase::Began   ? "began"
                    : phase == TouchPhase::Moved ? "moved"
                    : phase == TouchPhase::Ended ? "ended"
                                                 : "cancelled";
    for (const auto& [id, at] : t)
      s += " " + std::to_string(id) + "@" + std::to_string(int(at.x)) + "," +
           std::to_string(int(at.y));
    lines.push_back(s);
  }
  void backKey() override { lines.push_back("back"); }
  void background() override { lines.push_back("background"); }
  void foreground() override { lines.push_back("foreground"); }
  std::vector<std::string> since(size_t mark) const {
    return {lines.begin() + ptrdiff_t(mark), lines.end()};
  }
  std::vector<std::string> lines;
};

using B = WebInput::Button;
using Lines = std::vector<std::string>;

TEST(WebInput, TheMouseIsOneFingerAndShiftLandsASecondOneBesideIt) {
  Journal j;
  WebInput in(j);
  in.mouseDown(B::Left, 100, 668, false, false);
  in.mouseMove(110, 668);
  in.shiftKey(true);  // mid-drag: the second finger lands now
  in.mouseMove(120, 668);
  in.shiftKey(false);  // and lifts with the key
  in.mouseUp(B::Left, 130, 668);
  EXPECT_EQ(j.lines, (Lines{"began 0@100,100", "moved 0@110,100", "began 1@170,100",
                            "moved 0@120,100 1@180,100", "ended 1@180,100", "ended 0@130,100"}));
}

TEST(WebInput, TheRightButtonAndCtrlAreTwoFingersForTheWholePress) {
  for (bool right : {true, false}) {
    Journal j;
    WebInput in(j);
    in.mouseDown(right ? B::Right : B::Left, 100, 668, false, !right);
    in.shiftKey(true);  // changes nothing: both fingers stay until the button lifts
    in.shiftKey(false);
    in.mouseUp(right ? B::Right : B::Left, 100, 668);
    EXPECT_EQ(j.lines, (Lines{"began 0@100,100 1@160,100", "ended 0@100,100 1@160,100"}));
  }
}

TEST(WebInput, OtherButtonsAndAMismatchedReleaseDoNothing) {
  Journal j;
  WebInput in(j);
  in.mouseDown(B::Other, 1, 1, false, false);
  in.mouseMove(2, 2);
  in.mouseDown(B::Left, 100, 668, false, false);
  in.mouseUp(B::Right, 100, 668);
  EXPECT_EQ(j.lines, (Lines{"began 0@100,100"}));
}

TEST(WebInput, FingersTakeTheLowestFreeIdAndAMoveCarriesEveryFingerDown) {
  Journal j;
  WebInput in(j);
  in.fingerDown(17, 100, 668);
  in.fingerDown(4, 200, 668);
  in.fingersMoved({{4, Vec2(210, 668)}});
  in.fingerUp(17, 100, 668);
  in.fingerDown(99, 300, 668);  // takes the id the first finger left
  in.fingersMoved({{99, Vec2(310, 668)}, {12345, Vec2(0, 0)}});  // an unknown finger is ignored
  EXPECT_EQ(j.lines, (Lines{"began 0@100,100", "began 1@200,100", "moved 0@100,100 1@210,100",
                            "ended 0@100,100", "began 0@300,100", "moved 0@310,100 1@210,100"}));
}

TEST(WebInput, AHiddenPageCancelsEveryTouchOnceAndGoesToTheBackground) {
  Journal j;
  WebInput in(j);
  in.mouseDown(B::Left, 100, 668, true, false);
  in.fingerDown(5, 300, 668);
  in.hidden();
  in.hidden();
  in.fingerUp(5, 300, 668);  // its end never counts: it was cancelled
  in.shown();
  in.shown();
  EXPECT_EQ(j.since(2),
            (Lines{"cancelled 0@100,100 1@160,100 2@300,100", "background", "foreground"}));
}

TEST(WebInput, ACancelledFingerEndsAloneAndItsLaterEndIsIgnored) {
  Journal j;
  WebInput in(j);
  in.fingerDown(1, 100, 668);
  in.fingerDown(2, 200, 668);
  in.fingerCancelled(2);
  in.fingerUp(2, 200, 668);
  EXPECT_EQ(j.since(2), (Lines{"cancelled 1@200,100"}));
}

}  // namespace
}  // namespace pe::web
