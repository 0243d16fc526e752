// The application object the platform starts: launch, background and foreground.
#pragma once

#include "engine/director.h"

class GameApplication : public pe::Application {
 public:
  // Runs the launch in its fixed order and puts the splash on screen; true once it runs.
  bool applicationDidFinishLaunching() override;
  // Drawing and timers stop; with sound on, both volumes go to 0.
  void applicationDidEnterBackground() override;
  // Drawing and timers go on; with sound on, both volumes go back to full.
  void applicationWillEnterForeground() override;

  // The analytics tracking identifier, a build setting.
  static const char* trackingId();
};
