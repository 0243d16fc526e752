// Analytics screen views and events, forwarded to the platform side's analytics class.
#pragma once

#include <string>

class GoogleAnalytics {
 public:
  static void setTrackerWithTrackingId(const std::string& trackingId);
  static void sendScreen(const std::string& screenName);
  static void sendEvent(const std::string& category, const std::string& action,
                        const std::string& label, int value);
  static void setCustomDimension(int index, const std::string& text);
  static void setDispatchInterval(int seconds);
  static void setTrackUncaughtExceptions(bool flag);
};
