// The crash test's writer: opens the store FILE and flushes one generation after another, from
// the one it finds there, forever; each generation's number goes to standard output only after
// its flush has returned, so whatever the test has read was durable when it was written. The
// test kills it at random moments.
//
// Exit status: 3 the store cannot be opened, 4 it holds no whole generation, 5 a flush failed.
#include <unistd.h>

#include <cstdio>
#include <string>

#include "StoreGenerations.h"
#include "engine/backend/base.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: store_writer FILE\n");
    return 2;
  }
  pe::setLogSink([](const std::string& line) { std::fprintf(stderr, "%s\n", line.c_str()); });
  pe::StoreFile store;
  if (!store.open(argv[1])) return 3;
  std::string why;
  int g = storegen::read(store, why);
  if (g < 0) {
    std::fprintf(stderr, "store_writer: %s\n", why.c_str());
    return 4;
  }
  for (++g;; ++g) {
    storegen::write(store, g);
    if (!store.flush()) return 5;
    // One write(2) a report: nothing sits in a buffer when the kill comes.
    std::string line = std::to_string(g) + "\n";
    if (::write(STDOUT_FILENO, line.data(), line.size()) != ssize_t(line.size())) return 6;
  }
}
