// The native library's entry on a device. The activity (SDL's, extended by the engine's) loads
// the library, whose JNI_OnLoad connects the platform side; SDL then calls SDL_main on its game
// thread, which hands the platform's start to GameApplication on the SDL back end.
//
// The activity passes: --resources DIR (the assets it unpacked) --writable DIR (the files
// directory, home of the store and of the share picture).
#include <SDL_hints.h>
#include <jni.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "NativeBridgeJni.h"
#include "app/GameApplication.h"
#include "engine/backend/base.h"
#include "engine/backend/native.h"
#include "engine/engine.h"
#include "jni/jni_backend.h"
#include "sdl/sdl_window.h"
#include "store/store_file.h"

#ifdef __ANDROID__
#include <android/log.h>
#endif

namespace {

void logToPlatform(const std::string& line) {
#ifdef __ANDROID__
  // The analytics bridge's failed lookups go under the tag its platform side is watched by.
  const char* tag =
      line.rfind("Failed to find static method of ", 0) == 0 ? "GoogleAnalyticsJni" : "panda";
  __android_log_write(ANDROID_LOG_DEBUG, tag, line.c_str());
#else
  std::fprintf(stderr, "%s\n", line.c_str());
#endif
}

}  // namespace

extern "C" JNIEXPORT jint JNICALL JNI_OnLoad(JavaVM* vm, void*) { return PandaOnLoad(vm); }

extern "C" JNIEXPORT int SDL_main(int argc, char* argv[]) {
  pe::setLogSink(logToPlatform);
  for (int i = 1; i + 1 < argc; i += 2) {
    if (std::strcmp(argv[i], "--resources") == 0) {
      pe::FileUtils::getInstance().setResourceRoot(argv[i + 1]);
    } else if (std::strcmp(argv[i], "--writable") == 0) {
      pe::FileUtils::getInstance().setWritablePath(argv[i + 1]);
    } else {
      pe::log("Ignoring start argument %s", argv[i]);
    }
  }
  // The store lives in the files directory; a file that cannot be opened leaves the values in
  // memory for this run (logged), as the store does with a damaged file.
  auto store = std::make_shared<pe::StoreFile>();
  store->open(pe::FileUtils::getInstance().getWritablePath() + "store.sqlite3");
  pe::setStoreBackend(store);
  // The game answers the back key itself (it never quits on it), and stays landscape.
  SDL_SetHint(SDL_HINT_ANDROID_TRAP_BACK_BUTTON, "1");
  SDL_SetHint(SDL_HINT_ORIENTATIONS, "LandscapeLeft LandscapeRight");
  pe::native::setBackend(std::make_shared<pe::jni::JniBackend>(kAppPackage));
  int status;
  {
    GameApplication app;
    pe::sdl::WindowOptions options;
    options.notice = [](const std::string& line) { pe::log("%s", line.c_str()); };
    status = pe::sdl::runWindow(app, options);
  }
  pe::native::setBackend(nullptr);
  pe::setStoreBackend(nullptr);
  pe::setLogSink({});
  return status;
}
