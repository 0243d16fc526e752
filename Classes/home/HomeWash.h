// The home screen's wash: the soap and its dish, the dirt under a clipping stencil that the soap
// wipes away spot by spot, and the end of the wash. A part of the room: its nodes and
// bookkeeping are the room's.
#pragma once

#include "engine/engine.h"

class HomeScreen;

class HomeWash {
 public:
  explicit HomeWash(HomeScreen& room) : room_(room) {}

  void buildCleaning();
  bool allSpotsClean() const;
  void handPandaBack();
  void pickUpSoap();
  void rubSoap(pe::Vec2 p);
  void completeCleaning();
  void soapTouchEnded();
  void playSoapSound();
  void displaySoapParticles();
  void displayCleanParticles();

 private:
  HomeScreen& room_;
};
