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
  // The built-in values are the first shipped theme's. Letters stay readable on their cells: marked
  // and unmarked text on the tile colour, unmarked text on the empty-cell colour (4.5:1 or more).
  eng::Color TileColor = eng::Color::FromBytes(0xF3, 0xFF, 0xFB);       // wheel tiles, found board cells
  eng::Color UnMarkedText = eng::Color::FromBytes(0x12, 0x3F, 0x3C);    // letters not selected, hinted letters
  eng::Color MarkedText = eng::Color::FromBytes(0x0B, 0x6B, 0x63);      // selected and found letters
  eng::Color EmptyCellColor = eng::Color::FromBytes(0xBD, 0xE7, 0xDC);  // empty board cells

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
