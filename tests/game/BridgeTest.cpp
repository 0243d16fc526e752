// The platform bridge: every call's class, method, signature and arguments; the callbacks from
// the platform side, handed to the main thread; screen fitting; the desktop platform side.
#include <climits>
#include <functional>
#include <optional>
#include <thread>

#include "GameFixture.h"
#include "bridge/GoogleAnalytics.h"
#include "bridge/NativeBridge.h"
#include "bridge/demoClass.h"
#include "engine/backend/director.h"
#include "engine/backend/touch.h"

using namespace pe;

namespace {

// Each row pairs one bridge call with the single static-method lookup it must cause on the
// platform side: class, method, JNI signature and arguments. Two tests walk the same table, once
// with the platform side recording and once with it switched off, so a new row is covered both
// ways. The later fixtures go the other direction: a callback is handed in, nothing changes until
// a frame has run, and then the flags, the stored values or the scene's scale are read back.
struct CallCase {
  const char* what;
  // Takes no arguments, so a function that needs some is wrapped in a lambda that fixes them; the
  // others are named directly.
  std::function<void()> call;
  const char* cls;
  const char* method;
  const char* sig;
  // Compared in type as well as order: My_LanguageCodeIs is given the number 7, yet the platform
  // must receive the text "7".
  std::vector<NativeArg> args;
};

// The signatures are JNI descriptors and must match the arguments in each row:
// "(Ljava/lang/String;...I)V" for sendEvent means three strings, then an int, returning nothing.
// The same method name with another return type is a different method to the lookup, so showMore
// and the others that return an object need the full "()Ljava/lang/Object;".
std::vector<CallCase> allCalls() {
  const char* game = "GameActivity";
  const char* object = "()Ljava/lang/Object;";
  const char* takesString = "(Ljava/lang/String;)V";
  const char* analytics = "AnalyticsBridge";
  return {
      {"ShowMoreButton", demoClass::KOVPromotion_ShowMoreButton, game, "showMore", object, {}},
      {"HideMoreButton", demoClass::KOVPromotion_HideMoreButton, game, "hideMore", object, {}},
      {"HomeScreenPopup(true)",
       [] { demoClass::KOVPromotion_ShowHomeScreenPopup(true); },
       game,
       "mainScreenTrue",
       object,
       {}},
      {"HomeScreenPopup(false)",
       [] { demoClass::KOVPromotion_ShowHomeScreenPopup(false); },
       game,
       "mainScreenFalse",
       object,
       {}},
      {"setMultiTouchOn(true)",
       [] { demoClass::setMultiTouchOn(true); },
       "org/panda/engine/EngineGLSurfaceView",
       "multitouchon",
       "()V",
       {}},
      {"setMultiTouchOn(false)",
       [] { demoClass::setMultiTouchOn(false); },
       "org/panda/engine/EngineGLSurfaceView",
       "multitouchoff",
       "()V",
       {}},
      {"ShowFullScreenAd",
       demoClass::ShowFullScreenAd,
       "org/panda/engine/EngineActivity",
       "showInterstitialAd",
       "()V",
       {}},
      {"My_LanguageCodeIs",
       [] { demoClass::My_LanguageCodeIs(7); },
       game,
       "call_multilang",
       takesString,
       {std::string("7")}},
      {"Open_Share_Sheet",
       demoClass::Open_Share_Sheet,
       "NativeBridge",
       "SaveImageAndroidJNI",
       takesString,
       {std::string("Image_Save.png")}},
      {"getInstance", demoClass::getInstance, game, "getInstance", object, {}},
      {"callMultiLang",
       [] { demoClass::callMultiLang("11"); },
       game,
       "call_multilang",
       takesString,
       {std::string("11")}},
      {"setTrackerWithTrackingId",
       [] { GoogleAnalytics::setTrackerWithTrackingId("UA-1"); },
       analytics,
       "setTrackerWithTrackingId",
       takesString,
       {std::string("UA-1")}},
      {"sendScreen",
       [] { GoogleAnalytics::sendScreen("Kiwozi_HomeScreen"); },
       analytics,
       "sendScreen",
       takesString,
       {std::string("Kiwozi_HomeScreen")}},
      {"sendEvent",
       [] { GoogleAnalytics::sendEvent("c", "a", "l", 5); },
       analytics,
       "sendEvent",
       "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;I)V",
       {std::string("c"), std::string("a"), std::string("l"), 5}},
      {"setCustomDimension",
       [] { GoogleAnalytics::setCustomDimension(2, "x"); },
       analytics,
       "setCustomDimension",
       "(ILjava/lang/String;)V",
       {2, std::string("x")}},
      {"setDispatchInterval",
       [] { GoogleAnalytics::setDispatchInterval(30); },
       analytics,
       "setDispatchInterval",
       "(I)V",
       {30}},
      {"setTrackUncaughtExceptions",
       [] { GoogleAnalytics::setTrackUncaughtExceptions(true); },
       analytics,
       "setTrackUncaughtExceptions",
       "(Z)V",
       {true}},
  };
}

}  // namespace

class BridgeTest : public GameTest {};

TEST_F(BridgeTest, EveryCallReachesThePlatformWithItsNameSignatureAndArguments) {
  for (const auto& c : allCalls()) {
    SCOPED_TRACE(c.what);
    // Drops the record of the previous row, without which the count below would grow with each
    // turn of the loop.
    clearRecords();
    c.call();
    // An ASSERT, because the next line indexes the first record; it also catches a bridge call
    // that reaches the platform twice.
    ASSERT_EQ(platformCalls().size(), 1u);
    const auto& got = platformCalls()[0];
    EXPECT_EQ(got.cls, c.cls);
    EXPECT_EQ(got.method, c.method);
    EXPECT_EQ(got.sig, c.sig);
    EXPECT_EQ(got.args, c.args);
  }
}

// The calls run back to back with no clearing in between, so the log checks at the end look at
// everything the whole table wrote.
TEST_F(BridgeTest, WithoutAPlatformSideNothingIsCalledAndAnalyticsLogTheFailedLookup) {
  platformOff();
  for (const auto& c : allCalls()) c.call();
  EXPECT_TRUE(platformCalls().empty());
  EXPECT_TRUE(logged("Failed to find static method of sendScreen"));
  EXPECT_TRUE(logged("Failed to find static method of setCustomDimension"));
  EXPECT_FALSE(logged("Failed to find static method of showMore"));  // only analytics log
}

TEST_F(BridgeTest, SendScreenLogsCalledFirst) {
  GoogleAnalytics::sendScreen("Kiwozi_Tricks");
  // Guards front(), which must not be used on an empty list. The check is on the first line of the
  // log, so anything the fixture logged before the call would break it.
  ASSERT_FALSE(logLines().empty());
  EXPECT_EQ(logLines().front(), "called");
}

// The table checks only what is sent to the platform; this checks that the engine's own touch
// dispatcher changes along with it, at once and without a frame.
TEST_F(BridgeTest, MultiTouchFollowsTheSurfaceViewCalls) {
  demoClass::setMultiTouchOn(true);
  EXPECT_TRUE(pe::backend::touchDispatcher().isMultiTouch());
  demoClass::setMultiTouchOn(false);
  EXPECT_FALSE(pe::backend::touchDispatcher().isMultiTouch());
}

TEST_F(BridgeTest, ShareSheetReportsDoneInALaterFrame) {
  runScene(SceneId::Splash);
  demoClass::Open_Share_Sheet();
  // Checked before any frame has run: the report must not arrive inside the call itself. It may
  // then take up to three frames.
  EXPECT_FALSE(logged("Sharing Done"));
  frames(3);
  EXPECT_TRUE(logged("Sharing Done"));
}

TEST_F(BridgeTest, UnknownMethodsAreNotFound) {
  MethodInfo m;
  EXPECT_FALSE(native::getStaticMethodInfo(m, "GameActivity", "showMore", "()V"));
  EXPECT_FALSE(native::getStaticMethodInfo(m, "GameActivity", "quit", "()V"));
  EXPECT_FALSE(native::getStaticMethodInfo(m, "AnalyticsBridge", "setCustomDimension",
                                           "(I;Ljava/lang/String;)V"));
  EXPECT_TRUE(native::getStaticMethodInfo(m, "GameActivity", "showMore", "()Ljava/lang/Object;"));
}

// The language is the part before the first "_" or ".", in lower case: "zh_CN.GB2312" gives "zh"
// and "ES_es" gives "es". Names that carry no language, "C", "POSIX" and the empty one, fall back
// to "en".
TEST(DesktopPlatformSideTest, LanguageComesFromTheLocaleName) {
  const std::vector<std::pair<const char*, const char*>> cases = {
      {"fr_FR.UTF-8", "fr"}, {"de", "de"},    {"pt_BR", "pt"}, {"C", "en"},
      {"C.UTF-8", "en"},     {"POSIX", "en"}, {"", "en"},      {"zh_CN.GB2312", "zh"},
      {"ES_es", "es"}};
  for (const auto& [locale, code] : cases) {
    SCOPED_TRACE(locale);
    EXPECT_EQ(DesktopPlatformSide::localeLanguage(locale), code);
  }
  // A null name is accepted too, and ends in the same fallback as an empty one.
  EXPECT_EQ(DesktopPlatformSide::localeLanguage(nullptr), "en");
}

// ---- Callbacks from the platform side --------------------------------------------------------

class CallbackTest : public GameTest {};

TEST_F(CallbackTest, AdAvailabilityIsStoredOnTheMainThreadWithAMessageBox) {
  runScene(SceneId::Splash);
  NativeBridge::isAdColonyAdAvailable();
  EXPECT_FALSE(demoClass::isAdcolonyAdAvailable());  // not before the next frame
  frames(1);
  EXPECT_TRUE(demoClass::isAdcolonyAdAvailable());
  EXPECT_TRUE(logged("MessageBox: AdColony ad Available: AdColony ad Available"));
  // The counterpart of the call above: once the video has been shown, the stored flag is cleared
  // again, also a frame later.
  NativeBridge::AdColonyVideoShown();
  frames(1);
  EXPECT_FALSE(store().getBoolForKey(keys::IsAdColonyAdAvailable));
  EXPECT_TRUE(logged("MessageBox: AdColony Video Compelte: AdColony Video Compelte"));
}

TEST_F(CallbackTest, CallbacksFromAnotherThreadActInTheNextFrame) {
  runScene(SceneId::Splash);
  std::thread platformThread([] {
    NativeBridge::ScaleMyView("89");
    NativeBridge::isAdColonyAdAvailable();
    NativeBridge::saveShareCallback();
  });
  // After the join all three callbacks have returned, so the unchanged values below prove that the
  // work was queued, not that the thread was slow.
  platformThread.join();
  EXPECT_FLOAT_EQ(ScalePixels, 100.0f);
  EXPECT_FALSE(logged("Sharing Done"));
  frames(1);
  EXPECT_FLOAT_EQ(ScalePixels, 90.0f);
  EXPECT_TRUE(demoClass::isAdcolonyAdAvailable());
  EXPECT_TRUE(logged("Sharing Done"));
}

// ---- Screen fitting ---------------------------------------------------------------------------

class ScaleTest : public GameTest {
 protected:
  // Leaves a running scene behind, which scene() and each report rely on.
  void SetUp() override {
    launch();
    frames(1);
  }
  // Asked of the director each time, so that after runScene() it gives the new scene and not the
  // one it replaced.
  Scene* scene() { return director().getRunningScene(); }
  // Runs the one frame in which the report takes effect. The shrink has then only started; a test
  // that wants the final height must wait longer than its half second.
  void report(const std::string& text) {
    NativeBridge::ScaleMyView(text);
    frames(1);
  }
};

// The target is the reported number plus one, in percent: 89 gives 90, stored as the ratio 0.9.
// Only the height changes. With the anchor on the top edge, the 768 high scene keeps its top at
// 768 and its bottom rises to 768 - 0.9 * 768 = 76.8.
TEST_F(ScaleTest, EightyNineShrinksTheSceneToNinetyPercentWithItsTopFixed) {
  report("89");
  EXPECT_TRUE(IsScaleWithAnimation);
  EXPECT_FLOAT_EQ(ScalePixels, 90.0f);
  EXPECT_EQ(scene()->getAnchorPoint(), Vec2(0.5f, 1.0f));
  EXPECT_FLOAT_EQ(store().getFloatForKey(keys::ScaleRatio), 0.9f);
  wait(0.25);
  EXPECT_GT(scene()->getScaleY(), 0.9f);  // still on its way
  EXPECT_LT(scene()->getScaleY(), 1.0f);
  wait(0.3);
  EXPECT_FLOAT_EQ(scene()->getScaleY(), 0.9f);
  EXPECT_FLOAT_EQ(scene()->getScaleX(), 1.0f);
  Rect box = worldBox(scene());
  EXPECT_NEAR(box.getMaxY(), 768, 1e-3);
  EXPECT_NEAR(box.getMinY(), 76.8, 1e-3);
  EXPECT_TRUE(logged("Scale : 0.900000"));
  EXPECT_TRUE(logged("89 View Scale"));
}

TEST_F(ScaleTest, TheSameReportTwiceChangesNothingTheSecondTime) {
  report("89");
  // Past the end of the animation, so that no action is left over and the zero count below speaks
  // for the second report alone.
  wait(0.6);
  store().setFloatForKey(keys::ScaleRatio, 0.5f);  // a marker the second report must not touch
  report("89");
  EXPECT_EQ(scene()->getNumberOfRunningActions(), 0u);
  EXPECT_FLOAT_EQ(scene()->getScaleY(), 0.9f);
  EXPECT_FLOAT_EQ(store().getFloatForKey(keys::ScaleRatio), 0.5f);
}

// 99 plus one is 100 percent, the largest target accepted; a report of 100 is already refused.
TEST_F(ScaleTest, NinetyNineRestoresFullHeight) {
  report("89");
  wait(0.6);
  report("99");
  wait(0.6);
  EXPECT_FLOAT_EQ(scene()->getScaleY(), 1.0f);
  EXPECT_FLOAT_EQ(store().getFloatForKey(keys::ScaleRatio), 1.0f);
}

// Text without a number, and a number that would leave the scene below half its height or grow
// it past full height, change nothing.
TEST_F(ScaleTest, BadReportsAreIgnoredWithALogLine) {
  // The cases fail in three ways: no leading digit ("", "bad text", "-1", "+5", "px89"), a target
  // above 100 percent ("100", "99999999999"), or one below 50 ("48" gives 49, "0" gives 1, "8.5"
  // is read as 8 and gives 9, "4 2" is read as 4 and gives 5). They share one scene, so a report
  // that did slip through would show in the later cases too.
  for (const char* text :
       {"", "bad text", "-1", "+5", "px89", "100", "99999999999", "48", "0", "8.5", "4 2"}) {
    SCOPED_TRACE(text);
    report(text);
    EXPECT_FLOAT_EQ(ScalePixels, 100.0f);
    EXPECT_FALSE(IsScaleWithAnimation);
    EXPECT_FLOAT_EQ(scene()->getScaleY(), 1.0f);
    EXPECT_EQ(scene()->getNumberOfRunningActions(), 0u);
    EXPECT_TRUE(logged("Ignoring view scale report \"" + std::string(text) + "\""));
  }
  EXPECT_FLOAT_EQ(store().getFloatForKey(keys::ScaleRatio), 1.0f);
}

// The number is read from the leading digits, blanks around the text allowed.
TEST_F(ScaleTest, TheReportIsItsLeadingDigits) {
  // 49 is the smallest number accepted, giving exactly half height. The leading zero of "089" is
  // skipped and the number read as decimal.
  const std::pair<const char*, float> cases[] = {
      {"089", 0.9f}, {"89px", 0.9f}, {" 89 ", 0.9f}, {"89 px", 0.9f}, {"49", 0.5f}};
  for (const auto& [text, target] : cases) {
    SCOPED_TRACE(text);
    // A fresh scene at full height for each case. Four of the five report 89, and on the same
    // scene the repeats would change nothing, so they would pass without being tested.
    runScene(SceneId::Title);
    report(text);
    wait(0.6);
    EXPECT_FLOAT_EQ(scene()->getScaleY(), target);
    EXPECT_FLOAT_EQ(store().getFloatForKey(keys::ScaleRatio), target);
  }
}

// A report repeated while the scene is still shrinking to it lets the shrink run on.
TEST_F(ScaleTest, TheSameReportDuringTheAnimationChangesNothing) {
  report("89");
  wait(0.2);
  float midway = scene()->getScaleY();
  ASSERT_LT(midway, 1.0f);
  ASSERT_GT(midway, 0.9f);
  store().setFloatForKey(keys::ScaleRatio, 0.5f);  // a marker the second report must not touch
  report("89");
  // The shrink may have moved on by a frame, but must not have jumped back up.
  EXPECT_LE(scene()->getScaleY(), midway);
  EXPECT_FLOAT_EQ(store().getFloatForKey(keys::ScaleRatio), 0.5f);
  // Together with the earlier wait this only just covers one animation. Had the second report
  // started a new one, it would still be running here and both checks below would fail.
  wait(0.3);  // 0.5 s after the first report
  EXPECT_FLOAT_EQ(scene()->getScaleY(), 0.9f);
  EXPECT_EQ(scene()->getNumberOfRunningActions(), 0u);
  // Another number while shrinking is a new target.
  report("79");
  // The first shrink has ended, so this one starts from 0.9 and needs its own half second to reach
  // 79 + 1 = 80 percent.
  wait(0.6);
  EXPECT_FLOAT_EQ(scene()->getScaleY(), 0.8f);
}

// The shrink belongs to the scene that was running when the report came; it is not carried over to
// the next.
TEST_F(ScaleTest, ANewSceneStartsAtFullHeight) {
  report("89");
  wait(0.6);
  runScene(SceneId::Title);
  EXPECT_FLOAT_EQ(scene()->getScaleY(), 1.0f);
}

// Parsing alone, without the range check: 100 and 0 are returned as they are, although as view
// reports both are ignored. Digits too large for an int stop at INT_MAX instead of wrapping round.
// No leading digit gives nullopt, which is distinct from the 0 that "0" gives.
TEST(ScaleReportTest, LeadingDigitsWithBlanksAround) {
  const std::vector<std::pair<const char*, std::optional<int>>> cases = {{"0", 0},
                                                                         {"89", 89},
                                                                         {"99", 99},
                                                                         {" 42\n", 42},
                                                                         {"07", 7},
                                                                         {"089", 89},
                                                                         {"89px", 89},
                                                                         {"100", 100},
                                                                         {"4 2", 4},
                                                                         {"8.5", 8},
                                                                         {"-1", std::nullopt},
                                                                         {"", std::nullopt},
                                                                         {" ", std::nullopt},
                                                                         {"abc", std::nullopt},
                                                                         {"+5", std::nullopt},
                                                                         {"99999999999", INT_MAX}};
  for (const auto& [text, n] : cases) {
    SCOPED_TRACE(text);
    EXPECT_EQ(NativeBridge::parseScaleReport(text), n);
  }
}
