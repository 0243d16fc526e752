// The game killed between any two of its flushes keeps no half of a child action. Each scenario
// (a first run, a purchase, a minigame round's pay) runs in a child process that kills itself
// with SIGKILL right after its k-th flush, for k = 1, 2, ... until a run ends before its kill;
// the store it leaves must hold a state whole actions could have made.
#include <gtest/gtest.h>
#include <signal.h>
#include <stdio.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "Script.h"
#include "Simulator.h"
#include "TestFolder.h"
#include "kit/Globals.h"
#include "store/store_file.h"

namespace fs = std::filesystem;

namespace {

using State = std::map<std::string, double>;

double valueOf(const State& s, const std::string& key) {
  auto it = s.find(key);
  return it == s.end() ? 0 : it->second;
}

std::string scenario(const std::string& name) {
  // The scenario scripts beside this folder's (absent) data folder: tests/scenarios.
  std::ifstream in(fs::path(PANDA_TEST_DATA).parent_path().parent_path() / "scenarios" / name);
  EXPECT_TRUE(in) << name;
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// The trace of the child: it dies as soon as the k-th flush has been told.
struct KillAtFlush {
  int flushes = 0, killAt = 0;
  std::string line;
};

ssize_t traceWrite(void* cookie, const char* data, size_t size) {
  auto* k = static_cast<KillAtFlush*>(cookie);
  for (size_t i = 0; i < size; ++i) {
    if (data[i] != '\n') {
      k->line += data[i];
      continue;
    }
    if (k->line.find(R"("ev":"store","op":"flush")") != std::string::npos &&
        ++k->flushes == k->killAt) {
      raise(SIGKILL);
    }
    k->line.clear();
  }
  return ssize_t(size);
}

// Runs `script` in a child on the store `file`, killed after its k-th flush; true when it was
// killed, false when the script ended first.
bool runKilledAt(const std::string& script, const std::string& file, int k, const fs::path& tmp) {
  std::fflush(nullptr);
  pid_t pid = fork();
  if (pid == 0) {
    setenv("TMPDIR", tmp.c_str(), 1);  // what the dead child leaves behind stays in the folder
    KillAtFlush killer;
    killer.killAt = k;
    cookie_io_functions_t io{};
    io.write = traceWrite;
    FILE* trace = fopencookie(&killer, "w", io);
    if (!trace) _exit(120);
    setvbuf(trace, nullptr, _IOLBF, 0);
    SimOptions options;
    options.store = file;
    auto* sim = new Simulator(options, trace);  // never destroyed: the process only dies
    std::istringstream in(script);
    std::string line;
    for (int n = 1; std::getline(in, line); ++n) {
      try {
        sim->runLine(line, n);
      } catch (const ScriptError&) {
        _exit(121);
      }
      std::fflush(trace);
    }
    _exit(0);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  if (WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) return true;
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
  return false;
}

State storeAt(const std::string& file) {
  pe::StoreFile s;
  EXPECT_TRUE(s.open(file));
  State out;
  for (const auto& [key, v] : s.dump()) out[key] = v.number;
  return out;
}

struct Case {
  const char* what;
  std::string script;
  // Empty when the state is one whole actions could leave; else what is wrong with it.
  std::function<std::string(const State&)> fault;
};

TEST(ActionKills, AKillBetweenAnyTwoFlushesLeavesNoHalfAction) {
  std::string shop = scenario("home_shop.sim");
  size_t at = shop.find("store-set int Coins 99");
  ASSERT_NE(at, std::string::npos);
  shop.replace(at, 22, "store-set int Coins 500");

  const Case cases[] = {
      {"a first run", scenario("home_first_run.sim"),
       [](const State& s) -> std::string {
         if (valueOf(s, keys::IsFirstRunDone) == 0) return "";  // the next launch does it whole
         bool gift = valueOf(s, keys::CoinsKey) == 20 && valueOf(s, keys::smileProgress(1)) == 55 &&
                     valueOf(s, keys::energyProgress(1)) == 55 &&
                     valueOf(s, keys::CurrentPandaNo) == 1;
         for (int n = 1; n <= 5; ++n) gift = gift && valueOf(s, keys::fruitStock(n)) == 1;
         return gift ? "" : "the first run is marked done without its whole gift";
       }},
      {"a purchase of a 100-coin fruit with 500 coins", shop,
       [](const State& s) -> std::string {
         double worth = valueOf(s, keys::CoinsKey) + 100 * valueOf(s, keys::fruitStock(2));
         return worth == 500 ? "" : "coins and stock disagree: worth " + std::to_string(worth);
       }},
      {"a minigame's cost, pay and level", scenario("minigame_round.sim"),
       [](const State& s) -> std::string {
         if (valueOf(s, keys::smileProgress(1)) != valueOf(s, keys::energyProgress(1)))
           return "the minigame's cost took one need only";
         if (valueOf(s, keys::CoinsKey) - 20 != valueOf(s, keys::MinigameLevelNo))
           return "the round's pay and level disagree";
         return "";
       }},
  };

  const fs::path dir = testfolder::ofTest();
  const std::string file = (dir / "store.sqlite3").string();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    int kills = 0;
    for (int k = 1;; ++k) {
      for (const char* suffix : {"", "-wal", "-shm"}) fs::remove(file + suffix);
      bool killed = runKilledAt(c.script, file, k, dir);
      State left = storeAt(file);
      std::string fault = c.fault(left);
      EXPECT_EQ(fault, "") << (killed ? "killed after flush " + std::to_string(k) : "at the end");
      if (!killed) break;
      ++kills;
      ASSERT_LT(k, 200) << "the script never ends";
    }
    EXPECT_GE(kills, 3) << "too few flushes to show anything";
    std::printf("%s: killed after each of its %d flushes\n", c.what, kills);
  }
}

}  // namespace
