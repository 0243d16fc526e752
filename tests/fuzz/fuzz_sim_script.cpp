// panda-sim's scripts, run in process line by line as its main loop runs them: each script runs
// to its end or stops with a script error; nothing else is thrown. Waits, frame counts and swipe
// times are kept within a small budget (ScriptBudget.h) so that each run stays short; pictures are
// never taken (no file is written at a path the input names).
#include <cstdio>
#include <cstdlib>

#include "FuzzSupport.h"
#include "GameWorld.h"
#include "Script.h"
#include "ScriptBudget.h"
#include "Simulator.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 4096) return 0;  // a few dozen lines say all a script can
  fuzz::quietLog();
  static TempDirInMemory inMemory;
  std::vector<std::string> lines = scriptbudget::linesOf(
      scriptbudget::bounded(std::string(reinterpret_cast<const char*>(data), size)));
  char* buf = nullptr;
  size_t len = 0;
  FILE* trace = open_memstream(&buf, &len);
  try {
    Simulator sim(SimOptions{}, trace);
    for (size_t i = 0; i < lines.size() && i < 64; ++i) {
      try {
        sim.runLine(lines[i], int(i) + 1);
      } catch (const ScriptError& e) {
        sim.emitError(e.what(), int(i) + 1);
        break;
      }
      if (sim.quitRequested()) break;
    }
  } catch (const std::exception& e) {
    std::fprintf(stderr, "not a script error: %s\n", e.what());
    std::abort();
  }
  std::fclose(trace);
  std::free(buf);
  return 0;
}
