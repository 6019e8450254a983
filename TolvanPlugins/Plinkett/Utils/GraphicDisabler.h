#pragma once
// Switches every graphic under its element on or off (the fade canvas turns them off while the canvas
// is fully shown).
#include <vector>

#include "engine/core/game_object.h"

namespace eng {
class Graphic;
}

class GraphicDisabler : public eng::Behaviour {
 public:
  static eng::Ref<GraphicDisabler> _instance;
  static GraphicDisabler* instance();
  static GraphicDisabler* i() { return instance(); }

  std::vector<eng::Ref<eng::Graphic>> graphics;

  void Awake() override;
  // Rebuilds the list, then sets every graphic's enabled flag (entries that no longer exist drop out).
  void SetGraphics(bool active);
  // Every graphic on this element and its active descendants.
  void RegenerateList();
  void RegisterGraphics(eng::GameObject* object);
};
