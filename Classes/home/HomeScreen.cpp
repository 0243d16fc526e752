#include "home/HomeScreen.h"

#include <cstdint>
#include <cstdio>
#include <initializer_list>
#include <string>

#include "bridge/GoogleAnalytics.h"
#include "bridge/demoClass.h"
#include "kit/FullScreenCover.h"
#include "kit/Globals.h"
#include "kit/ParticleEffect.h"
#include "kit/PetNeeds.h"
#include "kit/Picture.h"
#include "kit/SceneFlow.h"
#include "kit/Sound.h"
#include "kit/StoredValues.h"
#include "kit/SwingingSign.h"
#include "panda/Panda.h"

using namespace pe;

namespace {

constexpr Vec2 kSoapHome(927, 293);
constexpr int kCleanCount = 10;     // a spot's rub counter when it is clean
constexpr uint8_t kUsedUp = 50;     // opacity of a fruit icon that cannot be taken
const Rect kMouth(520, 276, 1, 1);  // the panda's mouth, where a fruit is eaten

std::string numbered(const char* pattern, int n) {
  char name[64];
  snprintf(name, sizeof(name), pattern, n);
  return name;
}

}  // namespace

Vec2 HomeScreen::fruitSlot(int n) {
  static const Vec2 slots[kFruitCount] = {{60, 628}, {70, 535}, {70, 432}, {70, 331}, {70, 237}};
  return (n >= 1 && n <= kFruitCount) ? slots[n - 1] : slots[0];
}

Vec2 HomeScreen::dustSpotPosition(int k) {
  static const Vec2 spots[kSpotCount] = {{411, 117}, {642, 103}, {521, 114}, {430, 188}, {519, 182},
                                         {605, 180}, {624, 245}, {519, 248}, {434, 255}, {439, 360},
                                         {593, 365}, {514, 327}, {516, 371}};
  return (k >= 0 && k < kSpotCount) ? spots[k] : spots[0];
}

int HomeScreen::fruitPrice(int tag) {
  switch (tag) {
    case 1001:
      return 100;
    case 1002:
      return 120;
    case 1003:
      return 140;
    case 1004:
      return 160;
    default:
      return 0;
  }
}

FiniteTimeAction* HomeScreen::pulseOnce() {
  return Sequence::create({ScaleTo::create(0.1f, 1.1f), ScaleTo::create(0.1f, 1),
                           ScaleTo::create(0.1f, 1.1f), ScaleTo::create(0.1f, 1)});
}

Action* HomeScreen::pulseForever() {
  return RepeatForever::create(Sequence::create({DelayTime::create(2), pulseOnce()}));
}

FiniteTimeAction* HomeScreen::squashOnce() {
  return Sequence::create({ScaleTo::create(0.1f, 1.1f, 1), ScaleTo::create(0.1f, 1, 1.1f),
                           ScaleTo::create(0.1f, 1.1f, 1), ScaleTo::create(0.1f, 1, 1.1f),
                           ScaleTo::create(0.1f, 1)});
}

// The food panel opening (1) or closing (0) after a short delay, with ease-back-out.
FiniteTimeAction* HomeScreen::panelTo(float scale) {
  return Sequence::create(
      {DelayTime::create(0.1f), EaseBackOut::create(ScaleTo::create(0.3f, scale))});
}

// Pieces and icons out to their own slots, shown, or back to slot 1, hidden.
void HomeScreen::flyPieces(bool out) {
  for (int n = 1; n <= kFruitCount; ++n) {
    for (Sprite* s : {fruitPieces[n - 1], fruitIcons[n - 1]}) {
      s->setVisible(out);
      flyTo(s, fruitSlot(out ? n : 1));
    }
  }
}

void HomeScreen::flyTo(Node* node, Vec2 target) {
  node->runAction(
      Sequence::create({DelayTime::create(0.5f),
                        Spawn::create({RotateBy::create(0.5f, 360),
                                       EaseBackOut::create(MoveTo::create(1.0f, target))})}));
}

// ---- Building ----

bool HomeScreen::init() {
  setKeypadEnabled(true);
  schedule(&HomeScreen::playExpretion, 2.5f, kRepeatForever, 2.0f);
  demoClass::KOVPromotion_HideMoreButton();
  isBackfromLevelscrn = true;
  GoogleAnalytics::sendScreen("Kiwozi_HomeScreen");

  FullScreenCover night = FullScreenCover::add(this, 4);
  nightOverlay = night.item;
  nightOverlayMenu = night.menu;

  pandaTouchActive = soapTouchActive = foodTouchActive = true;
  petted = fruitSelected = isSoaping = cleanFinished = isAsleep = lampOff = false;
  minigamesLocked = tricksLocked = shopOpen = false;
  selectedFruit = currentSpot = 0;
  buildNeedsState();

  buildRoom();
  buildBars();
  // Before the shop: its close button, which overlaps this one, answers first while it shows.
  backButton = MenuItemImage::create("prev.png", "", menuSelector(this, &HomeScreen::method_level));
  backButton->setTag(1001);
  backButton->setScale(0.8f, 1.0f);
  backMenu = Menu::create({backButton});
  backMenu->setPosition(940, 711);
  addChild(backMenu, 30);
  buildButtons();
  buildCleaning();
  buildFood();
  buildShop();
  buildThoughtBubbles();

  isFoodPannelOpen = false;
  showLamp(false);

  schedule(&HomeScreen::displayThinkbubble, 30.0f);
  scheduleOnce(&HomeScreen::Reload_Panda_Save_Data, 0.1f);
  setTouchEnabled(true);
  return true;
}

// The first run and the coin load are one flush, the first run's done flag set last: a process
// killed before it starts the next launch with the whole first run again, never with the flag
// and no gift.
void HomeScreen::buildNeedsState() {
  auto& store = KeyValueStore::getInstance();
  if (!store.getBoolForKey(keys::IsFirstRunDone)) {
    store.setIntegerForKey(keys::MinigameLevelNo, 0);
    store.setIntegerForKey(keys::CurrentPandaNo, 1);
    store.setIntegerForKey(keys::CoinsKey, 20);
    setLastPlayed(*RefPtr<LocalDate>(LocalDate::create()));
    PetNeeds::setSmile(1, PetNeeds::kFirstRunValue);
    PetNeeds::setEnergy(1, PetNeeds::kFirstRunValue);
    for (int n = 1; n <= kFruitCount; ++n) StoredValues::setFruitStock(n, 1);
    store.setBoolForKey(keys::IsFirstRunDone, true);
  }
  pandaNo = StoredValues::pandaNo();
  Coins = StoredValues::coins();
  StoredValues::setCoins(Coins);
  store.flush();
}

void HomeScreen::buildRoom() {
  Picture::fillWindow(this, "bgMain.png");

  lampButton = MenuItemImage::create(
      "Lamp1.png", "Lamp2.png", menuSelector(this, &HomeScreen::Night_Lamp_Button_Action_Bedroom));
  lampMenu = Menu::create({lampButton});
  lampMenu->setPosition(295, 254);
  addChild(lampMenu, 5);

  photoFrame = SwingingSign::hang(this, "phot-frame.png", Vec2(52, 725), 4);

  foodShadow = Picture::place(this, "food_shadow.png", Vec2(223, 115));
  foodBowl = Picture::place(this, "food-bowl.png", Vec2(218, 143));
  foodBowl->runAction(RepeatForever::create(Sequence::create(
      {DelayTime::create(2), ScaleTo::create(0.1f, 1, 0.8f),
       Spawn::create({ScaleTo::create(0.1f, 1), MoveTo::create(0.3f, Vec2(218, 190)),
                      RotateTo::create(0.1f, 20)}),
       RotateTo::create(0.1f, 0), MoveTo::create(0.3f, Vec2(218, 143)),
       ScaleTo::create(0.1f, 1, 0.8f), ScaleTo::create(0.1f, 1)})));

  pandaTouchArea = Picture::place(this, "Panda1.png", Vec2(516, 260));
  pandaTouchArea->setScale(1.3f);
  pandaTouchArea->setVisible(false);

  panda = Panda::create();
  panda->setScale(1.4f);
  panda->setPosition(536, 150);
  addChild(panda);
}

void HomeScreen::buildBars() {
  struct BarLayout {
    ProgressTimer** bar;
    const char *shadow, *background, *fill, *border, *icon;
    Vec2 shadowAt, frameAt, barAt, iconAt;
  };
  const BarLayout bars[] = {
      {&smileBar,
       "Shadow_smile.png",
       "SmileLoadingBar1_pink.png",
       "SmileLoadingBar2_blue.png",
       "SmileLoadingBar3_border.png",
       "Smile.png",
       {679, 699},
       {691, 705},
       {692, 705},
       {553, 707}},
      {&energyBar,
       "Shadow_energy.png",
       "EnergyLoadingBar1_pink.png",
       "EnergyLoadingBar2_blue.png",
       "EnergyLoadingBar3_border.png",
       "ENERGY.png",
       {299, 697},
       {313, 705},
       {312, 705},
       {173, 707}},
  };
  for (const BarLayout& b : bars) {
    Picture::place(this, b.shadow, b.shadowAt);
    Picture::place(this, b.background, b.frameAt);
    ProgressTimer* bar = ProgressTimer::create(Picture::create(b.fill));
    bar->setType(ProgressTimer::Type::Bar);
    bar->setMidpoint(Vec2(0, 0));
    bar->setBarChangeRate(Vec2(1, 0));
    bar->setPercentage(50);
    bar->setPosition(b.barAt);
    addChild(bar);
    *b.bar = bar;
    Picture::place(this, b.border, b.frameAt);
    Picture::place(this, b.icon, b.iconAt);
  }
}

void HomeScreen::buildButtons() {
  minigamesButton = SwingingSign::hang(this, "mini-games-button.png", Vec2(923, 501), 3);
  tricksButton = SwingingSign::hang(this, "trick-button.png", Vec2(917, 658), 3);
  soapDish = SwingingSign::hang(this, "SoapButton.png", Vec2(925, 335), 3);
}

void HomeScreen::buildCleaning() {
  soapStencil = DrawNode::create();
  dustSprite = Picture::create("dust.png");
  dustSprite->setScale(1.3f);
  dustSprite->setPosition(516, 250);
  dustSprite->setVisible(false);
  dustClip = ClippingNode::create(soapStencil);
  dustClip->setInverted(true);
  dustClip->setContentSize(dustSprite->getContentSize());
  dustClip->setPosition(5, 20);
  dustClip->addChild(dustSprite);
  addChild(dustClip);

  soap = SwingingSign::hang(this, "soap.png", kSoapHome, 3);

  for (int k = 0; k < kSpotCount; ++k) {
    Sprite* spot = Picture::place(this, "CloseSelected.png", dustSpotPosition(k));
    spot->setScale(0.2f);
    spot->setTag(1);  // the rub counter
    spot->setVisible(false);
    dustSpots[k] = spot;
  }
}

void HomeScreen::buildFood() {
  foodPanel = Picture::place(this, "PANNELE.png", Vec2(-14, 430));
  foodPanel->setScale(0);
  for (int n = 1; n <= kFruitCount; ++n) {
    std::string file = numbered("pannelfruit%d.png", n);
    float scale = n == 1 ? 1.0f : 0.5f;
    Sprite* icon = Picture::place(this, file, fruitSlot(1));
    Sprite* piece = Picture::place(this, file, fruitSlot(1));
    for (Sprite* s : {icon, piece}) {
      s->setScale(scale);
      s->setVisible(false);
    }
    fruitIcons[n - 1] = icon;
    fruitPieces[n - 1] = piece;
  }
}

void HomeScreen::buildShop() {
  shopCloseButton =
      MenuItemImage::create("Minigame_Close.png", "", menuSelector(this, &HomeScreen::goBack));
  shopCloseButton->setVisible(false);
  Menu* closeMenu = Menu::create({shopCloseButton});
  closeMenu->setPosition(911, 711);
  addChild(closeMenu, 200);

  const Vec2 at[4] = {{309, 542}, {736, 542}, {309, 239}, {736, 239}};
  for (int k = 1; k <= 4; ++k) {
    MenuItemImage* button = MenuItemImage::create(numbered("buyFruits%d.png", k), "",
                                                  menuSelector(this, &HomeScreen::purchaseFruit));
    button->setTag(1000 + k);
    button->setScale(0);
    Label* price = Label::create(std::to_string(fruitPrice(1000 + k)), "Impact", 30);
    price->setPosition(button->getContentSize().width / 2, 55);
    button->addChild(price);
    Menu* menu = Menu::create({button});
    menu->setPosition(at[k - 1]);
    addChild(menu, 200);
    buyButtons[k - 1] = button;
  }
}

void HomeScreen::buildThoughtBubbles() {
  std::vector<std::string> files{"lamp_bubble.png"};
  for (int k = 1; k <= 10; ++k) files.push_back(numbered("minigames%d_bubble.png", k));
  for (int k = 1; k <= 8; ++k) files.push_back(numbered("tricks%d_bubble.png", k));
  for (int k = 1; k <= 4; ++k) files.push_back(numbered("fruit%d_bubble.png", k));
  for (int b = 0; b < kBubbleCount; ++b) {
    Sprite* bubble = Picture::place(this, files[b], Vec2(447, 441));
    bubble->setAnchorPoint(Vec2(1, 0));
    bubble->setScale(0);
    bubble->setVisible(false);
    bubble->runAction(SwingingSign::swing(2));
    bubble->runAction(
        RepeatForever::create(Sequence::create({EaseOut::create(ScaleTo::create(1, 1.01f), 2),
                                                EaseOut::create(ScaleTo::create(1, 1), 2)})));
    thoughtBubbles[b] = bubble;
  }
  lampBubble = thoughtBubbles[0];
}

// ---- Touches ----

void HomeScreen::onTouchesBegan(const TouchSet& touches) {
  Touch* touch = touches.anyObject();
  if (!touch) return;
  Vec2 p = convertTouchToNodeSpace(touch);
  lastTouch = p;

  petted = false;
  fruitSelected = false;

  if (fruitPieces[0]->getBoundingBox().containsPoint(p)) {
    buyFruitPannel();
  } else {
    for (int n = 2; n <= kFruitCount; ++n) {
      if (fruitPieces[n - 1]->getBoundingBox().containsPoint(p)) {
        fruitSelected = true;
        selectedFruit = n;
        break;
      }
    }
  }

  for (int k = 0; k < 12; ++k) {
    if (dustSpots[k]->getBoundingBox().containsPoint(p)) currentSpot = k;
  }

  if (pandaTouchActive) {
    Vec2 at = pandaTouchArea->getPosition();
    Rect area(at.x - 120, at.y - 160, 245, 330);
    if (area.containsPoint(p)) {
      petted = true;
      if (panda->isReadyForIdle) {
        panda->Normal_Expression();
        switch (random32() % 5) {
          case 0:
            panda->EyeBlink();
            break;
          case 1:
            panda->Happy_Expression_Left();
            break;
          case 2:
            panda->NackExpression_R();
            break;
          case 3:
            panda->Happy_Expression_Right();
            break;
          default:
            panda->Ease_Happy();
            break;
        }
      }
      Update_Panda_Smile();
      Update_Panda_Energy();
      KeyValueStore::getInstance().flush();  // one pet, one flush
      pandaTouchActive = false;
    }
  }

  if (tricksButton->getBoundingBox().containsPoint(p) && !tricksLocked) {
    Sound::play("OTHER  BUTTON.mp3");
    tricksButton->runAction(pulseOnce());
    scheduleOnce(&HomeScreen::GoToTrickScene, 0.8f);
  }

  if (minigamesButton->getBoundingBox().containsPoint(p) && !minigamesLocked) {
    Sound::stopAll();
    log("Minigame_tapped");
    Sound::play("mini games.mp3");
    minigamesButton->runAction(pulseOnce());
    scheduleOnce(&HomeScreen::GoToMiniGamesScene, 1.0f);
  }

  if (soapTouchActive && soap->getBoundingBox().containsPoint(p)) pickUpSoap();

  if (foodTouchActive && foodBowl->getBoundingBox().containsPoint(p)) toggleFoodPanel();
}

void HomeScreen::onTouchesMoved(const TouchSet& touches) {
  Touch* touch = touches.anyObject();
  if (!touch) return;
  Vec2 p = convertTouchToNodeSpace(touch);
  lastTouch = p;
  cleanFinished = false;

  if (isFoodPannelOpen) feedDrag(p);

  if (currentSpot >= 0 && currentSpot < 12 &&
      dustSpots[currentSpot]->getBoundingBox().containsPoint(p)) {
    dustSpots[currentSpot]->setPosition(p);
  }

  if (isSoaping) rubSoap(p);
}

void HomeScreen::onTouchesEnded(const TouchSet& touches) {
  if (touches.empty()) return;
  resume();

  if (petted) {
    Vec2 at = pandaTouchArea->getPosition();
    ParticleEffect::add(this, "MagicStars.plist", Vec2(at.x, at.y + 190));
    ParticleEffect::add(this, "MagicHearts.plist", Vec2(at.x, at.y + 230));
    Sound::play("View 5  emotion.mp3");
    petted = false;
  }

  soapTouchEnded();

  scheduleOnce(&HomeScreen::PandaTouchActive, 1.0f);

  returnFruit();
}

// A cancelled touch ends what it started, as a lifted one would.
void HomeScreen::onTouchesCancelled(const TouchSet& touches) { onTouchesEnded(touches); }

void HomeScreen::keyBackClicked() {
  leaveRoom();
  SceneFlow::back(SceneId::Home);
}

// Every way out: the needs as the bars show them now (a sleep since the last 10 s save included),
// and the scene change ends the sleep, so its looping snore must not outlive it.
void HomeScreen::leaveRoom() {
  Update_Panda_User_Data();
  stopSnoring();
}

// ---- Navigation ----

void HomeScreen::method_level() {
  backButton->setEnabled(false);
  Sound::stopAll();
  snoringEffect = 0;
  Sound::play("other button.mp3");
  setTouchEnabled(false);
  setKeypadEnabled(false);
  leaveRoom();
  SceneFlow::go(SceneId::Home, SceneId::Title);
}

// The lamp may have put the panda to sleep while the change was pending: its snore stays here.
void HomeScreen::GoToMiniGamesScene() {
  leaveRoom();
  SceneFlow::go(SceneId::Home, SceneId::MiniGames);
}

void HomeScreen::GoToTrickScene() {
  leaveRoom();
  SceneFlow::go(SceneId::Home, SceneId::Tricks);
}

// ---- Timers of the room ----

void HomeScreen::playExpretion() {
  if (panda->isReadyForIdle) panda->Idel_Expression();
}

void HomeScreen::displayThinkbubble() {
  for (Sprite* bubble : thoughtBubbles) {
    bubble->runAction(ScaleTo::create(0.01f, 0));
    bubble->setVisible(false);
  }
  Sprite* chosen = thoughtBubbles[random32() % kBubbleCount];
  chosen->setVisible(true);
  chosen->runAction(EaseOut::create(ScaleTo::create(0.2f, 1), 2));
}

void HomeScreen::checkFoodTouch() { foodTouchActive = true; }
void HomeScreen::PandaTouchActive() { pandaTouchActive = true; }
void HomeScreen::SoapTouchActive() { soapTouchActive = true; }

// ---- Needs ----

void HomeScreen::Reload_Panda_Save_Data() {
  restoreStamp = LocalDate::create();
  auto& store = KeyValueStore::getInstance();
  lastPlayedDay = store.getIntegerForKey(keys::DayLastPlayed);
  lastPlayedMonth = store.getIntegerForKey(keys::MonthLastPlayed);
  lastPlayedYear = store.getIntegerForKey(keys::YearLastPlayed);
  lastPlayedMinute = store.getIntegerForKey(keys::MinLastPlayed);
  lastPlayedHour = store.getIntegerForKey(keys::HourLastPlayed);
  savedSmile = static_cast<float>(PetNeeds::clampPercent(float(PetNeeds::storedSmile(pandaNo))));
  savedEnergy = static_cast<float>(PetNeeds::clampPercent(float(PetNeeds::storedEnergy(pandaNo))));

  // The bars take their new values at once (the animation only shows the way there), so the
  // save below keeps what was restored or reset rather than the bars' built value.
  if (PetNeeds::restoresAfter(restoreStamp->getHours(), lastPlayedHour)) {
    energyBar->setPercentage(savedEnergy);
    energyBar->runAction(ProgressFromTo::create(0.2f, 0, savedEnergy));
    smileBar->setPercentage(savedSmile);
    smileBar->runAction(ProgressFromTo::create(0.2f, 0, savedSmile));
  } else {
    float energyFrom = energyBar->getPercentage();
    float smileFrom = smileBar->getPercentage();
    energyBar->setPercentage(PetNeeds::kResetValue);
    energyBar->runAction(ProgressFromTo::create(0.2f, energyFrom, PetNeeds::kResetValue));
    smileBar->setPercentage(PetNeeds::kResetValue);
    smileBar->runAction(ProgressFromTo::create(0.2f, smileFrom, PetNeeds::kResetValue));
  }

  Update_Panda_User_Data();
  schedule(&HomeScreen::Update_Panda_User_Data, 10.0f);
}

// The stamp and both needs: one flush.
void HomeScreen::Update_Panda_User_Data() {
  if (!restoreStamp) return;
  setLastPlayed(*restoreStamp);
  PetNeeds::setSmile(pandaNo, smileBar->getPercentage());
  PetNeeds::setEnergy(pandaNo, energyBar->getPercentage());
  KeyValueStore::getInstance().flush();
}

void HomeScreen::setLastPlayed(const LocalDate& when) {
  auto& store = KeyValueStore::getInstance();
  const std::pair<const char*, int> stamp[] = {{keys::DayLastPlayed, when.getDay()},
                                               {keys::MonthLastPlayed, when.getMonth()},
                                               {keys::YearLastPlayed, when.getYear()},
                                               {keys::MinLastPlayed, when.getMinutes()},
                                               {keys::HourLastPlayed, when.getHours()}};
  for (const auto& [key, value] : stamp) store.setIntegerForKey(key, value);
}

void HomeScreen::Update_Panda_Smile() {
  if (smileBar->getPercentage() < 100) {
    minigamesLocked = false;
    smileBar->setPercentage(smileBar->getPercentage() + 0.5f);
    PetNeeds::setSmile(pandaNo, smileBar->getPercentage());
    savedSmile = smileBar->getPercentage();
  } else {
    minigamesLocked = true;
    Sound::play("let's play some tricks with panda.mp3");
    tricksButton->runAction(pulseForever());
  }
}

void HomeScreen::Update_Panda_Energy() {
  float energy = energyBar->getPercentage();
  if (energy > 10) {
    // A full smile keeps the minigames locked (the smile step has just locked them).
    if (smileBar->getPercentage() < 100) minigamesLocked = false;
    tricksLocked = false;
    energyBar->setPercentage(energy - 0.5f);
    PetNeeds::setEnergy(pandaNo, energyBar->getPercentage());
    savedEnergy = energyBar->getPercentage();
  } else if (energy < 10) {
    pause();  // until the finger lifts
    // One bubble at a time: another one shown would cover the lamp bubble, drawn under it.
    for (Sprite* bubble : thoughtBubbles) bubble->setVisible(bubble == lampBubble);
    minigamesLocked = true;
    tricksLocked = true;
  }
}

void HomeScreen::Increse_Energy() {
  if (energyBar->getPercentage() + 0.5f <= 100) {
    energyBar->setPercentage(energyBar->getPercentage() + 0.5f);
  }
}

// ---- Spoken prompts ----

namespace {

using PromptTimer = void (HomeScreen::*)();

struct Repeat {
  PromptTimer timer;
  float every;
};

// One spoken prompt: the prompt timers it cancels (in order), the lines it picks from and the
// timers it starts again with their intervals (in order).
struct SpokenPrompt {
  std::initializer_list<PromptTimer> cancels;
  std::initializer_list<const char*> lines;
  std::initializer_list<Repeat> repeats;
};

const SpokenPrompt kIdeal{
    {&HomeScreen::dustSound, &HomeScreen::cleanSound, &HomeScreen::letsPlayMusicSound,
     &HomeScreen::letsFeedFoodSound, &HomeScreen::idealSound},
    {"aww the panda is missing you.mp3", "come back.mp3", "hurry up and continue.mp3"},
    {{&HomeScreen::letsPlayMusicSound, 20.0f}, {&HomeScreen::letsFeedFoodSound, 20.0f}}};

const SpokenPrompt kLetsFeedFood{
    {&HomeScreen::dustSound, &HomeScreen::cleanSound, &HomeScreen::idealSound,
     &HomeScreen::letsPlayMusicSound, &HomeScreen::foodEatingSound, &HomeScreen::letsFeedFoodSound},
    {"let's feed something.mp3"},
    {{&HomeScreen::idealSound, 20.0f},
     {&HomeScreen::letsPlayMusicSound, 20.0f},
     {&HomeScreen::letsFeedFoodSound, 20.0f}}};

const SpokenPrompt kLetsPlayMusic{
    {&HomeScreen::dustSound, &HomeScreen::cleanSound, &HomeScreen::letsFeedFoodSound,
     &HomeScreen::idealSound, &HomeScreen::letsPlayMusicSound},
    {"let's play some music for the panda.mp3"},
    {{&HomeScreen::idealSound, 20.0f}, {&HomeScreen::letsFeedFoodSound, 10.0f}}};

const SpokenPrompt kFoodPannel{
    {&HomeScreen::dustSound, &HomeScreen::cleanSound, &HomeScreen::idealSound,
     &HomeScreen::letsPlayMusicSound, &HomeScreen::letsFeedFoodSound},
    {"aww that must be delicious.mp3", "aww the fruit seems to be fresh.mp3",
     "panda would be loving them.mp3", "the panda would be loving it.mp3"},
    {{&HomeScreen::idealSound, 20.0f},
     {&HomeScreen::letsPlayMusicSound, 20.0f},
     {&HomeScreen::letsFeedFoodSound, 20.0f}}};

const SpokenPrompt kFoodEating{
    {&HomeScreen::dustSound, &HomeScreen::cleanSound, &HomeScreen::idealSound,
     &HomeScreen::letsPlayMusicSound, &HomeScreen::letsFeedFoodSound, &HomeScreen::foodEatingSound},
    {"hey he is enjoying that 1.mp3", "wow tasty hmmm so fresh and good.mp3"},
    {{&HomeScreen::idealSound, 20.0f},
     {&HomeScreen::letsPlayMusicSound, 20.0f},
     {&HomeScreen::letsFeedFoodSound, 20.0f}}};

// Cleaning and the dust reminder cancel the same timers and start the same ones again.
constexpr std::initializer_list<PromptTimer> kWashCancels{
    &HomeScreen::idealSound,        &HomeScreen::dustSound,       &HomeScreen::letsPlayMusicSound,
    &HomeScreen::letsFeedFoodSound, &HomeScreen::foodEatingSound, &HomeScreen::foodPannelSound,
    &HomeScreen::cleanSound};
constexpr std::initializer_list<Repeat> kWashRepeats{{&HomeScreen::idealSound, 20.0f},
                                                     {&HomeScreen::letsFeedFoodSound, 10.0f},
                                                     {&HomeScreen::letsPlayMusicSound, 10.0f}};

const SpokenPrompt kClean{kWashCancels,
                          {"wow the panda is clean now.mp3", "the panda is tottly clean now.mp3"},
                          kWashRepeats};

const SpokenPrompt kDust{kWashCancels, {"apply the soap.mp3"}, kWashRepeats};

// Cancels, speaks, starts again. A single line is played without a draw; of several, line
// random32() % count (for four and two lines the same as random32() & 3 and & 1).
void speak(HomeScreen* home, const SpokenPrompt& prompt) {
  for (PromptTimer timer : prompt.cancels) home->unschedule(timer);
  const char* const* lines = prompt.lines.begin();
  const auto count = uint32_t(prompt.lines.size());
  Sound::play(count == 1 ? lines[0] : lines[random32() % count]);
  for (const Repeat& r : prompt.repeats) home->schedule(r.timer, r.every);
}

}  // namespace

void HomeScreen::idealSound() { speak(this, kIdeal); }
void HomeScreen::letsFeedFoodSound() { speak(this, kLetsFeedFood); }
void HomeScreen::letsPlayMusicSound() { speak(this, kLetsPlayMusic); }
void HomeScreen::foodPannelSound() { speak(this, kFoodPannel); }
void HomeScreen::foodEatingSound() { speak(this, kFoodEating); }
void HomeScreen::cleanSound() { speak(this, kClean); }
void HomeScreen::dustSound() { speak(this, kDust); }

// ---- Feeding and shop ----

void HomeScreen::toggleFoodPanel() {
  if (!isFoodPannelOpen) {
    Sound::play("OTHER  BUTTON.mp3");
    foodBowl->pause();
    foodPanel->runAction(panelTo(1));
    flyPieces(true);
    Sound::play("wow lovely fresh fruits.mp3");
    scheduleOnce(&HomeScreen::foodPannelSound, 2.5f);
    isFoodPannelOpen = true;
  } else {
    foodBowl->resume();
    Sound::stopAll();
    flyPieces(false);
    foodPanel->runAction(ScaleTo::create(0.3f, 0));
    isFoodPannelOpen = false;
  }
  foodTouchActive = false;
  scheduleOnce(&HomeScreen::checkFoodTouch, 1.0f);
}

void HomeScreen::feedDrag(Vec2 p) {
  for (int n = 2; n <= kFruitCount; ++n) {
    Sprite* piece = fruitPieces[n - 1];
    Sprite* icon = fruitIcons[n - 1];
    if (icon->getOpacity() == kUsedUp || !fruitSelected || selectedFruit != n) continue;
    piece->setPosition(p.x, p.y + 60);
    reorderChild(piece, 6);
    if (!piece->getBoundingBox().intersectsRect(kMouth)) continue;

    piece->runAction(Spawn::create({RotateBy::create(0.2f, 360), ScaleTo::create(0.2f, 0)}));
    icon->setOpacity(kUsedUp);
    int stock = StoredValues::fruitStock(n) - 1;
    StoredValues::setFruitStock(n, stock);
    if (stock < 1) {
      StoredValues::setFruitStock(n, 0);
      icon->setOpacity(kUsedUp);
    }
    PetNeeds::FeedEnergy(pandaNo);
    KeyValueStore::getInstance().flush();  // the stock and the energy of one fruit eaten
    if (energyBar->getPercentage() + 2 <= 100) {
      energyBar->setPercentage(energyBar->getPercentage() + 2);
    }
    schedule(&HomeScreen::displayFoodParticles, 1.0f, 2, 1.0f);
    scheduleOnce(&HomeScreen::foodEatingSound, 2.0f);
    scheduleOnce(&HomeScreen::etingExpretions, 0.5f);
  }
}

void HomeScreen::returnFruit() {
  for (int n = 2; n <= kFruitCount; ++n) {
    Sprite* piece = fruitPieces[n - 1];
    if (selectedFruit == n && !piece->getBoundingBox().intersectsRect(kMouth)) {
      piece->runAction(
          Spawn::create({RotateBy::create(0.3f, 360), MoveTo::create(0.3f, fruitSlot(n))}));
    }
  }
}

void HomeScreen::etingExpretions() { panda->Happy_Expression_Right(); }

void HomeScreen::displayFoodParticles() {
  ParticleEffect::add(this, "eatingBlackParticles.plist",
                      panda->headFrame->getPosition() + Vec2(517, 95), 100);
}

void HomeScreen::buyFruitPannel() {
  lampMenu->setTouchEnabled(false);
  shopOpen = true;
  flyPieces(false);
  foodPanel->runAction(panelTo(0));
  shopCloseButton->setVisible(true);
  nightOverlay->setVisible(true);
  nightOverlay->setOpacity(200);
  reorderChild(nightOverlayMenu, 200);
  for (MenuItemImage* button : buyButtons) {
    button->runAction(EaseBackOut::create(ScaleTo::create(0.5f, 1)));
    if (Node* menu = button->getParent()) reorderChild(menu, 200);
  }
}

void HomeScreen::goBack() {
  lampMenu->setTouchEnabled(true);
  shopOpen = false;
  nightOverlay->setVisible(false);
  // Back to the night's look, full dark under the lamp: a later sleep must not veil the lamp.
  nightOverlay->setOpacity(255);
  reorderChild(nightOverlayMenu, 4);
  for (MenuItemImage* button : buyButtons) {
    button->runAction(EaseBackOut::create(ScaleTo::create(0.5f, 0)));
  }
  shopCloseButton->setVisible(false);
  foodPanel->runAction(panelTo(1));
  flyPieces(true);
  // The panel shows open now, also when the shop was opened from a closed one: it is open.
  if (!isFoodPannelOpen) {
    foodBowl->pause();
    isFoodPannelOpen = true;
  }
}

void HomeScreen::purchaseFruit(MenuItem* item) {
  if (foodPanel->getNumberOfRunningActions() > 0) return;
  int price = fruitPrice(item->getTag());
  if (price == 0) return;
  int n = item->getTag() - 1000 + 1;
  if (Coins < price) {
    goBack();
    Sound::play("mini games.mp3");
    minigamesButton->runAction(pulseForever());
  } else {
    fruitIcons[n - 1]->setOpacity(255);
    fruitPieces[n - 1]->setScale(0.5f);
    fruitPieces[n - 1]->setPosition(fruitSlot(1));
    StoredValues::setFruitStock(n, StoredValues::fruitStock(n) + 1);  // never past kMaxStock
    Coins -= price;
    goBack();
  }
  // The fruit and its price in one flush: a kill in between never gives the fruit for free.
  StoredValues::setCoins(Coins);
  KeyValueStore::getInstance().flush();
}

// ---- Cleaning ----

bool HomeScreen::allSpotsClean() const {
  for (Sprite* spot : dustSpots) {
    if (spot->getTag() < kCleanCount) return false;
  }
  return true;
}

// The soap is done with: the panda moves again and the lamp answers.
void HomeScreen::handPandaBack() {
  panda->resume();
  lampMenu->setTouchEnabled(true);
}

void HomeScreen::pickUpSoap() {
  if (allSpotsClean()) return;  // washed once per visit
  panda->pause();
  lampMenu->setTouchEnabled(false);
  panda->EyeCloseOpen();
  soap->runAction(squashOnce());
  Sound::play("aww the panda is dirty.mp3");
  unschedule(&HomeScreen::playExpretion);
  isSoaping = true;
  dustSprite->setVisible(true);
}

void HomeScreen::rubSoap(Vec2 p) {
  soap->stopAllActions();
  reorderChild(soap, 10);
  soap->setPosition(p.x, p.y + 60);
  if (!soap->getBoundingBox().intersectsRect(pandaTouchArea->getBoundingBox())) {
    soap->runAction(squashOnce());
    return;
  }
  soap->runAction(squashOnce());
  schedule(&HomeScreen::playSoapSound, 1.1f, 1, 0.1f);
  if (allSpotsClean()) completeCleaning();
  displaySoapParticles();
  // The dirt wiped is the dirt under the soap as it is drawn, which rides above the finger.
  Rect soapBox = soap->getBoundingBox();
  Vec2 soapMiddle(soapBox.getMidX(), soapBox.getMidY());
  soapStencil->drawDot(dustClip->convertToNodeSpace(convertToWorldSpace(soapMiddle)), 15,
                       Color4F{0, 0, 0, 1});
  for (Sprite* spot : dustSpots) {
    if (spot->getBoundingBox().intersectsRect(soapBox) && spot->getTag() <= kCleanCount - 1) {
      spot->setTag(spot->getTag() + 1);
    }
  }
}

void HomeScreen::completeCleaning() {
  handPandaBack();
  cleanFinished = true;
  dustSprite->setVisible(false);  // washed: no dirt shows, however the finger moves on
  scheduleOnce(&HomeScreen::cleanSound, 1.0f);
  isSoaping = false;
  soap->stopAllActions();
  soap->runAction(Spawn::create({MoveTo::create(0.5f, kSoapHome), RotateTo::create(0.5f, 720)}));
  unschedule(&HomeScreen::playSoapSound);
  scheduleOnce(&HomeScreen::displayCleanParticles, 1.5f);
}

void HomeScreen::soapTouchEnded() {
  auto squashForever =
      CallFunc::create([this] { soap->runAction(RepeatForever::create(squashOnce())); });
  if (isSoaping && soapTouchActive) {
    // Lifted before the panda was clean: the progress stays for the next pick-up.
    soap->runAction(Sequence::create({MoveTo::create(0.5f, kSoapHome), squashForever}));
    handPandaBack();
    schedule(&HomeScreen::playExpretion, 2.5f);  // the pick-up stopped the room's expressions
    soapTouchActive = false;
    scheduleOnce(&HomeScreen::SoapTouchActive, 1.0f);
    isSoaping = false;
  }
  if (cleanFinished) {
    scheduleOnce(&HomeScreen::cleanSound, 1.0f);
    isSoaping = false;
    reorderChild(soap, 2);
    dustSprite->setVisible(false);
    soap->runAction(
        Sequence::create({MoveTo::create(0.5f, kSoapHome), squashOnce(), squashForever->clone()}));
    schedule(&HomeScreen::dustSound, 5.0f);
    unschedule(&HomeScreen::playSoapSound);
    scheduleOnce(&HomeScreen::displayCleanParticles, 1.5f);
    cleanFinished = false;
  }
}

void HomeScreen::playSoapSound() {
  Sound::stopAll();
  Sound::play("soap rubb.mp3");
}

void HomeScreen::displaySoapParticles() {
  // Every rub adds a lather of its own; the earlier ones play out and are let go.
  ParticleEffect::burst(this, "Bathbubbles.plist", soap->getPosition());
}

void HomeScreen::displayCleanParticles() {
  Sound::play("win particle.mp3");
  ParticleEffect::add(this, "dogIsClean (2).plist", pandaTouchArea->getPosition());
}

// ---- Sleep ----

// The lamp at rest shows its state; pressed, the other one. Its state is not the button's
// pressed look, which a finger sliding off takes away.
void HomeScreen::showLamp(bool off) {
  lampButton->setNormalImage(off ? "Lamp2.png" : "Lamp1.png");
  lampButton->setSelectedImage(off ? "Lamp1.png" : "Lamp2.png");
}

void HomeScreen::Night_Lamp_Button_Action_Bedroom() {
  Sound::stopAll();
  snoringEffect = 0;
  Sound::play("OTHER  BUTTON.mp3");
  if (lampOff) {
    showLamp(false);
    panda->leftEyeShut->setVisible(true);
    panda->rightEyeShut->setVisible(true);
    lampOff = false;
  } else {
    showLamp(true);
    panda->leftEyeShut->setVisible(false);
    panda->rightEyeShut->setVisible(false);
    lampOff = true;
  }
  if (isAsleep) {
    Wake_Up_Panda();
  } else {
    Sleep_Panda();
  }
}

void HomeScreen::Sleep_Panda() {
  log("Inside Sleep");
  unschedule(&HomeScreen::displayThinkbubble);
  // No line is spoken to a sleeping panda, and it neither eats nor idles in its sleep.
  for (auto timer :
       {&HomeScreen::idealSound, &HomeScreen::letsFeedFoodSound, &HomeScreen::letsPlayMusicSound,
        &HomeScreen::foodPannelSound, &HomeScreen::foodEatingSound, &HomeScreen::cleanSound,
        &HomeScreen::dustSound, &HomeScreen::etingExpretions}) {
    unschedule(timer);
  }
  unschedule(&HomeScreen::playExpretion);
  panda->unschedule(&Panda::Idel_Expression);
  panda->unschedule(&Panda::playExpression);

  panda->Normal_Expression();

  snoringEffect = Sound::play("snoring.mp3", true);
  log("After Sleep Sound ");

  if (sleepParticles) sleepParticles->removeFromParent();
  sleepParticles = ParticleEffect::add(this, "Z_sleeping.plist", Vec2(600, 368), 100);
  if (sleepParticles) {
    sleepParticles->setAutoRemoveOnFinish(false);  // hidden on waking, not removed
    sleepParticles->setVisible(true);
  }
  log("After Sleep Particles ");

  nightOverlay->setVisible(true);
  setTouchEnabled(false);
  lampMenu->setTouchEnabled(true);
  isAsleep = true;
  log("End Sleeping ");

  schedule(&HomeScreen::sleapPanda, 0.5f);
  schedule(&HomeScreen::Increse_Energy, 1.0f);
}

void HomeScreen::Wake_Up_Panda() {
  resume();
  isAsleep = false;
  nightOverlay->setVisible(false);
  setTouchEnabled(true);
  if (sleepParticles) sleepParticles->setVisible(false);

  unschedule(&HomeScreen::Increse_Energy);
  PetNeeds::setEnergy(pandaNo, energyBar->getPercentage());
  KeyValueStore::getInstance().flush();
  savedEnergy = energyBar->getPercentage();

  panda->leftEyeBack->setTexture("eyeback_L.png");
  panda->rightEyeBack->setTexture("eyeback_R.png");
  panda->leftEyeball->setVisible(true);
  panda->rightEyeball->setVisible(true);

  unschedule(&HomeScreen::sleapPanda);
  panda->playExpression();
  schedule(&HomeScreen::displayThinkbubble, 30.0f);
  schedule(&HomeScreen::playExpretion, 2.5f);
  schedule(&HomeScreen::idealSound, 20.0f);
  schedule(&HomeScreen::letsPlayMusicSound, 20.0f);
  schedule(&HomeScreen::letsFeedFoodSound, 20.0f);
}

void HomeScreen::sleapPanda() {
  log("Anim sleep Panda ");
  panda->Sliping_Expression();
}

void HomeScreen::stopSnoring() {
  if (isAsleep) Sound::stop(snoringEffect);
  snoringEffect = 0;
}
