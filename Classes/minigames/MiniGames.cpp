#include "minigames/MiniGames.h"

#include <algorithm>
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

constexpr int kColumns = 4;               // entries a row
constexpr int kFirstDepartureTenths = 4;  // the snake's last entry sets off first, then every 0.2 s

// The snake every entry walks: the top row left to right, the next right to left, and so on.
// Entry n stops at its own point Pn, so the entries at the snake's end set off first.
std::vector<int> walk(int count) {
  std::vector<int> points;
  for (int row = 0; row * kColumns < count; ++row) {
    std::vector<int> line;
    for (int k = row * kColumns + 1; k <= std::min(count, (row + 1) * kColumns); ++k) {
      line.push_back(k);
    }
    if (row % 2) std::reverse(line.begin(), line.end());
    points.insert(points.end(), line.begin(), line.end());
  }
  return points;
}

}  // namespace

Vec2 MiniGames::pathPoint(int k) {
  static constexpr float kColumnXs[kColumns] = {148, 390, 630, 870};
  int n = std::max(k, 1) - 1;
  Vec2 at = Picture::designPoint(Vec2(kColumnXs[n % kColumns], 589 - 200.0f * float(n / kColumns)));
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
  for (int n = 1; n <= entryCount(); ++n) {
    std::string file = SceneFlow::minigame(n).picture;
    MenuItemImage* item = MenuItemImage::create(file, file);
    item->setTag(kEntryTag + n);
    item->setScale(scale.x, scale.y);
    item->setPosition(Picture::designPoint(kParked));
    addChild(item);
    entries_.push_back(item);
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

// Entries 1 to k + 1 open for a stored level k of 0 to one below the count; any other value
// leaves all of them open.
void MiniGames::applyLockState() {
  miniLevelNo = KeyValueStore::getInstance().getIntegerForKey(keys::MinigameLevelNo);
  if (miniLevelNo < 0 || miniLevelNo > entryCount() - 1) return;
  for (int n = miniLevelNo + 2; n <= entryCount(); ++n) entry(n)->setOpacity(kLocked);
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
  std::vector<int> points = walk(entryCount());
  for (size_t i = 0; i < points.size(); ++i) {
    int n = points[points.size() - 1 - i];
    float delay = float(kFirstDepartureTenths + 2 * int(i)) / 10.0f;
    std::vector<FiniteTimeAction*> steps{DelayTime::create(delay)};
    for (int k : points) {
      steps.push_back(MoveTo::create(kStep, pathPoint(k)));
      if (k == n) break;
    }
    entry(n)->runAction(Sequence::create(steps));
  }
}

// ---- Touches ----

void MiniGames::onTouchesBegan(const TouchSet& touches) {
  // A faded entry does not answer at all.
  PictureMenu::Hit hit = PictureMenu::touched(
      this, touches, closeButton_, entryCount(), [this](int n) { return entry(n); },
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
  // Asked again within the second, a game's opening keeps its time.
  const SceneFlow::Row& game = SceneFlow::minigame(n);
  scheduleOnce([this, id = game.id](float) { open(id); }, game.name, 1.0f);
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
