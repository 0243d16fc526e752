// The rows of the scene flow: every scene's id, layer class, factory and kind, and each
// minigame's menu number and picture. The composition root names every scene; the flow itself
// (kit/SceneFlow.cpp) names none.
#include "home/HomeScreen.h"
#include "kit/SceneFlow.h"
#include "minigames/AntMinigame.h"
#include "minigames/BasketFruitMinigame.h"
#include "minigames/DustRemoveMinigame.h"
#include "minigames/FindCorrectNoMinigame.h"
#include "minigames/FindTheDifferenceMinigame.h"
#include "minigames/FlipCardMinigame.h"
#include "minigames/FruitPuzzleMinigame.h"
#include "minigames/MiniGames.h"
#include "minigames/MusicalMinigame.h"
#include "title/SplashActivity.h"
#include "title/StartupScreen.h"
#include "tricks/Tricks.h"
#include "tricks/TricksPlayarea.h"
#include "tricks/TricksPlayarea1.h"

namespace {

using enum SceneKind;

constexpr SceneFlow::Row kRows[] = {
    {SceneId::Splash, "SplashActivity", &SplashActivity::scene, Screen},
    {SceneId::Title, "StartupScreen", &StartupScreen::scene, Screen},
    {SceneId::Home, "HomeScreen", &HomeScreen::scene, Screen},
    {SceneId::MiniGames, "MiniGames", &MiniGames::scene, Screen},
    {SceneId::Tricks, "Tricks", &Tricks::scene, Screen},
    {SceneId::TricksPlayarea, "TricksPlayarea", &::TricksPlayarea::scene, TricksPlayarea},
    {SceneId::TricksPlayarea1, "TricksPlayarea1", &::TricksPlayarea1::scene, TricksPlayarea},
    // The minigames, in the order of their menu numbers.
    {SceneId::FruitPuzzle, "FruitPuzzleMinigame", &FruitPuzzleMinigame::scene, Minigame, 1,
     "minigames_1.png"},
    {SceneId::Musical, "MusicalMinigame", &MusicalMinigame::scene, Minigame, 2, "minigames_2.png"},
    {SceneId::DustRemove, "DustRemoveMinigame", &DustRemoveMinigame::scene, Minigame, 3,
     "minigames_3.png"},
    {SceneId::FlipCard, "FlipCardMinigame", &FlipCardMinigame::scene, Minigame, 4,
     "minigames_4.png"},
    {SceneId::FindCorrectNo, "FindCorrectNoMinigame", &FindCorrectNoMinigame::scene, Minigame, 5,
     "minigames_5.png"},
    {SceneId::Ant, "AntMinigame", &AntMinigame::scene, Minigame, 6, "minigames_6.png"},
    {SceneId::FindTheDifference, "FindTheDifferenceMinigame", &FindTheDifferenceMinigame::scene,
     Minigame, 7, "minigames_7.png"},
    {SceneId::BasketFruit, "BasketFruitMinigame", &BasketFruitMinigame::scene, Minigame, 8,
     "minigames_8.png"},
};

constexpr bool rowsInIdOrder() {
  for (size_t k = 0; k < std::size(kRows); ++k) {
    if (kRows[k].id != SceneId(k)) return false;
  }
  return true;
}
static_assert(rowsInIdOrder(), "one row per SceneId, in the order of the ids");
static_assert(std::size(kRows) == size_t(SceneId::Count), "a row for every SceneId");

// Menu numbers 1, 2, ... in the order of the rows; no number for any other scene.
constexpr bool menuNumbersInOrder() {
  int next = 1;
  for (const SceneFlow::Row& row : kRows) {
    if (row.kind != Minigame) {
      if (row.menuNo != 0 || row.picture) return false;
    } else if (row.menuNo != next++ || !row.picture) {
      return false;
    }
  }
  return true;
}
static_assert(menuNumbersInOrder(), "every minigame a menu number and picture, 1, 2, ... in order");

}  // namespace

std::span<const SceneFlow::Row> SceneFlow::rows() { return kRows; }
