/*
 * Gives native threads their way into the JVM: an environment for the calling thread, classes by
 * name, and Java exceptions turned into log lines. setJavaVM has to come first, since currentEnv
 * gives null without it. useClassLoaderOf then switches findClass from the JVM's own lookup to the
 * loader of a given class, until clearClassLoader undoes it.
 */
#include "jni/jni_env.h"

#include <atomic>
#include <mutex>

#include "engine/base.h"
#include "jni/jni_strings.h"

namespace pe::jni {

namespace {

std::atomic<JavaVM*> theVM{nullptr};

// Detaches, at the thread's end, a thread that currentEnv attached, if its JVM is still the one.
struct AttachedThread {
  // Set only when currentEnv did the attaching, so threads that Java started are not detached
  // here.
  JavaVM* vm = nullptr;
  ~AttachedThread() {
    if (vm && vm == theVM.load()) vm->DetachCurrentThread();
  }
};
// One for each thread; JNI requires an attached thread to detach before it exits, and this
// destructor runs at that point.
thread_local AttachedThread attached;

// The method id was looked up on this loader's class, so both fields change together under the
// mutex.
struct Loader {
  std::mutex mutex;
  jobject loader = nullptr;  // global reference
  jmethodID loadClass = nullptr;
};
Loader& classLoader() {
  static auto* l = new Loader();  // never destroyed: threads may load classes at exit
  return *l;
}

// "java.lang.ExceptionInInitializerError, caused by java.lang.IllegalStateException: …".
std::string describe(JNIEnv* env, jthrowable t) {
  // A frame of its own, not a LocalFrame: failing to make one must not describe again.
  if (env->PushLocalFrame(16) != JNI_OK) {
    env->ExceptionClear();
    return "a Java exception";
  }
  std::string text;
  jclass throwable = env->FindClass("java/lang/Throwable");
  jmethodID toString = nullptr, getCause = nullptr;
  if (!env->ExceptionCheck() && throwable)
    toString = env->GetMethodID(throwable, "toString", "()Ljava/lang/String;");
  if (!env->ExceptionCheck() && toString)
    getCause = env->GetMethodID(throwable, "getCause", "()Ljava/lang/Throwable;");
  // Takes the throwable and up to three causes, so a circular chain still ends. A failure halfway
  // keeps the text gathered so far.
  for (int depth = 0; t && getCause && !env->ExceptionCheck() && depth < 4; ++depth) {
    auto s = static_cast<jstring>(env->CallObjectMethod(t, toString));
    if (env->ExceptionCheck()) break;
    if (depth > 0) text += ", caused by ";
    text += toUtf8(env, s);
    t = static_cast<jthrowable>(env->CallObjectMethod(t, getCause));
    if (env->ExceptionCheck()) break;
  }
  env->ExceptionClear();  // describing must not leave one behind either
  // Releases the strings and causes made above, but not the first throwable, which belongs to the
  // caller.
  env->PopLocalFrame(nullptr);
  return text.empty() ? "a Java exception" : text;
}

}  // namespace

void setJavaVM(JavaVM* vm) { theVM.store(vm); }

JavaVM* javaVM() { return theVM.load(); }

// The environment is valid on the calling thread only, so it must not be stored or passed to
// another thread.
JNIEnv* currentEnv() {
  JavaVM* vm = theVM.load();
  if (!vm) return nullptr;
  JNIEnv* env = nullptr;
  jint status = vm->GetEnv(reinterpret_cast<void**>(&env), JNI_VERSION_1_6);
  if (status == JNI_OK) return env;
  if (status != JNI_EDETACHED) {
    log("JNI: no environment for this thread (%d)", int(status));
    return nullptr;
  }
  JavaVMAttachArgs args{JNI_VERSION_1_6, const_cast<char*>("panda-native"), nullptr};
  // A daemon thread never holds up the JVM's shutdown.
  if (vm->AttachCurrentThreadAsDaemon(reinterpret_cast<void**>(&env), &args) != JNI_OK) {
    log("JNI: cannot attach this thread");
    return nullptr;
  }
  attached.vm = vm;
  return env;
}

// On Android, FindClass on a thread attached from native code sees only system classes, so the
// app's loader is taken from a class already at hand. If a step fails or the class has no loader,
// the previous loader stays.
void useClassLoaderOf(JNIEnv* env, jclass cls) {
  LocalFrame frame(env, 4);
  if (!frame.ok() || !cls) return;
  jclass classClass = env->GetObjectClass(cls);
  jmethodID getLoader = env->GetMethodID(classClass, "getClassLoader", "()Ljava/lang/ClassLoader;");
  jobject loader = getLoader ? env->CallObjectMethod(cls, getLoader) : nullptr;
  if (clearException(env, "getClassLoader")) return;
  jclass loaderClass = loader ? env->GetObjectClass(loader) : nullptr;
  jmethodID loadClass = loaderClass ? env->GetMethodID(loaderClass, "loadClass",
                                                       "(Ljava/lang/String;)Ljava/lang/Class;")
                                    : nullptr;
  if (clearException(env, "ClassLoader.loadClass") || !loadClass) return;
  Loader& l = classLoader();
  std::lock_guard<std::mutex> lock(l.mutex);
  if (l.loader) env->DeleteGlobalRef(l.loader);
  l.loader = env->NewGlobalRef(loader);
  l.loadClass = loadClass;
}

// With a null env the reference is forgotten without being released.
void clearClassLoader(JNIEnv* env) {
  Loader& l = classLoader();
  std::lock_guard<std::mutex> lock(l.mutex);
  if (l.loader && env) env->DeleteGlobalRef(l.loader);
  l.loader = nullptr;
  l.loadClass = nullptr;
}

// The result is a local reference for the caller to release; on null the failure has already been
// logged.
jclass findClass(JNIEnv* env, const std::string& name) {
  jobject loader = nullptr;
  jmethodID loadClass = nullptr;
  {
    Loader& l = classLoader();
    // The lock covers only the copying: loadClass runs Java code, which may come back into
    // findClass.
    std::lock_guard<std::mutex> lock(l.mutex);
    if (l.loader) {
      loader = env->NewLocalRef(l.loader);  // stays valid if the loader is swapped meanwhile
      loadClass = l.loadClass;
    }
  }
  jclass cls = nullptr;
  if (loader) {
    // loadClass expects java.lang.String where FindClass takes java/lang/String.
    std::string dotted = name;
    for (char& c : dotted) {
      if (c == '/') c = '.';
    }
    jstring jname = newString(env, dotted);
    if (jname) {
      cls = static_cast<jclass>(env->CallObjectMethod(loader, loadClass, jname));
      // DeleteLocalRef is one of the few JNI calls allowed with an exception pending, so the check
      // can wait until both branches meet.
      env->DeleteLocalRef(jname);
    }
    env->DeleteLocalRef(loader);
  } else {
    cls = env->FindClass(name.c_str());
  }
  if (clearException(env, "no class " + name)) {
    if (cls) env->DeleteLocalRef(cls);
    return nullptr;
  }
  if (!cls) log("JNI: no class %s", name.c_str());
  return cls;
}

// Tells whether an exception was pending. It is cleared before describe runs, because toString and
// getCause must not be called with one pending.
bool clearException(JNIEnv* env, const std::string& context) {
  if (!env->ExceptionCheck()) return false;
  jthrowable t = env->ExceptionOccurred();
  env->ExceptionClear();
  std::string what = t ? describe(env, t) : "a Java exception";
  if (t) env->DeleteLocalRef(t);
  log("JNI: %s: %s", context.c_str(), what.c_str());
  return true;
}

LocalFrame::LocalFrame(JNIEnv* env, int capacity)
    : env_(env), ok_(env->PushLocalFrame(capacity) == JNI_OK) {
  if (!ok_) clearException(env_, "no room for local references");
}

LocalFrame::~LocalFrame() {
  // When the push failed there is nothing to pop; popping anyway would end a frame that belongs to
  // the caller.
  if (ok_) env_->PopLocalFrame(nullptr);
}

bool registerNatives(JNIEnv* env, const std::string& cls, const JNINativeMethod* methods, int n) {
  jclass c = findClass(env, cls);
  if (!c) return false;
  jint status = env->RegisterNatives(c, methods, n);
  env->DeleteLocalRef(c);
  // clearException stands first so that it runs whatever the status says, and no exception is left
  // pending.
  if (clearException(env, "native methods of " + cls) || status != JNI_OK) {
    log("JNI: cannot register the native methods of %s", cls.c_str());
    return false;
  }
  return true;
}

}  // namespace pe::jni
