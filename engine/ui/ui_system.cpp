/*
 * Ties input and canvas work to the current engine's frame phases, once per engine, and creates
 * objects that carry a RectTransform.
 */
#include "engine/ui/ui_system.h"

#include "engine/core/engine.h"
#include "engine/core/reset.h"
#include "engine/input/event_system.h"
#include "engine/input/input.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"

namespace eng::ui {

void EnsureFrameHooks() {
  static Engine* hooked = nullptr;
  // Without this, a new engine at the old one's address would look already hooked.
  static bool registered = OnReset([] { hooked = nullptr; });
  (void)registered;
  Engine* e = Engine::Current();
  // With no engine nothing is recorded, so a later call can still install the hooks.
  if (!e || e == hooked) return;
  hooked = e;
  e->AddFrameHook(FramePhase::Input, [] {
    Input::BeginFrame(static_cast<float>(Engine::Get().unscaledDeltaTime()));
    EventSystem::current().Process();
  });
  e->AddFrameHook(FramePhase::Render, [] { Canvas::ForceUpdateCanvases(); });
}

GameObject* CreateUIObject(std::string name, Transform* parent, bool active) {
  GameObject* g = GameObject::Create(std::move(name), parent, active);
  // RectOf casts the transform to RectTransform unchecked, so it depends on this.
  g->AddComponent<RectTransform>();
  return g;
}

}  // namespace eng::ui
