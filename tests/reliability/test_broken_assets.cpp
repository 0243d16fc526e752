// Missing and broken assets of each kind the headless game reads (a picture missing, a picture
// that is no PNG, a sound missing, a sound that is no MP3, a font that is no font, a particle
// description that is no description, the localized texts unreadable): each is named in one log
// line, however often the game asks for it, and the game plays on from the splash to the room and
// back, twice, and into the trick play areas.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "GameWorld.h"
#include "TestFolder.h"
#include "kit/SceneFlow.h"

namespace fs = std::filesystem;

namespace {

// The game's resources, each file a link to the real one but those the test replaces.
class BrokenResources {
 public:
  BrokenResources() {
    dir_ = testfolder::ofTest() / "resources";
    fs::create_directory(dir_);
    for (const auto& e : fs::directory_iterator(PANDA_TEST_RESOURCES))
      fs::create_symlink(e.path(), dir_ / e.path().filename());
  }
  void remove(const std::string& name) { fs::remove(dir_ / name); }
  void replace(const std::string& name, const std::string& bytes) {
    fs::path folder = (dir_ / name).parent_path();
    if (fs::is_symlink(folder)) {  // a folder of links, so one file in it can be replaced
      fs::path real = fs::read_symlink(folder);
      fs::remove(folder);
      fs::create_directory(folder);
      for (const auto& e : fs::directory_iterator(real))
        fs::create_symlink(e.path(), folder / e.path().filename());
    }
    fs::remove(dir_ / name);
    std::ofstream(dir_ / name, std::ios::binary) << bytes;
  }
  std::string path() const { return dir_.string(); }

 private:
  fs::path dir_;
};

TEST(BrokenAssets, EachIsReportedOnceAndTheGamePlaysOn) {
  BrokenResources res;
  res.replace("bgMain.png", "not a picture");  // the title's and the room's background
  res.remove("PandaCloseEye.png");             // the title panda's blink, every few seconds
  res.remove("kiwozi.mp3");                    // the title's greeting, at every visit
  res.replace("startlight.plist", "<plist><dict><key>texture</key></dict></plist>");
  res.replace("MultiLanguage.plist", "\x00\x01 no property list");
  res.replace("PLAY BUTTON.mp3", "RIFF\x24\x08\0\0WAVEfmt ");  // the title's play, every visit
  res.replace("fonts/Impact.ttf", "not a font");               // the font of nearly every label

  GameWorld world(3, 1710496800, res.path());
  std::vector<std::string> logs;
  pe::setLogSink([&](const std::string& line) { logs.push_back(line); });
  world.store().setBoolForKey(keys::IsFirstRunDone, true);
  world.launch();
  auto& rt = world.runtime();
  rt.wait(0.5);
  rt.tap(538, 203);  // the splash's way on
  rt.wait(8);        // the title for a while: its panda blinks, its lights sparkle
  for (int visit = 0; visit < 2; ++visit) {
    rt.tap(641, 633);  // play
    rt.wait(3);
    EXPECT_EQ(world.director().getRunningScene()->layerClassName(), "HomeScreen") << visit;
    rt.tap(512, 384);
    rt.wait(2);
    rt.back();  // to the title, and its pictures, sounds and lights again
    rt.wait(6);
    EXPECT_EQ(world.director().getRunningScene()->layerClassName(), "StartupScreen") << visit;
  }
  // The trick play areas name their trick in the game's language, each time one opens.
  for (SceneId trick :
       {SceneId::TricksPlayarea, SceneId::TricksPlayarea1, SceneId::TricksPlayarea}) {
    world.director().replaceScene(SceneFlow::create(trick));
    rt.wait(2);
    EXPECT_EQ(world.director().getRunningScene()->layerClassName(), SceneFlow::name(trick));
  }
  pe::setLogSink({});

  auto count = [&](const std::string& part) {
    return std::count_if(logs.begin(), logs.end(),
                         [&](const std::string& l) { return l.find(part) != std::string::npos; });
  };
  struct Case {
    const char* asset;
    const char* says;
  };
  for (const Case& c :
       {Case{"bgMain.png", "Not a PNG image: bgMain.png"},
        Case{"PandaCloseEye.png", "Missing asset: PandaCloseEye.png"},
        Case{"kiwozi.mp3", "Missing asset: kiwozi.mp3"},
        Case{"startlight.plist", "Particle description startlight.plist is not valid"},
        Case{"MultiLanguage.plist", "Property list MultiLanguage.plist is malformed"},
        Case{"PLAY BUTTON.mp3", "Not an MP3 sound: PLAY BUTTON.mp3"},
        Case{"Impact.ttf", "Not a usable font: fonts/Impact.ttf"}}) {
    EXPECT_EQ(count(c.asset), 1) << c.asset;
    EXPECT_EQ(count(c.says), 1) << c.says;
  }
}

}  // namespace
