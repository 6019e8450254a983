#include "TolvanPlugins/LevelsMenu/LevelsMenuInitializer.h"

#include "TolvanPlugins/GameFlow/MenuNeighbours.h"
#include "TolvanPlugins/ScriptableBBDD/NO_DBREADER.h"

void LevelsMenuInitializer::AttachToInitialization() {
  if (!eng::Application::isPlaying()) return;
  // The map is a destination only while the level database has tiles.
  MenuNeighbours::MapAvailable = [] { return NO_DBREADER::GetMaxTile() > 0; };
  AttachIfPlaying<LevelsMenuInitializer>();
}
