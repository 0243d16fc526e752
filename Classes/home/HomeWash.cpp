#include "home/HomeWash.h"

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

constexpr Vec2 kSoapHome(927, 293);
constexpr int kCleanCount = 10;  // a spot's rub counter when it is clean

}  // namespace

void HomeWash::buildCleaning() {
  room_.soapStencil = DrawNode::create();
  room_.dustSprite = Picture::create("dust.png");
  room_.dustSprite->setScale(1.3f);
  room_.dustSprite->setPosition(516, 250);
  room_.dustSprite->setVisible(false);
  room_.dustClip = ClippingNode::create(room_.soapStencil);
  room_.dustClip->setInverted(true);
  room_.dustClip->setContentSize(room_.dustSprite->getContentSize());
  room_.dustClip->setPosition(5, 20);
  room_.dustClip->addChild(room_.dustSprite);
  room_.addChild(room_.dustClip);

  room_.soap = SwingingSign::hang(&room_, "soap.png", kSoapHome, 3);

  for (int k = 0; k < HomeScreen::kSpotCount; ++k) {
    Sprite* spot = Picture::place(&room_, "CloseSelected.png", HomeScreen::dustSpotPosition(k));
    spot->setScale(0.2f);
    spot->setTag(1);  // the rub counter
    spot->setVisible(false);
    room_.dustSpots[k] = spot;
  }
}

bool HomeWash::allSpotsClean() const {
  for (Sprite* spot : room_.dustSpots) {
    if (spot->getTag() < kCleanCount) return false;
  }
  return true;
}

// The soap is done with: the panda moves again and the lamp answers.
void HomeWash::handPandaBack() {
  room_.panda->resume();
  room_.lampMenu->setTouchEnabled(true);
}

void HomeWash::pickUpSoap() {
  if (allSpotsClean()) return;  // washed once per visit
  room_.panda->pause();
  room_.lampMenu->setTouchEnabled(false);
  room_.panda->EyeCloseOpen();
  room_.soap->runAction(HomeScreen::squashOnce());
  Sound::play("aww the panda is dirty.mp3");
  room_.unschedule(&HomeScreen::playExpretion);
  room_.isSoaping = true;
  room_.dustSprite->setVisible(true);
}

void HomeWash::rubSoap(Vec2 p) {
  room_.soap->stopAllActions();
  room_.reorderChild(room_.soap, 10);
  room_.soap->setPosition(p.x, p.y + 60);
  if (!room_.soap->getBoundingBox().intersectsRect(room_.pandaTouchArea->getBoundingBox())) {
    room_.soap->runAction(HomeScreen::squashOnce());
    return;
  }
  room_.soap->runAction(HomeScreen::squashOnce());
  room_.schedule(&HomeScreen::playSoapSound, 1.1f, 1, 0.1f);
  if (allSpotsClean()) completeCleaning();
  displaySoapParticles();
  // The dirt wiped is the dirt under the soap as it is drawn, which rides above the finger.
  Rect soapBox = room_.soap->getBoundingBox();
  Vec2 soapMiddle(soapBox.getMidX(), soapBox.getMidY());
  room_.soapStencil->drawDot(
      room_.dustClip->convertToNodeSpace(room_.convertToWorldSpace(soapMiddle)), 15,
      Color4F{0, 0, 0, 1});
  for (Sprite* spot : room_.dustSpots) {
    if (spot->getBoundingBox().intersectsRect(soapBox) && spot->getTag() <= kCleanCount - 1) {
      spot->setTag(spot->getTag() + 1);
    }
  }
}

void HomeWash::completeCleaning() {
  handPandaBack();
  room_.cleanFinished = true;
  room_.dustSprite->setVisible(false);  // washed: no dirt shows, however the finger moves on
  room_.scheduleOnce(&HomeScreen::cleanSound, 1.0f);
  room_.isSoaping = false;
  room_.soap->stopAllActions();
  room_.soap->runAction(
      Spawn::create({MoveTo::create(0.5f, kSoapHome), RotateTo::create(0.5f, 720)}));
  room_.unschedule(&HomeScreen::playSoapSound);
  room_.scheduleOnce(&HomeScreen::displayCleanParticles, 1.5f);
}

void HomeWash::soapTouchEnded() {
  auto squashForever = CallFunc::create(
      [this] { room_.soap->runAction(RepeatForever::create(HomeScreen::squashOnce())); });
  if (room_.isSoaping && room_.soapTouchActive) {
    // Lifted before the panda was clean: the progress stays for the next pick-up.
    room_.soap->runAction(Sequence::create({MoveTo::create(0.5f, kSoapHome), squashForever}));
    handPandaBack();
    room_.schedule(&HomeScreen::playExpretion, 2.5f);  // the pick-up stopped the room's expressions
    room_.soapTouchActive = false;
    room_.scheduleOnce(&HomeScreen::SoapTouchActive, 1.0f);
    room_.isSoaping = false;
  }
  if (room_.cleanFinished) {
    room_.scheduleOnce(&HomeScreen::cleanSound, 1.0f);
    room_.isSoaping = false;
    room_.reorderChild(room_.soap, 2);
    room_.dustSprite->setVisible(false);
    room_.soap->runAction(Sequence::create(
        {MoveTo::create(0.5f, kSoapHome), HomeScreen::squashOnce(), squashForever->clone()}));
    room_.schedule(&HomeScreen::dustSound, 5.0f);
    room_.unschedule(&HomeScreen::playSoapSound);
    room_.scheduleOnce(&HomeScreen::displayCleanParticles, 1.5f);
    room_.cleanFinished = false;
  }
}

void HomeWash::playSoapSound() {
  Sound::stopAll();
  Sound::play("soap rubb.mp3");
}

void HomeWash::displaySoapParticles() {
  // Every rub adds a lather of its own; the earlier ones play out and are let go.
  ParticleEffect::burst(&room_, "Bathbubbles.plist", room_.soap->getPosition());
}

void HomeWash::displayCleanParticles() {
  Sound::play("win particle.mp3");
  ParticleEffect::add(&room_, "dogIsClean (2).plist", room_.pandaTouchArea->getPosition());
}
