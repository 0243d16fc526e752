/*
 * Sends each analytics call to the platform side as a static method call. The public methods only
 * pair a method name with its signature and arguments; callAnalytics does the lookup and the call
 * for all of them.
 */
#include "bridge/GoogleAnalytics.h"

#include "engine/engine.h"
#include "kit/PlatformMethods.h"

using namespace pe;

namespace {

// A failed lookup is logged and the call dropped, so the game runs on without analytics.
void callAnalytics(const char* method, const char* sig, const std::vector<NativeArg>& args) {
  MethodInfo info;
  if (!native::getStaticMethodInfo(info, platform::kAnalyticsBridge, method, sig)) {
    log("Failed to find static method of %s", method);
    return;
  }
  native::callStatic(info, args);
}

}  // namespace

void GoogleAnalytics::setTrackerWithTrackingId(const std::string& trackingId) {
  callAnalytics("setTrackerWithTrackingId", platform::kTakesString, {trackingId});
}

void GoogleAnalytics::sendScreen(const std::string& screenName) {
  log("called");
  callAnalytics("sendScreen", platform::kTakesString, {screenName});
}

void GoogleAnalytics::sendEvent(const std::string& category, const std::string& action,
                                const std::string& label, int value) {
  // The order and types of the arguments must match the signature constant, because the braces
  // accept any mix of NativeArg values.
  callAnalytics("sendEvent", platform::kSendEventSig, {category, action, label, value});
}

void GoogleAnalytics::setCustomDimension(int index, const std::string& text) {
  callAnalytics("setCustomDimension", platform::kCustomDimensionSig, {index, text});
}

void GoogleAnalytics::setDispatchInterval(int seconds) {
  callAnalytics("setDispatchInterval", platform::kTakesInt, {seconds});
}

void GoogleAnalytics::setTrackUncaughtExceptions(bool flag) {
  callAnalytics("setTrackUncaughtExceptions", platform::kTakesBool, {flag});
}
