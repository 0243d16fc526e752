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

  // The scale report's n, or nothing for text that is not a plain integer in 0..99 (surrounding
  // blanks allowed). Below 0 the scene would shrink to nothing; above 99 it would grow.
  static std::optional<int> parseScaleReport(const std::string& text);
  // The platform's message box; on the desktop it is a log line.
  static void showMessageBox(const std::string& title, const std::string& text);
};
