// The platform side's calls into the game, sent from Java on the engine's main thread and on
// another Java thread: each is handed to the main thread and acts in the next frame.
#include "JvmFixture.h"
#include "bridge/demoClass.h"
#include "kit/Globals.h"

using namespace pe;

namespace {

enum class From { MainThread, OtherThread };

const char* name(From f) { return f == From::MainThread ? "main thread" : "another Java thread"; }

}  // namespace

class JniCallbackTest : public JvmGameTest, public testing::WithParamInterface<From> {
 protected:
  void SetUp() override {
    launch();
    frames(1);
    takeRecords();
  }
  // The callback, sent from Java on the parameter's thread; nothing has acted when it returns.
  void send(const std::string& what, const std::string& text = "") {
    const char* method = GetParam() == From::MainThread ? "sendHere" : "sendOnNewThread";
    java("org/panda/test/Callbacks", method, "(Ljava/lang/String;Ljava/lang/String;)V",
         {what, text});
  }
  Scene* scene() { return director().getRunningScene(); }
  // Store writes since `mark`, as "set key value" / "flush", each checked to be on the main
  // thread.
  std::vector<std::string> writesSince(size_t mark) {
    std::vector<std::string> out;
    for (size_t i = mark; i < storeWrites().size(); ++i) {
      const auto& w = storeWrites()[i];
      EXPECT_EQ(w.thread, mainThread_) << w.op << " " << w.key;
      char value[32];
      std::snprintf(value, sizeof value, "%g", w.value);
      out.push_back(w.op == "flush" ? "flush" : w.op + " " + w.key + " " + value);
    }
    return out;
  }
  bool loggedOnMainThread(const std::string& text, size_t from) {
    for (size_t i = from; i < lines().size(); ++i) {
      if (lines()[i].text.find(text) != std::string::npos) return lines()[i].thread == mainThread_;
    }
    return false;
  }
};

INSTANTIATE_TEST_SUITE_P(From, JniCallbackTest,
                         testing::Values(From::MainThread, From::OtherThread),
                         [](const auto& info) {
                           return info.param == From::MainThread ? "MainThread" : "OtherThread";
                         });

TEST_P(JniCallbackTest, EightyNineShrinksTheSceneToNinetyPercentInTheNextFrame) {
  SCOPED_TRACE(name(GetParam()));
  size_t mark = storeWrites().size(), logMark = lines().size();
  send("ScaleMyView", "89");
  EXPECT_FLOAT_EQ(ScalePixels, 100.0f);  // not before the next frame
  EXPECT_TRUE(writesSince(mark).empty());
  frames(1);
  EXPECT_FLOAT_EQ(ScalePixels, 90.0f);
  EXPECT_TRUE(IsScaleWithAnimation);
  EXPECT_EQ(writesSince(mark), (std::vector<std::string>{"set Scale_Ratio 0.9", "flush"}));
  EXPECT_TRUE(loggedOnMainThread("89 View Scale", logMark));
  wait(0.6);
  EXPECT_FLOAT_EQ(scene()->getScaleY(), 0.9f);
  EXPECT_EQ(scene()->getAnchorPoint(), Vec2(0.5f, 1.0f));

  mark = storeWrites().size();
  send("ScaleMyView", "89");  // the same report again changes nothing
  frames(1);
  EXPECT_TRUE(writesSince(mark).empty());
  EXPECT_EQ(scene()->getNumberOfRunningActions(), 0u);

  send("ScaleMyView", "99");  // full height again
  wait(0.6);
  EXPECT_FLOAT_EQ(scene()->getScaleY(), 1.0f);
  EXPECT_FLOAT_EQ(store().getFloatForKey(keys::ScaleRatio), 1.0f);
}

TEST_P(JniCallbackTest, AReportThatIsNoNumberChangesNothing) {
  SCOPED_TRACE(name(GetParam()));
  // Full-width digits, an emoji and an empty text, through Java's own strings.
  for (const char* text : {"\xEF\xBC\x98\xEF\xBC\x99", "\xF0\x9F\x90\xBC", "", "abc"}) {
    SCOPED_TRACE(text);
    size_t mark = storeWrites().size();
    send("ScaleMyView", text);
    frames(1);
    EXPECT_FLOAT_EQ(ScalePixels, 100.0f);
    EXPECT_FALSE(IsScaleWithAnimation);
    EXPECT_EQ(scene()->getNumberOfRunningActions(), 0u);
    EXPECT_TRUE(writesSince(mark).empty());
  }
}

TEST_P(JniCallbackTest, TheBannerHeightBecomesTheReportTheSceneFollows) {
  SCOPED_TRACE(name(GetParam()));
  send("banner", "192 1920");  // a tenth of the view: 90 % kept, n = 89
  wait(0.6);
  EXPECT_FLOAT_EQ(ScalePixels, 90.0f);
  EXPECT_FLOAT_EQ(scene()->getScaleY(), 0.9f);
  send("banner", "0 1920");
  wait(0.6);
  EXPECT_FLOAT_EQ(scene()->getScaleY(), 1.0f);
}

TEST_P(JniCallbackTest, TheAdvertisementFlagsAreStoredAndFlushedWithAMessageBox) {
  SCOPED_TRACE(name(GetParam()));
  struct Flag {
    const char* callback;
    bool available;
    const char* box;  // title and text
  };
  for (const Flag& f : {Flag{"isAdColonyAdAvailable", true, "AdColony ad Available"},
                        Flag{"AdColonyVideoShown", false, "AdColony Video Compelte"}}) {
    SCOPED_TRACE(f.callback);
    size_t mark = storeWrites().size();
    send(f.callback);
    EXPECT_NE(demoClass::isAdcolonyAdAvailable(), f.available);  // not before the next frame
    frames(1);
    EXPECT_EQ(writesSince(mark),
              (std::vector<std::string>{
                  std::string("set isAdColonyAdAvailable ") + (f.available ? "1" : "0"), "flush"}));
    EXPECT_EQ(takeRecords(),
              (std::vector<std::string>{std::string("EngineActivity.showMessageBox(") + f.box +
                                        ", " + f.box + ")"}));
    EXPECT_EQ(lastJavaThread(), "main");  // the box is asked for from the main thread
  }
}

TEST_P(JniCallbackTest, TheEndOfAShareIsLoggedOnTheMainThread) {
  SCOPED_TRACE(name(GetParam()));
  size_t mark = lines().size();
  send("saveShareCallback");
  EXPECT_FALSE(loggedHere("Sharing Done", mark));
  frames(1);
  EXPECT_TRUE(loggedOnMainThread("Sharing Done", mark));
}

// The platform's thread keeps calling while the main thread runs its frames: every callback
// arrives, each acts once, on the main thread.
class JniConcurrencyTest : public JvmGameTest {};

TEST_F(JniConcurrencyTest, CallbacksSentWhileTheGameRunsAllArriveOnTheMainThread) {
  launch();
  size_t mark = lines().size();
  constexpr int kCallbacks = 200;
  java("org/panda/test/Callbacks", "startSending", "(Ljava/lang/String;Ljava/lang/String;I)V",
       {std::string("saveShareCallback"), std::string(), kCallbacks});
  frames(30);
  java("org/panda/test/Callbacks", "awaitSent", "()V");
  frames(1);
  int done = 0;
  for (size_t i = mark; i < lines().size(); ++i) {
    if (lines()[i].text != "Sharing Done") continue;
    ++done;
    EXPECT_EQ(lines()[i].thread, mainThread_);
  }
  EXPECT_EQ(done, kCallbacks);
}
