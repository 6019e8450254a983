#include "TolvanPlugins/BasicScenes/SceneTools.h"

#include <cstdio>

#include "TolvanPlugins/Linker/Linker_Template.h"
#include "engine/core/engine.h"
#include "engine/ui/text.h"

void fps::Awake() { gameObject()->SetActive(false); }

std::string fps::Format(float seconds) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%.2f", seconds > 0 ? 1.0 / seconds : 0.0);
  return buffer;
}

eng::Routine fps::FPSCOUNTER() {
  while (true) {
    co_await eng::WaitForSecondsRealtime{1.0f};
    if (texto) texto->SetText(Format(eng::Time::unscaledDeltaTime()));
  }
}

void OpenLinkForGDPR::OpenLink() {
  if (Linker_Template* linker = Linker_Template::i()) linker->OPEN_COOKIES_LINK();
}

void ScriptableObject_Loader::DESTROYALLINSTANCES() {
  for (ScriptableObject_Loader* loader : eng::FindObjectsOfType<ScriptableObject_Loader>(true))
    if (!loader->destroyPending()) eng::Destroy(loader);
}
