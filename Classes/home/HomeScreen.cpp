/*
 * Builds the room, turns touches into actions and hands the work to the parts, which share this
 * object's nodes and flags. init sets the flags and loads the stored values, builds the nodes, and
 * then starts the timers that use them. A touch is tested against each target in turn when it
 * begins, drags things while it moves, and is settled when it ends or is cancelled. The four exits
 * here go through leaveRoom before the scene changes. Many methods only forward to a part, because
 * timers and menu callbacks are bound to methods of this class.
 */
#include "home/HomeScreen.h"

#include "home/HomePrompts.h"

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

// Slots count from 1, so n = 3 gives {70, 432}; a number outside 1..5 falls back to the first
// slot.
Vec2 HomeScreen::fruitSlot(int n) {
  static const Vec2 slots[kFruitCount] = {{60, 628}, {70, 535}, {70, 432}, {70, 331}, {70, 237}};
  return (n >= 1 && n <= kFruitCount) ? slots[n - 1] : slots[0];
}

// Spots count from 0, unlike the fruit slots; an index out of range falls back to the first spot.
Vec2 HomeScreen::dustSpotPosition(int k) {
  static const Vec2 spots[kSpotCount] = {{411, 117}, {642, 103}, {521, 114}, {430, 188}, {519, 182},
                                         {605, 180}, {624, 245}, {519, 248}, {434, 255}, {439, 360},
                                         {593, 365}, {514, 327}, {516, 371}};
  return (k >= 0 && k < kSpotCount) ? spots[k] : spots[0];
}

// An unknown tag costs 0, so a caller cannot tell it from a free item by the price alone.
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

// Takes 0.4 s and ends at scale 1 whatever the node's scale was before, so it suits only nodes
// that rest at 1.
FiniteTimeAction* HomeScreen::pulseOnce() {
  return Sequence::create({ScaleTo::create(0.1f, 1.1f), ScaleTo::create(0.1f, 1),
                           ScaleTo::create(0.1f, 1.1f), ScaleTo::create(0.1f, 1)});
}

// A cycle lasts 2.4 s: 2 s of rest and one pulse.
Action* HomeScreen::pulseForever() {
  return RepeatForever::create(Sequence::create({DelayTime::create(2), pulseOnce()}));
}

// Stretches the width and the height by turns; the last step brings both axes back to 1, as the
// step before it leaves the height at 1.1.
FiniteTimeAction* HomeScreen::squashOnce() {
  return Sequence::create({ScaleTo::create(0.1f, 1.1f, 1), ScaleTo::create(0.1f, 1, 1.1f),
                           ScaleTo::create(0.1f, 1.1f, 1), ScaleTo::create(0.1f, 1, 1.1f),
                           ScaleTo::create(0.1f, 1)});
}

// The food panel opening (1) or closing (0) after a short delay, with ease-back-out.
FiniteTimeAction* HomeScreen::panelTo(float scale) {
  // Lasts 0.4 s in all and starts from the panel's current scale, so a half-open panel can be sent
  // either way.
  return Sequence::create(
      {DelayTime::create(0.1f), EaseBackOut::create(ScaleTo::create(0.3f, scale))});
}

// ---- Building ----

bool HomeScreen::init() {
  setKeypadEnabled(true);
  // The first expression comes after a 2 s delay, the following ones every 2.5 s.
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
  // Sets pandaNo and, on a first run, writes the starting needs; both must be in place before
  // Reload_Panda_Save_Data reads them.
  homeNeeds_.buildNeedsState();

  buildRoom();
  homeNeeds_.buildBars();
  // Before the shop: its close button, which overlaps this one, answers first while it shows.
  backButton = MenuItemImage::create("prev.png", "", menuSelector(this, &HomeScreen::method_level));
  backButton->setTag(1001);
  backButton->setScale(0.8f, 1.0f);
  backMenu = Menu::create({backButton});
  backMenu->setPosition(940, 711);
  addChild(backMenu, 30);
  buildButtons();
  homeWash_.buildCleaning();
  homeShop_.buildFood();
  homeShop_.buildShop();
  buildThoughtBubbles();

  isFoodPannelOpen = false;
  homeNight_.showLamp(false);

  schedule(&HomeScreen::displayThinkbubble, 30.0f);
  // This fills the bars and starts the 10 s save. Until it has run, restoreStamp is null and
  // Update_Panda_User_Data returns at once, so leaving the room earlier does not store the 50
  // percent the bars are built with.
  scheduleOnce(&HomeScreen::Reload_Panda_Save_Data, 0.1f);
  setTouchEnabled(true);
  return true;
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
  // One hop takes 3 s: 2 s of rest, a squash, 0.3 s up to y 190 with a tilt, then upright, down
  // and a second squash. The moves are absolute, so the last one must match the bowl's position
  // above or it would jump after the first hop.
  foodBowl->runAction(RepeatForever::create(Sequence::create(
      {DelayTime::create(2), ScaleTo::create(0.1f, 1, 0.8f),
       Spawn::create({ScaleTo::create(0.1f, 1), MoveTo::create(0.3f, Vec2(218, 190)),
                      RotateTo::create(0.1f, 20)}),
       RotateTo::create(0.1f, 0), MoveTo::create(0.3f, Vec2(218, 143)),
       ScaleTo::create(0.1f, 1, 0.8f), ScaleTo::create(0.1f, 1)})));

  // Not shown: its position is the centre for the petting area and for the stars and hearts.
  pandaTouchArea = Picture::place(this, "Panda1.png", Vec2(516, 260));
  pandaTouchArea->setScale(1.3f);
  pandaTouchArea->setVisible(false);

  panda = Panda::create();
  panda->setScale(1.4f);
  panda->setPosition(536, 150);
  addChild(panda);
}

void HomeScreen::buildButtons() {
  minigamesButton = SwingingSign::hang(this, "mini-games-button.png", Vec2(923, 501), 3);
  tricksButton = SwingingSign::hang(this, "trick-button.png", Vec2(917, 658), 3);
  soapDish = SwingingSign::hang(this, "SoapButton.png", Vec2(925, 335), 3);
}

// The list holds 1 + 10 + 8 + 4 = 23 files, which must equal kBubbleCount because the loop below
// indexes it by b. Its order gives the index ranges of thoughtBubbles.
void HomeScreen::buildThoughtBubbles() {
  std::vector<std::string> files{"lamp_bubble.png"};
  for (int k = 1; k <= 10; ++k) files.push_back(Picture::numbered("minigames%d_bubble.png", k));
  for (int k = 1; k <= 8; ++k) files.push_back(Picture::numbered("tricks%d_bubble.png", k));
  for (int k = 1; k <= 4; ++k) files.push_back(Picture::numbered("fruit%d_bubble.png", k));
  for (int b = 0; b < kBubbleCount; ++b) {
    Sprite* bubble = Picture::place(this, files[b], Vec2(447, 441));
    // Anchored at its bottom right corner, a bubble grows up and to the left from one fixed point.
    bubble->setAnchorPoint(Vec2(1, 0));
    bubble->setScale(0);
    bubble->setVisible(false);
    bubble->runAction(SwingingSign::swing(2));
    // This breathing changes the scale of hidden bubbles too, so it is visibility that decides
    // which one is seen.
    bubble->runAction(
        RepeatForever::create(Sequence::create({EaseOut::create(ScaleTo::create(1, 1.01f), 2),
                                                EaseOut::create(ScaleTo::create(1, 1), 2)})));
    thoughtBubbles[b] = bubble;
  }
  // The lamp file is first in the list; Update_Panda_Energy shows this bubble alone when energy is
  // below 10.
  lampBubble = thoughtBubbles[0];
}

// ---- Touches ----

void HomeScreen::onTouchesBegan(const TouchSet& touches) {
  Touch* touch = touches.anyObject();
  if (!touch) return;
  Vec2 p = convertTouchToNodeSpace(touch);
  lastTouch = p;

  petted = false;
  // selectedFruit keeps its old number, so it counts only while this flag is set.
  fruitSelected = false;

  if (fruitPieces[0]->getBoundingBox().containsPoint(p)) {
    buyFruitPannel();
  } else {
    // Piece n sits at index n - 1, and the first piece hit wins.
    for (int n = 2; n <= kFruitCount; ++n) {
      if (fruitPieces[n - 1]->getBoundingBox().containsPoint(p)) {
        fruitSelected = true;
        selectedFruit = n;
        break;
      }
    }
  }

  // Without a break, the last of several overlapping spots wins; a touch that hits none keeps the
  // earlier spot.
  for (int k = 0; k < 12; ++k) {
    if (dustSpots[k]->getBoundingBox().containsPoint(p)) currentSpot = k;
  }

  if (pandaTouchActive) {
    Vec2 at = pandaTouchArea->getPosition();
    // With the centre at (516, 260) this covers x 396 to 641 and y 100 to 430. The picture's own
    // scale plays no part.
    Rect area(at.x - 120, at.y - 160, 245, 330);
    if (area.containsPoint(p)) {
      // Counts as a pet even when the panda is busy: only the new expression waits for
      // isReadyForIdle, while the needs change either way.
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
      // The smile step goes first: below 100 it unlocks the minigames, which would undo the lock
      // the energy step sets when energy is under 10.
      Update_Panda_Smile();
      Update_Panda_Energy();
      KeyValueStore::getInstance().flush();  // one pet, one flush
      // One touch gives one pet; PandaTouchActive allows the next one a second after the finger
      // lifts.
      pandaTouchActive = false;
    }
  }

  // The locks are read after the petting above, so a pet in the same touch has already updated
  // them.
  if (tricksButton->getBoundingBox().containsPoint(p) && !tricksLocked) {
    Sound::play("OTHER  BUTTON.mp3");
    tricksButton->runAction(pulseOnce());
    // The 0.4 s pulse has time to finish before the scene changes.
    scheduleOnce(&HomeScreen::GoToTrickScene, 0.8f);
  }

  if (minigamesButton->getBoundingBox().containsPoint(p) && !minigamesLocked) {
    Sound::stopAll();
    log("Minigame_tapped");
    Sound::play("mini games.mp3");
    minigamesButton->runAction(pulseOnce());
    scheduleOnce(&HomeScreen::GoToMiniGamesScene, 1.0f);
  }

  if (soapTouchActive && soap->getBoundingBox().containsPoint(p)) homeWash_.pickUpSoap();

  if (foodTouchActive && foodBowl->getBoundingBox().containsPoint(p)) homeShop_.toggleFoodPanel();
}

void HomeScreen::onTouchesMoved(const TouchSet& touches) {
  Touch* touch = touches.anyObject();
  if (!touch) return;
  Vec2 p = convertTouchToNodeSpace(touch);
  lastTouch = p;
  cleanFinished = false;

  if (isFoodPannelOpen) homeShop_.feedDrag(p);

  // The spot follows only while the finger is still inside its box, so a quick move that jumps out
  // of it leaves the spot behind.
  if (currentSpot >= 0 && currentSpot < 12 &&
      dustSpots[currentSpot]->getBoundingBox().containsPoint(p)) {
    dustSpots[currentSpot]->setPosition(p);
  }

  if (isSoaping) homeWash_.rubSoap(p);
}

void HomeScreen::onTouchesEnded(const TouchSet& touches) {
  if (touches.empty()) return;
  // Ends the pause Update_Panda_Energy sets on low energy. Without it the timer scheduled below
  // would not run and petting would stay off.
  resume();

  if (petted) {
    Vec2 at = pandaTouchArea->getPosition();
    ParticleEffect::add(this, "MagicStars.plist", Vec2(at.x, at.y + 190));
    ParticleEffect::add(this, "MagicHearts.plist", Vec2(at.x, at.y + 230));
    Sound::play("View 5  emotion.mp3");
    petted = false;
  }

  homeWash_.soapTouchEnded();

  // Scheduled on each lift, whether or not this touch was a pet.
  scheduleOnce(&HomeScreen::PandaTouchActive, 1.0f);

  homeShop_.returnFruit();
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
  homeNight_.stopSnoring();
}

// ---- Navigation ----

void HomeScreen::method_level() {
  // The button, the touches and the back key all go off here, so a second press cannot start
  // another scene change.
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
  // A busy panda is left to finish its expression; the next try comes 2.5 s later.
  if (panda->isReadyForIdle) panda->Idel_Expression();
}

// Hides every bubble first, the lamp bubble included, so that one shows at a time; the draw then
// gives each of the 23 the same chance.
void HomeScreen::displayThinkbubble() {
  for (Sprite* bubble : thoughtBubbles) {
    bubble->runAction(ScaleTo::create(0.01f, 0));
    bubble->setVisible(false);
  }
  Sprite* chosen = thoughtBubbles[random32() % kBubbleCount];
  chosen->setVisible(true);
  // The chosen bubble also carries the 0.01 s shrink from the loop; this growth lasts longer and
  // so brings it back to 1.
  chosen->runAction(EaseOut::create(ScaleTo::create(0.2f, 1), 2));
}

// These three timer callbacks each allow one kind of touch again; onTouchesBegan reads the flags.
void HomeScreen::checkFoodTouch() { foodTouchActive = true; }
void HomeScreen::PandaTouchActive() { pandaTouchActive = true; }
void HomeScreen::SoapTouchActive() { soapTouchActive = true; }

// ---- Needs ----

void HomeScreen::Reload_Panda_Save_Data() { homeNeeds_.Reload_Panda_Save_Data(); }

// The 10 s save timer is bound to this method, and leaveRoom calls it directly for the last save.
void HomeScreen::Update_Panda_User_Data() { homeNeeds_.Update_Panda_User_Data(); }

// Writes five separate keys and does not flush; both callers in HomeNeeds flush afterwards,
// together with the needs they store.
void HomeScreen::setLastPlayed(const LocalDate& when) {
  auto& store = KeyValueStore::getInstance();
  const std::pair<const char*, int> stamp[] = {{keys::DayLastPlayed, when.getDay()},
                                               {keys::MonthLastPlayed, when.getMonth()},
                                               {keys::YearLastPlayed, when.getYear()},
                                               {keys::MinLastPlayed, when.getMinutes()},
                                               {keys::HourLastPlayed, when.getHours()}};
  for (const auto& [key, value] : stamp) store.setIntegerForKey(key, value);
}

void HomeScreen::Update_Panda_Smile() { homeNeeds_.Update_Panda_Smile(); }

void HomeScreen::Update_Panda_Energy() { homeNeeds_.Update_Panda_Energy(); }

// Runs once a second during sleep and moves only the bar; the 10 s save and waking are what store
// the value.
void HomeScreen::Increse_Energy() { homeNeeds_.Increse_Energy(); }

// ---- Spoken prompts ----

void HomeScreen::idealSound() { HomePrompts::speak(this, HomePrompts::Ideal); }
// Each prompt has its own method because the tables in HomePrompts name timers by these method
// pointers, both to cancel and to start them.
void HomeScreen::letsFeedFoodSound() { HomePrompts::speak(this, HomePrompts::LetsFeedFood); }
void HomeScreen::letsPlayMusicSound() { HomePrompts::speak(this, HomePrompts::LetsPlayMusic); }
void HomeScreen::foodPannelSound() { HomePrompts::speak(this, HomePrompts::FoodPannel); }
void HomeScreen::foodEatingSound() { HomePrompts::speak(this, HomePrompts::FoodEating); }
void HomeScreen::cleanSound() { HomePrompts::speak(this, HomePrompts::Clean); }
void HomeScreen::dustSound() { HomePrompts::speak(this, HomePrompts::Dust); }

// ---- Feeding and shop ----

void HomeScreen::etingExpretions() { panda->Happy_Expression_Right(); }

void HomeScreen::displayFoodParticles() { homeShop_.displayFoodParticles(); }

void HomeScreen::buyFruitPannel() { homeShop_.buyFruitPannel(); }

void HomeScreen::goBack() { homeShop_.goBack(); }

void HomeScreen::purchaseFruit(MenuItem* item) { homeShop_.purchaseFruit(item); }

// ---- Cleaning ----

void HomeScreen::playSoapSound() { homeWash_.playSoapSound(); }

void HomeScreen::displaySoapParticles() { homeWash_.displaySoapParticles(); }

void HomeScreen::displayCleanParticles() { homeWash_.displayCleanParticles(); }

// ---- Sleep ----

void HomeScreen::Night_Lamp_Button_Action_Bedroom() {
  homeNight_.Night_Lamp_Button_Action_Bedroom();
}

void HomeScreen::Sleep_Panda() { homeNight_.Sleep_Panda(); }

void HomeScreen::Wake_Up_Panda() { homeNight_.Wake_Up_Panda(); }

// Called every 0.5 s from Sleep_Panda until Wake_Up_Panda unschedules it through this same method
// pointer.
void HomeScreen::sleapPanda() { homeNight_.sleapPanda(); }
