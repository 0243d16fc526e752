// The JVM the platform side lives in, and the rules every call into it keeps: the calling thread
// attached when it is not yet, local references released, a Java exception cleared and logged.
#pragma once

#include <jni.h>

#include <string>

namespace pe::jni {

// The JVM (from JNI_OnLoad on a device, from JNI_CreateJavaVM in tests); null forgets it, after
// which every call finds no JVM and does nothing.
void setJavaVM(JavaVM* vm);
JavaVM* javaVM();

// The calling thread's environment, attaching the thread (as a daemon) when it is not attached
// yet; a thread attached here is detached when it ends. Null without a JVM.
JNIEnv* currentEnv();

// Classes are loaded through this loader when one is set (a thread the platform did not start
// sees only the system classes through FindClass); otherwise through FindClass. The loader of
// `cls` is kept (as a global reference) until replaced or cleared with null.
void useClassLoaderOf(JNIEnv* env, jclass cls);
void clearClassLoader(JNIEnv* env);
// A local reference to the class named "org/panda/game/GameActivity", or null with the failure
// logged and the exception cleared.
jclass findClass(JNIEnv* env, const std::string& name);

// When a Java exception is pending: logs "JNI: <context>: <exception>", clears it, returns true.
bool clearException(JNIEnv* env, const std::string& context);

// A frame of local references: every local made while it lives is released when it ends.
class LocalFrame {
 public:
  LocalFrame(JNIEnv* env, int capacity);
  ~LocalFrame();
  LocalFrame(const LocalFrame&) = delete;
  LocalFrame& operator=(const LocalFrame&) = delete;
  bool ok() const { return ok_; }  // false: no frame (out of memory, logged)

 private:
  JNIEnv* env_;
  bool ok_;
};

// Registers native methods on a class; false (logged) when the class or a method is missing.
bool registerNatives(JNIEnv* env, const std::string& cls, const JNINativeMethod* methods, int n);

}  // namespace pe::jni
