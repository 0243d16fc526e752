// The game's calls to the platform side, through the JVM back end into the Java classes: each
// reaches its class, method and signature with its arguments; failures leave nothing behind.
#include <functional>
#include <thread>

#include "JvmFixture.h"
#include "bridge/GoogleAnalytics.h"
#include "bridge/NativeBridge.h"
#include "bridge/demoClass.h"
#include "engine/backend/director.h"
#include "engine/backend/touch.h"
#include "engine/files.h"
#include "jni/jni_backend.h"
#include "jni/jni_env.h"
#include "kit/GameLanguage.h"

using namespace pe;

namespace {

// The full name with slashes is looked up as it stands; a name without a slash is taken from the
// app's package instead, as the failure table further down shows.
constexpr const char* kRecorder = "org/panda/test/Recorder";

// One operation and its trace in Java. The whole list is compared, so an extra call, a lost one or
// a changed order fails as surely as a wrong argument.
struct CallCase {
  const char* what;
  std::function<void()> call;
  std::vector<std::string> records;  // what reached the hosts, in order
};

// Operations that take a bool appear once with true and once with false, so a value fixed anywhere
// on the way would be noticed. The language goes out as the number 7 in one row and as the text
// "11" in another; both end in the same host method.
std::vector<CallCase> everyOperation() {
  return {
      {"KOVPromotion_ShowMoreButton",
       demoClass::KOVPromotion_ShowMoreButton,
       {"GameActivity.setMoreButtonVisible(true)", "GameActivity.activity()"}},
      {"KOVPromotion_HideMoreButton",
       demoClass::KOVPromotion_HideMoreButton,
       {"GameActivity.setMoreButtonVisible(false)", "GameActivity.activity()"}},
      {"KOVPromotion_ShowHomeScreenPopup(true)",
       [] { demoClass::KOVPromotion_ShowHomeScreenPopup(true); },
       {"GameActivity.setMainScreen(true)", "GameActivity.activity()"}},
      {"KOVPromotion_ShowHomeScreenPopup(false)",
       [] { demoClass::KOVPromotion_ShowHomeScreenPopup(false); },
       {"GameActivity.setMainScreen(false)", "GameActivity.activity()"}},
      {"ShowFullScreenAd", demoClass::ShowFullScreenAd, {"EngineActivity.showInterstitialAd()"}},
      {"My_LanguageCodeIs(7)",
       [] { demoClass::My_LanguageCodeIs(7); },
       {"GameActivity.setGameLanguage(7)"}},
      {"call_multilang(\"11\")",
       [] { demoClass::callMultiLang("11"); },
       {"GameActivity.setGameLanguage(11)"}},
      {"getInstance", demoClass::getInstance, {"GameActivity.activity()"}},
      {"Open_Share_Sheet",
       demoClass::Open_Share_Sheet,
       {"NativeBridge.shareImage(Image_Save.png)"}},
      {"message box",
       [] { NativeBridge::showMessageBox("AdColony ad Available", "AdColony ad Available"); },
       {"EngineActivity.showMessageBox(AdColony ad Available, AdColony ad Available)"}},
      {"setTrackerWithTrackingId",
       [] { GoogleAnalytics::setTrackerWithTrackingId("UA-1"); },
       {"AnalyticsBridge.setTrackerWithTrackingId(UA-1)"}},
      {"sendScreen",
       [] { GoogleAnalytics::sendScreen("Kiwozi_HomeScreen"); },
       {"AnalyticsBridge.sendScreen(Kiwozi_HomeScreen)"}},
      {"sendEvent",
       [] { GoogleAnalytics::sendEvent("c", "a", "l", -5); },
       {"AnalyticsBridge.sendEvent(c, a, l, -5)"}},
      {"setCustomDimension",
       [] { GoogleAnalytics::setCustomDimension(2, "x"); },
       {"AnalyticsBridge.setCustomDimension(2, x)"}},
      {"setDispatchInterval",
       [] { GoogleAnalytics::setDispatchInterval(30); },
       {"AnalyticsBridge.setDispatchInterval(30)"}},
      {"setTrackUncaughtExceptions(true)",
       [] { GoogleAnalytics::setTrackUncaughtExceptions(true); },
       {"AnalyticsBridge.setTrackUncaughtExceptions(true)"}},
      {"setTrackUncaughtExceptions(false)",
       [] { GoogleAnalytics::setTrackUncaughtExceptions(false); },
       {"AnalyticsBridge.setTrackUncaughtExceptions(false)"}},
  };
}

// The code points of a UTF-32 text as the Java helper writes them: "4B 1F600".
std::string codePoints(std::u32string_view text) {
  std::string out;
  char buf[16];
  for (char32_t cp : text) {
    std::snprintf(buf, sizeof buf, "%s%X", out.empty() ? "" : " ", unsigned(cp));
    out += buf;
  }
  return out;
}

}  // namespace

class JniCallTest : public JvmGameTest {
 protected:
  // The three letters are no real picture. The tests look only at the name that reaches the host,
  // so the content does not matter.
  void writeSharePicture() {
    std::string path = FileUtils::getInstance().getWritablePath() + "Image_Save.png";
    FILE* f = std::fopen(path.c_str(), "wb");
    // A failed assertion leaves this helper only, which keeps fputs from a null file; the test
    // that called it is marked as failed but runs on.
    ASSERT_NE(f, nullptr);
    std::fputs("png", f);
    std::fclose(f);
  }
};

TEST_F(JniCallTest, EveryOperationReachesItsJavaMethodWithItsArguments) {
  // The table holds the share sheet, whose record names this file, so it is written before the
  // first row runs.
  writeSharePicture();
  for (const auto& c : everyOperation()) {
    SCOPED_TRACE(c.what);
    c.call();
    // Taking the records also empties them, so each row starts from nothing and cannot pass on the
    // calls of the row before.
    EXPECT_EQ(takeRecords(), c.records);
    EXPECT_EQ(lastJavaThread(), "main");  // the engine's main thread, attached by the JVM
  }
  // With no start index given, this searches the lines kept since the beginning, covering the
  // whole table at once.
  EXPECT_FALSE(loggedHere("JNI:"));  // every lookup found its method
}

TEST_F(JniCallTest, TheSurfaceViewSwitchesMultiTouchInTheNextFrame) {
  // The order matters: each turn checks that the engine's switch still has the opposite value
  // before the frame, so true must come first, while multi-touch is off, and false after it.
  for (bool on : {true, false}) {
    demoClass::setMultiTouchOn(on);
    NativeResult view = java("org/panda/engine/EngineGLSurfaceView", "isMultiTouch", "()Z");
    // The Java view has changed as soon as the call returns, while the engine follows a frame
    // later. Were the result not a bool, std::get would throw and fail the test.
    EXPECT_EQ(std::get<bool>(view), on);
    EXPECT_NE(pe::backend::touchDispatcher().isMultiTouch(), on);  // the engine's switch waits
    frames(1);
    EXPECT_EQ(pe::backend::touchDispatcher().isMultiTouch(), on);
  }
}

TEST_F(JniCallTest, TheLanguageQueryAnswersTheDeviceCodeInItsCurrentSpelling) {
  // A language the table knows but the game does not offer gives kLanguageOther; one outside the
  // table gives kLanguageEnglish. Java's Locale has long spelled Hebrew and Indonesian "iw" and
  // "in", which is why "he-IL" and "id" are among the rows.
  const std::vector<std::pair<const char*, int>> cases = {
      {"fr-FR", kLanguageFrench},  {"zh-Hans-CN", kLanguageChinese}, {"es", kLanguageSpanish},
      {"ar-EG", kLanguageArabic},  {"hi-IN", kLanguageHindi},        {"en-US", kLanguageEnglish},
      {"he-IL", kLanguageOther},   {"id", kLanguageOther},  // in the table, not a game language
      {"sw-KE", kLanguageEnglish},                          // not in the table
  };
  for (const auto& [tag, id] : cases) {
    SCOPED_TRACE(tag);
    java(kRecorder, "setLocale", "(Ljava/lang/String;)V", {std::string(tag)});
    EXPECT_EQ(DecideGameLanguage(), id);
  }
  // The JVM is shared by the tests of this process, and the reference count below expects the
  // device code "en".
  java(kRecorder, "setLocale", "(Ljava/lang/String;)V", {std::string("en")});
}

TEST_F(JniCallTest, TextReachesJavaAsItsCodePointsOutsideTheBmpAndForBadBytes) {
  // A language's own text, an emoji outside the Basic Multilingual Plane, a NUL and a byte that
  // is not UTF-8: the modified UTF-8 of JNI's own string calls would mangle each of them.
  GoogleAnalytics::sendScreen(std::string("Kiwozi_\xE4\xB8\xAD\xE6\x96\x87_\xF0\x9F\x90\xBC_") +
                              '\0' + "_\xFF!");
  // A UTF-32 literal passed as a view ends at its first NUL, so the expected text is built from
  // the parts on both sides with " 0 " between them. The byte FF arrives as the replacement
  // character FFFD.
  EXPECT_EQ(javaText(kRecorder, "lastTextCodePoints", "()Ljava/lang/String;"),
            codePoints(U"Kiwozi_\u4E2D\u6587_\U0001F43C_") + " 0 " + codePoints(U"_\uFFFD!"));
  // Only the label is compared, being the last text of the call. Its Arabic part starts with the
  // bytes D8 B9, which are the code point 639.
  GoogleAnalytics::sendEvent("Title", "Language", "Espa\xC3\xB1ol \xD8\xB9\xD8\xB1\xD8\xA8\xD9\x8A",
                             3);
  EXPECT_EQ(javaText(kRecorder, "lastTextCodePoints", "()Ljava/lang/String;"),
            codePoints(U"Español عربي"));
  // And back: a pair outside the BMP and an unpaired surrogate from Java.
  EXPECT_EQ(javaText(kRecorder, "surrogates", "()Ljava/lang/String;"),
            "a\xF0\x9F\x98\x80"
            "b\xEF\xBF\xBD"
            "c");
}

TEST_F(JniCallTest, AThreadTheJvmDoesNotKnowIsAttachedForTheCallAndDetachedAtItsEnd) {
  JavaVM* vm = jvm::vm();
  bool attachedBefore = true, attachedAfter = true;
  std::thread other([&] {
    JNIEnv* e = nullptr;
    // GetEnv only asks: it does not attach a thread that is unknown to the JVM, so the probe does
    // not disturb what is being tested.
    attachedBefore = vm->GetEnv(reinterpret_cast<void**>(&e), JNI_VERSION_1_6) == JNI_OK;
    demoClass::KOVPromotion_HideMoreButton();
    // Still attached after the call has returned: the attachment lasts for the thread's life and
    // is not made anew for each call.
    attachedAfter = vm->GetEnv(reinterpret_cast<void**>(&e), JNI_VERSION_1_6) == JNI_OK;
  });
  // The thread writes both flags through references, so they may be read only after the join. The
  // search for its name below also needs the thread to have ended.
  other.join();
  EXPECT_FALSE(attachedBefore);
  EXPECT_TRUE(attachedAfter);
  EXPECT_EQ(takeRecords(), (std::vector<std::string>{"GameActivity.setMoreButtonVisible(false)",
                                                     "GameActivity.activity()"}));
  EXPECT_EQ(lastJavaThread(), "panda-native");
  // Its end detached it: the JVM no longer lists a thread of that name.
  EXPECT_EQ(javaText(kRecorder, "liveThreadNamed", "(Ljava/lang/String;)Ljava/lang/String;",
                     {std::string("panda-native")}),
            "");
}

TEST_F(JniCallTest, ClassesAreFoundThroughTheAppsLoaderAndWithoutOne) {
  // The fixture connects as a device does: through the loader of the app's classes.
  demoClass::ShowFullScreenAd();
  EXPECT_EQ(takeRecords(), std::vector<std::string>{"EngineActivity.showInterstitialAd()"});
  // From here classes must be found without the app's loader. The new back end matters as much:
  // the old one has already found this method and could answer without a lookup.
  jni::clearClassLoader(jvm::env());
  native::setBackend(std::make_shared<jni::JniBackend>("org/panda/game"));  // nothing kept
  demoClass::ShowFullScreenAd();
  EXPECT_EQ(takeRecords(), std::vector<std::string>{"EngineActivity.showInterstitialAd()"});
  jclass bridge = jni::findClass(jvm::env(), "org/panda/game/NativeBridge");
  ASSERT_NE(bridge, nullptr);
  // The loader setting outlives the back end, so it is put back through a class of the app, as it
  // was when the test began.
  jni::useClassLoaderOf(jvm::env(), bridge);
  // This thread is not inside a native method called from Java, so no return to Java would free
  // the local reference; it has to be deleted by hand.
  jvm::env()->DeleteLocalRef(bridge);
}

// ---- Failures --------------------------------------------------------------------------------

TEST_F(JniCallTest, AMissingClassOrMethodIsNotFoundLeavesNoExceptionAndIsLogged) {
  struct Missing {
    const char *cls, *method, *sig, *log;
  };
  // The second row shows a bare name being completed with the app's package. GameActivity.showMore
  // does exist but returns an object, and JNI matches the result type too, so asking for "()V"
  // finds nothing.
  const std::vector<Missing> cases = {
      {"org/panda/game/NoSuchClass", "call", "()V", "no class org/panda/game/NoSuchClass"},
      {"NoSuchClass", "call", "()V", "no class org/panda/game/NoSuchClass"},  // the app's package
      {"GameActivity", "quit", "()V", "no static method org/panda/game/GameActivity.quit ()V"},
      {"GameActivity", "showMore", "()V", "GameActivity.showMore ()V"},  // wrong signature
      {"AnalyticsBridge", "setCustomDimension", "(I;Ljava/lang/String;)V", "unsupported"},
      {"GameActivity", "showMore", "(J)V", "unsupported signature"},  // a type it cannot pass
      {"GameActivity", "showMore", "()Vx", "unsupported signature"},  // more after the result
      {"org/panda/test/Broken", "call", "()V", "broken static initializer"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.cls) + "." + c.method + " " + c.sig);
    // The first two rows expect the same message, so each row searches only the lines logged after
    // its own mark.
    size_t mark = lines().size();
    MethodInfo m;
    EXPECT_FALSE(native::getStaticMethodInfo(m, c.cls, c.method, c.sig));
    // A pending exception would make most later JNI calls invalid, and the JVM's checks would warn
    // about them.
    EXPECT_FALSE(jvm::env()->ExceptionCheck());
    EXPECT_TRUE(loggedHere(c.log, mark));
    // The MethodInfo of a failed lookup may still be called: it reaches no Java method and gives
    // the empty result.
    EXPECT_TRUE(std::holds_alternative<std::monostate>(native::callStatic(m)));
  }
  EXPECT_TRUE(takeRecords().empty());
}

TEST_F(JniCallTest, AJavaExceptionIsClearedAndLoggedAndTheCallGivesNothing) {
  // The failure is set on the host's method, one level below GameActivity.showMore, so the
  // exception passes through the app's own Java code before it reaches native code.
  java(kRecorder, "failNext", "(Ljava/lang/String;)V",
       {std::string("GameActivity.setMoreButtonVisible")});
  size_t mark = lines().size();
  demoClass::KOVPromotion_ShowMoreButton();
  EXPECT_FALSE(jvm::env()->ExceptionCheck());
  // The line names the method that was called from native code, with its signature, and then the
  // exception with its message, which names the host that threw.
  EXPECT_TRUE(
      loggedHere("JNI: org/panda/game/GameActivity.showMore ()Ljava/lang/Object;: "
                 "java.lang.IllegalStateException: boom in GameActivity.setMore",
                 mark));
  EXPECT_TRUE(takeRecords().empty());
  demoClass::KOVPromotion_ShowMoreButton();  // and the next call goes through
  // Two records, the button's and the activity's: the failure held for a single call, and the
  // method found earlier still works.
  EXPECT_EQ(takeRecords().size(), 2u);
}

TEST_F(JniCallTest, ArgumentsThatDoNotFitTheSignatureCallNothing) {
  MethodInfo m;
  ASSERT_TRUE(native::getStaticMethodInfo(m, "AnalyticsBridge", "setCustomDimension",
                                          "(ILjava/lang/String;)V"));
  struct Bad {
    std::vector<NativeArg> args;
    const char* log;  // what follows the call's name
  };
  const std::string call =
      "JNI: org/panda/game/AnalyticsBridge.setCustomDimension "
      "(ILjava/lang/String;)V";
  // The count is tested with too few and too many, the types with one argument wrong at a time,
  // numbered from 1. A bool is refused for an int although C++ would convert it. JNI's argument
  // values carry no type of their own, so a number passed as a string would be taken for a
  // reference.
  const std::vector<Bad> bad = {
      {{}, " takes 2 arguments, not 0"},
      {{2}, " takes 2 arguments, not 1"},
      {{2, std::string("x"), 3}, " takes 2 arguments, not 3"},
      {{std::string("x"), 2}, ": argument 1 has the wrong type"},
      {{true, std::string("x")}, ": argument 1 has the wrong type"},
      {{2, 3}, ": argument 2 has the wrong type"},
  };
  for (const auto& c : bad) {
    SCOPED_TRACE(c.log);
    size_t mark = lines().size();
    native::callStatic(m, c.args);
    EXPECT_TRUE(loggedHere(call + c.log, mark));
  }
  EXPECT_TRUE(takeRecords().empty());
}

TEST_F(JniCallTest, WithoutAJvmEveryLookupFailsAndTheGameRunsOn) {
  // The pointer is shared by the process, so it is set again below, before the test ends;
  // otherwise later calls would find no JVM either.
  jni::setJavaVM(nullptr);
  MethodInfo m;
  EXPECT_FALSE(native::getStaticMethodInfo(m, "GameActivity", "showMore", "()Ljava/lang/Object;"));
  launch();
  wait(1);
  EXPECT_EQ(runningName(), "SplashActivity");
  jni::setJavaVM(jvm::vm());
  EXPECT_TRUE(takeRecords().empty());
}

// ---- Local references ------------------------------------------------------------------------

TEST_F(JniCallTest, HundredThousandCallsLeaveTheLocalReferencesAsTheyWere) {
  // A negative count means that JVMTI could not count, and comparing two such answers would prove
  // nothing.
  ASSERT_GE(jvm::liveLocalReferences(), 0) << "JVMTI cannot count references";
  // Otherwise the Java side would keep a record of each of the many calls that follow.
  java(kRecorder, "setRecording", "(Z)V", {false});
  writeSharePicture();
  MethodInfo wrong;
  // The five cases take turns, so 100000 passes run each of them 20000 times, and one reference
  // lost per call would show as thousands.
  auto round = [&](int n) {
    for (int i = 0; i < n; ++i) {
      switch (i % 5) {
        case 0:
          demoClass::KOVPromotion_ShowMoreButton();  // an object comes back
          break;
        case 1:
          GoogleAnalytics::sendEvent("c", "\xE4\xB8\xAD", "\xFF", i);  // three strings go out
          break;
        case 2:
          EXPECT_EQ(DeviceLanguageCode(), "en");  // a string comes back
          break;
        case 3:
          demoClass::Open_Share_Sheet();  // Java calls back into native code
          break;
        case 4:
          // True for 4, 1004, 2004 and so on: 100 times in 100000 passes, and once already in the
          // warm-up. The failure set here is used up by the popup call right after it.
          if (i % 1000 == 4) {  // failures, now and then: they log
            native::getStaticMethodInfo(wrong, "GameActivity", "nothing", "()V");
            java(kRecorder, "failNext", "(Ljava/lang/String;)V",
                 {std::string("GameActivity.setMainScreen")});
          }
          demoClass::KOVPromotion_ShowHomeScreenPopup(true);
          break;
      }
    }
  };
  // What is kept after a first lookup holds references of its own. Ten passes run each case twice,
  // the failures included, so the count taken next already contains them.
  round(10);  // classes and methods found and kept
  int before = jvm::liveLocalReferences();
  round(100000);
  EXPECT_EQ(jvm::liveLocalReferences(), before);

  // A thread the JVM did not start keeps its locals until it detaches: none may stay there either.
  int inThread = -1, startOfThread = -1;
  std::thread other([&] {
    // Five passes run each case once, which attaches the thread before the first count. The main
    // thread only waits in join meanwhile, so it adds nothing to a count that covers all threads.
    round(5);
    startOfThread = jvm::liveLocalReferences();
    round(10000);
    inThread = jvm::liveLocalReferences();
  });
  other.join();
  EXPECT_EQ(inThread, startOfThread);
  // The switch lives in Java and would stay off for the tests after this one.
  java(kRecorder, "setRecording", "(Z)V", {true});
  frames(1);  // the share callbacks
}
