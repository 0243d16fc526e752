// Shared by the tricks tests: the tricks menu and the play areas on screen, a stored panda, and
// the touches a child makes there (one finger or two, moving in one event per frame).
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "GameFixture.h"
#include "tricks/TricksFrame.h"
#include "tricks/TricksPlayarea.h"
#include "tricks/TricksPlayarea1.h"

class Panda;
class SwipeGestureRecognizer;
class TapGestureRecognizer;

// The tests' reader of the nodes a play area keeps to itself: TricksProbe(area).bodyFrame.
struct TricksProbe {
  explicit TricksProbe(TricksFrame* f)
      : trickLabel(f->trickLabel),
        titleBoard(f->titleBoard),
        tapMarker(f->tapMarker),
        oneFingerHand(f->oneFingerHand),
        twoFingerHand(f->twoFingerHand),
        sidewaysHand(f->sidewaysHand) {}
  explicit TricksProbe(TricksPlayarea* a) : TricksProbe(static_cast<TricksFrame*>(a)) {
    bodyFrame = a->bodyFrame;
    leftStandingLeg = a->leftStandingLeg;
    leftSittingLeg = a->leftSittingLeg;
    rightSittingLeg = a->rightSittingLeg;
    leftSittingUpperLeg = a->leftSittingUpperLeg;
    rightSittingUpperLeg = a->rightSittingUpperLeg;
    leftEyeShut = a->leftEyeShut;
    leftEyeClosed = a->leftEyeClosed;
    rightEyelid = a->rightEyelid;
    leftHand = a->leftHand;
    rightHand = a->rightHand;
    swipeUp = a->swipeUp;
  }
  explicit TricksProbe(TricksPlayarea1* a) : TricksProbe(static_cast<TricksFrame*>(a)) {
    panda = a->panda;
    doubleTap = a->doubleTap;
    swipeDown = a->swipeDown;
  }

  pe::Label* trickLabel;
  pe::Sprite *titleBoard, *tapMarker, *oneFingerHand, *twoFingerHand, *sidewaysHand;
  // The standing panda.
  pe::LayerColor* bodyFrame = nullptr;
  pe::Sprite *leftStandingLeg = nullptr, *leftSittingLeg = nullptr, *rightSittingLeg = nullptr,
             *leftSittingUpperLeg = nullptr, *rightSittingUpperLeg = nullptr,
             *leftEyeShut = nullptr, *leftEyeClosed = nullptr, *rightEyelid = nullptr,
             *leftHand = nullptr, *rightHand = nullptr;
  SwipeGestureRecognizer* swipeUp = nullptr;
  // The seated panda's room.
  Panda* panda = nullptr;
  TapGestureRecognizer* doubleTap = nullptr;
  SwipeGestureRecognizer* swipeDown = nullptr;
};
#include "engine/backend/director.h"

class TricksTest : public GameTest {
 protected:
  using Phase = pe::TouchPhase;

  // A new play area of class T teaching `trick`, with the records cleared after its opening.
  template <class T>
  T* openPlayarea(SceneId id, int trick) {
    levelNo = trick;
    runScene(id);
    clearRecords();
    return runningLayer<T>();
  }

  void seedPanda(int smile, int energy) {
    auto& s = store();
    s.setBoolForKey(keys::IsFirstRunDone, true);
    s.setIntegerForKey(keys::HourLastPlayed, 10);
    s.setIntegerForKey(keys::CurrentPandaNo, 1);
    s.setIntegerForKey(keys::smileProgress(1), smile);
    s.setIntegerForKey(keys::energyProgress(1), energy);
    s.flush();
  }
  int storedSmile() { return store().getIntegerForKey(keys::smileProgress(1)); }
  int storedEnergy() { return store().getIntegerForKey(keys::energyProgress(1)); }

  int playCount(const std::string& file) {
    int n = 0;
    for (const auto& f : effects()) n += f == file;
    return n;
  }
  bool played(const std::string& file) { return playCount(file) > 0; }
  // The play areas' praise and correction lines said since the mark, whichever the draw picked.
  int praises() {
    int n = 0;
    for (const char* line :
         {"hey very good keep doing it.mp3", "i'm sure the panda is enjoying.mp3", "lovely.mp3",
          "ok you did a great job.mp3", "so smart.mp3", "the panda is loving it.mp3",
          "wow so smart.mp3", "wow you're fabulous.mp3", "you genious.mp3"}) {
      n += playCount(line);
    }
    return n;
  }
  int corrections() {
    int n = 0;
    for (const char* line : {"a aw it's not that way.mp3", "aw what are you doing.mp3",
                             "see the indication properly.mp3", "that's not correct.mp3",
                             "that's wrong.mp3", "you going in a  wrong direction.mp3"}) {
      n += playCount(line);
    }
    return n;
  }

  // Fingers (id, start) land in one event, move to start + delta over `frames` frames (one
  // event a frame) and lift together.
  void stroke(std::vector<std::pair<int, pe::Vec2>> fingers, pe::Vec2 delta, int steps = 6) {
    runtime().touches(Phase::Began, fingers);
    frames(1);
    for (int k = 1; k <= steps; ++k) {
      std::vector<std::pair<int, pe::Vec2>> now;
      for (auto& [id, p] : fingers) now.push_back({id, p + delta * (float(k) / float(steps))});
      runtime().touches(Phase::Moved, now);
      frames(1);
    }
    std::vector<std::pair<int, pe::Vec2>> end;
    for (auto& [id, p] : fingers) end.push_back({id, p + delta});
    runtime().touches(Phase::Ended, end);
    frames(1);
  }
  void swipe(pe::Vec2 from, pe::Vec2 delta, int steps = 6) { stroke({{0, from}}, delta, steps); }
  void swipe2(pe::Vec2 from, pe::Vec2 delta, int steps = 6) {
    stroke({{0, from}, {1, from + pe::Vec2(60, 0)}}, delta, steps);
  }
};
