// panda-sim's scripts and the platform's callback text, fed deterministic random mutations.
// A mutated script either runs to its end or stops with a script error on a line at or after
// its first changed line; nothing else is thrown, nothing crashes, and every trace line stays one
// valid JSON object. A sample goes through the built panda-sim as well: exit status 2 with the
// line named on standard error, or 0. The banner report takes any text: only a plain number
// 0..99 scales the scene, anything else is logged and ignored.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "GameWorld.h"
#include "JsonCheck.h"
#include "Script.h"
#include "ScriptBudget.h"
#include "SimProcess.h"
#include "Simulator.h"
#include "TestFolder.h"
#include "bridge/NativeBridge.h"

namespace fs = std::filesystem;
using scriptbudget::bounded;
using scriptbudget::joinLines;
using scriptbudget::linesOf;

namespace {

// ---- The corpus: valid scripts that together use every command but screenshot ----
const char* const kCorpus[] = {
    R"(# the road from the splash to the home screen
clock 2024-03-15 10:00
language fr
random 7 3 12
launch
wait 0.5
tap 538 203
wait 2.5
tap 641 633
wait 2
dump scene
dump store
)",
    R"(store-set bool Is_First_Run_Done true
store-set int PANDA_1_SMILE_PROGRESS 80
store-set float Scale_Ratio 0.5
store-set int "a key with blanks" -4
store-remove Coins
platform off
launch
frames 30
platform on
callback ScaleMyView "89"
callback ScaleMyView " 12 "
callback isAdColonyAdAvailable
callback AdColonyVideoShown
callback saveShareCallback
frames 10
dump store
quit
)",
    R"(clock 2023-12-31 23:59:30
launch
down 100 100
move 120 130 0 200 200 1
up 120 130 0 200 200 1
cancel 5 5 3
swipe 100 100 500 400 0.3 2
swipe 500 400 100 100 0.2
back
background
frames 5
foreground
wait 0.25 # a comment after a command
)",
    R"(language ja
launch
wait 1
tap-image "play_portrait.png"
tap-image NoSuchPicture.png 2
)",
};

// The last line of the fourth script names a picture that is never shown: it is the script's
// own error, on line 5. Every other script runs to its end.
constexpr int kCorpusErrorLine[] = {0, 0, 0, 5};

// ---- Mutations ----
const char* const kCommands[] = {
    "clock",    "language",   "platform",   "random", "store-set", "store-remove", "launch", "wait",
    "frames",   "down",       "move",       "up",     "cancel",    "tap",          "swipe",  "back",
    "callback", "background", "foreground", "dump",   "tap-image", "quit",
};

const char* const kTokens[] = {
    "0",
    "-1",
    "1",
    "60",
    "1e308",
    "-1e308",
    "nan",
    "inf",
    "-inf",
    "1e-320",
    "4294967295",
    "4294967296",
    "2147483647",
    "2147483648",
    "-2147483649",
    "0x1F",
    "1.5",
    ".5",
    "5.",
    "+3",
    "--1",
    "1e",
    "\"\"",
    "\"a b\"",
    "\"open",
    "#",
    "\\",
    "\"\\\"\"",
    "\"x\"y",
    "true",
    "false",
    "bool",
    "int",
    "float",
    "on",
    "off",
    "scene",
    "store",
    "ScaleMyView",
    "isAdColonyAdAvailable",
    "AdColonyVideoShown",
    "saveShareCallback",
    "2024-02-30",
    "2024-13-01",
    "25:00",
    "10:00:61",
    "9999-12-31",
    "00:00",
    "\xff\xfe",
    "\xc3\x28",
    "\xe6\x97\xa5\xe6\x9c\xac",
    "\x01",
    "\t",
    "\"\x7f\"",
    "Coins",
    "Minigame_LevelNo",
};

class Mutator {
 public:
  explicit Mutator(uint32_t seed) : rng_(seed) {}

  std::string mutate(const std::string& base) {
    std::string s = base;
    int n = pick(1, 4);
    for (int k = 0; k < n; ++k) s = once(s);
    return s;
  }

 private:
  int pick(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng_); }
  std::string token() {
    if (pick(0, 20) == 0) return std::string(size_t(pick(100, 3000)), char(pick('0', 'z')));
    return kTokens[pick(0, int(std::size(kTokens)) - 1)];
  }

  std::string once(const std::string& s) {
    std::vector<std::string> lines = linesOf(s);
    if (lines.empty()) lines.push_back("");
    size_t li = size_t(pick(0, int(lines.size()) - 1));
    switch (pick(0, 9)) {
      case 0: {  // one byte changed
        if (s.empty()) return token();
        std::string t = s;
        t[size_t(pick(0, int(t.size()) - 1))] = char(pick(0, 255));
        return t;
      }
      case 1: {  // a run of bytes removed
        if (s.empty()) return s;
        size_t at = size_t(pick(0, int(s.size()) - 1));
        return s.substr(0, at) + s.substr(std::min(s.size(), at + size_t(pick(1, 12))));
      }
      case 2:  // a line twice
        lines.insert(lines.begin() + long(li), lines[li]);
        break;
      case 3:  // two lines change places
        std::swap(lines[li], lines[size_t(pick(0, int(lines.size()) - 1))]);
        break;
      case 4:  // a line gone
        lines.erase(lines.begin() + long(li));
        break;
      case 5: {  // a word replaced
        std::vector<std::string> words;
        try {
          words = splitWords(lines[li]);
        } catch (const ScriptError&) {
          return s + token();
        }
        if (words.empty()) return s;
        std::string line;
        size_t wi = size_t(pick(0, int(words.size()) - 1));
        for (size_t i = 0; i < words.size(); ++i) {
          line += (i ? " " : "") + (i == wi ? token() : scriptWord(words[i]));
        }
        lines[li] = line;
        break;
      }
      case 6: {  // a made-up line
        std::string line = kCommands[pick(0, int(std::size(kCommands)) - 1)];
        for (int k = pick(0, 7); k > 0; --k) line += " " + token();
        lines.insert(lines.begin() + long(li), line);
        break;
      }
      case 7:  // cut short
        return s.substr(0, size_t(pick(0, int(s.size()))));
      case 8: {  // a word added at the end of a line
        lines[li] += (pick(0, 1) ? " " : "") + token();
        break;
      }
      default: {  // a quote or a comment sign dropped in
        std::string t = s;
        t.insert(size_t(pick(0, int(t.size()))), 1, "\"#\\ "[pick(0, 3)]);
        return t;
      }
    }
    return joinLines(lines);
  }

  std::mt19937 rng_;
};

// ---- Running a script in process, as panda-sim's main loop does ----
struct Outcome {
  int errorLine = 0;  // 0: ran to its end (or to `quit`)
  std::string error;  // the script error's text
  std::string other;  // any other exception: a fault
  std::vector<std::string> trace;
};

Outcome runInProcess(const std::string& script) {
  Outcome r;
  char* buf = nullptr;
  size_t len = 0;
  FILE* trace = open_memstream(&buf, &len);
  try {
    Simulator sim(SimOptions{}, trace);
    std::vector<std::string> lines = linesOf(script);
    for (size_t i = 0; i < lines.size(); ++i) {
      int lineNo = int(i) + 1;
      try {
        sim.runLine(lines[i], lineNo);
      } catch (const ScriptError& e) {
        r.errorLine = lineNo;
        r.error = e.what();
        sim.emitError(e.what(), lineNo);
        break;
      }
      if (sim.quitRequested()) break;
    }
  } catch (const std::exception& e) {
    r.other = e.what();
  } catch (...) {
    r.other = "an exception that is not a std::exception";
  }
  std::fclose(trace);
  r.trace = linesOf(std::string(buf, len));
  std::free(buf);
  return r;
}

// Every trace line is one JSON object starting with the time and the event's name.
std::string traceFault(const std::vector<std::string>& trace) {
  for (size_t i = 0; i < trace.size(); ++i) {
    if (!jsoncheck::isJson(trace[i])) return "trace line " + std::to_string(i + 1) + " is not JSON";
    if (trace[i].rfind("{\"t\":", 0) != 0 || trace[i].find(",\"ev\":\"") == std::string::npos) {
      return "trace line " + std::to_string(i + 1) + " lacks t or ev";
    }
  }
  return "";
}

size_t firstChangedLine(const std::string& base, const std::string& mutant) {
  std::vector<std::string> a = linesOf(base), b = linesOf(mutant);
  size_t i = 0;
  while (i < a.size() && i < b.size() && a[i] == b[i]) ++i;
  return i + 1;
}

struct Mutant {
  size_t base;
  std::string script;
};

Mutant mutant(uint32_t index) {
  Mutator m(index * 2654435761u + 17);
  size_t base = index % std::size(kCorpus);
  return {base, bounded(m.mutate(kCorpus[base]))};
}

std::string describe(uint32_t index, const Mutant& m) {
  return "mutant #" + std::to_string(index) + " of script " + std::to_string(m.base + 1) + ":\n" +
         m.script;
}

// Scripts must not write beside the build: the in-process runs work in a folder of their own.
class InScratchDir : public ::testing::Test {
 protected:
  void SetUp() override {
    old_ = fs::current_path();
    dir_ = testfolder::ofTest();
    fs::current_path(dir_);
  }
  void TearDown() override { fs::current_path(old_); }
  TempDirInMemory tmp_;
  fs::path old_, dir_;
};

class SimScriptFuzz : public InScratchDir {};

TEST_F(SimScriptFuzz, TheCorpusRunsAsWritten) {
  for (size_t i = 0; i < std::size(kCorpus); ++i) {
    SCOPED_TRACE("script " + std::to_string(i + 1));
    Outcome r = runInProcess(kCorpus[i]);
    EXPECT_EQ(r.other, "");
    EXPECT_EQ(r.errorLine, kCorpusErrorLine[i]) << r.error;
    EXPECT_EQ(traceFault(r.trace), "");
    EXPECT_EQ(bounded(kCorpus[i]), kCorpus[i]) << "the corpus fits the time budget";
  }
}

TEST_F(SimScriptFuzz, MutatedScriptsRunOrNameTheLineOfTheirError) {
  constexpr uint32_t kMutants = 2000;
  int ran = 0, stopped = 0;
  for (uint32_t i = 0; i < kMutants; ++i) {
    Mutant m = mutant(i);
    Outcome r = runInProcess(m.script);
    ASSERT_EQ(r.other, "") << describe(i, m);
    ASSERT_EQ(traceFault(r.trace), "") << describe(i, m);
    int baseError = kCorpusErrorLine[m.base];
    if (r.errorLine == 0) {
      ++ran;
      continue;
    }
    ++stopped;
    ASSERT_FALSE(r.error.empty()) << describe(i, m);
    // The lines before the first change are the corpus's own and ran cleanly there.
    size_t first = firstChangedLine(kCorpus[m.base], m.script);
    if (baseError == 0 || size_t(baseError) >= first) {
      ASSERT_GE(size_t(r.errorLine), first) << r.error << "\n" << describe(i, m);
    }
    ASSERT_FALSE(r.trace.empty()) << describe(i, m);
    const std::string& last = r.trace.back();
    ASSERT_NE(last.find("\"ev\":\"error\""), std::string::npos) << describe(i, m);
    ASSERT_NE(last.find("\"line\":" + std::to_string(r.errorLine) + "}"), std::string::npos)
        << last << "\n"
        << describe(i, m);
  }
  std::printf("%d mutants ran to their end, %d stopped at a script error\n", ran, stopped);
  // Both roads are well travelled, or the mutations test nothing.
  EXPECT_GT(ran, int(kMutants) / 20);
  EXPECT_GT(stopped, int(kMutants) / 4);
}

// ---- The same mutants through the built panda-sim ----
TEST_F(SimScriptFuzz, PandaSimAgreesOnExitStatusAndLine) {
  std::string sim = simprocess::binary();
  if (sim.empty()) GTEST_SKIP() << "panda-sim is not built beside this program";
  int checked = 0;
  for (uint32_t i = 0; checked < 24; ++i) {
    Mutant m = mutant(i * 61 + 5);
    Outcome expected = runInProcess(m.script);
    simprocess::Result got = simprocess::run(sim, dir_, m.script);
    ++checked;
    ASSERT_EQ(got.status, expected.errorLine ? 2 : 0) << got.err << "\n" << describe(i, m);
    ASSERT_EQ(traceFault(got.trace), "") << describe(i, m);
    if (expected.errorLine) {
      std::string named = "mutant.sim:" + std::to_string(expected.errorLine) + ": ";
      EXPECT_NE(got.err.find(named), std::string::npos) << got.err << "\n" << describe(i, m);
      ASSERT_FALSE(got.trace.empty());
      EXPECT_NE(got.trace.back().find("\"line\":" + std::to_string(expected.errorLine) + "}"),
                std::string::npos)
          << got.trace.back();
    }
  }
}

// ---- Words and numbers ----
TEST(SimScriptWords, AnyLineSplitsOrFailsAndQuotedWordsReadBack) {
  std::mt19937 rng(99);
  auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
  const std::string alphabet = "ab 7\t\"\\#\r.-\x01\xc3\xa9";
  int split = 0;
  for (int n = 0; n < 20000; ++n) {
    std::string line;
    for (int k = pick(0, 24); k > 0; --k) line.push_back(alphabet[size_t(pick(0, 13))]);
    std::vector<std::string> words;
    try {
      words = splitWords(line);
    } catch (const ScriptError& e) {
      ASSERT_GT(std::string(e.what()).size(), 0u);
      continue;
    }
    ++split;
    std::string again;
    for (const auto& w : words) again += scriptWord(w) + " ";
    ASSERT_EQ(splitWords(again), words) << "line: " << line;
  }
  EXPECT_GT(split, 5000);
}

// A whole number is an optional minus and digits only, within the type's range.
TEST(SimScriptWords, WholeNumbersAreDigitsWithinRange) {
  std::mt19937 rng(7);
  auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
  const std::string alphabet = "0123456789-+ .e";
  for (int n = 0; n < 20000; ++n) {
    std::string w;
    for (int k = pick(0, 12); k > 0; --k) w.push_back(alphabet[size_t(pick(0, 14))]);
    bool digitsOnly = !w.empty() && w.find_first_not_of("0123456789") == std::string::npos;
    bool minusDigits =
        w.size() > 1 && w[0] == '-' && w.find_first_not_of("0123456789", 1) == std::string::npos;
    long double v = (digitsOnly || minusDigits) ? std::strtold(w.c_str(), nullptr) : 0;
    bool intOk = (digitsOnly || minusDigits) && v >= -2147483648.0L && v <= 2147483647.0L;
    bool uintOk = digitsOnly && v <= 4294967295.0L;
    try {
      int got = parseInt(w, "N");
      ASSERT_TRUE(intOk) << w;
      ASSERT_EQ(got, int(v)) << w;
    } catch (const ScriptError&) {
      ASSERT_FALSE(intOk) << w;
    }
    try {
      uint32_t got = parseUint32(w, "N");
      ASSERT_TRUE(uintOk) << w;
      ASSERT_EQ(got, uint32_t(v)) << w;
    } catch (const ScriptError&) {
      ASSERT_FALSE(uintOk) << w;
    }
    try {
      double d = parseNumber(w, "X");
      ASSERT_TRUE(std::isfinite(d)) << w;
    } catch (const ScriptError&) {
    }
  }
}

// The checker the trace oracle leans on: it must refuse what is not JSON.
TEST(TraceJsonCheck, RefusesWhatIsNotJson) {
  const char* good[] = {R"({"t":0.000,"ev":"log","text":"a\"b\u00e9"})", "[1,-0.5e3,true,null]",
                        "\"\xe6\x97\xa5\"", R"({"a":{"b":[]}})"};
  const char* bad[] = {"{\"t\":1,}",  "{\"a\" 1}", "\"\x01\"", "\"\xc3\x28\"", "01",
                       "{\"a\":nan}", "[1 2]",     "\"\\x\"",  "{} {}",        "\"open"};
  for (const char* s : good) EXPECT_TRUE(jsoncheck::isJson(s)) << s;
  for (const char* s : bad) EXPECT_FALSE(jsoncheck::isJson(s)) << s;
}

// ---- The banner report's text ----
// The independent reading: blanks, then the leading ASCII digits, whatever follows; the scene
// follows only reports from 49 (half its height) to 99 (full height).
std::optional<int> plainPercent(const std::string& text) {
  size_t b = text.find_first_not_of(" \t\n\v\f\r");
  if (b == std::string::npos || text[b] < '0' || text[b] > '9') return std::nullopt;
  size_t e = std::min(text.find_first_not_of("0123456789", b), text.size());
  std::string digits = text.substr(b, e - b);
  digits.erase(0, std::min(digits.find_first_not_of('0'), digits.size()));
  if (digits.size() > 2) return std::nullopt;
  int n = digits.empty() ? 0 : std::stoi(digits);
  if (n < 49 || n > 99) return std::nullopt;
  return n;
}

std::string randomReport(std::mt19937& rng) {
  auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
  static const char* const pieces[] = {
      "0",   "7", "42",         "48",       "49",           "89",   "99", "100", "-",
      "+",   " ", "\t",         "\n",       "\r\n",         "\v",   "\f", "x",   "px",
      "1e1", ".", "0x",         "\xd9\xa3", "\xef\xbc\x93", "\xff", "%s", "%n",  "\"",
      "\\",  "٩", "9999999999", "",
  };
  std::string s;
  if (pick(0, 30) == 0) return std::string(size_t(pick(1000, 20000)), char('0' + pick(0, 9)));
  if (pick(0, 30) == 0) return std::string("4\0 2", 4);
  for (int k = pick(0, 4); k > 0; --k) s += pieces[pick(0, int(std::size(pieces)) - 1)];
  return s;
}

TEST(ScaleReportText, OnlyLeadingDigitsFrom49To99ScaleTheScene) {
  GameWorld world(3, 1710496800);
  world.launch();
  std::mt19937 rng(5);
  int applied = 0, ignored = 0;
  std::optional<int> lastApplied;
  for (int n = 0; n < 3000; ++n) {
    std::string text = randomReport(rng);
    float before = ScalePixels;
    uint64_t logs = world.logCount();
    NativeBridge::ScaleMyView(text);
    world.runtime().frames(1);
    std::optional<int> expected = plainPercent(text);
    if (expected) {
      ++applied;
      lastApplied = expected;
      ASSERT_FLOAT_EQ(ScalePixels, float(*expected + 1)) << "text \"" << text << "\"";
    } else {
      ++ignored;
      ASSERT_FLOAT_EQ(ScalePixels, before) << "text \"" << text << "\"";
      ASSERT_GT(world.logCount(), logs) << "ignored without a log line: \"" << text << "\"";
    }
  }
  EXPECT_GT(applied, 100);
  EXPECT_GT(ignored, 100);
  // The scene settles at the last plain report, never at nothing.
  ASSERT_TRUE(lastApplied);
  world.runtime().wait(0.6);
  pe::Scene* scene = world.director().getRunningScene();
  ASSERT_NE(scene, nullptr);
  EXPECT_NEAR(scene->getScaleY(), float(*lastApplied + 1) / 100.0f, 1e-4);
}

}  // namespace
