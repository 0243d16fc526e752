/*
 * Runs the game without a window from script lines and writes what happens as one JSON object per
 * line. runLine splits a line into words and run picks the command, which drives the runtime, the
 * app object or the game's singletons. Whatever the game then does comes back through the
 * observers set up at construction, and these write it with emit. Mistakes in a command surface as
 * ScriptError. Commands that touch the running game need "launch" first, while "seed" must come
 * before it.
 */
#include "Simulator.h"

#include <cctype>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <variant>

#include "Json.h"
#include "SceneQuery.h"
#include "Screenshot.h"
#include "Script.h"
#include "bridge/NativeBridge.h"
#include "engine/backend/director.h"
#include "engine/backend/touch.h"
#include "engine/engine.h"
#include "kit/Globals.h"
#include "kit/SceneFlow.h"

using namespace pe;
using Phase = TouchPhase;

namespace {

std::string makeTempDir() {
  std::string pattern = (std::filesystem::temp_directory_path() / "panda-sim-XXXXXX").string();
  // mkdtemp overwrites the XXXXXX in place, so the buffer must be writable, and afterwards
  // `pattern` holds the real directory name.
  if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot create a temporary directory");
  return pattern;
}

const char* typeName(StoreBackend::Type t) {
  switch (t) {
    case StoreBackend::Type::Bool:
      return "bool";
    case StoreBackend::Type::Int:
      return "int";
    case StoreBackend::Type::Float:
      return "float";
  }
  return "int";
}

std::string valueJson(const StoreBackend::Value& v) {
  switch (v.type) {
    case StoreBackend::Type::Bool:
      return json::boolean(v.number != 0);
    case StoreBackend::Type::Int:
      return json::number(int64_t(v.number));
    case StoreBackend::Type::Float:
      // Narrowed so that the float overload prints it: 0.1f held as a double would come out as
      // 0.10000000149011612 instead of 0.1.
      return json::number(float(v.number));
  }
  return "null";
}

// Clamps to 0..1, so the trace shows 1 for a requested volume of 1.5.
float unitVolume(float v) { return v < 0 ? 0.0f : v > 1 ? 1.0f : v; }

// Whether `word` has digits exactly where `shape` has '9' and the same characters elsewhere.
bool hasShape(const std::string& word, const char* shape) {
  size_t i = 0;
  for (; shape[i]; ++i) {
    // A word that is too short fails here, one that is too long at the final return: 12:3 fails
    // against 99:99 at index 4.
    if (i == word.size()) return false;
    bool digit = std::isdigit(static_cast<unsigned char>(word[i])) != 0;
    if (shape[i] == '9' ? !digit : word[i] != shape[i]) return false;
  }
  return i == word.size();
}

// "YYYY-MM-DD" and "HH:MM[:SS]" in local time to seconds since the epoch.
int64_t parseClock(const std::string& date, const std::string& time) {
  bool okShape =
      hasShape(date, "9999-99-99") && (hasShape(time, "99:99") || hasShape(time, "99:99:99"));
  int y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0;
  if (okShape) {
    std::sscanf(date.c_str(), "%4d-%2d-%2d", &y, &mo, &d);
    // For HH:MM only two fields match and s keeps its 0.
    std::sscanf(time.c_str(), "%2d:%2d:%2d", &h, &mi, &s);
  }
  // The day is only held to 31 at this point; the length of the month is checked after mktime.
  if (!okShape || mo < 1 || mo > 12 || d < 1 || d > 31 || h > 23 || mi > 59 || s > 59) {
    throw ScriptError("clock must be YYYY-MM-DD HH:MM[:SS], not \"" + date + " " + time + "\"");
  }
  std::tm tm{};
  tm.tm_year = y - 1900;
  tm.tm_mon = mo - 1;
  tm.tm_mday = d;
  tm.tm_hour = h;
  tm.tm_min = mi;
  tm.tm_sec = s;
  // A negative value lets mktime work out whether daylight saving time applies on that date.
  tm.tm_isdst = -1;
  // mktime normalises impossible dates instead of failing: 2023-02-30 becomes March 2. Comparing
  // day and month with this copy exposes the shift.
  std::tm check = tm;
  std::time_t t = std::mktime(&tm);
  if (t == std::time_t(-1) || tm.tm_mday != check.tm_mday || tm.tm_mon != check.tm_mon) {
    throw ScriptError("no such date: " + date);
  }
  return int64_t(t);
}

std::string argJson(const NativeArg& a) {
  if (const auto* s = std::get_if<std::string>(&a)) return json::quote(*s);
  if (const auto* b = std::get_if<bool>(&a)) return json::boolean(*b);
  // Whatever is neither string nor bool must be an int; another alternative in the variant would
  // make std::get throw std::bad_variant_access.
  return json::number(std::get<int>(a));
}

}  // namespace

// The temporary directory comes first because the runtime's options point into it.
// installObservers comes last: it registers on runtime_ and platform_, which must exist by then,
// and so the setup calls before it, such as setLanguage, leave nothing in the trace.
Simulator::Simulator(const SimOptions& options, FILE* trace) : trace_(trace) {
  tempDir_ = makeTempDir();
  headless::Options o;
  o.resources = options.resources;
  // Without a store option the file lives in the temporary directory and is deleted with it; a
  // path given by the caller lies where the caller put it and keeps its contents between runs.
  o.storePath = options.store.empty() ? tempDir_ + "/store.sqlite3" : options.store;
  std::filesystem::create_directories(tempDir_ + "/writable");
  o.writableDir = tempDir_ + "/writable";
  o.seed = options.seed;
  o.clockStart = 0;  // the real local time until a `clock` command
  runtime_ = std::make_unique<headless::Runtime>(o);
  runtime_->audio().setKeepCalls(false);  // the trace is the record: nothing piles up in memory
  ResetGlobals();
  platform_ = makeGamePlatformSide();
  platform_->setLanguage("en");
  native::setBackend(platform_);
  installObservers();
}

// The hooks capture `this`, so the scene, audio, store and log ones are detached before the
// runtime goes, and tearing it down cannot write to the trace through them. The directory is
// removed after the runtime, whose store file may lie inside it.
Simulator::~Simulator() {
  pe::backend::setSceneObserver({});
  runtime_->audio().setObserver({});
  runtime_->storeFile().setObserver({});
  setLogSink({});
  native::setBackend(nullptr);
  runtime_.reset();
  // With an error_code, a directory that cannot be removed is ignored rather than throwing out of
  // a destructor.
  std::error_code ec;
  std::filesystem::remove_all(tempDir_, ec);
}

// Ends the process on the spot. _Exit runs no destructors and need not flush open streams, so the
// trace is flushed and the temporary directory removed by hand first.
void Simulator::killNow(int status) {
  std::fflush(trace_);
  std::error_code ec;
  std::filesystem::remove_all(tempDir_, ec);  // the store file is left as the last flush made it
  std::_Exit(status);
}

// Event times count from the launch; anything traced before it is stamped 0.
double Simulator::now() const { return launched_ ? runtime_->time() - launchTime_ : 0.0; }

// `fields` is the inside of an object without its braces, or empty. At 1.5 seconds a log event
// becomes {"t":1.500,"ev":"log","text":"hi"}.
void Simulator::emit(const char* ev, const std::string& fields) {
  char t[32];
  std::snprintf(t, sizeof t, "%.3f", now());
  std::string line = std::string("{\"t\":") + t + ",\"ev\":" + json::quote(ev);
  if (!fields.empty()) line += "," + fields;
  line += "}\n";
  std::fputs(line.c_str(), trace_);
}

// The body of an object's text, for emit().
static std::string fieldsOf(const json::Object& o) {
  std::string s = o.text();
  // Drops the outer braces: {"id":3} becomes "id":3. An object without fields gives an empty
  // string, for which emit adds no comma.
  return s.substr(1, s.size() - 2);
}

void Simulator::emitError(const std::string& text, int lineNo) {
  emit("error", fieldsOf(json::Object().str("text", text).num("line", lineNo)));
}

// Connects each source of events to emit. The callbacks hold a plain `this`, so they must not be
// called after the simulator is gone.
void Simulator::installObservers() {
  setLogSink(
      [this](const std::string& line) { emit("log", fieldsOf(json::Object().str("text", line))); });
  pe::backend::setSceneObserver([this](Scene* scene, const char* transition, float duration) {
    emit("scene", fieldsOf(json::Object()
                               .str("name", scene ? scene->layerClassName() : "")
                               .str("transition", transition ? transition : "none")
                               .num("duration", duration)));
  });
  // A volume call carries just the volume that changed; the other one is read from the audio
  // engine so that a "volume" event shows both. Stopping the music writes no event.
  runtime_->audio().setObserver([this](const headless::AudioCall& c) {
    using AudioCall = headless::AudioCall;
    auto& audio = AudioEngine::getInstance();
    switch (c.kind) {
      case AudioCall::Kind::Effect:
        emit("effect",
             fieldsOf(json::Object().str("file", c.file).num("id", c.id).flag("loop", c.loop)));
        break;
      case AudioCall::Kind::StopEffect:
        emit("effect-stop", fieldsOf(json::Object().num("id", c.id)));
        break;
      case AudioCall::Kind::StopAll:
        emit("effects-stop-all");
        break;
      case AudioCall::Kind::Music:
        emit("music", fieldsOf(json::Object().str("file", c.file).flag("loop", c.loop)));
        break;
      case AudioCall::Kind::StopMusic:
        break;
      case AudioCall::Kind::MusicVolume:
        emit("volume", fieldsOf(json::Object()
                                    .num("music", unitVolume(c.volume))
                                    .num("effects", unitVolume(audio.getEffectsVolume()))));
        break;
      case AudioCall::Kind::EffectsVolume:
        emit("volume", fieldsOf(json::Object()
                                    .num("music", unitVolume(audio.getBackgroundMusicVolume()))
                                    .num("effects", unitVolume(c.volume))));
        break;
    }
  });
  runtime_->storeFile().setObserver(
      [this](const char* op, const std::string& key, const StoreBackend::Value* v) {
        // Set while a store command from the script writes and flushes.
        if (scriptWritingStore_) return;  // only the game's own writes are traced
        json::Object o;
        // A flush that could not write is a flush with "ok": false; a written one has no "ok",
        // as before the field existed.
        bool failed = std::strcmp(op, "flush-failed") == 0;
        o.str("op", failed ? "flush" : op);
        if (failed) o.flag("ok", false);
        // `v` is null for operations that carry no value; type and value are then both left out,
        // and so is an empty key.
        if (v) o.str("type", typeName(v->type));
        if (!key.empty()) o.str("key", key);
        if (v) o.raw("value", valueJson(*v));
        emit("store", fieldsOf(o));
      });
  platform_->setObserver([this](const DesktopPlatformSide::Call& c) {
    json::Array args;
    // Arguments keep the order of the call, so they line up with the signature in "sig".
    for (const auto& a : c.args) args.raw(argJson(a));
    emit("platform", fieldsOf(json::Object()
                                  .str("class", c.cls)
                                  .str("method", c.method)
                                  .str("sig", c.sig)
                                  .raw("args", args.text())));
  });
}

void Simulator::runLine(const std::string& line, int) {
  std::vector<std::string> words = splitWords(line);
  // A blank line or a pure comment gives no words, and run reads w[0] without looking, so it must
  // not be called for one.
  if (!words.empty()) run(words);
}

void Simulator::needLaunched(const std::string& cmd) const {
  if (!launched_) throw ScriptError("\"" + cmd + "\" needs a launched game (run \"launch\" first)");
}

static void needArgs(const std::vector<std::string>& w, size_t min, size_t max, const char* usage) {
  // The command word itself is not counted, so `min` and `max` speak of arguments alone.
  size_t n = w.size() - 1;
  if (n < min || n > max) throw ScriptError(std::string("usage: ") + usage);
}

// Picks the command by its first word. Most branches check their arguments before they look at the
// launch state and act last, so a malformed line changes nothing and is reported as malformed even
// before the launch.
void Simulator::run(const std::vector<std::string>& w) {
  const std::string& cmd = w[0];
  if (cmd == "clock") {
    needArgs(w, 2, 2, "clock YYYY-MM-DD HH:MM[:SS]");
    runtime_->setClock(parseClock(w[1], w[2]));
  } else if (cmd == "seed") {
    needArgs(w, 1, 1, "seed N");
    uint64_t seed = 0;
    const std::string& s = w[1];
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), seed);
    // The whole word must be consumed: 12x stops at x and is refused, and so is a value beyond 64
    // bits.
    if (s.empty() || ec != std::errc() || end != s.data() + s.size()) {
      throw ScriptError("the seed must be a whole number from 0 to 18446744073709551615, not \"" +
                        s + "\"");
    }
    if (launched_) throw ScriptError("the seed is set before \"launch\"");
    runtime_->random().reseed(seed);
  } else if (cmd == "language") {
    needArgs(w, 1, 1, "language CODE");
    platform_->setLanguage(w[1]);
  } else if (cmd == "platform") {
    needArgs(w, 1, 1, "platform on|off");
    if (w[1] == "on") {
      native::setBackend(platform_);
    } else if (w[1] == "off") {
      native::setBackend(nullptr);
    } else {
      throw ScriptError("usage: platform on|off");
    }
  } else if (cmd == "random") {
    needArgs(w, 1, SIZE_MAX, "random N [N ...]");
    std::vector<uint32_t> values;
    // All words are parsed before the first value is pushed, so a bad one at the end leaves the
    // queue as it was.
    for (size_t i = 1; i < w.size(); ++i) values.push_back(parseUint32(w[i], "a random value"));
    for (uint32_t v : values) runtime_->random().push(v);
  } else if (cmd == "store-set") {
    storeSet(w);
  } else if (cmd == "store-remove") {
    needArgs(w, 1, 1, "store-remove KEY");
    auto& store = KeyValueStore::getInstance();
    scriptWritingStore_ = true;
    store.removeKey(w[1]);
    store.flush();
    scriptWritingStore_ = false;
  } else if (cmd == "launch") {
    needArgs(w, 0, 0, "launch");
    if (launched_) throw ScriptError("the game is already launched");
    // Both are set before the app starts, because events raised during its startup go through
    // now() and should be timed from zero. Setting them afterwards would stamp the whole startup
    // with 0 however long it took.
    launched_ = true;
    launchTime_ = runtime_->time();
    app_.applicationDidFinishLaunching();
    runtime_->frames(1);
  } else if (cmd == "wait") {
    needArgs(w, 1, 1, "wait SECONDS");
    double s = parseSeconds(w[1], "the time", kMostWaitSeconds);
    needLaunched(cmd);
    runtime_->wait(s);
  } else if (cmd == "frames") {
    needArgs(w, 1, 1, "frames N");
    int n = parseInt(w[1], "the frame count");
    if (n < 0) throw ScriptError("the frame count must not be negative");
    // The limit equals the longest wait at 60 frames a second: 86400 * 60 = 5184000.
    if (n > kMostFrames) {
      throw ScriptError("the frame count must be at most " + std::to_string(kMostFrames));
    }
    needLaunched(cmd);
    runtime_->frames(n);
  } else if (cmd == "down" || cmd == "move" || cmd == "up" || cmd == "cancel") {
    Phase phase = cmd == "down"   ? Phase::Began
                  : cmd == "move" ? Phase::Moved
                  : cmd == "up"   ? Phase::Ended
                                  : Phase::Cancelled;
    touches(phase, w);
  } else if (cmd == "tap") {
    needArgs(w, 2, 2, "tap X Y");
    float x = float(parseNumber(w[1], "X")), y = float(parseNumber(w[2], "Y"));
    needLaunched(cmd);
    runtime_->tap(x, y);
  } else if (cmd == "tap-image") {
    needArgs(w, 1, 2, "tap-image FILE [N]");
    // Without N the first match is taken; N = 2 asks for the second node that shows the same
    // image.
    int n = w.size() > 2 ? parseInt(w[2], "N") : 1;
    if (n < 1) throw ScriptError("N counts from 1");
    needLaunched(cmd);
    Node* node = scenequery::findByImage(Director::getInstance().getRunningScene(), w[1], n);
    if (!node) {
      throw ScriptError("no visible node shows \"" + w[1] + "\"" +
                        (n > 1 ? " (#" + std::to_string(n) + ")" : ""));
    }
    // The tap lands in the middle of the node's box in world coordinates, wherever the node is at
    // this moment.
    Vec2 c = scenequery::centre(scenequery::worldBox(node));
    runtime_->tap(c.x, c.y);
  } else if (cmd == "swipe") {
    swipe(w);
  } else if (cmd == "scene") {
    needArgs(w, 1, 1, "scene NAME");
    const SceneFlow::Row* found = nullptr;
    std::string names;
    for (const SceneFlow::Row& row : SceneFlow::rows()) {
      if (w[1] == row.name) found = &row;
      // Names are gathered along the way so that the error for an unknown scene can list the valid
      // ones.
      names += std::string(names.empty() ? "" : ", ") + row.name;
    }
    if (!found) throw ScriptError("no scene \"" + w[1] + "\" (" + names + ")");
    needLaunched(cmd);
    // Asked first, as the game's own flow asks: a scene built for a change the director drops
    // would have reported its screen view and lived on until the exit.
    if (Director::getInstance().isSceneChangeUnderWay()) {
      pe::log("Scene change dropped: %s (a change is already under way)", found->name);
    } else {
      Director::getInstance().replaceScene(found->create());
    }
  } else if (cmd == "back") {
    needArgs(w, 0, 0, "back");
    needLaunched(cmd);
    runtime_->back();
  } else if (cmd == "background") {
    needArgs(w, 0, 0, "background");
    needLaunched(cmd);
    app_.applicationDidEnterBackground();
    settleStore();
  } else if (cmd == "foreground") {
    needArgs(w, 0, 0, "foreground");
    needLaunched(cmd);
    app_.applicationWillEnterForeground();
  } else if (cmd == "callback") {
    callback(w);
  } else if (cmd == "dump") {
    needArgs(w, 1, 1, "dump scene|store");
    if (w[1] == "scene") {
      // The message names both words, since "dump store" works before the launch and "dump scene"
      // does not.
      needLaunched("dump scene");
      Scene* scene = Director::getInstance().getRunningScene();
      emit("dump-scene", fieldsOf(json::Object().raw("scene", scene ? nodeJson(scene) : "null")));
    } else if (w[1] == "store") {
      json::Object values;
      for (const auto& [key, v] : runtime_->storeFile().dump()) {
        // Each key maps to its type and value together, as in {"type":"int","value":5}, so a float
        // 5 and an int 5 can be told apart.
        values.raw(key,
                   json::Object().str("type", typeName(v.type)).raw("value", valueJson(v)).text());
      }
      emit("dump-store", fieldsOf(json::Object().raw("values", values.text())));
    } else {
      throw ScriptError("usage: dump scene|store");
    }
  } else if (cmd == "screenshot") {
    needArgs(w, 1, 1, "screenshot FILE");
    needLaunched(cmd);
    std::string why;
    switch (writeScreenshot(w[1], why)) {
      case ScreenshotResult::Written:
        emit("screenshot", fieldsOf(json::Object().str("file", w[1])));
        break;
      // A build or machine that cannot draw off screen only logs this, and the script goes on; a
      // file that cannot be written is an error.
      case ScreenshotResult::NotAvailable:
        emit("log", fieldsOf(json::Object().str("text", why)));
        break;
      case ScreenshotResult::WriteFailed:
        throw ScriptError(why);
    }
  } else if (cmd == "quit") {
    needArgs(w, 0, 0, "quit");
    // Only a flag is raised here; the command returns normally and nothing is torn down.
    quit_ = true;
  } else {
    throw ScriptError("unknown command \"" + cmd + "\"");
  }
}

// Sends one touch event holding one or more fingers. The method runs no frames itself, so the
// script advances time with its own commands between "down" and "up".
void Simulator::touches(Phase phase, const std::vector<std::string>& w) {
  size_t n = w.size() - 1;
  // Two arguments are a lone X Y; anything else must be full X Y ID triples. So 3 and 6 arguments
  // pass, while 1, 4 and 5 get the usage message.
  if (n < 2 || (n != 2 && n % 3 != 0)) {
    throw ScriptError("usage: " + w[0] + " X Y [ID] [X Y ID ...]");
  }
  std::vector<std::pair<int, Vec2>> list;
  if (n == 2) {
    // A touch without an ID is finger 0, so "down X Y" can be ended by "up X Y 0".
    list.push_back({0, Vec2(float(parseNumber(w[1], "X")), float(parseNumber(w[2], "Y")))});
  } else {
    // With two triples w has 7 entries and i takes the values 1 and 4.
    for (size_t i = 1; i + 2 < w.size(); i += 3) {
      list.push_back({parseInt(w[i + 2], "ID"),
                      Vec2(float(parseNumber(w[i], "X")), float(parseNumber(w[i + 1], "Y")))});
    }
  }
  needLaunched(w[0]);
  runtime_->touches(phase, std::move(list));
}

// Plays a whole drag: a press, one move per frame and a release, with a frame after each event so
// that the game sees them one at a time. It therefore takes steps + 2 frames, slightly longer than
// the time asked for.
void Simulator::swipe(const std::vector<std::string>& w) {
  needArgs(w, 5, 6, "swipe X1 Y1 X2 Y2 SECONDS [FINGERS]");
  Vec2 from(float(parseNumber(w[1], "X1")), float(parseNumber(w[2], "Y1")));
  Vec2 to(float(parseNumber(w[3], "X2")), float(parseNumber(w[4], "Y2")));
  double seconds = parseSeconds(w[5], "the time", kMostSwipeSeconds);
  int fingers = w.size() > 6 ? parseInt(w[6], "FINGERS") : 1;
  if (fingers != 1 && fingers != 2) throw ScriptError("a swipe has 1 or 2 fingers");
  needLaunched("swipe");
  constexpr float kFingerGap = 60;  // the second finger, to the right of the first
  auto at = [&](Vec2 p) {
    std::vector<std::pair<int, Vec2>> t{{0, p}};
    // The second finger keeps a fixed distance from the first, so both move in parallel and the
    // gap never changes as in a pinch.
    if (fingers == 2) t.push_back({1, Vec2(p.x + kFingerGap, p.y)});
    return t;
  };
  // Rounds to whole frames at 60 a second, with at least one move: 0.05 seconds gives 3 steps, and
  // 0 seconds gives 1 instead of dividing by zero below.
  int steps = std::max(1, int(seconds * 60 + 0.5));
  runtime_->touches(Phase::Began, at(from));
  runtime_->frames(1);
  for (int k = 1; k <= steps; ++k) {
    // f reaches exactly 1 on the last step. From x = 100 to 400 in 3 steps the moves land near
    // 200, 300 and 400, and the release follows at 400.
    float f = float(k) / float(steps);
    runtime_->touches(Phase::Moved, at(from + (to - from) * f));
    runtime_->frames(1);
  }
  runtime_->touches(Phase::Ended, at(to));
  runtime_->frames(1);
}

// Calls one of the bridge's entry points by name. The first chain checks the name and whether text
// is allowed, the second makes the call.
void Simulator::callback(const std::vector<std::string>& w) {
  needArgs(w, 1, 2, "callback NAME [TEXT]");
  const std::string& name = w[1];
  bool hasText = w.size() > 2;
  if (name == "ScaleMyView") {
    if (!hasText) throw ScriptError("usage: callback ScaleMyView TEXT");
  } else if (name == "isAdColonyAdAvailable" || name == "AdColonyVideoShown" ||
             name == "saveShareCallback") {
    if (hasText) throw ScriptError("callback " + name + " takes no text");
  } else {
    throw ScriptError("unknown callback \"" + name +
                      "\" (ScaleMyView, isAdColonyAdAvailable, AdColonyVideoShown, "
                      "saveShareCallback)");
  }
  needLaunched("callback");
  if (name == "ScaleMyView") {
    NativeBridge::ScaleMyView(w[2]);
  } else if (name == "isAdColonyAdAvailable") {
    NativeBridge::isAdColonyAdAvailable();
  } else if (name == "AdColonyVideoShown") {
    NativeBridge::AdColonyVideoShown();
  } else {
    NativeBridge::saveShareCallback();
  }
}

// Writes one typed value into the store on behalf of the script. It does not need a launched game,
// so values can be put in place before the app first reads them.
void Simulator::storeSet(const std::vector<std::string>& w) {
  needArgs(w, 3, 3, "store-set bool|int|float KEY VALUE");
  const std::string &type = w[1], &key = w[2], &value = w[3];
  auto& store = KeyValueStore::getInstance();
  scriptWritingStore_ = true;
  // Clears the flag on every way out, including the ScriptErrors thrown below. If it stayed set,
  // the game's own later writes would be missing from the trace.
  struct Unmute {
    bool& flag;
    ~Unmute() { flag = false; }
  } unmute{scriptWritingStore_};
  if (type == "bool") {
    if (value != "true" && value != "false") throw ScriptError("a bool is true or false");
    store.setBoolForKey(key, value == "true");
  } else if (type == "int") {
    store.setIntegerForKey(key, parseInt(value, "the value"));
  } else if (type == "float") {
    store.setFloatForKey(key, float(parseNumber(value, "the value")));
  } else {
    throw ScriptError("usage: store-set bool|int|float KEY VALUE");
  }
  // Flushed while the flag is still set, because a flush is reported to the store observer too.
  store.flush();
}

// Describes a node and, by recursion, everything beneath it, with children in the order
// getChildren gives them. Hidden nodes are included and marked by "visible".
std::string Simulator::nodeJson(Node* node) {
  json::Object o;
  o.str("class", node->className());
  // The first matching type wins, so a node gets either an image or a text, and a plain node gets
  // neither.
  if (auto* item = dynamic_cast<MenuItemImage*>(node)) {
    o.str("image", item->getImageName());
  } else if (auto* label = dynamic_cast<Label*>(node)) {
    o.str("text", label->getString());
  } else if (auto* sprite = dynamic_cast<Sprite*>(node)) {
    o.str("image", sprite->getImageName());
  }
  // x and y below are the node's own position, wx and wy its anchor in world coordinates.
  Vec2 world = scenequery::worldAnchor(node);
  o.num("tag", node->getTag())
      .num("x", node->getPositionX())
      .num("y", node->getPositionY())
      .num("wx", world.x)
      .num("wy", world.y)
      .num("sx", node->getScaleX())
      .num("sy", node->getScaleY())
      .num("rotation", node->getRotation())
      .num("opacity", int(node->getOpacity()))
      .flag("visible", node->isVisible())
      .num("z", node->getLocalZOrder());
  // Tested apart from the chain above, so a node that already got its image there can still report
  // whether it is enabled.
  if (auto* item = dynamic_cast<MenuItem*>(node)) o.flag("enabled", item->isEnabled());
  if (auto* bar = dynamic_cast<ProgressTimer*>(node)) o.num("percentage", bar->getPercentage());
  Rect box = scenequery::worldBox(node);
  // The order is x, y, width, height.
  o.raw("box", json::Array()
                   .raw(json::number(box.origin.x))
                   .raw(json::number(box.origin.y))
                   .raw(json::number(box.size.width))
                   .raw(json::number(box.size.height))
                   .text());
  o.num("running_actions", node->getNumberOfRunningActions());
  json::Array children;
  for (Node* child : node->getChildren()) children.raw(nodeJson(child));
  // A leaf gets an empty array, so "children" is present on every node.
  o.raw("children", children.text());
  return o.text();
}
