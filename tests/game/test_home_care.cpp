// Feeding from the food panel, the fruit shop, and washing the panda with the soap.
#include <algorithm>

#include "HomeFixture.h"

namespace {

class HomeCareTest : public HomeTest {
 protected:
  void openShop() {
    tap(centreOf(fruitPiece(1)));
    ASSERT_TRUE(shopOpen());
    wait(0.6);  // the panel has closed and the buy buttons have grown
  }

  // ---- Soap ----
  pe::Vec2 soapOffset;  // from the finger to the middle of the soap's box

  void pickUpSoap() {
    pe::Vec2 at = centreOf(soap());
    runtime().down(at.x, at.y);
    frames(1);
    runtime().move(at.x - 5, at.y);
    frames(1);
    soapOffset = centreOf(soap()) - pe::Vec2(at.x - 5, at.y);
  }
  // One move that puts the middle of the soap over `spot`.
  void rubOver(pe::Vec2 spot) {
    runtime().move(spot.x - soapOffset.x, spot.y - soapOffset.y);
    frames(1);
  }
  void lift() {
    pe::Vec2 at = centreOf(soap()) - soapOffset;
    runtime().up(at.x, at.y);
    frames(1);
  }
  int counter(int k) { return dustSpot(k)->getTag(); }
  // Where the lathers playing began, oldest first (each rub's, drawn together).
  std::vector<pe::Vec2> latherList() {
    std::vector<pe::Vec2> out;
    for (auto* bursts : nodesOf<pe::ParticleBursts>(home()))
      for (pe::Vec2 at : bursts->getBurstPositions()) out.push_back(at);
    return out;
  }
  int lathers() { return int(latherList().size()); }
};

TEST_F(HomeCareTest, FeedingTwoFruitsRaisesTheEnergyByFourAndUsesThemUp) {
  openHome();
  openPanel();
  Mark fed = mark();
  dragFruit(2, kMouth);
  wait(1.1);
  dragFruit(3, kMouth);
  wait(1.1);
  EXPECT_EQ(storedEnergy(), 59);
  EXPECT_FLOAT_EQ(energyBar()->getPercentage(), 59);
  EXPECT_EQ(fruitIcon(2)->getOpacity(), 50);
  EXPECT_EQ(fruitIcon(3)->getOpacity(), 50);
  EXPECT_EQ(store().getIntegerForKey(keys::fruitStock(2)), 0);
  EXPECT_EQ(store().getIntegerForKey(keys::fruitStock(3)), 0);

  // A fruit already fed cannot be taken again.
  dragFruit(2, kMouth);
  wait(1.1);
  EXPECT_EQ(storedEnergy(), 59);
  // The room comments on the eating (one of its two lines).
  wait(2);
  auto heard = effectsSince(fed);
  EXPECT_TRUE(
      std::find(heard.begin(), heard.end(), "hey he is enjoying that 1.mp3") != heard.end() ||
      std::find(heard.begin(), heard.end(), "wow tasty hmmm so fresh and good.mp3") != heard.end());
}

TEST_F(HomeCareTest, FeedingFromAStockOfThreeLeavesTwo) {
  seedReturningPlayer(50, 50, 10);
  store().setIntegerForKey(keys::fruitStock(3), 3);
  runtime().setClock(localEpoch(2024, 3, 15, 10));
  openHome();
  openPanel();
  dragFruit(3, kMouth);
  wait(1.1);
  EXPECT_EQ(storedEnergy(), 52);
  EXPECT_EQ(store().getIntegerForKey(keys::fruitStock(3)), 2);
  EXPECT_EQ(fruitIcon(3)->getOpacity(), 50);  // fed once this visit, whatever is left
}

TEST_F(HomeCareTest, FeedingNeverPushesTheEnergyPastAHundredOrTheStockBelowZero) {
  seedReturningPlayer(50, 100, 10);
  store().setIntegerForKey(keys::fruitStock(4), 0);
  runtime().setClock(localEpoch(2024, 3, 15, 10));
  openHome();
  openPanel();
  dragFruit(4, kMouth);
  wait(0.5);
  EXPECT_EQ(storedEnergy(), 100);
  EXPECT_FLOAT_EQ(energyBar()->getPercentage(), 100);
  EXPECT_EQ(store().getIntegerForKey(keys::fruitStock(4)), 0);

  store().setIntegerForKey(keys::energyProgress(1), 99);
  energyBar()->setPercentage(99);
  dragFruit(5, kMouth);
  wait(0.5);
  EXPECT_EQ(storedEnergy(), 100);
  EXPECT_FLOAT_EQ(energyBar()->getPercentage(), 99);
}

TEST_F(HomeCareTest, AFruitLetGoAwayFromTheMouthReturnsToItsSlot) {
  openHome();
  openPanel();
  dragFruit(2, pe::Vec2(300, 450));
  EXPECT_NE(fruitPiece(2)->getPosition(), HomeScreen::fruitSlot(2));
  wait(0.4);
  EXPECT_EQ(fruitPiece(2)->getPosition(), HomeScreen::fruitSlot(2));
  EXPECT_EQ(fruitIcon(2)->getOpacity(), 255);
  EXPECT_EQ(storedEnergy(), 55);
}

TEST_F(HomeCareTest, BuyingWithTooFewCoinsSendsTheChildToTheMinigames) {
  openHome();
  Coins = 99;
  openShop();
  EXPECT_TRUE(nightOverlay()->isVisible());
  unsigned before = minigamesButton()->getNumberOfRunningActions();
  clearRecords();
  tap(centreOf(buyButton(1)));  // 100 coins
  EXPECT_FALSE(shopOpen());
  EXPECT_FALSE(nightOverlay()->isVisible());
  EXPECT_EQ(Coins, 99);
  EXPECT_EQ(store().getIntegerForKey(keys::CoinsKey), 99);
  EXPECT_EQ(store().getIntegerForKey(keys::fruitStock(2)), 1);
  EXPECT_TRUE(played("mini games.mp3"));
  EXPECT_EQ(minigamesButton()->getNumberOfRunningActions(), before + 1);  // endless pulse
}

TEST_F(HomeCareTest, BuyingTheDearestFruitWithExactlyEnoughCoins) {
  openHome();
  Coins = 160;
  fruitIcon(5)->setOpacity(50);
  openShop();
  tap(centreOf(buyButton(4)));  // 160 coins, fruit 5
  EXPECT_EQ(Coins, 0);
  EXPECT_EQ(store().getIntegerForKey(keys::CoinsKey), 0);
  EXPECT_EQ(store().getIntegerForKey(keys::fruitStock(5)), 2);
  EXPECT_EQ(fruitIcon(5)->getOpacity(), 255);
  EXPECT_FALSE(shopOpen());
  // Closing the shop brings the panel back with the bought fruit in its slot.
  wait(1.6);
  EXPECT_EQ(fruitPiece(5)->getPosition(), HomeScreen::fruitSlot(5));
}

TEST_F(HomeCareTest, WhileTheShopIsOpenOnlyItsButtonsAndTheBackButtonAnswer) {
  openHome();
  openShop();
  // The room between the shop's cards: the soap, the panda, the minigames button.
  clearRecords();
  tap(centreOf(soap()));
  tap(kPetPoint);
  tap(centreOf(minigamesButton()));
  wait(1.2);
  EXPECT_FALSE(washing());
  EXPECT_FLOAT_EQ(smileBar()->getPercentage(), 55);
  EXPECT_TRUE(effects().empty());
  EXPECT_TRUE(shopOpen());
  tap(centreOf(shopCloseButton()));
  EXPECT_FALSE(shopOpen());
}

TEST_F(HomeCareTest, EachSpotNeedsNineRubs) {
  openHome();
  pickUpSoap();
  ASSERT_TRUE(washing());
  EXPECT_TRUE(dustSprite()->isVisible());
  EXPECT_TRUE(played("aww the panda is dirty.mp3"));
  pe::Vec2 spot = HomeScreen::dustSpotPosition(7);
  for (int rub = 1; rub <= 8; ++rub) rubOver(spot);
  EXPECT_EQ(counter(7), 9);
  rubOver(spot);
  EXPECT_EQ(counter(7), 10);
  rubOver(spot);
  EXPECT_EQ(counter(7), 10);
  EXPECT_FALSE(soapStencil()->dots().empty());

  // Away from the panda the soap neither counts nor wipes.
  size_t dots = soapStencil()->dots().size();
  int far = counter(0);
  rubOver(pe::Vec2(900, 600));
  EXPECT_EQ(soapStencil()->dots().size(), dots);
  EXPECT_EQ(counter(0), far);
}

// Each rub over the panda adds its own lather, which plays out and removes itself; rubbing on
// after the finger has rested starts a new one.
TEST_F(HomeCareTest, EveryRubAddsALatherThatRemovesItselfWhenDone) {
  openHome();
  pickUpSoap();
  pe::Vec2 spot = HomeScreen::dustSpotPosition(7);
  for (int rub = 0; rub < 3; ++rub) rubOver(spot);
  EXPECT_EQ(lathers(), 3);
  wait(3);
  EXPECT_EQ(lathers(), 0);
  rubOver(spot);
  rubOver(spot);
  EXPECT_EQ(lathers(), 2);
  EXPECT_EQ(latherList().back(), soap()->getPosition());  // newest
}

// The routing steps do not exclude one another: a touch on a spot over the panda marks that spot
// for the drag and pets the panda too.
TEST_F(HomeCareTest, ATouchOnASpotOverThePandaCarriesTheSpotAndPets) {
  openHome();
  pe::Vec2 spot = HomeScreen::dustSpotPosition(7);
  runtime().down(spot.x, spot.y);
  frames(1);
  runtime().move(spot.x + 2, spot.y + 1);
  frames(1);
  EXPECT_EQ(HomeScreenProbe::currentSpot(home()), 7);
  EXPECT_EQ(dustSpot(7)->getPosition(), pe::Vec2(spot.x + 2, spot.y + 1));
  EXPECT_FLOAT_EQ(smileBar()->getPercentage(), 55.5f);
  runtime().up(spot.x + 2, spot.y + 1);
  frames(1);
}

TEST_F(HomeCareTest, LiftingHalfWayKeepsTheProgress) {
  openHome();
  pickUpSoap();
  pe::Vec2 spot = HomeScreen::dustSpotPosition(4);
  for (int rub = 0; rub < 4; ++rub) rubOver(spot);
  int progress = counter(4);
  EXPECT_GE(progress, 5);
  lift();
  EXPECT_FALSE(washing());
  wait(1.2);
  EXPECT_EQ(counter(4), progress);
  EXPECT_TRUE(dustSprite()->isVisible());
  EXPECT_EQ(soap()->getPosition(), pe::Vec2(927, 293));
  // The panda is handed back: it moves, the room's expression timer runs and the lamp answers.
  EXPECT_FALSE(panda()->isPaused());
  EXPECT_TRUE(home()->isScheduled(&HomeScreen::playExpretion));
  ASSERT_TRUE(tapImage("Lamp1.png"));
  EXPECT_NE(findByImage("black.png"), nullptr);  // asleep
  ASSERT_TRUE(tapImage("Lamp2.png"));
  wait(1.1);

  pickUpSoap();
  ASSERT_TRUE(washing());
  for (int rub = 0; rub < 10 - progress; ++rub) rubOver(spot);
  EXPECT_EQ(counter(4), 10);
}

TEST_F(HomeCareTest, CleaningToCompletionThenTheSoapRestsForTheVisit) {
  openHome();
  pickUpSoap();
  // Spot 1 lies apart from the others: the soap over any other spot never reaches it.
  for (int k = 0; k < HomeScreen::kSpotCount; ++k) {
    if (k == 1) continue;
    for (int rub = 0; rub < 9; ++rub) rubOver(HomeScreen::dustSpotPosition(k));
    ASSERT_EQ(counter(k), 10) << "spot " << k;
  }
  EXPECT_EQ(counter(1), 1);
  for (int rub = 0; rub < 9; ++rub) rubOver(HomeScreen::dustSpotPosition(1));
  EXPECT_EQ(counter(1), 10);
  EXPECT_TRUE(washing());  // the move that finds every spot clean completes the wash
  random().push(0);        // the clean line: "wow the panda is clean now.mp3"
  rubOver(HomeScreen::dustSpotPosition(1));
  EXPECT_FALSE(washing());
  EXPECT_FALSE(panda()->isPaused());
  lift();
  EXPECT_FALSE(dustSprite()->isVisible());
  clearRecords();
  wait(1.1);
  EXPECT_TRUE(played("wow the panda is clean now.mp3"));
  wait(0.5);
  EXPECT_TRUE(played("win particle.mp3"));
  // The clean line cancelled the "apply the soap" reminder.
  wait(5);
  EXPECT_FALSE(played("apply the soap.mp3"));

  clearRecords();
  wait(1);
  tap(centreOf(soap()));
  EXPECT_FALSE(washing());
  EXPECT_FALSE(played("aww the panda is dirty.mp3"));
}

// A move after the completing one clears the finish for the lift, yet the washed panda shows no
// dirt: the clean line and the sparkle still come.
TEST_F(HomeCareTest, ACompletedWashLeavesNoDirtAlsoWhenTheChildRubsOn) {
  openHome();
  for (int k = 0; k < HomeScreen::kSpotCount; ++k) dustSpot(k)->setTag(10);
  dustSpot(7)->setTag(9);  // one rub from clean
  pickUpSoap();
  ASSERT_NE(findByImage("dust.png"), nullptr);
  rubOver(HomeScreen::dustSpotPosition(7));
  random().push(1);  // "the panda is tottly clean now.mp3"
  Mark done = mark();
  rubOver(HomeScreen::dustSpotPosition(7));
  ASSERT_FALSE(washing());
  runtime().move(300, 500);
  frames(1);
  rubOver(HomeScreen::dustSpotPosition(3));
  EXPECT_EQ(findByImage("dust.png"), nullptr);
  lift();
  EXPECT_EQ(findByImage("dust.png"), nullptr);
  wait(1.6);
  EXPECT_EQ(findByImage("dust.png"), nullptr);
  EXPECT_TRUE(playedSince(done, "the panda is tottly clean now.mp3"));
  EXPECT_TRUE(playedSince(done, "win particle.mp3"));
  EXPECT_EQ(soap()->getPosition(), pe::Vec2(927, 293));
  EXPECT_FALSE(panda()->isPaused());
}

// The dirt wiped is the dirt under the soap the child sees, wherever the finger holds it.
TEST_F(HomeCareTest, TheWipedAreaFollowsTheDrawnSoap) {
  openHome();
  pe::ClippingNode* clip = nullptr;
  for (pe::Node* child : home()->getChildren()) {
    if (auto* c = dynamic_cast<pe::ClippingNode*>(child)) clip = c;
  }
  ASSERT_NE(clip, nullptr);
  auto* stencil = dynamic_cast<pe::DrawNode*>(clip->getStencil());
  ASSERT_NE(stencil, nullptr);
  pickUpSoap();
  for (int k : {0, 7, 10, 12}) {
    SCOPED_TRACE(k);
    rubOver(HomeScreen::dustSpotPosition(k));
    ASSERT_FALSE(stencil->dots().empty());
    pe::Vec2 wiped = clip->convertToWorldSpace(stencil->dots().back().center);
    pe::Vec2 soapAt = centreOf(soap());
    EXPECT_NEAR(wiped.x, soapAt.x, 6);
    EXPECT_NEAR(wiped.y, soapAt.y, 6);
  }
}

// The shop opens from slot 1 also while the panel is closed; closing it shows the panel open, and
// an open-looking panel feeds and closes as one opened by the bowl.
TEST_F(HomeCareTest, AfterTheShopAPanelThatShowsOpenWorksAsOpen) {
  openHome();
  ASSERT_FALSE(isFoodPannelOpen);
  tap(HomeScreen::fruitSlot(1));
  wait(0.6);
  ASSERT_TRUE(tapImage("Minigame_Close.png"));
  wait(1.6);
  ASSERT_NE(findByImage("pannelfruit2.png", 2), nullptr);  // icon and piece in slot 2
  dragFruit(2, kMouth);
  wait(0.5);
  EXPECT_EQ(storedEnergy(), 57);
  EXPECT_EQ(store().getIntegerForKey(keys::fruitStock(2)), 0);

  wait(1);
  tap(centreOf(foodBowl()));  // the bowl closes the panel it shows
  wait(1.6);
  EXPECT_EQ(findByImage("pannelfruit3.png"), nullptr);
  EXPECT_FALSE(isFoodPannelOpen);
}

}  // namespace
