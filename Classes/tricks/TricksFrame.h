// What both tricks play areas share: the room (background, swinging photo frame and title board
// with the trick's name, the hint pictures, the back button), the voice lines and what each
// cancels, the 10 s reminder, the repeating hand hint, the bookkeeping of a right and a wrong
// answer and the wait before the next gesture is judged. Each play area adds its panda, its
// hints and its judging; it leaves by the back button or the back key for the tricks menu.
#pragma once

#include <array>

#include "engine/engine.h"
#include "kit/SceneFlow.h"

class TricksFrame : public pe::Layer {
 public:
  // A hint: the hand moves from start to end, or, for a tap, stays at start with the marker.
  struct HandHint {
    const char* hand = "";
    pe::Vec2 start, end;
    bool tap = false;
    const char* logBefore = nullptr;  // debug lines around the hint, where a room writes them
    const char* logAfter = nullptr;
  };

  // ---- Voice lines ----
  void IdealTrickSound();       // the reminder, every 10 s until the first judged gesture
  void AppreciationSound();     // praise, 1 s after a right answer
  void WrongIndicationSound();  // correction, 0.3 s after a wrong one

  // ---- Timers ----
  void DisplayHandNotation();  // the trick's hand hint, every 3 s until a right answer
  void touchPanda();           // ready for the next gesture

  // The wrong-answer reaction of the scene; it stops the layer's own actions.
  virtual void PandaNoSignAnim() = 0;

  // Builds the room in the order both share: its data (room()), the opening, the panda
  // (buildPanda()), the reminder every 10 s, the hint pictures, the hand hint every 3 s, what the
  // trick needs (buildTrick()) and the back button. The scene kit's create() calls it once.
  bool init();

  // The ways out, to the tricks menu; both switch multi-touch back off.
  void method_one();  // the back button
  void keyBackClicked() override;

  int trick() const { return trick_; }
  bool pandaReady() const { return isPandaReady; }

 protected:
  friend struct TricksProbe;  // the tests' reader of the nodes a child sees only as pictures

  // ---- Nodes ----
  pe::Sprite* background = nullptr;
  pe::Sprite* photoFrame = nullptr;
  pe::Sprite* titleBoard = nullptr;
  pe::Label* trickLabel = nullptr;
  pe::Sprite* oneFingerHand = nullptr;    // "Hand1finger.png"
  pe::Sprite* twoFingerHand = nullptr;    // "Hand2fingers.png"
  pe::Sprite* sidewaysHand = nullptr;     // "lefthand.png"
  pe::Sprite* tapMarker = nullptr;        // "touch.png"
  pe::Sprite* twoFingerMarker = nullptr;  // "touch _2.png"
  std::array<pe::Sprite*, 3> trail{};     // "round-images.png"
  pe::MenuItemImage* backButton = nullptr;
  pe::Menu* backMenu = nullptr;

  // What the two rooms differ in.
  struct Room {
    SceneId id;
    const char* screenName;    // the analytics screen view
    int trick;                 // the trick taught here
    pe::Vec2 board;            // where the title board hangs
    pe::Vec2 tapMarker;        // the tap marker
    pe::Vec2 twoFingerMarker;  // the two-finger marker
    HandHint hint;
  };

  // ---- Hooks: what a room says of itself ----
  // Its data, asked once at the start of init().
  virtual Room room() = 0;
  // Its panda, and the timers that come with it.
  virtual void buildPanda() = 0;
  // What the trick itself needs (its recognizers, its idle, the touch switched on).
  virtual void buildTrick() = 0;

 private:
  // The opening both share, in its order: screen view, back key, ready, the greeting, no
  // more-apps button, then background, photo frame and the board with the trick's name.
  void openRoom(const Room& room);
  // The hint pictures, all transparent until a hint shows them.
  void addHintPictures(const Room& room);
  void addBackButton();

 protected:
  // Called by touchPanda before the scene is ready again.
  virtual void beforeReady() {}

  // A right answer: praise in 1 s, no more hints, no more reminder, and no judging until ready.
  void judgedRight();
  // A wrong answer: the refusal, praise and reminder off, correction in 0.3 s, no judging.
  void judgedWrong();
  void readyAfter(float seconds);
  void hintAgainAfter(float seconds);  // a hint after this long (the repetition's new interval)

  // The judged finger of an event (its first) in layer space: notes it as touchPoint and
  // returns how far it has gone since it landed.
  pe::Vec2 travel(const pe::TouchSet& touches);
  void noteStart(const pe::TouchSet& touches);

  static bool straight(pe::Vec2 d) { return d.x > -20 && d.x < 20; }  // sideways drift
  static bool level(pe::Vec2 d) { return d.y > -20 && d.y < 20; }     // up or down drift

  bool isPandaReady = true;
  pe::Vec2 startPoint;  // where the latest touch began
  pe::Vec2 touchPoint;  // where the judged finger moved or lifted last

 private:
  pe::Sprite* hintHand() const;
  void showHint();

  SceneId id_ = SceneId::Tricks;
  int trick_ = 0;
  HandHint hint_;
};
