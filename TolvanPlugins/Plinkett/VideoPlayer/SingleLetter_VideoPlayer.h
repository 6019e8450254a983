#pragma once
// The wheel tile of the capture mode: its per-frame step drives the selection straight from the
// pointer (the recorded finger). The first tile of the selection ends the drag on the release of
// pointer button 0, or else announces the drag's update; a tile the pointer hovers is taken once the
// pointer is within its hit radius. Unlike a player's wheel it does not end the drag when a pop-up
// opens: a recording is never interrupted by one.
#include "TolvanPlugins/Plinkett/UI/SingleLetter.h"

class SingleLetter_VideoPlayer : public SingleLetter {
 protected:
  void Update() override;
};
