// panda-sim: the headless game driven by a script, writing what it did as JSON Lines.
#include <charconv>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <string>

#include "Json.h"
#include "Script.h"
#include "Simulator.h"

namespace {

// Shared by the help output, which goes to standard output with status 0, and by argument
// mistakes, which print it on standard error.
constexpr const char* kUsage =
    "usage: panda-sim [--store FILE] [--resources DIR] [--seed N] [--trace FILE] [SCRIPT]\n";

// An argument mistake: the message on standard error and as an error event, status 2.
[[noreturn]] void argumentError(const std::string& text, FILE* trace) {
  std::fprintf(stderr, "panda-sim: %s\n%s", text.c_str(), kUsage);
  // No Simulator exists yet to write the event, so it is built by hand at time 0. Quoting matters
  // because messages can hold quotation marks, as the one for a bad seed does.
  std::string line =
      "{\"t\":0.000,\"ev\":\"error\",\"text\":" + json::quote(text) + ",\"line\":0}\n";
  std::fputs(line.c_str(), trace ? trace : stdout);
  // std::exit flushes and closes the open C streams, so the event reaches the trace file without
  // an explicit close.
  std::exit(2);
}

}  // namespace

int main(int argc, char** argv) {
  SimOptions options;
  std::string tracePath, scriptPath;
  bool haveScript = false;
  try {
    for (int i = 1; i < argc; ++i) {
      std::string arg = argv[i];
      // Takes the next argument whatever it looks like and moves i past it, so the loop doesn't
      // read the value again as an option or script.
      auto value = [&](const char* name) -> std::string {
        if (i + 1 >= argc) throw ScriptError(std::string(name) + " needs a value");
        return argv[++i];
      };
      if (arg == "--store") {
        options.store = value("--store");
      } else if (arg == "--resources") {
        options.resources = value("--resources");
      } else if (arg == "--seed") {
        std::string s = value("--seed");
        auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), options.seed);
        // The whole text must be digits: "12x" stops before the x, "-1" doesn't parse as unsigned,
        // and 18446744073709551616 is out of range.
        if (s.empty() || ec != std::errc() || end != s.data() + s.size()) {
          throw ScriptError("--seed needs a whole number from 0 to 18446744073709551615, not \"" +
                            s + "\"");
        }
      } else if (arg == "--trace") {
        tracePath = value("--trace");
      } else if (arg == "--help" || arg == "-h") {
        std::fputs(kUsage, stdout);
        return 0;
      } else if (arg.size() > 1 && arg[0] == '-' && arg != "-") {
        throw ScriptError("unknown option " + arg);
      } else if (haveScript) {
        throw ScriptError("only one script may be given");
      } else {
        scriptPath = arg;
        haveScript = true;
      }
    }
  } catch (const ScriptError& e) {
    // The trace file is opened only after parsing, so these errors go to standard output even when
    // --trace was given.
    argumentError(e.what(), nullptr);
  } catch (const std::exception& e) {
    argumentError(std::string("bad argument: ") + e.what(), nullptr);
  }

  FILE* trace = stdout;
  if (!tracePath.empty()) {
    trace = std::fopen(tracePath.c_str(), "w");
    if (!trace) argumentError("cannot write the trace file " + tracePath, nullptr);
  }
  // A store or resources folder that cannot be used would only show as a game without its
  // progress or its pictures: say so now.
  namespace fs = std::filesystem;
  // With an error_code these checks answer false on failure instead of throwing, which matters
  // because no try block surrounds them.
  std::error_code ec;
  if (!options.store.empty()) {
    fs::path store(options.store), folder = fs::path(options.store).parent_path();
    // A bare name such as "save.db" has no parent path and skips this check. A store that doesn't
    // exist yet passes both.
    if (!folder.empty() && !fs::is_directory(folder, ec)) {
      argumentError("cannot open the store " + options.store + ": no folder " + folder.string(),
                    trace);
    }
    if (fs::exists(store, ec) && !fs::is_regular_file(store, ec)) {
      argumentError("cannot open the store " + options.store + ": not a file", trace);
    }
  }
  if (!options.resources.empty() && !fs::is_directory(options.resources, ec)) {
    argumentError("no resources folder " + options.resources, trace);
  }

  std::ifstream file;
  std::istream* in = &std::cin;
  if (haveScript && scriptPath != "-") {
    file.open(scriptPath);
    if (!file) argumentError("cannot read the script " + scriptPath, trace);
    in = &file;
  }

  int status = 0;
  try {
    // Declared inside the try, so its destructor runs before the trace is flushed and closed
    // below.
    Simulator sim(options, trace);
    std::string line;
    int lineNo = 0;
    while (std::getline(*in, line)) {
      ++lineNo;
      try {
        sim.runLine(line, lineNo);
      } catch (const ScriptError& e) {
        std::fprintf(stderr, "%s:%d: %s\n", haveScript ? scriptPath.c_str() : "-", lineNo,
                     e.what());
        sim.emitError(e.what(), lineNo);
        status = 2;
        break;
      }
      // Must come before killNow, which flushes nothing: events of the lines already run would
      // otherwise be lost.
      sim.flushTrace();
      if (sim.quitRequested()) sim.killNow(0);
    }
  } catch (const std::exception& e) {
    std::fprintf(stderr, "panda-sim: %s\n", e.what());
    std::fflush(trace);
    // Status 1 marks a failure of the run itself, while 2 marks a mistake in the arguments or
    // script.
    return 1;
  }
  std::fflush(trace);
  if (trace != stdout) std::fclose(trace);
  return status;
}
