// The platform side's calls into the game. They may arrive on any thread: each hands its work
// to the main thread (it touches the store, a message box or the running scene) before acting.
#pragma once

#include <optional>
#include <string>

class NativeBridge {
 public:
  // The banner's room: text holding an integer n; the running scene keeps n + 1 percent of its
  // height.
  static void ScaleMyView(const std::string& text);
  static void isAdColonyAdAvailable();
  static void AdColonyVideoShown();
  static void saveShareCallback();

  // The scale report's n: its leading digits after any blanks ("089" and "89px" are 89; beyond
  // the int range, INT_MAX), or nothing for text that does not start with a digit.
  static std::optional<int> parseScaleReport(const std::string& text);
  // The reports the scene can follow: at least half its height (n = 49) and at most full (99).
  static constexpr int kLowestScaleReport = 49;
  static constexpr int kHighestScaleReport = 99;
  // The platform's message box (the engine activity's), and a log line.
  static void showMessageBox(const std::string& title, const std::string& text);
};
