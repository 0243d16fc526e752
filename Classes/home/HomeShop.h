// The home screen's food: the food panel with the fruit pieces and their stock, dragging a fruit to
// the panda's mouth, and the fruit shop with its buy buttons. A part of the room: its nodes and
// bookkeeping are the room's.
#pragma once

#include "engine/engine.h"

class HomeScreen;

class HomeShop {
 public:
  explicit HomeShop(HomeScreen& room) : room_(room) {}

  void buildFood();
  void buildShop();
  void toggleFoodPanel();
  void feedDrag(pe::Vec2 p);
  void returnFruit();
  void flyPieces(bool out);
  void flyTo(pe::Node* node, pe::Vec2 target);
  void buyFruitPannel();
  void goBack();
  void purchaseFruit(pe::MenuItem* item);
  void displayFoodParticles();

 private:
  HomeScreen& room_;
};
