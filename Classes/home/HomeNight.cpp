/*
 * Turns a press on the lamp into a sleep or a waking. The press flips the lamp's look and lampOff,
 * then isAsleep chooses between Sleep_Panda and Wake_Up_Panda. Falling asleep swaps the room's
 * daytime timers for two night timers, and waking swaps them back and stores the energy gained.
 * The flags, nodes and snore handle are all the room's, so each method leaves them ready for the
 * next press.
 */
#include "home/HomeNight.h"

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

// The lamp at rest shows its state; pressed, the other one. Its state is not the button's
// pressed look, which a finger sliding off takes away.
void HomeNight::showLamp(bool off) {
  room_.lampButton->setNormalImage(off ? "Lamp2.png" : "Lamp1.png");
  room_.lampButton->setSelectedImage(off ? "Lamp1.png" : "Lamp2.png");
}

void HomeNight::stopSnoring() {
  // Only Sleep_Panda sets a handle, so there is nothing to stop while the panda is awake.
  if (room_.isAsleep) Sound::stop(room_.snoringEffect);
  room_.snoringEffect = 0;
}

void HomeNight::Night_Lamp_Button_Action_Bedroom() {
  Sound::stopAll();
  // stopAll has ended the snore too, so the old handle must not be kept.
  room_.snoringEffect = 0;
  Sound::play("OTHER  BUTTON.mp3");
  if (room_.lampOff) {
    showLamp(false);
    room_.panda->leftEyeShut->setVisible(true);
    room_.panda->rightEyeShut->setVisible(true);
    room_.lampOff = false;
  } else {
    showLamp(true);
    room_.panda->leftEyeShut->setVisible(false);
    room_.panda->rightEyeShut->setVisible(false);
    room_.lampOff = true;
  }
  // isAsleep still holds the state from before this press; the two calls below are what change it.
  if (room_.isAsleep) {
    Wake_Up_Panda();
  } else {
    Sleep_Panda();
  }
}

void HomeNight::Sleep_Panda() {
  log("Inside Sleep");
  room_.unschedule(&HomeScreen::displayThinkbubble);
  // No line is spoken to a sleeping panda, and it neither eats nor idles in its sleep.
  for (auto timer :
       {&HomeScreen::idealSound, &HomeScreen::letsFeedFoodSound, &HomeScreen::letsPlayMusicSound,
        &HomeScreen::foodPannelSound, &HomeScreen::foodEatingSound, &HomeScreen::cleanSound,
        &HomeScreen::dustSound, &HomeScreen::etingExpretions}) {
    room_.unschedule(timer);
  }
  room_.unschedule(&HomeScreen::playExpretion);
  room_.panda->unschedule(&Panda::Idel_Expression);
  room_.panda->unschedule(&Panda::playExpression);

  room_.panda->Normal_Expression();

  room_.snoringEffect = Sound::play("snoring.mp3", true);
  log("After Sleep Sound ");

  // Waking only hides the Z's, so those of an earlier sleep are removed here before new ones are
  // added.
  if (room_.sleepParticles) room_.sleepParticles->removeFromParent();
  room_.sleepParticles = ParticleEffect::add(&room_, "Z_sleeping.plist", Vec2(600, 368), 100);
  if (room_.sleepParticles) {
    room_.sleepParticles->setAutoRemoveOnFinish(false);  // hidden on waking, not removed
    room_.sleepParticles->setVisible(true);
  }
  log("After Sleep Particles ");

  room_.nightOverlay->setVisible(true);
  room_.setTouchEnabled(false);
  // The lamp's menu stays on while the room ignores touches, as the lamp is what wakes the panda.
  room_.lampMenu->setTouchEnabled(true);
  room_.isAsleep = true;
  log("End Sleeping ");

  room_.schedule(&HomeScreen::sleapPanda, 0.5f);
  // Each tick adds 0.5 while the result stays within 100: a bar at 40 is full after 120 s.
  room_.schedule(&HomeScreen::Increse_Energy, 1.0f);
}

void HomeNight::Wake_Up_Panda() {
  // Update_Panda_Energy may have paused the room; the timers started below need it running.
  room_.resume();
  room_.isAsleep = false;
  room_.nightOverlay->setVisible(false);
  room_.setTouchEnabled(true);
  if (room_.sleepParticles) room_.sleepParticles->setVisible(false);

  room_.unschedule(&HomeScreen::Increse_Energy);
  // Stored once the energy timer is off, so the store and savedEnergy get the same final bar
  // value.
  PetNeeds::setEnergy(room_.pandaNo, room_.energyBar->getPercentage());
  KeyValueStore::getInstance().flush();
  room_.savedEnergy = room_.energyBar->getPercentage();

  room_.panda->leftEyeBack->setTexture("eyeback_L.png");
  room_.panda->rightEyeBack->setTexture("eyeback_R.png");
  room_.panda->leftEyeball->setVisible(true);
  room_.panda->rightEyeball->setVisible(true);

  // Left running, this timer would put the sleeping face back within 0.5 s of waking.
  room_.unschedule(&HomeScreen::sleapPanda);
  room_.panda->playExpression();
  room_.schedule(&HomeScreen::displayThinkbubble, 30.0f);
  room_.schedule(&HomeScreen::playExpretion, 2.5f);
  room_.schedule(&HomeScreen::idealSound, 20.0f);
  room_.schedule(&HomeScreen::letsPlayMusicSound, 20.0f);
  room_.schedule(&HomeScreen::letsFeedFoodSound, 20.0f);
}

void HomeNight::sleapPanda() {
  log("Anim sleep Panda ");
  room_.panda->Sliping_Expression();
}
