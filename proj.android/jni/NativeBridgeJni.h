// The native methods of the platform side's NativeBridge class: its calls into the game. Each
// takes the text out of Java at once and hands the work to the engine's main thread (the game's
// NativeBridge does), so the platform may call from any of its threads.
#pragma once

#include <jni.h>

inline constexpr const char* kAppPackage = "org/panda/game";
inline constexpr const char* kNativeBridgeClass = "org/panda/game/NativeBridge";

// Registers the four methods on NativeBridge; false, logged, when the class or one is missing.
bool RegisterNativeBridge(JNIEnv* env);

// What JNI_OnLoad does on a device: keeps the JVM, loads the app's classes through the app's own
// class loader from then on (on any thread), and registers the engine's and the bridge's native
// methods. Returns the JNI version the library needs, or JNI_ERR.
jint PandaOnLoad(JavaVM* vm);

extern "C" {
JNIEXPORT void JNICALL Java_org_panda_game_NativeBridge_ScaleMyView(JNIEnv* env, jclass cls,
                                                                    jstring text);
JNIEXPORT void JNICALL Java_org_panda_game_NativeBridge_isAdColonyAdAvailable(JNIEnv* env,
                                                                              jclass cls);
JNIEXPORT void JNICALL Java_org_panda_game_NativeBridge_AdColonyVideoShown(JNIEnv* env, jclass cls);
JNIEXPORT void JNICALL Java_org_panda_game_NativeBridge_saveShareCallback(JNIEnv* env, jclass cls);
}
