// Localized texts and the language pop-up: the lookup, the saved choice, the pop-up's buttons,
// its close button and the back key.
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <set>

#include "TitleFixture.h"
#include "kit/KovMultiLanguageString.h"

using namespace pe;

namespace {

// The text the resources hold for a key at an index (what the lookup must return).
std::string fileText(const std::string& key, int index) {
  auto doc = loadPlist("MultiLanguage.plist");
  if (!doc || !doc->dict()) return "";
  auto it = doc->dict()->find(key);
  if (it == doc->dict()->end() || !it->second.array()) return "";
  const auto& entries = *it->second.array();
  if (index >= int(entries.size()) || !entries[size_t(index)].string()) return "";
  return *entries[size_t(index)].string();
}

}  // namespace

// ---- Text lookup --------------------------------------------------------------------------

class TextLookupTest : public TitleTest {
 protected:
  // A resources folder of our own holding only a text file.
  std::string resourcesWith(const std::string& plistBody) {
    std::string dir = runtime().writableDir() + "texts";
    std::filesystem::create_directories(dir);
    std::ofstream(dir + "/MultiLanguage.plist")
        << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>" << plistBody
        << "</dict></plist>\n";
    return dir;
  }
  void useResources(const std::string& dir) {
    if (savedRoot_.empty()) savedRoot_ = FileUtils::getInstance().getResourceRoot();
    FileUtils::getInstance().setResourceRoot(dir);
  }
  ~TextLookupTest() override {
    if (!savedRoot_.empty()) FileUtils::getInstance().setResourceRoot(savedRoot_);
  }
  std::string savedRoot_;
};

TEST_F(TextLookupTest, EveryGameLanguageGetsItsEntryAndOtherLanguagesGetEnglish) {
  struct Case {
    const char* device;
    int index;
  };
  const Case cases[] = {{"zh", 0}, {"fr", 1}, {"de", 2}, {"es", 3}, {"ru", 4},  {"ko", 5},
                        {"ja", 6}, {"nl", 7}, {"ar", 8}, {"hi", 9}, {"en", 10}, {"th", 10}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.device);
    platform().setLanguage(c.device);
    clearRecords();
    EXPECT_EQ(KovMultiLanguageString("Score"), fileText("Score", c.index));
    char line[32];
    std::snprintf(line, sizeof line, "LanguageID %d", c.index);
    EXPECT_TRUE(logged(line));
    EXPECT_TRUE(logged("String " + fileText("Score", c.index)));
  }
  EXPECT_EQ(LanguageID, 11);  // Thai stays "any other language"; only the lookup reads 10
}

TEST_F(TextLookupTest, SavedChoiceWinsOverTheDeviceOnEveryLookup) {
  platform().setLanguage("fr");
  EXPECT_EQ(KovMultiLanguageString("Jump"), fileText("Jump", 1));
  store().setBoolForKey(keys::IsLocalAppLanguage, true);
  store().setIntegerForKey(keys::MyMultiLanguageID, 6);
  EXPECT_EQ(KovMultiLanguageString("Jump"), fileText("Jump", 6));
  EXPECT_EQ(LanguageID, 6);
}

TEST_F(TextLookupTest, MissingKeyShowsTheKey) {
  EXPECT_EQ(KovMultiLanguageString("No Such Text"), "No Such Text");
}

TEST_F(TextLookupTest, FileIsReadOnceAndCached) {
  platform().setLanguage("zh");
  std::string first = KovMultiLanguageString("Score");
  useResources(resourcesWith("<key>Score</key><array><string>Changed</string></array>"));
  EXPECT_EQ(KovMultiLanguageString("Score"), first);
  KovMultiLanguageStringReset();
  EXPECT_EQ(KovMultiLanguageString("Score"), "Changed");
}

TEST_F(TextLookupTest, DamagedEntriesFallBackToEnglishThenToTheKey) {
  std::string english;
  std::string entries;
  for (int i = 0; i < 11; ++i) entries += i == 10 ? "<string>Eng</string>" : "<integer>5</integer>";
  useResources(resourcesWith("<key>Score</key><array>" + entries +
                             "</array><key>Jump</key><string>not a list</string>"
                             "<key>Dance</key><array><string>zh</string></array>"));
  platform().setLanguage("ja");
  EXPECT_EQ(KovMultiLanguageString("Score"), "Eng");
  EXPECT_EQ(KovMultiLanguageString("Jump"), "Jump");
  EXPECT_EQ(KovMultiLanguageString("Dance"), "Dance");
}

// Text that is not UTF-8 is damage: it reads as missing, and the file is said once in one line,
// however many texts are broken and however often they are asked for.
TEST_F(TextLookupTest, TextsThatAreNotUtf8ReadAsMissingAndAreSaidOnce) {
  std::string entries;
  for (int i = 0; i < 11; ++i)
    entries += i == 10 ? "<string>Eng</string>" : "<string>\xff\xfe</string>";
  useResources(resourcesWith("<key>Score</key><array>" + entries +
                             "</array><key>Jump</key><array><string>\xc3\x28</string></array>"
                             "<key>Dance</key><array><string>\xed\xa0\x80</string></array>"));
  platform().setLanguage("ja");
  Mark m = mark();
  for (int ask = 0; ask < 3; ++ask) {
    EXPECT_EQ(KovMultiLanguageString("Score"), "Eng");
    EXPECT_EQ(KovMultiLanguageString("Jump"), "Jump");
    EXPECT_EQ(KovMultiLanguageString("Dance"), "Dance");
  }
  int said = 0;
  for (size_t k = m.logs; k < logLines().size(); ++k) {
    said += logLines()[k].find("not valid UTF-8") != std::string::npos;
  }
  EXPECT_EQ(said, 1);
  EXPECT_TRUE(loggedSince(m, "MultiLanguage.plist holds 12 texts that are not valid UTF-8"));
}

TEST_F(TextLookupTest, UnreadableFileShowsKeys) {
  std::string dir = runtime().writableDir() + "broken";
  std::filesystem::create_directories(dir);
  std::ofstream(dir + "/MultiLanguage.plist") << "<plist><dict><key>Score";
  useResources(dir);
  EXPECT_EQ(KovMultiLanguageString("Score"), "Score");
  EXPECT_EQ(KovMultiLanguageString("Jump"), "Jump");
}

// ---- Language pop-up ----------------------------------------------------------------------

class LanguagePopUpTest : public TitleTest {
 protected:
  LanguageSelection* openPopUp(StartupScreen* screen) {
    tapNode(languageIcon(screen));
    return lan;
  }
};

TEST_F(LanguagePopUpTest, OpensAboveTheTitleAndTakesEveryTouch) {
  StartupScreen* screen = openTitle();
  wait(1.5);
  clearRecords();
  LanguageSelection* popUp = openPopUp(screen);
  ASSERT_NE(popUp, nullptr);
  EXPECT_TRUE(IsOpenMultiLanguage);
  EXPECT_EQ(popUp->getParent(), screen);
  EXPECT_EQ(popUp->getLocalZOrder(), 500);
  EXPECT_TRUE(near(popUp->getPosition(), Vec2(0, -10)));
  EXPECT_EQ(platformMethods(),
            (std::vector<std::string>{"mainScreenFalse", "hideMore", "mainScreenFalse"}));
  EXPECT_EQ(effects(), std::vector<std::string>{"OTHER  BUTTON.mp3"});

  // The backdrop at its image size dims the whole window, the pop-up's drop made up for (none of
  // the title's top rows shows bright); the box in it stays centred 10 below the middle.
  ASSERT_NE(backgroundItem(popUp), nullptr);
  EXPECT_EQ(backgroundItem(popUp)->getImageName(), "PopUp_Bg.png");
  EXPECT_EQ(backgroundItem(popUp)->getTag(), 1000);
  EXPECT_EQ(backgroundItem(popUp)->getContentSize(), Size(1024, 768));
  Rect dimmed = worldBox(backgroundItem(popUp));
  EXPECT_TRUE(near(Vec2(dimmed.getMinX(), dimmed.getMinY()), Vec2(0, 0)));
  EXPECT_TRUE(near(Vec2(dimmed.getMaxX(), dimmed.getMaxY()), Vec2(1024, 768)));
  ASSERT_NE(box(popUp), nullptr);
  EXPECT_EQ(box(popUp)->getImageName(), "PopUp_Box.png");
  EXPECT_EQ(box(popUp)->getParent(), backgroundItem(popUp));
  Rect plate = worldBox(box(popUp));
  EXPECT_TRUE(near(Vec2(plate.getMidX(), plate.getMidY()), Vec2(512, 374)));
  EXPECT_EQ(closeButton(popUp)->getImageName(), "PopUp_Close.png");
  EXPECT_EQ(closeButton(popUp)->getTag(), 1001);
  EXPECT_FLOAT_EQ(closeButton(popUp)->getScale(), 0.7f);
  EXPECT_TRUE(near(closeButton(popUp)->getPosition(), Vec2(815, 725)));
  // Eleven buttons in a 3-column grid, each in a menu of its own.
  const Vec2 grid[] = {{310, 650}, {510, 650}, {710, 650}, {310, 510}, {510, 510}, {710, 510},
                       {310, 360}, {510, 360}, {710, 360}, {310, 200}, {510, 200}};
  std::set<Node*> menus;
  for (int k = 0; k < LanguageSelection::kLanguageCount; ++k) {
    SCOPED_TRACE(k);
    MenuItemImage* button = languageButton(popUp, k);
    EXPECT_EQ(button->getImageName(), "Language_" + std::to_string(k) + ".png");
    EXPECT_EQ(button->getTag(), k);
    EXPECT_TRUE(near(button->getPosition(), grid[k]));
    EXPECT_FLOAT_EQ(button->getScale(), 0.5f);
    EXPECT_EQ(button->getParent()->getChildrenCount(), 1u);
    menus.insert(button->getParent());
  }
  EXPECT_EQ(menus.size(), 11u);

  // The backdrop swallows what the buttons leave, silently: the settings underneath are not
  // pressed and the backdrop itself does nothing.
  clearRecords();
  tapNode(settingsToggle(screen));
  tap(60, 60);
  wait(1.5);
  EXPECT_FALSE(StartupScreenProbe::settingsOpen(screen));
  EXPECT_EQ(effectCount("other button.mp3"), 0);
  EXPECT_EQ(effectCount("OTHER  BUTTON.mp3"), 0);
  EXPECT_TRUE(scenesShown().empty());
  EXPECT_TRUE(IsOpenMultiLanguage);
  EXPECT_EQ(popUp->getPosition(), Vec2(0, -10));
}

// The pop-up opens 10 lower than it is made, but its backdrop still reaches the window's top: a
// touch there is the backdrop's too, and neither the title underneath nor the pop-up layer's own
// handlers (which log "X==" with the point) see it.
TEST_F(LanguagePopUpTest, TheWindowsTopRowsAreTheBackdropsToo) {
  StartupScreen* screen = openTitle();
  wait(6);  // the panda's entrance and its sounds are over
  openPopUp(screen);
  clearRecords();
  tap(500, 763);
  tap(3, 767);
  wait(1);
  EXPECT_TRUE(IsOpenMultiLanguage);
  EXPECT_TRUE(effects().empty());
  EXPECT_TRUE(platformCalls().empty());
  EXPECT_TRUE(scenesShown().empty());
  EXPECT_FALSE(logged("X=="));
}

TEST_F(LanguagePopUpTest, CloseButtonLeavesTheTitleAsItWas) {
  StartupScreen* screen = openTitle(3);
  wait(2.5);
  LanguageSelection* popUp = openPopUp(screen);
  ASSERT_NE(popUp, nullptr);
  clearRecords();
  tapNode(closeButton(popUp));
  EXPECT_FALSE(IsOpenMultiLanguage);
  EXPECT_EQ(platformMethods(), (std::vector<std::string>{"mainScreenTrue", "showMore"}));
  EXPECT_EQ(effects(), std::vector<std::string>{"OTHER  BUTTON.mp3"});
  EXPECT_TRUE(near(popUp->getPosition(), Vec2(564654592, 56456456)));  // far outside
  EXPECT_EQ(popUp->getParent(), screen);                               // kept, out of sight
  frames(2);
  EXPECT_EQ(title(), screen);
  EXPECT_TRUE(scenesShown().empty());
  EXPECT_EQ(titleLogo(screen)->getImageName(), "Title_Spanish.png");
  EXPECT_EQ(store().getIntegerForKey(keys::MyMultiLanguageID), 3);

  // The title answers again: play leads home.
  tapNode(playButton(screen));
  wait(1.3);
  EXPECT_EQ(runningName(), "HomeScreen");
  wait(1.5);
  EXPECT_EQ(lan, nullptr);  // gone with its title screen
}

TEST_F(LanguagePopUpTest, EachButtonSavesItsLanguageAndRebuildsTheTitle) {
  StartupScreen* screen = openTitle();
  for (int k = 0; k < LanguageSelection::kLanguageCount; ++k) {
    SCOPED_TRACE(k);
    wait(0.5);
    LanguageSelection* popUp = openPopUp(screen);
    ASSERT_NE(popUp, nullptr);
    clearRecords();
    tapNode(languageButton(popUp, k));
    frames(1);
    EXPECT_EQ(LanguageID, k);
    EXPECT_TRUE(isLanguageByDevice);
    EXPECT_FALSE(IsOpenMultiLanguage);
    EXPECT_TRUE(store().getBoolForKey(keys::IsLocalAppLanguage));
    EXPECT_EQ(store().getIntegerForKey(keys::MyMultiLanguageID), k);
    EXPECT_EQ(argsOf("call_multilang").front(), std::to_string(k));
    ASSERT_EQ(scenesShown().size(), 1u);
    EXPECT_EQ(scenesShown()[0].name, "StartupScreen");
    EXPECT_EQ(scenesShown()[0].transition, "none");
    StartupScreen* rebuilt = title();
    ASSERT_NE(rebuilt, nullptr);
    EXPECT_NE(rebuilt, screen);
    EXPECT_EQ(titleLogo(rebuilt)->getImageName(), StartupScreen::titleImageFor(k).image);
    screen = rebuilt;
  }
}

TEST_F(LanguagePopUpTest, SavedJapaneseWinsOverTheDeviceAfterARestart) {
  platform().setLanguage("fr");
  StartupScreen* screen = openTitle();
  EXPECT_EQ(titleLogo(screen)->getImageName(), "Title_French.png");
  wait(0.5);
  tapNode(languageButton(openPopUp(screen), 6));
  frames(1);
  // A restart: globals back to their start, the store kept, the device still French.
  ResetGlobals();
  KovMultiLanguageStringReset();
  clearRecords();
  launch();
  EXPECT_EQ(LanguageID, 6);
  EXPECT_EQ(argsOf("call_multilang"), std::vector<std::string>{"6"});
  screen = openTitle();
  EXPECT_EQ(titleLogo(screen)->getImageName(), "Title_Japanese.png");
  EXPECT_EQ(KovMultiLanguageString("Jump"), fileText("Jump", 6));
}

TEST_F(LanguagePopUpTest, BackKeyRemovesThePopUp) {
  StartupScreen* screen = openTitle();
  wait(2.5);
  LanguageSelection* popUp = openPopUp(screen);
  ASSERT_NE(popUp, nullptr);
  clearRecords();
  back();
  frames(1);
  EXPECT_FALSE(IsOpenMultiLanguage);
  EXPECT_EQ(lan, nullptr);
  EXPECT_EQ(platformMethods(), (std::vector<std::string>{"mainScreenTrue", "showMore"}));
  for (Node* child : screen->getChildren()) {
    EXPECT_EQ(dynamic_cast<LanguageSelection*>(child), nullptr);
  }
  // The title answers touches again.
  tapNode(playButton(screen));
  EXPECT_EQ(effectCount("PLAY BUTTON.mp3"), 1);
}

// A choice survives a kill at any moment of its saving: what had been flushed when the process
// died never holds the choice flag without the id chosen (on a store with no choice yet the id
// reads 0, Chinese).
TEST_F(LanguagePopUpTest, AChoiceKilledMidSaveNeverStartsInAnotherLanguage) {
  StartupScreen* screen = openTitle();
  wait(0.5);
  LanguageSelection* popUp = openPopUp(screen);
  ASSERT_NE(popUp, nullptr);
  Mark m = mark();
  tapNode(languageButton(popUp, 6));
  std::vector<StoreState> flushed = commitsSince(m);
  ASSERT_FALSE(flushed.empty());
  for (const auto& state : flushed) {
    auto flag = state.find(keys::IsLocalAppLanguage);
    if (flag == state.end() || flag->second == 0) continue;
    auto id = state.find(keys::MyMultiLanguageID);
    ASSERT_NE(id, state.end()) << "the flag was flushed before any id";
    EXPECT_EQ(id->second, 6);
  }
  EXPECT_EQ(flushed.back().at(keys::IsLocalAppLanguage), 1);
  EXPECT_EQ(flushed.back().at(keys::MyMultiLanguageID), 6);
}

// The more-apps button of the platform never shows over the open chooser: neither the one asked
// for a second after the title appears nor the one asked for after sharing. It shows again when
// the chooser closes.
TEST_F(LanguagePopUpTest, TheMoreAppsButtonStaysHiddenWhileTheChooserIsOpen) {
  struct Case {
    const char* opened;
    std::function<void(StartupScreen*)> before;
  };
  const Case cases[] = {
      {"right after the title appears", [this](StartupScreen*) { wait(0.2); }},
      {"right after sharing",
       [this](StartupScreen* screen) {
         wait(1.5);
         tapNode(settingsToggle(screen));
         wait(1.1);
         tapNode(shareButton(screen));
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.opened);
    StartupScreen* screen = openTitle();
    c.before(screen);
    clearRecords();
    LanguageSelection* popUp = openPopUp(screen);
    ASSERT_NE(popUp, nullptr);
    wait(2.5);
    EXPECT_EQ(platformCount("showMore"), 0);
    tapNode(closeButton(popUp));
    EXPECT_EQ(platformCount("showMore"), 1);
    wait(2.5);
    EXPECT_EQ(platformCount("showMore"), 1);
  }
}

// Play pressed and the chooser opened before the page turns: the chooser leaves with that title,
// so the next title's back key does what a fresh title's does.
TEST_F(LanguagePopUpTest, AChooserOpenedAfterPlayLeavesWithItsTitle) {
  StartupScreen* screen = openTitle();
  wait(2.1);
  tapNode(playButton(screen));
  ASSERT_NE(openPopUp(screen), nullptr);
  wait(3);  // the page has turned and the old title is gone
  ASSERT_EQ(runningName(), "HomeScreen");
  EXPECT_FALSE(IsOpenMultiLanguage);
  back();
  wait(3.5);  // the page turns back; the new title's back key is on after 2 s
  ASSERT_EQ(runningName(), "StartupScreen");
  clearRecords();
  back();
  frames(1);
  EXPECT_EQ(platformMethods(), std::vector<std::string>{"getInstance"});
  EXPECT_EQ(runningName(), "StartupScreen");
}
