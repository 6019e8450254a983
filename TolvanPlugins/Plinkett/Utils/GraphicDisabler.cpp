#include "TolvanPlugins/Plinkett/Utils/GraphicDisabler.h"

#include "engine/core/engine.h"
#include "engine/core/reset.h"
#include "engine/ui/graphic.h"

eng::Ref<GraphicDisabler> GraphicDisabler::_instance;

namespace {
const bool kReset = eng::OnReset([] { GraphicDisabler::_instance.Reset(); });
}

GraphicDisabler* GraphicDisabler::instance() {
  if (!_instance && eng::Engine::Current()) _instance.Reset(eng::FindObjectOfType<GraphicDisabler>());
  return _instance.get();
}

void GraphicDisabler::Awake() {
  if (!_instance) _instance.Reset(this);
}

void GraphicDisabler::RegenerateList() {
  graphics.clear();
  for (auto* g : gameObject()->GetComponentsInChildren<eng::Graphic>(false)) graphics.emplace_back(g);
}

void GraphicDisabler::SetGraphics(bool active) {
  RegenerateList();
  for (int k = static_cast<int>(graphics.size()) - 1; k >= 0; --k) {
    if (!graphics[k]) {
      graphics.erase(graphics.begin() + k);
      continue;
    }
    graphics[k]->SetEnabled(active);
  }
}

void GraphicDisabler::RegisterGraphics(eng::GameObject* object) {
  if (!object) return;
  for (auto* g : object->GetComponents<eng::Graphic>())
    if (g->enabled()) graphics.emplace_back(g);
}
