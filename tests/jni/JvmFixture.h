// A real JVM in the test process, with the platform side's classes (built by javac) on its class
// path and the recording hosts installed, connected as on a device (PandaOnLoad); and the game
// fixture on top of it with the JVM back end as the platform side.
//
// The JVM runs with -Xcheck:jni, and all it prints is kept: a test fails when the JVM warned
// (a JNI call with an exception pending, an unchecked exception, a bad reference) while it ran.
#pragma once

#include <jni.h>

#include <string>
#include <thread>
#include <vector>

#include "../game/GameFixture.h"
#include "engine/backend/store.h"

namespace jvm {

// The test process's JVM, created on first use (one a process); the calling thread is attached.
JavaVM* vm();
JNIEnv* env();
// Everything the JVM has printed so far.
std::string output();
// Live JNI local references of every thread (counted through JVMTI).
int liveLocalReferences();

}  // namespace jvm

class JvmGameTest : public GameTest {
 protected:
  JvmGameTest();
  ~JvmGameTest() override;
  void TearDown() override;

  // Calls a static method of the test's Java helpers through the native-interface utility.
  pe::NativeResult java(const char* cls, const char* method, const char* sig,
                        const std::vector<pe::NativeArg>& args = {});
  std::string javaText(const char* cls, const char* method, const char* sig,
                       const std::vector<pe::NativeArg>& args = {});
  // The calls that reached the platform side's hosts since the last take, one a line.
  std::vector<std::string> takeRecords();
  std::string lastJavaThread();

  struct Line {
    std::string text;
    std::thread::id thread;
  };
  const std::vector<Line>& lines() const { return lines_; }
  bool loggedHere(const std::string& text, size_t from = 0) const;  // some line since `from`
  struct StoreWrite {
    std::string op, key;
    double value;
    std::thread::id thread;
  };
  const std::vector<StoreWrite>& storeWrites() const { return writes_; }

  const std::thread::id mainThread_ = std::this_thread::get_id();

 private:
  size_t outputMark_ = 0;
  std::vector<Line> lines_;
  std::vector<StoreWrite> writes_;
};
