// The home screen's needs: the smile and energy bars, restored or reset from the hour of the last
// visit, saved every 10 s, and the energy a sleep gives back. A part of the room: its nodes and
// bookkeeping are the room's.
#pragma once

#include "engine/engine.h"

class HomeScreen;

class HomeNeeds {
 public:
  explicit HomeNeeds(HomeScreen& room) : room_(room) {}

  void buildNeedsState();
  void buildBars();
  void Reload_Panda_Save_Data();
  void Update_Panda_User_Data();
  void Update_Panda_Smile();
  void Update_Panda_Energy();
  void Increse_Energy();

 private:
  HomeScreen& room_;
};
