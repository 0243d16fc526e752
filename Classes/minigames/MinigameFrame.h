// The frame every minigame plays in: its background, the swinging score board and timer, the
// 60 s countdown, the pause board (which is also the end-of-round board) with its menu, resume
// and replay buttons, the coins a round pays, the next minigame it unlocks, and the ways out.
//
// A minigame is a scene of the kit on this frame (SceneLayer<Game, MinigameFrame>) and one row of
// the scene flow (its id, class, menu number and picture), which the frame finds by the game's
// factory: it hands the frame a Style saying how its frame differs, builds its play field in
// buildPlayField() and plays through the touch hooks. The frame delivers touches to the game only
// while the round runs: once it is over (time-out or the game's own end) a touch that ends later
// judges nothing and pays nothing, and a cancelled touch ends like a lifted one.
#pragma once

#include <optional>
#include <string>

#include "engine/engine.h"
#include "kit/FullScreenCover.h"
#include "kit/SceneFlow.h"

class MinigameFrame : public pe::Layer {
 public:
  // When the round's score becomes coins.
  enum class Pay {
    AtRoundEnd,  // once, when the countdown runs out (or the game ends its round early)
    OnLeaving,   // when the child leaves by the board's menu or replay button (never by back)
  };
  // The sound the board opens with.
  enum class BoardSound { Click, Cheer, Silent };

  struct Style {
    const char* background = "";
    const char* openingSound = nullptr;  // played at the end of the set-up; none when null
    pe::Vec2 scoreBoardAt{130, 730};
    std::optional<pe::Vec2> timerAt = pe::Vec2(523, 730);  // no timer sprite and no countdown
    bool countdownAtSetUp = true;  // false: the game calls startCountdown() itself
    Pay pay = Pay::AtRoundEnd;
    // What the end of the round writes to "Minigame_LevelNo": true, this game's menu number if
    // the stored level is lower; false, only the level the menu read (unlocks nothing).
    bool unlocksAtRoundEnd = true;
    bool clicksTwice = false;  // every board button plays its click once more before acting
  };

  // Board button tags. "resume_pause.png" is the replay button and "play_pause.png" resume.
  static constexpr int kMenuTag = 105;
  static constexpr int kResumeTag = 106;
  static constexpr int kReplayTag = 107;
  static constexpr int kRoundSeconds = 60;

  // "01:00", "00:59", ..., "00:09", ..., "00:00".
  static std::string timeText(int secondsLeft);
  // The fitted scale of the design space, (sx + sy) / 2: for what must keep its shape
  // (Picture::fittedScale, by its short name in the games).
  static float fittedScale();
  // One of the seven "correctSound%d.mp3" cheers, drawn with random % 7 + 1.
  static void playCorrectSound();
  // One of the nine "incorrectSound%d.mp3" wrong-tap sounds, drawn with random % 9 + 1.
  static void playIncorrectSound();

  // The value of the countdown's band holding `secondsLeft`: 58-50, 48-40, 38-30, 28-20, 18-10
  // and 8-1 (the games that speed up every ten seconds); nothing between bands and at 59, 60, 0.
  template <class T>
  static std::optional<T> bandFor(int secondsLeft, const T (&values)[6]) {
    for (int k = 0; k < 6; ++k) {
      int low = k == 5 ? 1 : 50 - 10 * k;
      if (secondsLeft >= low && secondsLeft <= 58 - 10 * k) return values[k];
    }
    return std::nullopt;
  }

  // ---- Frame operations (every minigame has them under these names) ----
  void pause();                          // opens the pause board (the pause button's call)
  void Menu_Action(pe::MenuItem* item);  // the three board buttons, by tag
  void TimerMethod();                    // the countdown tick, every 1.0 s
  void GoToMiniGames();                  // back to the minigame menu
  void keyBackClicked() override;        // the minigame menu at once

  void onTouchesBegan(const pe::TouchSet& touches) override;
  void onTouchesMoved(const pe::TouchSet& touches) override;
  void onTouchesEnded(const pe::TouchSet& touches) override;
  void onTouchesCancelled(const pe::TouchSet& touches) override;

  const char* className() const override { return row_ ? row_->name : "MinigameFrame"; }

  // What the child sees of the round (tests and tools read these too).
  int score() const { return scoreNo_; }
  int secondsLeft() const { return timeLeft_; }
  bool isRoundOver() const { return roundOver_; }
  bool isBoardOpen() const { return boardOpen_; }

 protected:
  static constexpr bool kTakesSceneFactory = true;  // SceneLayer hands it the game's factory
  // `factory` builds the game's scene: its row gives the class name (and the analytics name),
  // the menu number (what the round unlocks) and the scene a replay builds.
  MinigameFrame(pe::Scene* (*factory)(), Style style);

 public:
  // Builds the frame around the game's play field (the scene kit's create() calls it once).
  bool init();

 protected:
  // ---- Hooks ----
  // What lies on the background under the boards (clouds), built right after it.
  virtual void buildBackdrop() {}
  virtual void buildPlayField() {}
  // The countdown's per-second work, after the time label shows `secondsLeft`.
  virtual void everySecond(int /*secondsLeft*/) {}
  // What opening the board also pauses or hides (frozen) and resume gives back (not frozen).
  virtual void freezeWithBoard(bool /*frozen*/) {}
  // The round has ended (before the board opens): the game stops its own repeating timers.
  virtual void onRoundOver() {}
  // The pause button's press; by default it opens the board.
  virtual void pausePressed() { pause(); }
  // The touch of a round in the layer's space: the first touch of each event.
  virtual void touchBegan(pe::Vec2 /*at*/) {}
  virtual void touchMoved(pe::Vec2 /*at*/) {}
  virtual void touchEnded(pe::Vec2 /*at*/) {}

  // ---- For the games ----
  void addPoint();  // scoreNo + 1, shown on the score board
  // Ends the round, once: pays (when the game pays at the round's end), unlocks, stops the
  // countdown, and opens the board with only the menu and replay buttons. `cheer`: the board
  // opens with a cheer (a time-out) rather than the click.
  void endRound(bool cheer);
  // The board as pause() opens it, with the parts a game may change.
  struct BoardOptions {
    bool offerResume = true;      // the resume button shows
    bool lockPauseButton = true;  // the pause button answers no more until resumed
  };
  void openBoard(BoardSound sound, BoardOptions options);
  void openBoard(BoardSound sound) { openBoard(sound, BoardOptions{}); }
  void startCountdown();
  void payRound();  // "Coins" += scoreNo, once per round; one flush
  void unlock();    // "Minigame_LevelNo" raised to this game's number (never lowered); one flush
  void markRoundOver() { roundOver_ = true; }  // for a game that ends its round its own way
  pe::Menu* pauseButtonMenu() const { return pauseMenu_; }
  pe::Menu* resumeButtonMenu() const { return boardMenus_[1]; }
  // Parts of the pause board (caption, buttons, score, the board itself and the cover).
  bool isBoardPart(const pe::Node* node) const;
  const Style& style() const { return style_; }

 private:
  void setPay();    // what payRound() flushes
  void setLevel();  // what unlock() flushes
  void buildCover();
  void buildScoreBoard();
  void buildPauseButton();
  void buildBoard();
  void buildTimer();
  void buildBoardLabels();
  void closeBoard();
  void pausePressedCall() { pausePressed(); }
  bool takesTouches() const { return !roundOver_; }

  SceneId id() const { return row_->id; }

  const SceneFlow::Row* row_;
  Style style_;
  int timeLeft_ = kRoundSeconds;
  int scoreNo_ = 0;
  bool boardCheers_ = false;  // the round timed out: the board opens with a cheer
  bool roundOver_ = false;
  bool paid_ = false;
  bool boardOpen_ = false;

  FullScreenCover cover_;
  pe::Sprite* scoreBoard_ = nullptr;
  pe::Label* scoreLabel_ = nullptr;
  pe::Menu* pauseMenu_ = nullptr;
  pe::Sprite* pauseBoard_ = nullptr;
  pe::MenuItemImage* boardButtons_[3] = {};  // menu, resume, replay
  pe::Menu* boardMenus_[3] = {};
  pe::Sprite* timer_ = nullptr;
  pe::Label* timeLabel_ = nullptr;
  pe::Label* caption_ = nullptr;
  pe::Label* boardScore_ = nullptr;
};
