#include "GameFixture.h"

#include "../../tools/sim/SceneQuery.h"
#include "title/KovMultiLanguageString.h"

namespace {
pe::headless::Options fixtureOptions() {
  pe::headless::Options o;
  o.clockStart = GameTest::kDefaultClock;
  return o;
}
}  // namespace

GameTest::GameTest()
    : runtime_(std::make_unique<pe::headless::Runtime>(fixtureOptions())),
      platform_(std::make_shared<DesktopPlatformSide>()) {
  ResetGlobals();
  KovMultiLanguageStringReset();  // each test reads the texts afresh
  platform_->setLanguage("en");
  pe::native::setBackend(platform_);
  pe::setLogSink([this](const std::string& line) { logs_.push_back(line); });
  director().setSceneObserver([this](pe::Scene* scene, const char* transition, float duration) {
    scenes_.push_back(
        {scene ? scene->layerClassName() : "", transition ? transition : "", duration});
  });
}

GameTest::~GameTest() {
  director().setSceneObserver({});
  pe::setLogSink({});
  pe::native::setBackend(nullptr);
  runtime_.reset();
  KovMultiLanguageStringReset();
  ResetGlobals();
}

void GameTest::launch() {
  app_.applicationDidFinishLaunching();
  frames(1);
}

void GameTest::runScene(SceneId id) {
  pe::Scene* scene = SceneFlow::create(id);
  if (director().getRunningScene()) {
    director().replaceScene(scene);
  } else {
    director().runWithScene(scene);
  }
  frames(1);
}

pe::Node* GameTest::findByImage(const std::string& file, int n) {
  return scenequery::findByImage(director().getRunningScene(), file, n);
}

bool GameTest::tapImage(const std::string& file, int n) {
  pe::Node* node = findByImage(file, n);
  if (!node) {
    ADD_FAILURE() << "no visible node shows " << file << " (#" << n << ")";
    return false;
  }
  tap(scenequery::centre(scenequery::worldBox(node)));
  return true;
}

pe::Rect GameTest::worldBox(const pe::Node* node) { return scenequery::worldBox(node); }

std::string GameTest::runningName() {
  pe::Scene* scene = director().getRunningScene();
  return scene ? scene->layerClassName() : "";
}

std::vector<std::string> GameTest::effects() const {
  std::vector<std::string> files;
  for (const auto& call : audioCalls()) {
    if (call.kind == pe::AudioCall::Kind::Effect) files.push_back(call.file);
  }
  return files;
}

const std::vector<pe::AudioCall>& GameTest::audioCalls() const {
  return pe::AudioEngine::getInstance().calls();
}

const std::vector<DesktopPlatformSide::Call>& GameTest::platformCalls() const {
  return platform_->calls();
}

std::vector<std::string> GameTest::platformMethods() const {
  std::vector<std::string> names;
  for (const auto& call : platform_->calls()) names.push_back(call.method);
  return names;
}

int GameTest::platformCount(const std::string& method) const {
  int n = 0;
  for (const auto& call : platform_->calls()) n += call.method == method;
  return n;
}

void GameTest::platformOff() { pe::native::setBackend(nullptr); }

bool GameTest::logged(const std::string& text) const {
  for (const auto& line : logs_) {
    if (line.find(text) != std::string::npos) return true;
  }
  return false;
}

void GameTest::clearRecords() {
  pe::AudioEngine::getInstance().clearCalls();
  platform_->clearCalls();
  logs_.clear();
  scenes_.clear();
}
