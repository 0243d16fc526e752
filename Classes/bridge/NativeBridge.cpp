/*
 * Receives the platform side's reports and acts on them on the main thread. A scale report is
 * parsed, checked against its range and stored in ScalePixels before demoClass scales the running
 * scene; the advertisement reports show a message and set or clear a stored flag, which
 * demoClass::isAdcolonyAdAvailable reads.
 */
#include "bridge/NativeBridge.h"

#include <algorithm>
#include <cctype>
#include <climits>

#include "bridge/demoClass.h"
#include "engine/engine.h"
#include "kit/Globals.h"
#include "kit/PlatformMethods.h"

using namespace pe;

namespace {

void applyScale(const std::string& text) {
  std::optional<int> n = NativeBridge::parseScaleReport(text);
  if (!n) {
    log("Ignoring view scale report \"%s\": it holds no number", text.c_str());
    return;
  }
  if (*n < NativeBridge::kLowestScaleReport || *n > NativeBridge::kHighestScaleReport) {
    // Below half the height the game would vanish under the banner; above 99 it would outgrow
    // the window.
    log("Ignoring view scale report \"%s\": %d is not from %d to %d", text.c_str(), *n,
        NativeBridge::kLowestScaleReport, NativeBridge::kHighestScaleReport);
    return;
  }
  IsScaleWithAnimation = true;
  // Must be set before the next call, which reads it: a report of 89 becomes 90 and the scene
  // heads for a height of 0.9.
  ScalePixels = float(*n + 1);
  demoClass::ScaleMyView_Global();
  log("%d View Scale", *n);
}

void setAdAvailable(bool available) {
  auto& store = KeyValueStore::getInstance();
  store.setBoolForKey(keys::IsAdColonyAdAvailable, available);
  store.flush();
}

}  // namespace

std::optional<int> NativeBridge::parseScaleReport(const std::string& text) {
  size_t i = 0;
  while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
  // A sign isn't a digit, so "-5" gives nothing rather than a negative number.
  if (i == text.size() || !std::isdigit(static_cast<unsigned char>(text[i]))) return std::nullopt;
  long long n = 0;
  for (; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])); ++i) {
    // Capping at each digit keeps n * 10 well inside long long however long the text is, and the
    // capped value then fails the range check in applyScale.
    n = std::min<long long>(n * 10 + (text[i] - '0'), INT_MAX);
  }
  return static_cast<int>(n);
}

void NativeBridge::showMessageBox(const std::string& title, const std::string& text) {
  log("MessageBox: %s: %s", title.c_str(), text.c_str());
  MethodInfo m;
  // The log line above comes first, so the message is still recorded when the platform side has no
  // such method.
  if (native::getStaticMethodInfo(m, platform::kEngineActivity, platform::kMessageBox,
                                  platform::kTakesTwoStrings)) {
    native::callStatic(m, {title, text});
  }
}

void NativeBridge::ScaleMyView(const std::string& text) {
  // The text is captured by copy because the work may run after the caller's string is gone.
  Director::getInstance().runOnMainThread([text] { applyScale(text); });
}

void NativeBridge::isAdColonyAdAvailable() {
  Director::getInstance().runOnMainThread([] {
    showMessageBox("AdColony ad Available", "AdColony ad Available");
    setAdAvailable(true);
  });
}

void NativeBridge::AdColonyVideoShown() {
  Director::getInstance().runOnMainThread([] {
    showMessageBox("AdColony Video Compelte", "AdColony Video Compelte");
    setAdAvailable(false);
  });
}

void NativeBridge::saveShareCallback() {
  Director::getInstance().runOnMainThread([] { log("Sharing Done"); });
}
