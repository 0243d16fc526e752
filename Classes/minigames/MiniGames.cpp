#include "minigames/MiniGames.h"

#include <string>
#include <vector>

#include "bridge/GoogleAnalytics.h"
#include "bridge/demoClass.h"
#include "kit/Globals.h"
#include "kit/ParticleEffect.h"
#include "kit/PetNeeds.h"
#include "kit/Picture.h"
#include "kit/PictureMenu.h"
#include "kit/Sound.h"
#include "kit/StoredValues.h"
#include "kit/SwingingSign.h"

using namespace pe;

namespace {

constexpr Vec2 kParked(-223, 389);  // off the left edge, where every entry waits
constexpr float kPathDrop = 80;     // the path runs 80 points below its design rows
constexpr float kStep = 0.1f;       // each move from one path point to the next
constexpr int kChosenZ = 20;
constexpr int kSparklesZ = 21;

// The snake every entry walks: the top row left to right, then the bottom row right to left.
// Entry n stops at its own point Pn, so the entries of the bottom row set off first.
constexpr int kWalk[MiniGames::kEntryCount] = {1, 2, 3, 4, 8, 7, 6, 5};
struct Departure {
  int entry;
  float delay;
};
constexpr Departure kDepartures[MiniGames::kEntryCount] = {
    {5, 0.4f}, {6, 0.6f}, {7, 0.8f}, {8, 1.0f}, {4, 1.2f}, {3, 1.4f}, {2, 1.6f}, {1, 1.8f},
};

using Display = void (MiniGames::*)();
constexpr Display kDisplays[MiniGames::kEntryCount] = {
    &MiniGames::displayFruitPuzzleMinigame,       &MiniGames::displayMusicalMinigame,
    &MiniGames::displayDustRemoveMinigame,        &MiniGames::displayFlipCardMinigame,
    &MiniGames::displayFindCorrectNoMinigame,     &MiniGames::displayAntMinigame,
    &MiniGames::displayFindTheDifferenceMinigame, &MiniGames::displayBasketFruitMinigame,
};

}  // namespace

Vec2 MiniGames::pathPoint(int k) {
  static const Vec2 design[kEntryCount] = {{148, 589}, {390, 589}, {630, 589}, {870, 589},
                                           {148, 389}, {390, 389}, {630, 389}, {870, 389}};
  Vec2 at = Picture::designPoint(design[(k >= 1 && k <= kEntryCount) ? k - 1 : 0]);
  return Vec2(at.x, at.y - kPathDrop);
}

// ---- Building ----

bool MiniGames::init() {
  log("Minigames_1");
  GoogleAnalytics::sendScreen("Kiwozi_MiniGames");
  setKeypadEnabled(true);
  log("Minigames_2");
  demoClass::ShowFullScreenAd();
  log("Minigames_3");

  Picture::place(this, "bgMain.png", Vec2(512, 384))->setOpacity(94);  // strongly faded
  log("Minigames_4");
  closeButton_ = Picture::place(this, "Minigame_Close.png", Vec2(47, 699));
  log("Minigames_5");

  Vec2 scale = Picture::designScale();
  for (int n = 1; n <= kEntryCount; ++n) {
    std::string file = Picture::numbered("minigames_%d.png", n);
    MenuItemImage* item = MenuItemImage::create(file, file);
    item->setTag(kEntryTag + n);
    item->setScale(scale.x, scale.y);
    item->setPosition(Picture::designPoint(kParked));
    addChild(item);
    entries_[n - 1] = item;
  }
  log("Minigames_6");
  applyLockState();
  log("Minigames_7");

  scheduleOnce(&MiniGames::MoveMinigamesAnim, 1.2f);
  setTouchEnabled(true);
  log("Minigames_8");
  buildBanner();
  log("Minigames_11");
  return true;
}

// Entries 1 to k + 1 open for a stored level k of 0..7; any other value leaves all of them open.
void MiniGames::applyLockState() {
  miniLevelNo = KeyValueStore::getInstance().getIntegerForKey(keys::MinigameLevelNo);
  if (miniLevelNo < 0 || miniLevelNo > 7) return;
  for (int n = miniLevelNo + 2; n <= kEntryCount; ++n) entry(n)->setOpacity(kLocked);
}

void MiniGames::buildBanner() {
  Sprite* banner = SwingingSign::hang(this, "tricks-letter.png", Vec2(512, 757), 3, 1, 10);
  Vec2 scale = Picture::designScale();
  banner->setScale(0.8f * scale.x, 0.7f * scale.y);
  log("Minigames_9");
  Label* caption = Label::create("Score", "Impact", 50);
  caption->setPosition(108, 56);
  banner->addChild(caption, 13);
  log("Minigames_10");
  Label* coins = Label::create(std::to_string(StoredValues::coins()), "Impact", 40);
  coins->setPosition(229, 53);
  banner->addChild(coins, 5);
}

// ---- The glide ----

void MiniGames::MoveMinigamesAnim() {
  for (const Departure& d : kDepartures) {
    std::vector<FiniteTimeAction*> steps{DelayTime::create(d.delay)};
    for (int k : kWalk) {
      steps.push_back(MoveTo::create(kStep, pathPoint(k)));
      if (k == d.entry) break;
    }
    entry(d.entry)->runAction(Sequence::create(steps));
  }
}

// ---- Touches ----

void MiniGames::onTouchesBegan(const TouchSet& touches) {
  // A faded entry does not answer at all.
  PictureMenu::Hit hit = PictureMenu::touched(
      this, touches, closeButton_, kEntryCount, [this](int n) { return entry(n); },
      [this](int n) { return entry(n)->getOpacity() == 255; });
  if (hit.onClose) pressClose();
  if (hit.picked) choose(hit.picked);
}

void MiniGames::onTouchesMoved(const TouchSet&) { log("MiniGames: touch moved"); }
void MiniGames::onTouchesEnded(const TouchSet&) { log("MiniGames: touch ended"); }

void MiniGames::pressClose() {
  PictureMenu::pressClose(closeButton_);
  scheduleOnce(&MiniGames::GoToHomeScreen, 1.0f);
}

void MiniGames::choose(int n) {
  Node* chosen = entry(n);
  chosen->setLocalZOrder(kChosenZ);
  chosen->runAction(Spawn::create({ScaleTo::create(0.4f, 0.9f * Picture::fittedScale()),
                                   CallFunc::create([this] { displayParticles(levelNo); })}));
  scheduleOnce(kDisplays[n - 1], 1.0f);
  levelNo = n;
}

void MiniGames::displayParticles(int) {
  Sound::play("win particle.mp3");
  ParticleEffect::add(this, "Play_btn_particale.plist", entry(levelNo)->getPosition(), kSparklesZ);
}

// ---- Leaving ----

void MiniGames::DecreaseSmileEnergy() { PetNeeds::DecreaseSmileEnergy(); }

void MiniGames::open(SceneId game) {
  // A second choice within the second finds the first on its way: it opens nothing, so it
  // costs the panda nothing.
  if (Director::getInstance().isSceneChangeUnderWay()) {
    log("MiniGames: %s not opened (a scene change is under way)", SceneFlow::name(game));
    return;
  }
  DecreaseSmileEnergy();
  SceneFlow::go(SceneId::MiniGames, game);
}

void MiniGames::displayFruitPuzzleMinigame() { open(SceneId::FruitPuzzle); }
void MiniGames::displayMusicalMinigame() { open(SceneId::Musical); }
void MiniGames::displayDustRemoveMinigame() { open(SceneId::DustRemove); }
void MiniGames::displayFlipCardMinigame() { open(SceneId::FlipCard); }
void MiniGames::displayFindCorrectNoMinigame() { open(SceneId::FindCorrectNo); }
void MiniGames::displayAntMinigame() { open(SceneId::Ant); }
void MiniGames::displayFindTheDifferenceMinigame() { open(SceneId::FindTheDifference); }
void MiniGames::displayBasketFruitMinigame() { open(SceneId::BasketFruit); }

void MiniGames::GoToHomeScreen() { SceneFlow::go(SceneId::MiniGames, SceneId::Home); }

void MiniGames::keyBackClicked() {
  SceneFlow::back(SceneId::MiniGames);
  setKeypadEnabled(false);
}
