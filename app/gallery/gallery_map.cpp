// The levels map with the fixture tiles (the first tiles won, one open with a level won), and the
// tile pop-up of that open tile.
#include "TolvanPlugins/GameFlow/GameFlow_Template.h"
#include "TolvanPlugins/LevelsMenu/LevelsMenuManager.h"
#include "TolvanPlugins/LevelsMenu/PopUpPanel_MenuLevel.h"
#include "TolvanPlugins/PopUps/PopUpObject.h"
#include "TolvanPlugins/ScriptableBBDD/NO_DBREADER.h"
#include "app/autoplay.h"
#include "app/gallery/gallery.h"
#include "engine/core/engine.h"
#include "tests/TolvanPlugins/LevelsMenu/map_fixture.h"

namespace app {
namespace {

constexpr int kLimit = 60 * 60;
constexpr int kOpenTile = 4;

bool ShowMap(GalleryContext& g) {
  if (!g.WaitForLevelInPlay()) return false;
  NO_DBREADER::SetTileSource(maptest::GalleryTiles());
  auto* flow = GameFlow_Template::i();
  // Tiles 1 to 3 won, tile 4 open with its first level won.
  flow->Profile()->SetLevelHistory(
      maptest::History().Beat(1, 1).Beat(2, 1).Beat(3, 1).Beat(4, 2).Beat(5, 2).Beat(6, kOpenTile));
  if (!flow->ChangeScene(flow->levelsMenuSceneName(), LoadingMode::Sync)) return false;
  if (!g.StepUntil([] { return LevelsMenuManager_Template::i() != nullptr; }, kLimit, "the levels map")) return false;
  g.StepSeconds(0.6);
  return true;
}

}  // namespace

void AddMapGalleryScreens() {
  AddGalleryScreen("map", [](GalleryContext& g) { return ShowMap(g); });
  AddGalleryScreen("tile-popup", [](GalleryContext& g) {
    if (!ShowMap(g)) return false;
    auto* manager = LevelsMenuManager_Template::i();
    manager->TileClickedListener(kOpenTile, NO_DBREADER::GetLevelsAtTile(kOpenTile).value_or(std::vector<int>{}));
    g.StepSeconds(0.8);
    auto* popUp = PopUpPanel_MenuLevel_Template::i();
    return popUp && popUp->isActive();
  });
}

}  // namespace app
