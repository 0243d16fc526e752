/*
 * Sets up a headless game for one test, records what the game does, and lets the test drive and
 * question it. Observers installed in the constructor append platform calls, log lines, scene
 * changes and store commits to the fixture's own lists, while audio calls are kept by the runtime.
 * The driving helpers run virtual frames, since a scene change shows only at the next one. Queries
 * read a list whole or from a Mark, which holds the list lengths at one moment.
 */
#include "GameFixture.h"

#include <algorithm>

#include "SceneQuery.h"
#include "engine/backend/director.h"
#include "kit/KovMultiLanguageString.h"

namespace {
pe::headless::Options fixtureOptions() {
  pe::headless::Options o;
  o.clockStart = GameTest::kDefaultClock;
  return o;
}
}  // namespace

GameTest::GameTest()
    : runtime_(std::make_unique<pe::headless::Runtime>(fixtureOptions())),
      platform_(makeGamePlatformSide()) {
  // Globals and texts belong to the process, not to the fixture, so values left by an earlier test
  // in the same process would otherwise leak into this one.
  ResetGlobals();
  KovMultiLanguageStringReset();  // each test reads the texts afresh
  platform_->setLanguage("en");
  platform_->setObserver(
      [this](const DesktopPlatformSide::Call& call) { platformCalls_.push_back(call); });
  pe::native::setBackend(platform_);
  pe::setLogSink([this](const std::string& line) { logs_.push_back(line); });
  // Sets and removes wait in unflushed_ and reach durable_ together at a flush. A flush that
  // leaves the same contents adds no commit: with a key durable at 20, setting 25, then 20, then
  // flushing records nothing, while setting 25 and flushing records one state.
  runtime_->storeFile().setObserver(
      [this](const char* op, const std::string& key, const pe::StoreBackend::Value* v) {
        std::string what = op;
        if (what == "set" && v) unflushed_[key] = v->number;
        // An empty optional means removed; a key absent from the map was not touched since the
        // last flush.
        if (what == "remove") unflushed_[key] = std::nullopt;
        if (what != "flush") return;
        StoreState before = durable_;
        for (const auto& [k, value] : unflushed_) {
          if (value) {
            durable_[k] = *value;
          } else {
            durable_.erase(k);
          }
        }
        unflushed_.clear();
        if (durable_ != before) commits_.push_back(durable_);
      });
  pe::backend::setSceneObserver([this](pe::Scene* scene, const char* transition, float duration) {
    scenes_.push_back(
        {scene ? scene->layerClassName() : "", transition ? transition : "", duration});
  });
}

// The hooks capture this fixture, so they come off while it still exists. Members die only after
// this body, so the runtime is dropped by hand to have it gone before the texts and globals are
// reset.
GameTest::~GameTest() {
  runtime_->storeFile().setObserver({});
  pe::backend::setSceneObserver({});
  pe::setLogSink({});
  pe::native::setBackend(nullptr);
  runtime_.reset();
  KovMultiLanguageStringReset();
  ResetGlobals();
}

bool GameTest::waitFor(const std::function<bool()>& done, double seconds, const std::string& what) {
  const double until = runtime().time() + seconds;
  while (!done()) {
    // The deadline counts only after done() has said no, so a condition met by the last frame
    // still passes, and one that holds at the start costs no frame.
    if (runtime().time() >= until) {
      ADD_FAILURE() << "waited " << seconds << " s of virtual time for " << what;
      return false;
    }
    frames(1);
  }
  return true;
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

void GameTest::eachNode(pe::Node* root, const std::function<void(pe::Node*)>& fn) {
  scenequery::forEachDrawn(root ? root : director().getRunningScene(), fn, false, true);
}

pe::Rect GameTest::worldBox(const pe::Node* node) { return scenequery::worldBox(node); }

std::string GameTest::runningName() {
  pe::Scene* scene = director().getRunningScene();
  return scene ? scene->layerClassName() : "";
}

std::vector<std::string> GameTest::effects() const {
  std::vector<std::string> files;
  for (const auto& call : audioCalls()) {
    if (call.kind == AudioCall::Kind::Effect) files.push_back(call.file);
  }
  return files;
}

const std::vector<AudioCall>& GameTest::audioCalls() const { return runtime_->audio().calls(); }

const std::vector<DesktopPlatformSide::Call>& GameTest::platformCalls() const {
  return platformCalls_;
}

std::vector<std::string> GameTest::platformMethods() const {
  std::vector<std::string> names;
  for (const auto& call : platformCalls_) names.push_back(call.method);
  return names;
}

int GameTest::platformCount(const std::string& method) const {
  int n = 0;
  for (const auto& call : platformCalls_) n += call.method == method;
  return n;
}

void GameTest::platformOff() { pe::native::setBackend(nullptr); }

bool GameTest::logged(const std::string& text) const {
  for (const auto& line : logs_) {
    if (line.find(text) != std::string::npos) return true;
  }
  return false;
}

// Commits and the store's state stay. Take marks after this call: a mark holding 5 log lines, used
// when 3 new ones have come since clearing, shows none of them.
void GameTest::clearRecords() {
  runtime_->audio().clearCalls();
  platformCalls_.clear();
  logs_.clear();
  scenes_.clear();
}

// ---- Records from a mark ----

namespace {
template <class T>
std::vector<T> after(const std::vector<T>& all, size_t from) {
  // Stepping an iterator past the end is undefined, so a start beyond the list is cut to its size
  // and gives an empty copy.
  return std::vector<T>(all.begin() + std::min(from, all.size()), all.end());
}
}  // namespace

GameTest::Mark GameTest::mark() const {
  // The values must stand in the order of Mark's fields: all are size_t, so a swapped pair would
  // still compile.
  return {audioCalls().size(), platformCalls_.size(), logs_.size(), scenes_.size(),
          commits_.size()};
}

std::vector<AudioCall> GameTest::audioSince(const Mark& m) const {
  return after(audioCalls(), m.audio);
}

std::vector<std::string> GameTest::effectsSince(const Mark& m) const {
  std::vector<std::string> files;
  for (const auto& call : audioSince(m)) {
    if (call.kind == AudioCall::Kind::Effect) files.push_back(call.file);
  }
  return files;
}

bool GameTest::playedSince(const Mark& m, const std::string& file) const {
  auto files = effectsSince(m);
  return std::find(files.begin(), files.end(), file) != files.end();
}

// A stop-all counts for whatever id is asked about, even one that was not playing.
bool GameTest::stoppedSince(const Mark& m, unsigned id) const {
  for (const auto& call : audioSince(m)) {
    if (call.kind == AudioCall::Kind::StopAll) return true;
    if (call.kind == AudioCall::Kind::StopEffect && call.id == id) return true;
  }
  return false;
}

std::vector<std::string> GameTest::platformMethodsSince(const Mark& m) const {
  std::vector<std::string> names;
  for (const auto& call : after(platformCalls_, m.platform)) names.push_back(call.method);
  return names;
}

bool GameTest::loggedSince(const Mark& m, const std::string& text) const {
  for (const auto& line : after(logs_, m.logs)) {
    if (line.find(text) != std::string::npos) return true;
  }
  return false;
}

std::vector<GameTest::SceneShown> GameTest::scenesSince(const Mark& m) const {
  return after(scenes_, m.scenes);
}

std::vector<GameTest::StoreState> GameTest::commitsSince(const Mark& m) const {
  return after(commits_, m.commits);
}
