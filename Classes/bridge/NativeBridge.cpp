#include "bridge/NativeBridge.h"

#include <cctype>

#include "app/Globals.h"
#include "bridge/demoClass.h"
#include "engine/engine.h"

using namespace pe;

namespace {

void applyScale(const std::string& text) {
  std::optional<int> n = NativeBridge::parseScaleReport(text);
  if (!n) {
    log("Ignoring view scale report \"%s\": not a whole number from 0 to 99", text.c_str());
    return;
  }
  IsScaleWithAnimation = true;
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
  size_t begin = 0, end = text.size();
  while (begin < end && std::isspace(static_cast<unsigned char>(text[begin]))) ++begin;
  while (end > begin && std::isspace(static_cast<unsigned char>(text[end - 1]))) --end;
  size_t i = begin;
  if (i == end || end - i > 2) return std::nullopt;  // 0..99 has at most two digits
  int n = 0;
  for (; i < end; ++i) {
    if (!std::isdigit(static_cast<unsigned char>(text[i]))) return std::nullopt;
    n = n * 10 + (text[i] - '0');
  }
  return n;
}

void NativeBridge::showMessageBox(const std::string& title, const std::string& text) {
  log("MessageBox: %s: %s", title.c_str(), text.c_str());
}

void NativeBridge::ScaleMyView(const std::string& text) {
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
