// The native-interface utility: with no platform side every lookup fails and calls do nothing.
#include <gtest/gtest.h>

#include "engine/backend/native.h"

namespace {

// Stands in for the platform with a single known method, matched on class, name and signature
// together. It counts calls and keeps the last arguments, so a test can tell a call that arrived
// from one that was stopped earlier.
class FakePlatform : public pe::NativeBackend {
 public:
  bool hasStaticMethod(const std::string& cls, const std::string& method,
                       const std::string& sig) override {
    return cls == "org/game/Platform" && method == "language" && sig == "()Ljava/lang/String;";
  }
  pe::NativeResult callStatic(const pe::MethodInfo& m,
                              const std::vector<pe::NativeArg>& args) override {
    ++calls;
    lastArgs = args;
    return std::string("en:" + m.methodName);
  }
  int calls = 0;
  std::vector<pe::NativeArg> lastArgs;
};

class NativeTest : public ::testing::Test {
 protected:
  // The back end is shared by the whole process, so it is reset even when an ASSERT ends a test
  // early.
  void TearDown() override { pe::native::setBackend(nullptr); }
};

TEST_F(NativeTest, WithNoPlatformSideLookupsFailAndCallsDoNothing) {
  pe::native::setBackend(nullptr);
  ASSERT_NE(pe::native::backend(), nullptr);  // the none back end, never a null pointer
  pe::MethodInfo info;
  EXPECT_FALSE(pe::native::getStaticMethodInfo(info, "org/game/Platform", "language",
                                               "()Ljava/lang/String;"));
  EXPECT_FALSE(info.valid);
  // The failed lookup leaves info invalid, and calling through it yields the empty result.
  EXPECT_TRUE(std::holds_alternative<std::monostate>(pe::native::callStatic(info)));
  // A null class name makes the lookup fail like an unknown one.
  EXPECT_FALSE(pe::native::getStaticMethodInfo(info, nullptr, "language", "()V"));
}

TEST_F(NativeTest, FoundMethodsAreCalledAndUnknownOnesNever) {
  // The test keeps its own shared reference, so the counters can still be read after the back end
  // has been replaced.
  auto platform = std::make_shared<FakePlatform>();
  pe::native::setBackend(platform);
  pe::MethodInfo found, missing;
  ASSERT_TRUE(pe::native::getStaticMethodInfo(found, "org/game/Platform", "language",
                                              "()Ljava/lang/String;"));
  EXPECT_EQ(found.className, "org/game/Platform");
  EXPECT_EQ(found.signature, "()Ljava/lang/String;");
  // Class and name match here, but the signature differs, and that alone makes the lookup fail.
  EXPECT_FALSE(pe::native::getStaticMethodInfo(missing, "org/game/Platform", "language", "()V"));

  auto r = pe::native::callStatic(found, {std::string("x"), true, 3});
  ASSERT_TRUE(std::holds_alternative<std::string>(r));
  EXPECT_EQ(std::get<std::string>(r), "en:language");
  EXPECT_EQ(platform->lastArgs.size(), 3u);
  EXPECT_TRUE(std::holds_alternative<std::monostate>(pe::native::callStatic(missing)));
  // One call arrived, from found; the one through missing stopped before the platform.
  EXPECT_EQ(platform->calls, 1);

  pe::native::setBackend(nullptr);  // a lookup made earlier finds no platform side any more
  EXPECT_TRUE(std::holds_alternative<std::monostate>(pe::native::callStatic(found)));
  // found is still marked valid, but a call goes to the back end installed at that moment, so the
  // old platform's count stays at 1.
  EXPECT_EQ(platform->calls, 1);
}

}  // namespace
