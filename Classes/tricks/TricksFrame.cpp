#include "tricks/TricksFrame.h"

#include "bridge/GoogleAnalytics.h"
#include "bridge/demoClass.h"
#include "kit/KovMultiLanguageString.h"
#include "kit/Picture.h"
#include "kit/Sound.h"
#include "kit/SwingingSign.h"
#include "tricks/Tricks.h"

using namespace pe;

namespace {

constexpr const char* kReminder = "let's play some tricks with panda.mp3";
const char* const kPraise[] = {"hey very good keep doing it.mp3",
                               "i'm sure the panda is enjoying.mp3",
                               "lovely.mp3",
                               "ok you did a great job.mp3",
                               "so smart.mp3",
                               "the panda is loving it.mp3",
                               "wow so smart.mp3",
                               "wow you're fabulous.mp3",
                               "you genious.mp3"};
const char* const kCorrection[] = {"a aw it's not that way.mp3",
                                   "aw what are you doing.mp3",
                                   "see the indication properly.mp3",
                                   "that's not correct.mp3",
                                   "that's wrong.mp3",
                                   "you going in a  wrong direction.mp3"};

constexpr int kHintZ = 10;
constexpr int kBackZ = 500000;
constexpr float kSignSwing = 4;            // degrees either way
constexpr Color3B kLabelInk{120, 40, 80};  // dark rose, readable on the pink ribbon

}  // namespace

bool TricksFrame::init() {
  const Room r = room();
  openRoom(r);
  buildPanda();
  schedule(&TricksFrame::IdealTrickSound, 10);
  addHintPictures(r);
  schedule(&TricksFrame::DisplayHandNotation, 3);
  buildTrick();
  addBackButton();
  return true;
}

void TricksFrame::openRoom(const Room& room) {
  id_ = room.id;
  trick_ = room.trick;
  hint_ = room.hint;
  GoogleAnalytics::sendScreen(room.screenName);
  setKeypadEnabled(true);
  isPandaReady = true;
  Sound::stopAll();
  Sound::play(kReminder);
  demoClass::KOVPromotion_HideMoreButton();

  background = Picture::place(this, "bgMain.png", Vec2(512, 384));
  photoFrame = SwingingSign::hang(this, "phot-frame.png", Vec2(52, 725), kSignSwing);
  titleBoard = SwingingSign::hang(this, "tricks-letter.png", room.board, kSignSwing);
  trickLabel = Label::create(KovMultiLanguageString(Tricks::trickName(trick_)), "Impact", 40);
  Size board = titleBoard->getContentSize();
  trickLabel->setPosition(board.width / 2, board.height / 2);
  trickLabel->setTextColor(kLabelInk);
  titleBoard->addChild(trickLabel);
}

void TricksFrame::addHintPictures(const Room& room) {
  auto transparent = [this](const char* file, Vec2 at, float scale) {
    Sprite* s = Picture::place(this, file, at, kHintZ);
    if (scale != 1) s->setScale(s->getScaleX() * scale, s->getScaleY() * scale);
    s->setOpacity(0);
    return s;
  };
  oneFingerHand = transparent("Hand1finger.png", Vec2(847, 251), 1);
  twoFingerHand = transparent("Hand2fingers.png", Vec2(497, 333), 1);
  tapMarker = transparent("touch.png", room.tapMarker, 1.4f);
  twoFingerMarker = transparent("touch _2.png", room.twoFingerMarker, 1.4f);
  twoFingerMarker->setRotation(2);
  sidewaysHand = transparent("lefthand.png", Vec2(716, 251), 1);
  const Vec2 dots[] = {{499, 393}, {476, 382}, {526, 381}};
  for (size_t k = 0; k < trail.size(); ++k)
    trail[k] = transparent("round-images.png", dots[k], 0.5f);
}

void TricksFrame::addBackButton() {
  backButton = MenuItemImage::create("menu.png", "", menuSelector(this, &TricksFrame::method_one));
  backButton->setTag(1001);
  Vec2 scale = Picture::designScale();
  backButton->setScale(0.8f * scale.x, scale.y);
  backMenu = Menu::create({backButton});
  backMenu->setPosition(Picture::designPoint(Vec2(948, 714)));
  addChild(backMenu, kBackZ);
}

// ---- Voice lines ----

void TricksFrame::IdealTrickSound() {
  unschedule(&TricksFrame::AppreciationSound);
  unschedule(&TricksFrame::WrongIndicationSound);
  Sound::play(kReminder);
}

void TricksFrame::AppreciationSound() {
  unschedule(&TricksFrame::IdealTrickSound);
  unschedule(&TricksFrame::WrongIndicationSound);
  Sound::play(kPraise[random32() % 9]);
}

void TricksFrame::WrongIndicationSound() {
  unschedule(&TricksFrame::AppreciationSound);
  unschedule(&TricksFrame::IdealTrickSound);
  Sound::play(kCorrection[random32() % 6]);
}

// ---- Hints and judging ----

Sprite* TricksFrame::hintHand() const {
  std::string hand = hint_.hand;
  if (hand == "Hand2fingers.png") return twoFingerHand;
  if (hand == "lefthand.png") return sidewaysHand;
  return oneFingerHand;
}

void TricksFrame::DisplayHandNotation() {
  if (hint_.logBefore) log("%s", hint_.logBefore);
  showHint();
  if (hint_.logAfter) log("%s", hint_.logAfter);
}

void TricksFrame::showHint() {
  Sprite* hand = hintHand();
  hand->stopAllActions();
  hand->setPosition(Picture::designPoint(hint_.start));
  if (hint_.tap) {
    // Hand and marker fade in, hold a second and fade out.
    for (Sprite* s : {hand, tapMarker}) {
      s->stopAllActions();
      s->runAction(
          Sequence::create({FadeIn::create(0.5f), DelayTime::create(1), FadeOut::create(0.5f)}));
    }
    return;
  }
  // The hand fades in while it moves to the end, and fades out from half-way.
  hand->runAction(
      Spawn::create({FadeIn::create(0.5f), MoveTo::create(1, Picture::designPoint(hint_.end)),
                     Sequence::create({DelayTime::create(0.5f), FadeOut::create(1)})}));
}

void TricksFrame::judgedRight() {
  scheduleOnce(&TricksFrame::AppreciationSound, 1.0f);
  // No more hints, and the one on its way goes: the child has done what it showed.
  unschedule(&TricksFrame::DisplayHandNotation);
  for (Sprite* s : {hintHand(), tapMarker}) {
    s->stopAllActions();
    s->setOpacity(0);
  }
  // The reminder ends now, not when the praise comes: a reminder falling due before the praise
  // would cancel it and then repeat for good.
  unschedule(&TricksFrame::IdealTrickSound);
  isPandaReady = false;
}

void TricksFrame::judgedWrong() {
  PandaNoSignAnim();
  unschedule(&TricksFrame::AppreciationSound);
  unschedule(&TricksFrame::IdealTrickSound);
  scheduleOnce(&TricksFrame::WrongIndicationSound, 0.3f);
  isPandaReady = false;
}

void TricksFrame::readyAfter(float seconds) { scheduleOnce(&TricksFrame::touchPanda, seconds); }

// One hint after `seconds`; asked while the repeating hint is pending, this only changes how
// often that one comes. After a right answer ended the repetition, it stays ended.
void TricksFrame::hintAgainAfter(float seconds) {
  scheduleOnce(&TricksFrame::DisplayHandNotation, seconds);
}

void TricksFrame::touchPanda() {
  beforeReady();
  isPandaReady = true;
}

void TricksFrame::noteStart(const TouchSet& touches) {
  if (Touch* t = touches.anyObject()) startPoint = convertTouchToNodeSpace(t);
}

// Measured from where this finger landed, not from where the latest finger did: a second finger
// landing beside the first would otherwise make every two-finger stroke look slanted.
Vec2 TricksFrame::travel(const TouchSet& touches) {
  Touch* t = touches.anyObject();
  if (!t) return Vec2();
  touchPoint = convertTouchToNodeSpace(t);
  return touchPoint - convertToNodeSpace(t->getStartLocation());
}

// ---- Leaving ----

void TricksFrame::method_one() {
  backButton->setEnabled(false);
  setTouchEnabled(false);
  setKeypadEnabled(false);
  Sound::stopAll();
  Sound::play("other button.mp3");
  // The menu and the rooms beyond it take one finger, as the device starts.
  demoClass::setMultiTouchOn(false);
  SceneFlow::go(id_, SceneId::Tricks);
}

void TricksFrame::keyBackClicked() {
  demoClass::setMultiTouchOn(false);
  SceneFlow::back(id_);
  setKeypadEnabled(false);
}
