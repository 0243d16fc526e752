// The engine's own native methods, called by its Java classes. Each hands its work to the main
// thread, since the platform may call from any of its threads.
#pragma once

#include <jni.h>

namespace pe::jni {

inline constexpr const char* kEngineGLSurfaceView = "org/panda/engine/EngineGLSurfaceView";

// Registers them (the surface view's multi-touch switch); false, logged, when the class is
// missing.
bool registerEngineNatives(JNIEnv* env);

}  // namespace pe::jni

extern "C" {
// EngineGLSurfaceView.nativeSetMultiTouch(boolean): every finger delivered from the next frame
// on, or only the first one down.
JNIEXPORT void JNICALL Java_org_panda_engine_EngineGLSurfaceView_nativeSetMultiTouch(JNIEnv* env,
                                                                                     jclass cls,
                                                                                     jboolean on);
}
