// The crash test's writer: opens the store FILE and flushes one generation after another, from
// the one it finds there, forever. Before each flush it reports "h N" (generation N handed over
// next), and once the store's writer says a flush is durable "d N" (the newest durable one), so
// whatever the test has read as durable was durable when it was written. A few flushes are left
// waiting behind the one being committed, so waiting flushes are committed as one. The test kills
// it at random moments.
//
// Exit status: 3 the store cannot be opened, 4 it holds no whole generation, 5 a commit failed.
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <deque>
#include <string>
#include <thread>
#include <utility>

#include "StoreGenerations.h"
#include "engine/backend/base.h"

namespace {

// One write(2) a report: nothing sits in a buffer when the kill comes.
bool report(char kind, int g) {
  std::string line = std::string(1, kind) + " " + std::to_string(g) + "\n";
  return ::write(STDOUT_FILENO, line.data(), line.size()) == ssize_t(line.size());
}

}  // namespace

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
  std::deque<std::pair<uint64_t, int>> waiting;  // flush number, its generation
  for (++g;; ++g) {
    storegen::write(store, g);
    if (!report('h', g)) return 6;
    if (!store.flush()) return 5;
    waiting.emplace_back(store.flushesHandedOver(), g);
    // Report what became durable; keep at most a few flushes waiting.
    for (;;) {
      uint64_t done = store.flushesDone();
      int newest = -1;
      while (!waiting.empty() && waiting.front().first <= done) {
        newest = waiting.front().second;
        waiting.pop_front();
      }
      if (newest > 0 && !report('d', newest)) return 6;
      if (waiting.size() < 4) break;
      std::this_thread::sleep_for(std::chrono::microseconds(100));
    }
  }
}
