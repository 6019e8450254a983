#pragma once
// The settings asset "BackgroundCanvasSettings" (resources/BackgroundCanvasSettings.json): the
// ordered list of background themes. Rank 1 shows the first theme and every rank-up the next one,
// starting over after the last.
#include <string>
#include <vector>

#include "engine/core/math.h"

// One theme: its background picture (a sprite key) and the colours the level scene reads.
struct Background_Item {
  std::string Background;                                  // the background picture
  eng::Color TileColor = eng::Color::FromBytes(194, 65, 12);     // letter tiles, found board cells
  eng::Color UnMarkedText = eng::Color::FromBytes(43, 35, 64);   // letters not selected, hinted letters
  eng::Color MarkedText = eng::Color::white();                   // selected and found letters
  eng::Color EmptyCellColor = eng::Color::FromBytes(255, 247, 237);  // empty board cells

  template <class V>
  void Fields(V& v) {
    v("Background", Background);
    v("TileColor", TileColor);
    v("UnMarkedText", UnMarkedText);
    v("MarkedText", MarkedText);
    v("EmptyCellColor", EmptyCellColor);
  }
};

class BackgroundCanvasSettings {
 public:
  static inline const std::string folder = "Assets/TolvanPlugins/BackgroundCanvas/Resources";
  static inline const std::string fileName = "BackgroundCanvasSettings.asset";
  static std::string AssetLocation() { return folder + "/" + fileName; }

  int numScreensToChange = 0;  // carried in the asset, not read
  std::vector<Background_Item> backgrounds;

  template <class V>
  void Fields(V& v) {
    v("numScreensToChange", numScreensToChange);
    v("backgrounds", backgrounds);
  }
};
