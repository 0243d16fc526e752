// The sanitizers' settings for a process with a JVM in it, built into the test program so that
// they hold however it is run (ctest, by hand, under a debugger). Options given in the
// environment still come on top of these.

// The JVM handles SIGSEGV and its kin itself (implicit null checks, safepoint polls, stack
// banging): the sanitizers must leave those signals to it.
#define PANDA_JVM_SIGNALS "handle_segv=0:handle_sigbus=0:handle_sigfpe=0:handle_sigill=0"

extern "C" {

__attribute__((used, visibility("default"))) const char* __asan_default_options() {
  return PANDA_JVM_SIGNALS ":allow_user_segv_handler=1";
}

__attribute__((used, visibility("default"))) const char* __tsan_default_options() {
  return PANDA_JVM_SIGNALS;
}

// What the JVM allocates for itself (through its own allocator, and the zip reader of its class
// path) lives as long as the process; our code never allocates through these.
__attribute__((used, visibility("default"))) const char* __lsan_default_suppressions() {
  return "leak:os::malloc\n"
         "leak:os::strdup\n"
         "leak:os::realloc\n"
         "leak:libzip.so\n";
}

// The JVM is not instrumented: its threads synchronise through atomics the sanitizer cannot see,
// so what its own calls into the interceptors (its locks, memset, free) touch looks racy. Only
// those frames come from libjvm.so: our code's stacks hold instrumented frames alone (the JVM's
// frames below a native method never appear in them), so races in our code still show.
__attribute__((used, visibility("default"))) const char* __tsan_default_suppressions() {
  return "race:libjvm.so\n";
}
}
