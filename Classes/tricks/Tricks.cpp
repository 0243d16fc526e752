#include "tricks/Tricks.h"

#include <cstdio>
#include <initializer_list>
#include <vector>

#include "bridge/GoogleAnalytics.h"
#include "bridge/demoClass.h"
#include "kit/Globals.h"
#include "kit/ParticleEffect.h"
#include "kit/PetNeeds.h"
#include "kit/Picture.h"
#include "kit/PictureMenu.h"
#include "kit/SceneFlow.h"
#include "kit/Sound.h"

using namespace pe;

namespace {

constexpr Vec2 kParked(-223, 393);  // off-screen left, where every picture waits
constexpr Vec2 kCloseButton(47, 699);
constexpr uint8_t kBackgroundOpacity = 94;
constexpr float kStep = 0.1f;  // each move from one slot to the next
constexpr int kChosenZ = 20;
constexpr int kParticlesZ = 21;

// Each picture's start delay and the slots it walks through, in the order they set off: the
// pictures follow one another like a train and stop in reading order.
struct Walk {
  int picture;
  float delay;
  std::vector<int> path;
};
const Walk kWalks[] = {
    {7, 0.0f, {1, 2, 3, 6, 8, 7}},
    {8, 0.2f, {1, 2, 3, 6, 8}},
    {4, 0.4f, {1, 2, 3, 6, 5, 4}},
    {5, 0.6f, {1, 2, 3, 6, 5}},
    {6, 0.8f, {1, 2, 3, 6}},
    {3, 1.0f, {1, 2, 3}},
    {2, 1.2f, {1, 2}},
    {1, 1.4f, {1}},
};

}  // namespace

Vec2 Tricks::slot(int k) {
  static const Vec2 slots[kTrickCount] = {{239, 608}, {509, 608}, {780, 608}, {239, 393},
                                          {509, 393}, {780, 393}, {376, 201}, {642, 201}};
  return (k >= 1 && k <= kTrickCount) ? slots[k - 1] : slots[0];
}

namespace {

constexpr SceneId kStanding = SceneId::TricksPlayarea, kSeated = SceneId::TricksPlayarea1;
constexpr Tricks::Entry kEntries[] = {
    {"Close Eyes", "tricks_1.png", kSeated}, {"Affection", "tricks_2.png", kSeated},
    {"Tongue", "tricks_3.png", kSeated},     {"Rotate", "tricks_4.png", kSeated},
    {"Sit Down", "tricks_5.png", kStanding}, {"Play Dead", "tricks_6.png", kSeated},
    {"Jump", "tricks_7.png", kStanding},     {"Dance", "tricks_8.png", kStanding},
};
static_assert(std::size(kEntries) == Tricks::kTrickCount, "one entry a trick");

}  // namespace

const Tricks::Entry& Tricks::entry(int n) {
  return (n >= 1 && n <= kTrickCount) ? kEntries[n - 1] : kEntries[0];
}

const char* Tricks::trickName(int n) { return (n >= 1 && n <= kTrickCount) ? entry(n).name : ""; }

bool Tricks::isWholeBodyTrick(int n) {
  return n >= 1 && n <= kTrickCount && entry(n).playArea == SceneId::TricksPlayarea;
}

bool Tricks::init() {
  GoogleAnalytics::sendScreen("Kiwozi_Tricks");
  setKeypadEnabled(true);
  Sound::stopAll();
  demoClass::ShowFullScreenAd();

  background_ = Picture::place(this, "bgMain.png", Vec2(512, 384));
  background_->setOpacity(kBackgroundOpacity);
  closeButton_ = Picture::place(this, "tricksCloseBtn.png", kCloseButton);

  for (int n = 1; n <= kTrickCount; ++n) {
    pictures_[n - 1] = Picture::place(this, entry(n).picture, kParked);
    pictures_[n - 1]->setTag(kPictureTag + n);
  }

  scheduleOnce(&Tricks::moveTricksIn, 1.2f);
  setTouchEnabled(true);
  return true;
}

void Tricks::moveTricksIn() {
  Sound::stopAll();
  for (const Walk& w : kWalks) {
    std::vector<FiniteTimeAction*> steps{DelayTime::create(w.delay)};
    for (int k : w.path) steps.push_back(MoveTo::create(kStep, Picture::designPoint(slot(k))));
    picture(w.picture)->runAction(Sequence::create(steps));
  }
}

void Tricks::onTouchesBegan(const TouchSet& touches) {
  PictureMenu::Hit hit = PictureMenu::touched(this, touches, closeButton_, kTrickCount,
                                              [this](int n) { return picture(n); });
  if (hit.onClose) pressClose();
  if (hit.picked) choose(hit.picked);
}

void Tricks::pressClose() {
  Sound::stopAll();
  PictureMenu::pressClose(closeButton_);
  scheduleOnce(&Tricks::GoToHomeScreen, 1.0f);
}

void Tricks::choose(int n) {
  Sprite* chosen = picture(n);
  reorderChild(chosen, kChosenZ);
  Sound::stopAll();
  chosen->runAction(ScaleTo::create(0.4f, 0.9f));
  Sound::stopAll();
  Sound::play("win particle.mp3");
  ParticleEffect::add(this, "Play_btn_particale.plist", chosen->getPosition(), kParticlesZ);
  levelNo = n;
  // Asked again within the wait, the opening keeps its time: it comes 1 s after the first choice.
  scheduleOnce(&Tricks::displayTricksPlayArea, 1.0f);
}

void Tricks::displayTricksPlayArea() {
  // Leaving already (the close button or the back key came first): no reward for a trick that
  // will not open.
  if (Director::getInstance().isSceneChangeUnderWay()) return;
  Sound::stopAll();
  PetNeeds::TrickCost();
  // Outside 1..8 the first entry's room, the seated panda's, which then teaches its first trick.
  SceneFlow::go(SceneId::Tricks, entry(levelNo).playArea);
}

void Tricks::GoToHomeScreen() { SceneFlow::go(SceneId::Tricks, SceneId::Home); }

void Tricks::keyBackClicked() {
  SceneFlow::back(SceneId::Tricks);
  setKeypadEnabled(false);
}
