/*
 * Runs a minigame round from set-up to the way out: it builds the boards, counts the seconds,
 * keeps the score and turns it into coins and an unlocked level. init() builds the frame's parts,
 * then the game's play field, and after that starts the countdown. TimerMethod() leads into
 * endRound(), which opens the same board that pause() does. From there Menu_Action() resumes,
 * replays or leaves. Two flags hold this together: roundOver_ shuts the touch hooks and lets
 * endRound() act once, and paid_ limits the round to one payment.
 */
#include "minigames/MinigameFrame.h"

#include <cstdio>
#include <string>

#include "bridge/GoogleAnalytics.h"
#include "bridge/demoClass.h"
#include "kit/Globals.h"
#include "kit/KovMultiLanguageString.h"
#include "kit/Picture.h"
#include "kit/Sound.h"
#include "kit/StoredValues.h"
#include "kit/SwingingSign.h"

using namespace pe;

namespace {

constexpr Color3B kBoardTextColour{255, 127, 80};
const char* const kClick = "OTHER  BUTTON.mp3";
constexpr float kSwing = 3;  // the score board and the timer swing ±3° (ease-out rate 1)

std::string number(int n) { return std::to_string(n); }

// The pop of the board's parts: half a second, then up to full size.
FiniteTimeAction* growAfterHalfASecond(float s) {
  return Sequence::create({DelayTime::create(0.5f), ScaleTo::create(0.2f, s)});
}

}  // namespace

// row_ may be null here, when no row matches the factory. init() tests for that, and id() and
// setLevel() then read row_ without a test of their own.
MinigameFrame::MinigameFrame(Scene* (*factory)(), Style style)
    : row_(SceneFlow::rowBuiltBy(factory)), style_(style) {}

void MinigameFrame::playCorrectSound() {
  Sound::play(Picture::numbered("correctSound%d.mp3", static_cast<int>(random32() % 7 + 1)));
}

void MinigameFrame::playIncorrectSound() {
  Sound::play(Picture::numbered("incorrectSound%d.mp3", static_cast<int>(random32() % 9 + 1)));
}

float MinigameFrame::fittedScale() { return Picture::fittedScale(); }

// 60 and above show as "01:00". Below that one zero is added for a single digit, so 10 gives
// "00:10" and 9 gives "00:09".
std::string MinigameFrame::timeText(int secondsLeft) {
  if (secondsLeft >= 60) return "01:00";
  char text[16];
  std::snprintf(text, sizeof text, secondsLeft > 9 ? "00:%d" : "00:0%d", secondsLeft);
  return text;
}

bool MinigameFrame::init() {
  if (!row_ || row_->kind != SceneKind::Minigame) {
    log("A minigame with no row in the scene flow is not built");
    return false;
  }
  scoreNo_ = 0;
  boardCheers_ = false;
  GoogleAnalytics::sendScreen(std::string("Kiwozi_") + row_->name);
  setKeypadEnabled(true);
  demoClass::KOVPromotion_HideMoreButton();

  // Built first, the cover is asked for touches after every button of the frame and the game.
  cover_ = FullScreenCover::add(this, 10);
  Picture::place(this, style_.background, Vec2(512, 384));
  buildBackdrop();
  buildScoreBoard();
  buildPauseButton();
  buildBoard();
  timeLeft_ = kRoundSeconds;
  // Must come before buildBoardLabels(), which hangs the time label on timer_ and makes none if
  // timer_ is null.
  buildTimer();
  buildBoardLabels();

  // The frame's parts exist by now, so a game may use pauseButtonMenu() or resumeButtonMenu()
  // while building. The countdown starts after it, so everySecond() finds a finished play field.
  buildPlayField();

  if (style_.countdownAtSetUp) startCountdown();
  if (style_.openingSound) Sound::play(style_.openingSound);
  // Touches are on from here even if the game begins with an intro; such a game has to ignore them
  // itself, as MusicalMinigame does while roundLength_ is 0.
  setTouchEnabled(true);
  return true;
}

// ---- Building ----

void MinigameFrame::buildScoreBoard() {
  scoreBoard_ = SwingingSign::hang(this, "score-bord.png", style_.scoreBoardAt, kSwing, 1);
  scoreLabel_ = Label::create("0", "Impact", 40);
  Size board = scoreBoard_->getContentSize();
  // The position is in the board's own space, 15 below its centre; as a child of the board the
  // label swings along with it.
  scoreLabel_->setPosition(board.width / 2, board.height / 2 - 15);
  scoreBoard_->addChild(scoreLabel_, 5);
}

void MinigameFrame::buildPauseButton() {
  MenuItemImage* button =
      MenuItemImage::create("pause.png", "", menuSelector(this, &MinigameFrame::pausePressedCall));
  Vec2 scale = Picture::designScale();
  button->setScale(scale.x, scale.y);
  pauseMenu_ = Menu::create({button});
  pauseMenu_->setPosition(Picture::designPoint(Vec2(941, 680)));
  addChild(pauseMenu_, 5);
}

void MinigameFrame::buildBoard() {
  pauseBoard_ = Picture::place(this, "PauseBord.png", Vec2(522, 393), 11);
  pauseBoard_->setScale(0);  // until the board opens

  struct Button {
    // index is the slot in boardButtons_ and boardMenus_: 0 menu, 1 resume, 2 replay. endRound(),
    // openBoard() and resumeButtonMenu() count on resume being slot 1.
    int index, tag;
    const char* image;
    Vec2 at;
  };
  // In this order of building (menu, replay, resume), each in a menu of its own.
  const Button buttons[] = {{0, kMenuTag, "menu_pause.png", {353, 329}},
                            {2, kReplayTag, "resume_pause.png", {695, 329}},
                            {1, kResumeTag, "play_pause.png", {531, 251}}};
  for (const Button& b : buttons) {
    MenuItemImage* item =
        MenuItemImage::create(b.image, b.image, menuSelector(this, &MinigameFrame::Menu_Action));
    item->setTag(b.tag);
    item->setScale(0);
    // A menu for each button lets resume be hidden while the other two stay.
    Menu* menu = Menu::create({item});
    menu->setPosition(Picture::designPoint(b.at));
    menu->setVisible(false);
    addChild(menu, 11);
    boardButtons_[b.index] = item;
    boardMenus_[b.index] = menu;
  }
}

void MinigameFrame::buildTimer() {
  // Without a place for the timer, timer_ and timeLabel_ stay null, startCountdown() does nothing
  // and timeLeft_ stays at 60, so the game must end its round itself.
  if (!style_.timerAt) return;
  timer_ = SwingingSign::hang(this, "timer.png", *style_.timerAt, kSwing, 1);
}

void MinigameFrame::buildBoardLabels() {
  caption_ = Label::create(KovMultiLanguageString("Score"), "Impact", 90);
  caption_->setTextColor(kBoardTextColour);
  caption_->setScale(0);
  caption_->setPosition(Picture::designPoint(Vec2(526, 493)));
  // Caption at 13 and score at 14 lie above the button menus at 11.
  addChild(caption_, 13);

  boardScore_ = Label::create(number(scoreNo_), "Impact", 50);
  boardScore_->setTextColor(kBoardTextColour);
  boardScore_->setScale(0);
  boardScore_->setPosition(Picture::designPoint(Vec2(516, 397)));
  addChild(boardScore_, 14);

  if (timer_) {
    timeLabel_ = Label::create(timeText(kRoundSeconds), "Impact", 40);
    timeLabel_->setPosition(85, 55);
    timer_->addChild(timeLabel_, 5);
  }
}

// ---- The round ----

void MinigameFrame::startCountdown() {
  if (style_.timerAt) schedule(&MinigameFrame::TimerMethod, 1.0f);
}

// The first tick comes a second after the start and shows 59; the sixtieth reaches 0.
// everySecond() also runs for 0, before endRound(true), so a game that ends its round in that hook
// decides about the cheer and the second call returns at once.
void MinigameFrame::TimerMethod() {
  --timeLeft_;
  if (timeLabel_) timeLabel_->setString(timeText(timeLeft_));
  everySecond(timeLeft_);
  if (timeLeft_ == 0) endRound(true);
}

void MinigameFrame::addPoint() {
  ++scoreNo_;
  scoreLabel_->setString(number(scoreNo_));
}

void MinigameFrame::setPay() {
  // Guards against a second payment, for example when menu is tapped again before the scene has
  // changed.
  if (paid_) return;
  paid_ = true;
  StoredValues::addCoins(scoreNo_);
}

void MinigameFrame::setLevel() {
  // miniLevelNo is shared beyond this class and is overwritten here even when the stored level is
  // higher. With unlocksAtRoundEnd false it keeps its earlier value, and that holds for unlock()
  // too.
  if (style_.unlocksAtRoundEnd) miniLevelNo = row_->menuNo;
  auto& store = KeyValueStore::getInstance();
  // The stored level only rises: with 3 stored, game number 5 writes 5; with 7 stored, nothing is
  // written.
  if (store.getIntegerForKey(keys::MinigameLevelNo) < miniLevelNo) {
    store.setIntegerForKey(keys::MinigameLevelNo, miniLevelNo);
  }
}

void MinigameFrame::payRound() {
  setPay();
  KeyValueStore::getInstance().flush();
}

void MinigameFrame::unlock() {
  setLevel();
  KeyValueStore::getInstance().flush();
}

void MinigameFrame::endRound(bool cheer) {
  // After markRoundOver() this returns too, so a game that ends its round that way must pay,
  // unlock and open the board itself.
  if (roundOver_) return;
  roundOver_ = true;
  if (style_.pay == Pay::AtRoundEnd) setPay();
  setLevel();
  KeyValueStore::getInstance().flush();  // the round's pay and its level: one flush
  unschedule(&MinigameFrame::TimerMethod);
  onRoundOver();
  // Set before pause(), which picks the sound from it: Cheer after a time-out, otherwise Click.
  boardCheers_ = cheer;
  pause();
  // Has to follow pause(), since openBoard() makes all three menus visible by default.
  boardMenus_[1]->setVisible(false);  // only menu and replay are offered
}

// ---- The board ----

void MinigameFrame::pause() { openBoard(boardCheers_ ? BoardSound::Cheer : BoardSound::Click); }

void MinigameFrame::openBoard(BoardSound sound, BoardOptions options) {
  if (sound == BoardSound::Cheer) {
    static const char* const cheers[] = {"correctSound3.mp3", "correctSound5.mp3",
                                         "ok you did a great job.mp3"};
    Sound::play(cheers[random32() % 3]);
  } else if (sound == BoardSound::Click) {
    Sound::play(kClick);
  }
  if (options.lockPauseButton) pauseMenu_->setTouchEnabled(false);
  // The layer's own timers and actions stop (the countdown and the game's timers); its
  // children's actions, such as the swinging boards and the board's own pop, run on.
  Node::pause();
  // closeBoard() undoes these steps in reverse: the game's own parts thaw first, then the layer's
  // timers resume.
  freezeWithBoard(true);
  boardOpen_ = true;

  caption_->setVisible(true);
  boardScore_->setVisible(true);
  pauseBoard_->setVisible(true);
  cover_.item->setVisible(true);
  boardScore_->setString(number(scoreNo_));

  const float s = fittedScale();
  // The board waits half a second, then pulses three times between 0.9 and full size, coming to
  // rest after 1.1 s. The buttons and texts start at the same moment and are full size after 0.7
  // s.
  pauseBoard_->runAction(Sequence::create(
      {DelayTime::create(0.5f), ScaleTo::create(0.1f, 0.9f * s), ScaleTo::create(0.1f, s),
       ScaleTo::create(0.1f, 0.9f * s), ScaleTo::create(0.1f, s), ScaleTo::create(0.1f, 0.9f * s),
       ScaleTo::create(0.1f, s)}));
  for (int b = 0; b < 3; ++b) boardMenus_[b]->setVisible(options.offerResume || b != 1);
  for (Node* part : {static_cast<Node*>(boardButtons_[0]), static_cast<Node*>(boardButtons_[2]),
                     static_cast<Node*>(boardButtons_[1]), static_cast<Node*>(caption_),
                     static_cast<Node*>(boardScore_)}) {
    part->runAction(growAfterHalfASecond(s));
  }
}

void MinigameFrame::closeBoard() {
  cover_.item->setVisible(false);
  boardScore_->setString(number(scoreNo_));
  Node* parts[] = {pauseBoard_,      boardButtons_[0], boardButtons_[1],
                   boardButtons_[2], caption_,         boardScore_};
  for (Node* part : parts) {
    part->stopAllActions();  // a pop still under way would grow it again
    part->setScale(0);
  }
  for (Menu* menu : boardMenus_) menu->setVisible(false);
  caption_->setVisible(false);
  boardScore_->setVisible(false);
  pauseBoard_->setVisible(false);
  boardOpen_ = false;
  freezeWithBoard(false);
  Node::resume();
  pauseMenu_->setTouchEnabled(true);
}

void MinigameFrame::Menu_Action(MenuItem* item) {
  if (style_.clicksTwice) Sound::play(kClick);
  switch (item->getTag()) {
    case kMenuTag:
      // Paid before leaving, because the score lives in this frame and the next scene starts from
      // 0. Under AtRoundEnd, leaving in mid-round earns nothing.
      if (style_.pay == Pay::OnLeaving) payRound();
      Sound::play(kClick);
      GoToMiniGames();
      break;
    case kResumeTag:
      Sound::play(kClick);
      closeBoard();
      break;
    case kReplayTag:
      if (style_.pay == Pay::OnLeaving) payRound();
      Sound::play(kClick);
      SceneFlow::go(id(), id());  // a fresh round: score 0, 60 s
      break;
    default:
      break;
  }
}

void MinigameFrame::GoToMiniGames() { SceneFlow::go(id(), SceneId::MiniGames); }

void MinigameFrame::keyBackClicked() {
  SceneFlow::back(id());
  // Further presses of the back key no longer reach this layer while the scene changes.
  setKeypadEnabled(false);
}

// Knows the nodes added to the layer itself; a button item inside one of boardMenus_ gives false.
bool MinigameFrame::isBoardPart(const Node* node) const {
  if (node == cover_.menu || node == pauseBoard_ || node == caption_ || node == boardScore_) {
    return true;
  }
  for (Menu* menu : boardMenus_) {
    if (node == menu) return true;
  }
  return false;
}

// ---- Touches ----

namespace {
bool firstTouchIn(const Node* layer, const TouchSet& touches, Vec2& at) {
  const Touch* touch = touches.anyObject();
  // An empty set leaves `at` unset, so callers use it only after true.
  if (!touch) return false;
  at = layer->convertTouchToNodeSpace(touch);
  return true;
}
}  // namespace

void MinigameFrame::onTouchesBegan(const TouchSet& touches) {
  Vec2 at;
  if (takesTouches() && firstTouchIn(this, touches, at)) touchBegan(at);
}

void MinigameFrame::onTouchesMoved(const TouchSet& touches) {
  Vec2 at;
  if (takesTouches() && firstTouchIn(this, touches, at)) touchMoved(at);
}

void MinigameFrame::onTouchesEnded(const TouchSet& touches) {
  Vec2 at;
  if (takesTouches() && firstTouchIn(this, touches, at)) touchEnded(at);
}

// A touch taken away ends what it started as a lifted one would: no round waits for an end.
void MinigameFrame::onTouchesCancelled(const TouchSet& touches) { onTouchesEnded(touches); }
