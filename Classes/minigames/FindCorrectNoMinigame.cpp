/*
 * Asks counting questions one after another: RandmFruits shows two to nine fruits of one kind and
 * writes four numbers on the buttons, exactly one of them the count. touchBegan judges the tapped
 * button, marks a wrong answer, and schedules the next question either way. Answers are taken only
 * once asked_ is set and while answerLock_ is 0; an answer sets the lock, and the next question's
 * setSound timer clears it.
 */
#include "minigames/FindCorrectNoMinigame.h"

#include <cstdio>
#include <string>

#include "kit/ParticleEffect.h"
#include "kit/Picture.h"
#include "kit/Sound.h"

using namespace pe;

namespace {

constexpr Vec2 kStartPoint(188, 521);
// Filled in this order: a question with n fruits uses the first n places.
constexpr Vec2 kSlots[] = {{306, 368}, {461, 476}, {516, 331}, {735, 523}, {874, 441},
                           {732, 432}, {411, 432}, {270, 369}, {514, 508}};
constexpr Vec2 kButtonsAt[] = {{155, 154}, {390, 154}, {639, 154}, {888, 154}};
constexpr Vec2 kLabelsAt[] = {{153, 156}, {385, 154}, {636, 156}, {887, 154}};
constexpr Vec2 kMarksAt[] = {{206, 212}, {442, 212}, {686, 212}, {940, 212}};
constexpr Color3B kLabelColour{255, 20, 147};

MinigameFrame::Style findCorrectNoStyle() {
  MinigameFrame::Style style;
  style.background = "Minigame_7background.png";
  style.openingSound = "Number_first.mp3";
  style.countdownAtSetUp = false;  // asked for after the first question
  return style;
}

}  // namespace

FindCorrectNoMinigame::FindCorrectNoMinigame() : SceneLayer(findCorrectNoStyle()) {}

// The kind alone decides which button holds the right number; the count n doesn't move it. Groups
// 0 to 3 have it on buttons 0 to 3, and group 4 on button 0 again. rightButton has to agree with
// these rows, because touchBegan judges by it.
std::array<int, FindCorrectNoMinigame::kButtons> FindCorrectNoMinigame::answerLayout(int kind,
                                                                                     int n) {
  // One row a group of kinds: the labels for n = 4..7 as offsets, then for 2, 3, 8 and 9.
  struct Row {
    int offsets[4];
    std::array<int, 4> two, three, eight, nine;
  };
  // The counts 2, 3, 8 and 9 are spelled out because offsets of -2 and 2 would leave the range 2
  // to 9 there: 3 - 2 is 1 and 8 + 2 is 10.
  static constexpr Row rows[] = {
      {{0, 2, -2, 1}, {2, 4, 3, 5}, {3, 6, 5, 2}, {8, 5, 6, 9}, {9, 6, 7, 8}},  // 0
      {{2, 0, -1, 1}, {4, 2, 3, 5}, {6, 3, 5, 2}, {5, 8, 6, 9}, {6, 9, 7, 8}},  // 1, 5, 9
      {{-1, 2, 0, 1}, {3, 4, 2, 5}, {5, 6, 3, 2}, {6, 5, 8, 9}, {7, 6, 9, 8}},  // 2, 6
      {{1, 2, -2, 0}, {5, 4, 3, 2}, {2, 6, 5, 3}, {9, 5, 6, 8}, {8, 6, 7, 9}},  // 3, 7
      {{0, -2, 2, 1}, {2, 3, 4, 5}, {3, 5, 6, 2}, {8, 6, 5, 9}, {9, 7, 6, 8}},  // 4, 8
  };
  int group = 0;
  switch (kind) {
    case 0:
      group = 0;
      break;
    case 1:
    case 5:
    case 9:
      group = 1;
      break;
    case 2:
    case 6:
      group = 2;
      break;
    case 3:
    case 7:
      group = 3;
      break;
    default:
      group = 4;
      break;
  }
  const Row& row = rows[group];
  switch (n) {
    case 2:
      return row.two;
    case 3:
      return row.three;
    case 8:
      return row.eight;
    case 9:
      return row.nine;
    default:
      break;
  }
  // For kind 6 and n = 5 the third row gives 4, 7, 5, 6, with the right answer on the third
  // button.
  return {n + row.offsets[0], n + row.offsets[1], n + row.offsets[2], n + row.offsets[3]};
}

// ---- Building ----

void FindCorrectNoMinigame::buildPlayField() {
  fruitKind_ = fruitCount_ = 0;
  answerLock_ = 0;
  asked_ = false;
  // Every fruit is made once, hidden at the start point; questions only show, move and hide these
  // sprites.
  for (int j = 1; j <= kPerKind; ++j) {
    for (int kind = 0; kind < kKinds; ++kind) {
      Sprite* f =
          Picture::place(this, Picture::numbered("minigame7Fruit_%d.png", kind + 1), kStartPoint);
      f->setVisible(false);
      fruits_[kind][j - 1] = f;
    }
  }
  for (int b = 0; b < kButtons; ++b)
    buttons_[b] = Picture::place(this, "number.png", kButtonsAt[b]);
  for (int b = 0; b < kButtons; ++b) {
    Label* label = Label::create("", "comic sans", 100);
    label->setTextColor(kLabelColour);
    label->setPosition(Picture::designPoint(kLabelsAt[b]));
    Vec2 s = Picture::designScale();
    label->setScale(s.x, s.y);
    addChild(label);
    labels_[b] = label;
  }
  for (int b = 0; b < kButtons; ++b) {
    // Cross and tick share one spot, but a wrong answer puts them on different buttons, so they
    // don't overlap.
    crosses_[b] = Picture::place(this, "cancel.png", kMarksAt[b]);
    crosses_[b]->setVisible(false);
    ticks_[b] = Picture::place(this, "right.png", kMarksAt[b]);
    ticks_[b]->setVisible(false);
  }
  scheduleOnce(&FindCorrectNoMinigame::RandmFruits, 1.0f);
  startCountdown();
}

// ---- Questions ----

void FindCorrectNoMinigame::RandmFruits() {
  asked_ = true;
  fruitKind_ = static_cast<int>(random32() % kKinds);
  // The mask gives 0 to 7, so the count is 2 to 9. A wider range would need more places in kSlots.
  fruitCount_ = static_cast<int>(random32() & 7) + 2;
  log("noOfFruits: %d", fruitCount_);
  for (int b = 0; b < kButtons; ++b) {
    crosses_[b]->setVisible(false);
    ticks_[b]->setVisible(false);
  }
  // Every question starts from an empty field: no fruit of an earlier one stays.
  for (auto& kind : fruits_) {
    for (Sprite* f : kind) {
      // The rocking below repeats forever, and a slide could still be running; both must end
      // before the fruit is put back.
      f->stopAllActions();
      f->setVisible(false);
      f->setPosition(Picture::designPoint(kStartPoint));
    }
  }
  for (int j = 1; j <= fruitCount_; ++j) {
    Sprite* f = fruit(fruitKind_, j);
    f->setVisible(true);
    // Slide and rocking are separate actions so that they run side by side.
    f->runAction(MoveTo::create(0.2f, Picture::designPoint(kSlots[j - 1])));
    f->runAction(
        RepeatForever::create(Sequence::create({RotateTo::create(1, 5), RotateTo::create(1, -5)})));
  }
  const std::array<int, kButtons> numbers = answerLayout(fruitKind_, fruitCount_);
  for (int b = 0; b < kButtons; ++b) labels_[b]->setString(std::to_string(numbers[b]));
  // Opens the buttons half a second into the question. The first question can be answered at once,
  // since the lock is still 0 then.
  scheduleOnce(&FindCorrectNoMinigame::setSound, 0.5f);
}

void FindCorrectNoMinigame::setSound() { answerLock_ = 0; }

// ---- Answers ----

FiniteTimeAction* FindCorrectNoMinigame::buttonPop() const {
  // Takes 0.5 s and ends upright at the fitted scale, so it is over before the next question comes
  // 0.7 s after the tap.
  const float s = fittedScale();
  return Sequence::create({ScaleTo::create(0.1f, 1.1f * s), RotateTo::create(0.1f, -20),
                           RotateTo::create(0.1f, 20), RotateTo::create(0.1f, 0),
                           ScaleTo::create(0.1f, s)});
}

void FindCorrectNoMinigame::touchBegan(Vec2 at) {
  // Before the first question there is nothing to count.
  if (answerLock_ != 0 || !asked_) return;
  // The first button containing the point wins; b ends at kButtons when the tap missed them all.
  int b = 0;
  while (b < kButtons && !buttons_[b]->getBoundingBox().containsPoint(at)) ++b;
  if (b == kButtons) return;
  Sprite* button = buttons_[b];
  // rightButton counts from 1, the arrays from 0.
  const int right = rightButton(fruitKind_) - 1;
  if (b == right) {
    addPoint();
    Sound::play("button tap.mp3");
    ParticleEffect::add(this, "MagicFruitParticles.plist", kButtonsAt[b], 10);
    // The value play returns becomes the lock, and a nonzero one closes the buttons. The lowest
    // random bit picks between clips 1 and 2.
    answerLock_ =
        Sound::play(Picture::numbered("Number_Right_%d.mp3", static_cast<int>(random32() & 1) + 1));
    button->runAction(buttonPop());
  } else {
    button->runAction(buttonPop());
    // Both marks stay until RandmFruits hides them, so the child sees the right button for 0.7 s.
    crosses_[b]->setVisible(true);
    ticks_[right]->setVisible(true);
    Sound::play("button tap.mp3");
    answerLock_ =
        Sound::play(Picture::numbered("Number_Wrong_%d.mp3", static_cast<int>(random32() & 1) + 1));
  }
  // The lock holds until the next question's own timer: this question's, still pending when the
  // answer comes quickly, would let it be answered again.
  unschedule(&FindCorrectNoMinigame::setSound);
  // With setSound's 0.5 s on top, the buttons open again about 1.2 s after an answer.
  scheduleOnce(&FindCorrectNoMinigame::RandmFruits, 0.7f);
}
