// Property lists, XML or binary, as the particle descriptions and the localized texts are read:
// on a thread with a phone's 1 MB stack, so an input that sends the reader too deep crashes here.
// Inputs may be as large as a property list the game reads can be, and larger.
#include <pthread.h>

#include <cstring>
#include <vector>

#include "FuzzSupport.h"
#include "engine/files.h"
#include "engine/plist.h"

namespace {

struct Job {
  std::string doc;
  bool parsed = false;
  std::string error;
};

void* parse(void* p) {
  auto* job = static_cast<Job*>(p);
  job->parsed = pe::parsePlist(job->doc, job->error).has_value();
  return nullptr;
}

}  // namespace

// libFuzzer keeps inputs short unless told: room for a document four times the largest file.
extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  for (int i = 1; i < *argc; ++i) {
    if (std::strncmp((*argv)[i], "-max_len=", 9) == 0) return 0;
  }
  static std::vector<char*> args;
  static std::string maxLen = "-max_len=" + std::to_string(4 * pe::AssetLimits::kPropertyList);
  args.assign(*argv, *argv + *argc);
  args.insert(args.begin() + 1, maxLen.data());
  args.push_back(nullptr);
  *argc += 1;
  *argv = args.data();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::quietLog();
  Job job;
  job.doc.assign(reinterpret_cast<const char*>(data), size);
  pthread_attr_t attr;
  pthread_attr_init(&attr);
  pthread_attr_setstacksize(&attr, 1 << 20);
  pthread_t thread;
  FUZZ_CHECK(pthread_create(&thread, &attr, parse, &job) == 0);
  pthread_join(thread, nullptr);
  pthread_attr_destroy(&attr);
  // Either a whole value or a refusal that says why.
  FUZZ_CHECK(job.parsed == job.error.empty());
  return 0;
}
