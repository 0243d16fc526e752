// What the fuzz targets share: a private scratch folder in memory, whole files written there,
// and the debug log silenced (a target's millions of runs would otherwise spend their time in it).
#pragma once

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/backend/base.h"

namespace fuzz {

// One folder per process, removed at exit; under /dev/shm when it can be written. Never freed, so
// that it outlives the exit handler that removes it.
inline const std::string& scratch() {
  static const std::string* dir = [] {
    std::string base = ::access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
    auto* d = new std::string(base + "/panda-fuzz-XXXXXX");
    if (!mkdtemp(d->data())) std::abort();
    std::atexit([] {
      std::error_code ec;
      std::filesystem::remove_all(scratch(), ec);
    });
    return d;
  }();
  return *dir;
}

inline void writeFile(const std::string& path, const uint8_t* data, size_t size) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(data), std::streamsize(size));
}

// PANDA_FUZZ_LOG=1 keeps it, to see what the game said about an input.
inline void quietLog() {
  static bool done = [] {
    if (const char* keep = std::getenv("PANDA_FUZZ_LOG"); keep && *keep == '1') return true;
    pe::setLogSink([](const std::string&) {});
    return true;
  }();
  (void)done;
}

// A fault the sanitizers cannot see: a broken promise of the code under test.
#define FUZZ_CHECK(cond)                                                            \
  do {                                                                              \
    if (!(cond)) {                                                                  \
      std::fprintf(stderr, "%s:%d: check failed: %s\n", __FILE__, __LINE__, #cond); \
      std::abort();                                                                 \
    }                                                                               \
  } while (0)

}  // namespace fuzz
