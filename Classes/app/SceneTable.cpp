// The rows of the scene flow: every scene's id, layer class, factory and kind. The composition
// root names every scene; the flow itself (kit/SceneFlow.cpp) names none.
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
    {SceneId::FruitPuzzle, "FruitPuzzleMinigame", &FruitPuzzleMinigame::scene, Minigame},
    {SceneId::Musical, "MusicalMinigame", &MusicalMinigame::scene, Minigame},
    {SceneId::DustRemove, "DustRemoveMinigame", &DustRemoveMinigame::scene, Minigame},
    {SceneId::FlipCard, "FlipCardMinigame", &FlipCardMinigame::scene, Minigame},
    {SceneId::FindCorrectNo, "FindCorrectNoMinigame", &FindCorrectNoMinigame::scene, Minigame},
    {SceneId::Ant, "AntMinigame", &AntMinigame::scene, Minigame},
    {SceneId::FindTheDifference, "FindTheDifferenceMinigame", &FindTheDifferenceMinigame::scene,
     Minigame},
    {SceneId::BasketFruit, "BasketFruitMinigame", &BasketFruitMinigame::scene, Minigame},
};

constexpr bool rowsInIdOrder() {
  for (size_t k = 0; k < std::size(kRows); ++k) {
    if (kRows[k].id != SceneId(k)) return false;
  }
  return true;
}
static_assert(rowsInIdOrder(), "one row per SceneId, in the order of the ids");

}  // namespace

std::span<const SceneFlow::Row> SceneFlow::rows() { return kRows; }
