// The home screen's night: the bedside lamp, the panda's sleep with its snoring, its Z's and the
// night overlay, and waking. A part of the room: its nodes and bookkeeping are the room's.
#pragma once

#include "engine/engine.h"

class HomeScreen;

class HomeNight {
 public:
  explicit HomeNight(HomeScreen& room) : room_(room) {}

  void showLamp(bool off);
  void stopSnoring();
  void Night_Lamp_Button_Action_Bedroom();
  void Sleep_Panda();
  void Wake_Up_Panda();
  void sleapPanda();

 private:
  HomeScreen& room_;
};
