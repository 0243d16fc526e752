/*
 * Builds the title picture in init() and brings it to life with timers: entrances first, then
 * endless idle motions. Play and logo touches reach the layer's own handler, while the language
 * and settings buttons are menu items calling back into it. The pop-up is tracked through lan and
 * IsOpenMultiLanguage, which the back key and the more-apps timers read. Sharing parks or hides
 * the buttons, renders the layer into a file and restores them within the same call, while timers
 * bring back what must stay off longer.
 */
#include "title/StartupScreen.h"

#include <cstdio>

#include "bridge/GoogleAnalytics.h"
#include "bridge/demoClass.h"
#include "kit/GameLanguage.h"
#include "kit/Globals.h"
#include "kit/ParticleEffect.h"
#include "kit/Picture.h"
#include "kit/SceneFlow.h"
#include "kit/Sound.h"
#include "kit/SwingingSign.h"
#include "title/LanguageSelection.h"

using namespace pe;

namespace {

constexpr const char* kClickSound = "other button.mp3";

// Drawing order of the picture; the pop-up goes above everything at 500.
constexpr int kBackgroundZ = 0;
constexpr int kFrameZ = 1;
constexpr int kPandaZ = 2;
constexpr int kLogoZ = 3;
constexpr int kButtonZ = 4;
constexpr int kMenuZ = 6;
constexpr int kLightZ = 100;
constexpr int kPopUpZ = 500;

// The play picture and the language icon are parked here while the snapshot is rendered, then
// return to their fixed positions.
constexpr Vec2 kOutOfSight{-5000, -5000};

}  // namespace

// Image, scale and resting point belong together: init() copies the last three into logoScale,
// logoX and logoY, and the later animations compute their targets from those.
StartupScreen::TitleImage StartupScreen::titleImageFor(int languageId) {
  switch (languageId) {
    case kLanguageChinese:
      return {"Title_Chinese(Simplified).png", 0.8f, 430, 356};
    case kLanguageFrench:
      return {"Title_French.png", 0.8f, 500, 356};
    case kLanguageGerman:
      return {"Title_German.png", 0.8f, 500, 356};
    case kLanguageSpanish:
      return {"Title_Spanish.png", 0.8f, 480, 356};
    case kLanguageRussian:
      return {"Title_Russian.png", 1.0f, 500, 356};
    case kLanguageKorean:
      return {"Title_Korea.png", 0.8f, 430, 356};
    case kLanguageJapanese:
      return {"Title_Japanese.png", 0.8f, 500, 356};
    case kLanguageDutch:
      return {"Title_Dutch.png", 0.8f, 500, 356};
    case kLanguageArabic:
      return {"Title_Arabic.png", 0.8f, 480, 366};
    case kLanguageHindi:
      return {"Title_Hindi.png", 0.8f, 500, 356};
    default:
      return {"Title_English.png", 1.0f, 500, 366};
  }
}

bool StartupScreen::init() {
  demoClass::KOVPromotion_ShowHomeScreenPopup(true);
  // The back key waits until the logo has landed.
  scheduleOnce(&StartupScreen::makeKeyPadEnableTrue, 2.0f);
  GoogleAnalytics::sendScreen("Kiwozi_StartupScreen");
  scheduleOnce(&StartupScreen::displayShowMoreApp, 1.0f);
  scheduleOnce(&StartupScreen::KiwoziSound, 0.2f);

  background = Picture::place(this, "bgMain.png", Vec2(512, 384), kBackgroundZ);

  DecideGameLanguage();
  log("_________%d", LanguageID);
  TitleImage title = titleImageFor(LanguageID);
  logoScale = title.scale;
  logoX = title.x;
  logoY = title.y;
  if (LanguageID == kLanguageDutch) log("Dutch languagae selectd");
  // The platform side knows only the eleven languages: any other is English to it.
  char languageText[16];
  // An id above kLanguageEnglish is sent as kLanguageEnglish, a smaller one unchanged. The longest
  // int, -2147483648, needs 11 characters and a terminator, so it fits.
  std::snprintf(languageText, sizeof languageText, "%d",
                LanguageID > kLanguageEnglish ? kLanguageEnglish : LanguageID);
  demoClass::callMultiLang(languageText);

  // Starts at −4 and swings to +4 first.
  photoFrame = SwingingSign::hang(this, "phot-frame.png", Vec2(52, 725), -4, 2, kFrameZ);
  photoFrame->setRotation(-4);

  // Waits beyond the right edge for its entrance.
  titlePanda = Picture::place(this, "panda.png", Vec2(1300, 583), kPandaZ);

  // The logo starts straight above this point, at y 2000, so the drop changes its height alone.
  Vec2 rest{float(logoX), float(logoY)};
  titleLogo = Picture::place(this, title.image, Vec2(rest.x, 2000), kLogoZ);
  // The turn below squeezes the width to 0 and opens it to logoScale again, the height staying the
  // same. The second move has the target of the first and so holds the logo still. Together the
  // steps take 0.5 + 0.3 + 0.3 + 0.1 + 0.5 + 0.5 = 2.2 s.
  titleLogo->setScale(logoScale);
  // Drops in, then turns about its vertical axis.
  titleLogo->runAction(Sequence::create({
      DelayTime::create(0.5f),
      EaseBackOut::create(MoveTo::create(0.3f, rest)),
      EaseBackOut::create(MoveTo::create(0.3f, rest)),
      DelayTime::create(0.1f),
      ScaleTo::create(0.5f, 0, logoScale),
      ScaleTo::create(0.5f, logoScale, logoScale),
  }));

  scheduleOnce(&StartupScreen::animPandaEnter, 2.0f);
  scheduleOnce(&StartupScreen::animatePandaEyeMovement, 2.0f);

  playButton = Picture::place(this, "play.png", kPlayButtonPosition, kButtonZ);
  languageIcon = Picture::place(this, "multilanguage.png", kLanguageIconPosition, kButtonZ);
  languageIcon->setScale(0.75f);
  // The touch target over the icon is invisible: the icon is what moves and is seen.
  languageButton = MenuItemImage::create("multilanguage.png", "multilanguage.png",
                                         menuSelector(this, &StartupScreen::MultiLanguagePopUp));
  languageButton->setScale(0.75f);
  languageButton->setOpacity(0);
  // The item sits at its menu's origin, so the menu's position places the touch target: 153, 170,
  // within two units of the icon at 152, 172.
  languageButton->setPosition(0, 0);
  languageMenu = Menu::create({languageButton});
  languageMenu->setPosition(153, 170);
  addChild(languageMenu, kMenuZ);

  // Both wait for the entrances to finish, the logo's after 2.2 s and the panda's after 2 + 1.9 =
  // 3.9 s. Started earlier, the endless moves and scales would compete with the entrance for the
  // same properties.
  scheduleOnce(&StartupScreen::animPlayButton, 4.0f);
  scheduleOnce(&StartupScreen::animLogo, 5.0f);

  setTouchEnabled(true);
  create_SettingPanel();
  return true;
}

// The sound and share buttons start folded under the toggle, at the same position, and stay
// disabled until the fan has opened. All three items share one callback that tells them apart by
// tag.
void StartupScreen::create_SettingPanel() {
  auto callback = menuSelector(this, &StartupScreen::ActionOnSettingPanel);
  // A panel built while the flag is 0 starts with the off picture.
  const char* soundImage = sound_flag == 1 ? "sound_on.png" : "sound_off.png";
  settingsToggle = MenuItemImage::create("setting.png", "setting.png", callback);
  soundButton = MenuItemImage::create(soundImage, soundImage, callback);
  shareButton = MenuItemImage::create("share.png", "share.png", callback);
  settingsToggle->setTag(kSettingsToggleTag);
  soundButton->setTag(kSoundButtonTag);
  shareButton->setTag(kShareButtonTag);

  settingsMenu = Menu::create();
  settingsMenu->setPosition(0, 0);
  for (MenuItemImage* item : {soundButton, shareButton, settingsToggle}) {
    item->setScale(0.8f, 1.0f);
    item->setPosition(kSettingsPosition);
  }
  settingsMenu->addChild(soundButton, 1);
  settingsMenu->addChild(shareButton, 1);
  settingsMenu->addChild(settingsToggle, 5);  // in front of the folded buttons
  addChild(settingsMenu, kMenuZ);
  DisabledPanel();
}

// ---- Timers -----------------------------------------------------------------------------------

void StartupScreen::GoToHomeScene() { SceneFlow::go(SceneId::Title, SceneId::Home); }

void StartupScreen::KiwoziSound() { Sound::play("kiwozi.mp3"); }

void StartupScreen::PandaEnterSound() { Sound::play("View 8  emotion jump.mp3"); }

// Ends the pause that a touch on the logo begins.
void StartupScreen::setTouchOn() { logoTouchActive = true; }

void StartupScreen::EnabledPanel() {
  soundButton->setEnabled(true);
  shareButton->setEnabled(true);
}

// A pending EnabledPanel timer survives this call, so closing the fan has to unschedule it as
// well.
void StartupScreen::DisabledPanel() {
  soundButton->setEnabled(false);
  shareButton->setEnabled(false);
}

void StartupScreen::TouchEnable() { setTouchEnabled(true); }

void StartupScreen::makeKeyPadEnableTrue() { setKeypadEnabled(true); }

void StartupScreen::displayShowMoreApp() { showMoreAppsUnlessChoosing(); }

// Serves the timer set by a snapshot, apart from the start-up timer of displayShowMoreApp().
void StartupScreen::More_delay() { showMoreAppsUnlessChoosing(); }

// The platform's button would stand over the open language chooser, which shows it on closing.
void StartupScreen::showMoreAppsUnlessChoosing() {
  // The flag is read when the timer fires, not when it is set, so a chooser opened in between
  // still counts.
  if (!IsOpenMultiLanguage) demoClass::KOVPromotion_ShowMoreButton();
}

// Changes visibility alone; whether the buttons react is left to EnabledPanel() and
// DisabledPanel().
void StartupScreen::ShowSettingPanel() {
  settingsToggle->setVisible(true);
  soundButton->setVisible(true);
  shareButton->setVisible(true);
}

void StartupScreen::HideSettingPanel() {
  settingsToggle->setVisible(false);
  soundButton->setVisible(false);
  shareButton->setVisible(false);
}

// ---- Animations -------------------------------------------------------------------------------

void StartupScreen::animPandaEnter() {
  const Vec2 lights[] = {{390, 466}, {751, 327}, {261, 348}, {537, 311}};
  for (Vec2 at : lights) ParticleEffect::add(this, "startlight.plist", at, kLightZ);
  // Five jumps of 0.4 + 0.6 + 0.1 + 0.6 + 0.2 = 1.9 s lead from x 1300 to 448, 621. animLogo()
  // later drifts the panda around that spot, between x 438 and 458.
  titlePanda->runAction(Sequence::create({
      EaseBackIn::create(JumpTo::create(0.4f, Vec2(927, 337), 160, 1)),
      JumpTo::create(0.6f, Vec2(620, 616), 100, 1),
      EaseBackIn::create(JumpTo::create(0.1f, Vec2(589, 498), 40, 1)),
      JumpTo::create(0.6f, Vec2(476, 634), 50, 1),
      EaseBackIn::create(JumpTo::create(0.2f, Vec2(448, 621), 50, 1)),
  }));
  // Three landings heard, 0.7 s apart, the first at once.
  PandaEnterSound();
  // The direct call above is the first sound; the timer, with one repeat, adds those at 0.7 s and
  // 1.4 s.
  schedule(&StartupScreen::PandaEnterSound, 0.7f, 1, 0.7f);
}

void StartupScreen::animatePandaEyeMovement() {
  // The blink ends on the picture the panda was made with, which then stays through the pause. A
  // round takes 2 + 2 × 0.2 = 2.4 s, and as the pause comes first, the first blink falls just
  // after the last jump.
  Animation* blink = Animation::create({"PandaCloseEye.png", "panda.png"}, 0.2f);
  titlePanda->runAction(RepeatForever::create(
      Sequence::create({DelayTime::create(2.0f), EaseIn::create(Animate::create(blink), 2.0f)})));
}

void StartupScreen::animPlayButton() {
  playButton->runAction(RepeatForever::create(
      Sequence::create({EaseBounceOut::create(ScaleTo::create(1.0f, 0.85f)),
                        EaseBounceOut::create(ScaleTo::create(1.0f, 1.0f))})));
}

void StartupScreen::animLogo() {
  // Makes a new action at each call, so the logo, the panda, the play picture and the icon each
  // run their own.
  auto sway = [] {
    return RepeatForever::create(
        Sequence::create({SkewTo::create(2.0f, 0, 2), SkewTo::create(2.0f, 0, 0)}));
  };
  // A scale of 0.8 shrinks to 0.67 and comes back. This runs beside the move and the sway below,
  // since each of the three drives a different property.
  titleLogo->runAction(RepeatForever::create(
      Sequence::create({EaseBounceOut::create(ScaleTo::create(2.0f, logoScale - 0.13f)),
                        EaseBounceOut::create(ScaleTo::create(2.0f, logoScale))})));
  // After the first leg the logo drifts between a point 10 to the left of its resting place and
  // one 3 above it: for the English picture, 490, 366 and 500, 369.
  titleLogo->runAction(RepeatForever::create(
      Sequence::create({MoveTo::create(2.0f, Vec2(float(logoX - 10), float(logoY))),
                        MoveTo::create(2.0f, Vec2(float(logoX), float(logoY + 3)))})));
  titleLogo->runAction(sway());
  titlePanda->runAction(RepeatForever::create(Sequence::create(
      {MoveTo::create(2.0f, Vec2(438, 619)), MoveTo::create(2.0f, Vec2(458, 623))})));
  titlePanda->runAction(sway());
  playButton->runAction(sway());
  // The visible icon sways alone; its touch target in languageMenu stays still.
  languageIcon->runAction(sway());
}

// ---- Touches and keys -------------------------------------------------------------------------

void StartupScreen::onTouchesBegan(const TouchSet& touches) {
  Touch* touch = touches.anyObject();
  if (!touch) return;
  lastTouch_ = convertTouchToNodeSpace(touch);
  // Play is tested before the logo, so it wins where the two boxes overlap. The scene changes 1.2
  // s later, and until then each further press plays the sound again.
  if (playButton->getBoundingBox().containsPoint(lastTouch_)) {
    Sound::play("PLAY BUTTON.mp3");
    // A second press while the first is on its way keeps the pending change where it is.
    scheduleOnce(&StartupScreen::GoToHomeScene, 1.2f);
  } else if (logoTouchActive && titleLogo->getBoundingBox().containsPoint(lastTouch_)) {
    Sound::play("kiwozi.mp3");
    // The width alone is squeezed, twice: 0.8, 0.6, 0.8, 0.6, 0.8 for a scale of 0.8, in 0.8 s
    // altogether.
    float narrow = logoScale - 0.2f;
    titleLogo->runAction(Sequence::create({
        EaseBounceIn::create(ScaleTo::create(0.2f, narrow, logoScale)),
        EaseBounceOut::create(ScaleTo::create(0.2f, logoScale, logoScale)),
        EaseBounceIn::create(ScaleTo::create(0.2f, narrow, logoScale)),
        EaseBounceOut::create(ScaleTo::create(0.2f, logoScale, logoScale)),
    }));
    // The logo ignores touches for 2 s, longer than the 0.8 s squeeze, so one squeeze is over
    // before the next can start.
    logoTouchActive = false;
    scheduleOnce(&StartupScreen::setTouchOn, 2.0f);
  }
}

void StartupScreen::onTouchesMoved(const TouchSet& touches) {
  if (Touch* touch = touches.anyObject()) lastTouch_ = convertTouchToNodeSpace(touch);
}

void StartupScreen::keyBackClicked() {
  if (IsOpenMultiLanguage) {
    LanguageSelection::markClosed();
    // The open flag and the pointer are separate, so the pointer is tested on its own: without a
    // pop-up there is just the state to reset.
    if (lan) {
      lan->removeFromParent();  // its own exit forgets the global
      lan = nullptr;
    }
    return;
  }
  // The game never quits by the back key.
  demoClass::getInstance();
}

// ---- Language pop-up --------------------------------------------------------------------------

void StartupScreen::onEnter() {
  SceneLayer::onEnter();
  // The language box is one tap away: its pictures decode while the title plays, after the
  // title's own.
  TextureCache::getInstance().prefetch(LanguageSelection::pictures());
}

void StartupScreen::MultiLanguagePopUp() {
  isBackfromLevelscrn = false;
  demoClass::KOVPromotion_ShowHomeScreenPopup(false);
  // Set while the start-up or snapshot timer may still be pending; without it, that timer would
  // bring the more-apps button back over the pop-up.
  IsOpenMultiLanguage = true;
  demoClass::KOVPromotion_HideMoreButton();
  Sound::play(LanguageSelection::kButtonSound);

  LanguageSelection* popUp = LanguageSelection::create();
  // Kept so that keyBackClicked() can find the pop-up and remove it.
  lan = popUp;
  popUp->setPosition(popUp->getPositionX(), popUp->getPositionY() - LanguageSelection::kOpenDrop);
  addChild(popUp, kPopUpZ);
}

// ---- Settings fan -----------------------------------------------------------------------------

void StartupScreen::playClick() {
  // Stops the previous click by its stored id, so quick taps restart the sound instead of piling
  // it up.
  Sound::stop(lastClick);
  lastClick = Sound::play(kClickSound);
}

void StartupScreen::ActionOnSettingPanel(MenuItem* item) {
  if (!item) return;
  switch (item->getTag()) {
    case kSettingsToggleTag: {
      if (!settingsOpen) {
        playClick();
        // Records what was last asked for, not where the buttons are: it flips as the 1 s move
        // starts.
        settingsOpen = true;
        DisabledPanel();
        // The delay equals the length of the outward move, so the buttons react once they have
        // arrived.
        scheduleOnce(&StartupScreen::EnabledPanel, 1.0f);
        Vec2 toggle = settingsToggle->getPosition();
        int i = 1;
        for (MenuItemImage* button : {soundButton, shareButton}) {
          // The box includes the 0.8 scale: a picture 100 wide gives 100 × 0.8 + 15 = 95. With the
          // toggle at x 90, the sound button goes to 185 and a share button of the same width to
          // 280.
          float step = button->getBoundingBox().size.width + 15;
          button->runAction(EaseBackOut::create(
              MoveTo::create(1.0f, Vec2(toggle.x + float(i) * step, toggle.y))));
          ++i;
        }
      } else {
        // Closing within 1 s of opening would otherwise let the pending timer enable the buttons
        // while they fold under the toggle.
        unschedule(&StartupScreen::EnabledPanel);
        DisabledPanel();
        playClick();
        settingsOpen = false;
        for (MenuItemImage* button : {soundButton, shareButton}) {
          button->runAction(MoveTo::create(1.0f, kSettingsPosition));
        }
      }
      break;
    }
    case kSoundButtonTag: {
      playClick();
      AudioEngine& audio = AudioEngine::getInstance();
      const char* image;
      // Flag, volumes and picture change together. Switching off sets the volumes to 0 and stops
      // nothing here, so switching on just has to raise them again.
      if (sound_flag == 1) {
        sound_flag = 0;
        audio.setBackgroundMusicVolume(0);
        audio.setEffectsVolume(0);
        image = "sound_off.png";
      } else {
        sound_flag = 1;
        audio.setBackgroundMusicVolume(10);
        audio.setEffectsVolume(10);
        image = "sound_on.png";
      }
      // Both images are replaced, or the button would show the old state while pressed.
      soundButton->setNormalImage(image);
      soundButton->setSelectedImage(image);
      break;
    }
    case kShareButtonTag:
      shareSnapshot();
      break;
    default:
      break;
  }
}

void StartupScreen::shareSnapshot() {
  demoClass::KOVPromotion_HideMoreButton();
  DisabledPanel();
  scheduleOnce(&StartupScreen::EnabledPanel, 2.0f);
  scheduleOnce(&StartupScreen::More_delay, 0.5f);
  // Turns off the layer's own touches, play and logo, for 2 s; the sound and share buttons were
  // disabled separately above.
  setTouchEnabled(false);
  scheduleOnce(&StartupScreen::TouchEnable, 2.0f);
  Sound::play(kClickSound);
  TextureCache::getInstance().removeAllTextures();

  // The picture shows the title without the buttons.
  Size win = Director::getInstance().getWinSize();
  // Stays false when no render target can be made, so that case and a failed save share the same
  // exit below.
  bool saved = false;
  if (RenderTexture* snapshot = RenderTexture::create(int(win.width), int(win.height))) {
    playButton->setPosition(kOutOfSight);
    languageIcon->setPosition(kOutOfSight);
    HideSettingPanel();
    // Shrunk for a banner or not, the picture is the whole title.
    Node* scene = getParent();
    // Read before the scale is reset, and put back right after rendering, ahead of the slower work
    // of saving.
    Vec2 shrunk = scene ? Vec2(scene->getScaleX(), scene->getScaleY()) : Vec2(1, 1);
    if (scene) scene->setScale(1, 1);
    snapshot->render(this);
    if (scene) scene->setScale(shrunk.x, shrunk.y);
    saved = snapshot->saveToFile(kSnapshotFile);
  }
  // Runs whether or not the picture was made. Nothing is drawn on screen before this method
  // returns, so the player does not see the buttons vanish.
  ShowSettingPanel();
  playButton->setPosition(kPlayButtonPosition);
  languageIcon->setPosition(kLanguageIconPosition);

  if (!saved) {
    // Nothing to hand on: the share sheet would open on a missing or stale picture.
    log("Image not captured: %s could not be saved", kSnapshotFile);
    // Leaving here is enough: the timers set at the top still bring back the touches, the buttons
    // and the more-apps button.
    return;
  }
  log("Image Captured Successfully");
  demoClass::Open_Share_Sheet();
}
