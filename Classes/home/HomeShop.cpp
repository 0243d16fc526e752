/*
 * Runs the fruit panel and the fruit shop on nodes and flags that live in the room. buildFood and
 * buildShop come first, since the other methods use the nodes they store there. After that
 * toggleFoodPanel opens and closes the panel, and feedDrag and returnFruit follow a dragged fruit.
 * buyFruitPannel swaps the panel for the shop, and goBack swaps them back, also at the end of a
 * purchase attempt. Eating and buying meet in the stored stock and in the icon's opacity, which
 * marks whether a fruit can be taken.
 */
#include "home/HomeShop.h"

#include <string>

#include "home/HomeScreen.h"
#include "kit/Globals.h"
#include "kit/ParticleEffect.h"
#include "kit/PetNeeds.h"
#include "kit/Picture.h"
#include "kit/Sound.h"
#include "kit/StoredValues.h"
#include "kit/SwingingSign.h"
#include "panda/Panda.h"

using namespace pe;

namespace {

// Read back as state, not just a look: feedDrag skips a fruit whose icon has exactly this opacity,
// and purchaseFruit lifts it with 255.
constexpr uint8_t kUsedUp = 50;     // opacity of a fruit icon that cannot be taken
const Rect kMouth(520, 276, 1, 1);  // the panda's mouth, where a fruit is eaten

}  // namespace

void HomeShop::buildFood() {
  room_.foodPanel = Picture::place(&room_, "PANNELE.png", Vec2(-14, 430));
  room_.foodPanel->setScale(0);
  // Fruits are numbered from 1 and the arrays from 0, hence the n - 1 here and in the other loops.
  for (int n = 1; n <= HomeScreen::kFruitCount; ++n) {
    std::string file = Picture::numbered("pannelfruit%d.png", n);
    float scale = n == 1 ? 1.0f : 0.5f;
    // Both start at slot 1, the place flyPieces sends them back to, so the first opening looks
    // like the later ones.
    Sprite* icon = Picture::place(&room_, file, HomeScreen::fruitSlot(1));
    Sprite* piece = Picture::place(&room_, file, HomeScreen::fruitSlot(1));
    for (Sprite* s : {icon, piece}) {
      s->setScale(scale);
      s->setVisible(false);
    }
    room_.fruitIcons[n - 1] = icon;
    room_.fruitPieces[n - 1] = piece;
  }
}

void HomeShop::buildShop() {
  room_.shopCloseButton =
      MenuItemImage::create("Minigame_Close.png", "", menuSelector(&room_, &HomeScreen::goBack));
  room_.shopCloseButton->setVisible(false);
  Menu* closeMenu = Menu::create({room_.shopCloseButton});
  closeMenu->setPosition(911, 711);
  room_.addChild(closeMenu, 200);

  const Vec2 at[4] = {{309, 542}, {736, 542}, {309, 239}, {736, 239}};
  for (int k = 1; k <= 4; ++k) {
    MenuItemImage* button = MenuItemImage::create(Picture::numbered("buyFruits%d.png", k), "",
                                                  menuSelector(&room_, &HomeScreen::purchaseFruit));
    // The tag is what tells purchaseFruit the goods: button 1 carries 1001, which becomes fruit
    // 1001 - 1000 + 1 = 2. Fruit 1 has no button.
    button->setTag(1000 + k);
    // At scale 0 the button is out of sight until buyFruitPannel grows it to 1.
    button->setScale(0);
    Label* price = Label::create(std::to_string(HomeScreen::fruitPrice(1000 + k)), "Impact", 30);
    price->setPosition(button->getContentSize().width / 2, 55);
    button->addChild(price);
    Menu* menu = Menu::create({button});
    menu->setPosition(at[k - 1]);
    room_.addChild(menu, 200);
    room_.buyButtons[k - 1] = button;
  }
}

void HomeShop::toggleFoodPanel() {
  if (!isFoodPannelOpen) {
    Sound::play("OTHER  BUTTON.mp3");
    room_.foodBowl->pause();
    room_.foodPanel->runAction(HomeScreen::panelTo(1));
    flyPieces(true);
    Sound::play("wow lovely fresh fruits.mp3");
    room_.scheduleOnce(&HomeScreen::foodPannelSound, 2.5f);
    isFoodPannelOpen = true;
  } else {
    room_.foodBowl->resume();
    // Cuts off a greeting still playing from the opening.
    Sound::stopAll();
    flyPieces(false);
    room_.foodPanel->runAction(ScaleTo::create(0.3f, 0));
    isFoodPannelOpen = false;
  }
  // Cleared on opening and closing alike; nothing in this class sets it again, that is left to the
  // room.
  room_.foodTouchActive = false;
  room_.scheduleOnce(&HomeScreen::checkFoodTouch, 1.0f);
}

// Moves the selected fruit with the finger and eats it as soon as its box meets the mouth. Fruit 1
// is left out, as the loop starts at 2.
void HomeShop::feedDrag(Vec2 p) {
  for (int n = 2; n <= HomeScreen::kFruitCount; ++n) {
    Sprite* piece = room_.fruitPieces[n - 1];
    Sprite* icon = room_.fruitIcons[n - 1];
    if (icon->getOpacity() == kUsedUp || !room_.fruitSelected || room_.selectedFruit != n) continue;
    // The piece rides 60 above the finger, and the mouth is tested against the piece: a finger at
    // (520, 216) puts it at (520, 276), right on kMouth.
    piece->setPosition(p.x, p.y + 60);
    room_.reorderChild(piece, 6);
    if (!piece->getBoundingBox().intersectsRect(kMouth)) continue;

    piece->runAction(Spawn::create({RotateBy::create(0.2f, 360), ScaleTo::create(0.2f, 0)}));
    // Dimmed even when stock remains, so the next move of the same drag fails the opacity test
    // above. Without this each further move over the mouth would eat another fruit.
    icon->setOpacity(kUsedUp);
    int stock = StoredValues::fruitStock(n) - 1;
    StoredValues::setFruitStock(n, stock);
    // Keeps the stored stock from going negative: a stock of 0 gives -1 above, and 0 is written
    // over it.
    if (stock < 1) {
      StoredValues::setFruitStock(n, 0);
      icon->setOpacity(kUsedUp);
    }
    // FeedEnergy writes and flushes nothing once the stored energy is 100, so the flush below is
    // then what saves the stock.
    PetNeeds::FeedEnergy(room_.pandaNo);
    KeyValueStore::getInstance().flush();  // the stock and the energy of one fruit eaten
    if (room_.energyBar->getPercentage() + 2 <= 100) {
      room_.energyBar->setPercentage(room_.energyBar->getPercentage() + 2);
    }
    room_.schedule(&HomeScreen::displayFoodParticles, 1.0f, 2, 1.0f);
    room_.scheduleOnce(&HomeScreen::foodEatingSound, 2.0f);
    room_.scheduleOnce(&HomeScreen::etingExpretions, 0.5f);
  }
}

// Sends the selected piece home when it is let go away from the mouth; one that touches the mouth
// is left to the eating animation of feedDrag.
void HomeShop::returnFruit() {
  for (int n = 2; n <= HomeScreen::kFruitCount; ++n) {
    Sprite* piece = room_.fruitPieces[n - 1];
    if (room_.selectedFruit == n && !piece->getBoundingBox().intersectsRect(kMouth)) {
      piece->runAction(Spawn::create(
          {RotateBy::create(0.3f, 360), MoveTo::create(0.3f, HomeScreen::fruitSlot(n))}));
    }
  }
}

// Pieces and icons out to their own slots, shown, or back to slot 1, hidden.
void HomeShop::flyPieces(bool out) {
  for (int n = 1; n <= HomeScreen::kFruitCount; ++n) {
    for (Sprite* s : {room_.fruitPieces[n - 1], room_.fruitIcons[n - 1]}) {
      // Visibility changes at once, before the flight: on the way back the pieces travel unseen.
      s->setVisible(out);
      flyTo(s, HomeScreen::fruitSlot(out ? n : 1));
    }
  }
}

// The flight takes 1.5 seconds in all: half a second of waiting, then a one-second move with the
// full turn done in its first half. The easing carries the node a little past the target before it
// settles.
void HomeShop::flyTo(Node* node, Vec2 target) {
  node->runAction(
      Sequence::create({DelayTime::create(0.5f),
                        Spawn::create({RotateBy::create(0.5f, 360),
                                       EaseBackOut::create(MoveTo::create(1.0f, target))})}));
}

void HomeShop::buyFruitPannel() {
  room_.lampMenu->setTouchEnabled(false);
  room_.shopOpen = true;
  // Back to slot 1 and hidden, so goBack can fly them out again as in a normal opening.
  flyPieces(false);
  room_.foodPanel->runAction(HomeScreen::panelTo(0));
  room_.shopCloseButton->setVisible(true);
  room_.nightOverlay->setVisible(true);
  // Lets the room show through a little, unlike the night's full 255 that goBack restores.
  room_.nightOverlay->setOpacity(200);
  room_.reorderChild(room_.nightOverlayMenu, 200);
  for (MenuItemImage* button : room_.buyButtons) {
    button->runAction(EaseBackOut::create(ScaleTo::create(0.5f, 1)));
    if (Node* menu = button->getParent()) room_.reorderChild(menu, 200);
  }
}

// Undoes buyFruitPannel step by step, so a change to one belongs in the other too. It serves the
// close button and both outcomes of purchaseFruit.
void HomeShop::goBack() {
  room_.lampMenu->setTouchEnabled(true);
  room_.shopOpen = false;
  room_.nightOverlay->setVisible(false);
  // Back to the night's look, full dark under the lamp: a later sleep must not veil the lamp.
  room_.nightOverlay->setOpacity(255);
  room_.reorderChild(room_.nightOverlayMenu, 4);
  for (MenuItemImage* button : room_.buyButtons) {
    button->runAction(EaseBackOut::create(ScaleTo::create(0.5f, 0)));
  }
  room_.shopCloseButton->setVisible(false);
  room_.foodPanel->runAction(HomeScreen::panelTo(1));
  flyPieces(true);
  // The panel shows open now, also when the shop was opened from a closed one: it is open.
  if (!isFoodPannelOpen) {
    room_.foodBowl->pause();
    isFoodPannelOpen = true;
  }
}

void HomeShop::purchaseFruit(MenuItem* item) {
  // goBack starts an action on this panel, so a second tap on a buy button while the shop is
  // closing is dropped instead of buying again.
  if (room_.foodPanel->getNumberOfRunningActions() > 0) return;
  int price = HomeScreen::fruitPrice(item->getTag());
  if (price == 0) return;
  int n = item->getTag() - 1000 + 1;
  // Exactly the price is enough. Short of it, the shop closes and the minigames button starts to
  // pulse.
  if (Coins < price) {
    goBack();
    Sound::play("mini games.mp3");
    room_.minigamesButton->runAction(HomeScreen::pulseForever());
  } else {
    room_.fruitIcons[n - 1]->setOpacity(255);
    // Eating shrank the piece to 0 at the mouth, so its size and starting place are put back
    // before goBack flies it out.
    room_.fruitPieces[n - 1]->setScale(0.5f);
    room_.fruitPieces[n - 1]->setPosition(HomeScreen::fruitSlot(1));
    StoredValues::setFruitStock(n, StoredValues::fruitStock(n) + 1);  // never past kMaxStock
    Coins -= price;
    goBack();
  }
  // The fruit and its price in one flush: a kill in between never gives the fruit for free.
  StoredValues::setCoins(Coins);
  KeyValueStore::getInstance().flush();
}

void HomeShop::displayFoodParticles() {
  ParticleEffect::add(&room_, "eatingBlackParticles.plist",
                      room_.panda->headFrame->getPosition() + Vec2(517, 95), 100);
}
