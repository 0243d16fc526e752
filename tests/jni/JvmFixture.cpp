/*
 * Runs tests against a real JVM inside the test process. The first use of any accessor in the jvm
 * namespace starts the machine, loads the native bridge and installs the Java-side Recorder; later
 * uses share that one instance. Each JvmGameTest then puts a JNI backend under the game, so its
 * platform calls reach Java, and collects log lines and store writes with the thread they came
 * from. What the JVM prints gathers in one shared string, of which a test examines only the part
 * added since its constructor ran.
 */
#include "JvmFixture.h"

#include <jvmti.h>

#include <cstdarg>
#include <cstdio>
#include <mutex>
#include <sstream>

#include "NativeBridgeJni.h"
#include "jni/jni_backend.h"
#include "jni/jni_env.h"

namespace jvm {

namespace {

std::mutex outputMutex;
std::string printed;

// The JVM calls this in place of vfprintf. A message is kept up to 4095 characters, while the
// return value is its full length, as vfprintf would report.
jint JNICALL keepOutput(FILE* stream, const char* format, va_list args) {
  char buffer[4096];
  va_list copy;
  va_copy(copy, args);
  int n = std::vsnprintf(buffer, sizeof buffer, format, copy);
  va_end(copy);
  {
    // JVM threads can print while a test reads the text, so both sides take this lock.
    std::lock_guard<std::mutex> lock(outputMutex);
    printed += buffer;
  }
  std::fputs(buffer, stream ? stream : stderr);
  return n;
}

struct Jvm {
  JavaVM* vm = nullptr;
  jvmtiEnv* jvmti = nullptr;
};

// The initializer runs once, on first call. It must not use vm(), env() or output(), which would
// enter this function again before the static is ready.
Jvm& theJvm() {
  // Never destroyed: a JVM cannot be made again in the same process, and its threads outlive
  // the tests.
  static Jvm* jvm = [] {
    auto* j = new Jvm();
    std::string classPath = std::string("-Djava.class.path=") + PANDA_TEST_JAR;
    // The options point into classPath, which therefore has to outlive JNI_CreateJavaVM.
    // -Xcheck:jni makes the JVM print the warnings that TearDown searches for.
    std::vector<JavaVMOption> options = {
        {const_cast<char*>(classPath.c_str()), nullptr},
        {const_cast<char*>("-Xcheck:jni"), nullptr},
        {const_cast<char*>("-Xmx128m"), nullptr},
        {const_cast<char*>("-XX:+UseSerialGC"), nullptr},
        {const_cast<char*>("-Duser.language=en"), nullptr},
        {const_cast<char*>("-Duser.country=US"), nullptr},
        {const_cast<char*>("vfprintf"), reinterpret_cast<void*>(&keepOutput)},
    };
    JavaVMInitArgs init{};
    init.version = JNI_VERSION_1_8;
    init.nOptions = jint(options.size());
    init.options = options.data();
    init.ignoreUnrecognized = JNI_FALSE;
    JNIEnv* env = nullptr;
    if (JNI_CreateJavaVM(&j->vm, reinterpret_cast<void**>(&env), &init) != JNI_OK) {
      std::fprintf(stderr, "cannot start a JVM with %s\n", classPath.c_str());
      std::abort();
    }
    // JVMTI is optional: without it, or without the tagging capability that FollowReferences
    // needs, the pointer is null and liveLocalReferences() answers -1.
    if (j->vm->GetEnv(reinterpret_cast<void**>(&j->jvmti), JVMTI_VERSION_1_2) == JNI_OK) {
      jvmtiCapabilities caps{};
      caps.can_tag_objects = 1;
      if (j->jvmti->AddCapabilities(&caps) != JVMTI_ERROR_NONE) j->jvmti = nullptr;
    }
    // As the library's JNI_OnLoad does on a device.
    if (PandaOnLoad(j->vm) == JNI_ERR) std::abort();
    jclass recorder = env->FindClass("org/panda/test/Recorder");
    jmethodID install = recorder ? env->GetStaticMethodID(recorder, "install", "()V") : nullptr;
    if (!install) std::abort();
    env->CallStaticVoidMethod(recorder, install);
    if (env->ExceptionCheck()) std::abort();
    // This thread stays attached and does not return to Java, so the reference would otherwise
    // live on and be counted by liveLocalReferences().
    env->DeleteLocalRef(recorder);
    return j;
  }();
  return *jvm;
}

int localCount = 0;

jint JNICALL countLocal(jvmtiHeapReferenceKind kind, const jvmtiHeapReferenceInfo*, jlong, jlong,
                        jlong, jlong*, jlong*, jint, void*) {
  if (kind == JVMTI_HEAP_REFERENCE_JNI_LOCAL) ++localCount;
  return 0;  // roots only: nothing below them is visited
}

}  // namespace

JavaVM* vm() { return theJvm().vm; }

JNIEnv* env() {
  vm();
  return pe::jni::currentEnv();
}

std::string output() {
  theJvm();
  std::lock_guard<std::mutex> lock(outputMutex);
  return printed;
}

// With no starting object the walk begins at the heap roots, so the local references of all
// threads count, not just the caller's. -1 means no count could be made.
int liveLocalReferences() {
  jvmtiEnv* jvmti = theJvm().jvmti;
  if (!jvmti) return -1;
  jvmtiHeapCallbacks callbacks{};
  callbacks.heap_reference_callback = &countLocal;
  localCount = 0;
  if (jvmti->FollowReferences(0, nullptr, nullptr, &callbacks, nullptr) != JVMTI_ERROR_NONE)
    return -1;
  return localCount;
}

}  // namespace jvm

JvmGameTest::JvmGameTest() {
  pe::jni::setJavaVM(jvm::vm());
  // If earlier tests left 1200 characters, the mark is 1200 and TearDown looks from there on.
  outputMark_ = jvm::output().size();
  pe::native::setBackend(std::make_shared<pe::jni::JniBackend>(kAppPackage));
  pe::setLogSink([this](const std::string& line) {
    lines_.push_back({line, std::this_thread::get_id()});
  });
  runtime().storeFile().setObserver(
      [this](const char* op, const std::string& key, const pe::StoreBackend::Value* v) {
        writes_.push_back({op, key, v ? v->number : 0.0, std::this_thread::get_id()});
      });
  // Goes through the backend, so it has to follow setBackend.
  java("org/panda/test/Recorder", "setWritableDirectory", "(Ljava/lang/String;)V",
       {runtime().writableDir()});
  takeRecords();
}

JvmGameTest::~JvmGameTest() {
  // The observer captures this, so it must be gone before the object is.
  runtime().storeFile().setObserver({});
  pe::native::setBackend(nullptr);
}

void JvmGameTest::TearDown() {
  EXPECT_FALSE(jvm::env()->ExceptionCheck()) << "a Java exception was left pending";
  std::string out = jvm::output().substr(outputMark_);
  EXPECT_EQ(out.find("WARNING"), std::string::npos) << "the JVM warned:\n" << out;
}

// A method that cannot be found fails the test without stopping it, and the empty result becomes
// "<no text>" in javaText.
pe::NativeResult JvmGameTest::java(const char* cls, const char* method, const char* sig,
                                   const std::vector<pe::NativeArg>& args) {
  pe::MethodInfo m;
  if (!pe::native::getStaticMethodInfo(m, cls, method, sig)) {
    ADD_FAILURE() << "no " << cls << "." << method << " " << sig;
    return std::monostate{};
  }
  return pe::native::callStatic(m, args);
}

std::string JvmGameTest::javaText(const char* cls, const char* method, const char* sig,
                                  const std::vector<pe::NativeArg>& args) {
  pe::NativeResult r = java(cls, method, sig, args);
  const auto* s = std::get_if<std::string>(&r);
  return s ? *s : std::string("<no text>");
}

std::vector<std::string> JvmGameTest::takeRecords() {
  std::string all = javaText("org/panda/test/Recorder", "take", "()Ljava/lang/String;");
  std::vector<std::string> records;
  // "a\nb\n" gives two records and an empty text none; an empty line in between stays as an empty
  // record.
  std::istringstream in(all);
  for (std::string line; std::getline(in, line);) records.push_back(line);
  return records;
}

std::string JvmGameTest::lastJavaThread() {
  return javaText("org/panda/test/Recorder", "lastThread", "()Ljava/lang/String;");
}

// Passing an earlier size of lines_ as from restricts the search to lines logged since; with
// nothing new the answer is false.
bool JvmGameTest::loggedHere(const std::string& text, size_t from) const {
  for (size_t i = from; i < lines_.size(); ++i) {
    if (lines_[i].text.find(text) != std::string::npos) return true;
  }
  return false;
}
