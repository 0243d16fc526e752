/*
 * Carries the surface view's multi-touch switch from Java to the touch dispatcher in a closure run
 * on the main thread; the method table binds the Java name to it.
 */
#include "jni/jni_natives.h"

#include "engine/backend/director.h"
#include "engine/backend/touch.h"
#include "engine/director.h"
#include "jni/jni_env.h"

extern "C" JNIEXPORT void JNICALL
Java_org_panda_engine_EngineGLSurfaceView_nativeSetMultiTouch(JNIEnv*, jclass, jboolean on) {
  // Made a bool first, so the closure holds its own copy and needs nothing from the JNI call.
  bool multi = on == JNI_TRUE;
  pe::Director::getInstance().runOnMainThread(
      [multi] { pe::backend::touchDispatcher().setMultiTouch(multi); });
}

namespace pe::jni {

bool registerEngineNatives(JNIEnv* env) {
  static const JNINativeMethod methods[] = {
      {const_cast<char*>("nativeSetMultiTouch"), const_cast<char*>("(Z)V"),
       reinterpret_cast<void*>(&Java_org_panda_engine_EngineGLSurfaceView_nativeSetMultiTouch)},
  };
  return registerNatives(env, kEngineGLSurfaceView, methods, 1);
}

}  // namespace pe::jni
