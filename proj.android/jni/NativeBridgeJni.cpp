/*
 * Connects the Java class's native methods to the game's NativeBridge. PandaOnLoad stores the JVM,
 * gets the loading thread's environment, sets the class loader and registers the engine's methods,
 * then the ones here. After that the entry points only forward calls, ScaleMyView once its string
 * has become UTF-8.
 */
#include "NativeBridgeJni.h"

#include "bridge/NativeBridge.h"
#include "engine/base.h"
#include "jni/jni_env.h"
#include "jni/jni_natives.h"
#include "jni/jni_strings.h"

extern "C" JNIEXPORT void JNICALL Java_org_panda_game_NativeBridge_ScaleMyView(JNIEnv* env, jclass,
                                                                               jstring text) {
  NativeBridge::ScaleMyView(pe::jni::toUtf8(env, text));
}

extern "C" JNIEXPORT void JNICALL Java_org_panda_game_NativeBridge_isAdColonyAdAvailable(JNIEnv*,
                                                                                         jclass) {
  NativeBridge::isAdColonyAdAvailable();
}

extern "C" JNIEXPORT void JNICALL Java_org_panda_game_NativeBridge_AdColonyVideoShown(JNIEnv*,
                                                                                      jclass) {
  NativeBridge::AdColonyVideoShown();
}

extern "C" JNIEXPORT void JNICALL Java_org_panda_game_NativeBridge_saveShareCallback(JNIEnv*,
                                                                                     jclass) {
  NativeBridge::saveShareCallback();
}

bool RegisterNativeBridge(JNIEnv* env) {
  // The casts let this build whether jni.h declares the name and signature fields as char* or
  // const char*; `auto fn` accepts entry points with different parameters.
  auto method = [](const char* name, const char* sig, auto fn) {
    return JNINativeMethod{const_cast<char*>(name), const_cast<char*>(sig),
                           reinterpret_cast<void*>(fn)};
  };
  const JNINativeMethod methods[] = {
      method("ScaleMyView", "(Ljava/lang/String;)V", &Java_org_panda_game_NativeBridge_ScaleMyView),
      method("isAdColonyAdAvailable", "()V",
             &Java_org_panda_game_NativeBridge_isAdColonyAdAvailable),
      method("AdColonyVideoShown", "()V", &Java_org_panda_game_NativeBridge_AdColonyVideoShown),
      method("saveShareCallback", "()V", &Java_org_panda_game_NativeBridge_saveShareCallback),
  };
  // The count must match the array: a fifth entry would go unregistered while this stays 4.
  return pe::jni::registerNatives(env, kNativeBridgeClass, methods, 4);
}

jint PandaOnLoad(JavaVM* vm) {
  // Must come first, since currentEnv takes no JVM argument and relies on the stored one.
  pe::jni::setJavaVM(vm);
  JNIEnv* env = pe::jni::currentEnv();
  if (!env) return JNI_ERR;
  // Found here, on the thread that loads the library, through the app's loader; kept for the
  // native threads that would see only the system classes.
  if (jclass bridge = pe::jni::findClass(env, kNativeBridgeClass)) {
    pe::jni::useClassLoaderOf(env, bridge);
    env->DeleteLocalRef(bridge);
  }
  // Both registrations run before either result is tested, so a failure in one doesn't skip the
  // other. A failure is only logged and the library still loads.
  bool engine = pe::jni::registerEngineNatives(env);
  bool game = RegisterNativeBridge(env);
  if (!engine || !game) pe::log("JNI: the platform side's callbacks are not all connected");
  return JNI_VERSION_1_6;
}
