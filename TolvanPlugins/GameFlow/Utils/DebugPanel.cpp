#include "TolvanPlugins/GameFlow/Utils/DebugPanel.h"

#include <charconv>
#include <vector>

#include "TolvanPlugins/BasicTools/Trace/Trace.h"
#include "TolvanPlugins/GameFlow/GameFlow_Template.h"
#include "TolvanPlugins/ScriptableBBDD/NO_DBREADER.h"
#include "engine/core/engine.h"
#include "engine/ui/input_field.h"

void DebugPanel_Template::Start() {
  if (dontDestroyOnLoad) eng::DontDestroyOnLoad(gameObject());
  if (MainPanel) MainPanel->SetActive(false);
}

void DebugPanel_Template::DebugPanel_Activate() {
  if (MainPanel) MainPanel->SetActive(!MainPanel->activeSelf());
}

void DebugPanel_Template::DebugPanel_FakeLevels() {
  const std::string text = FakeInput ? FakeInput->text() : std::string();
  int level = 0;
  const char* end = text.data() + text.size();
  const auto [at, error] = std::from_chars(text.data(), end, level);
  if (text.empty() || error != std::errc() || at != end) {
    Trace::LogError("DEBUG_PANEL: NO ES UN NUMERO");
    return;
  }
  if (level < 0 || level > NO_DBREADER::GetMaxLevel()) {
    Trace::LogError("DEBUG_PANEL: Nivel no encontrado");
    return;
  }
  FakeLevels(level);
}

void DebugPanel_Template::FakeLevels(int level) {
  auto* flow = GameFlow_Template::isInstanceNull() ? nullptr : GameFlow_Template::i();
  if (!flow || !flow->Profile()) {
    Trace::LogError("DEBUG_PANEL: NO Encuentro GAMEFLOW");
    return;
  }
  std::vector<LevelProfile> history;
  for (int id = 1; id <= level; ++id) {
    const LevelParameters parameters = NO_DBREADER::GetLevelParameters(id).value_or(LevelParameters(id, "Game", 0));
    LevelProfile record(1, parameters, id, 0);
    record.LevelAborted = false;
    history.push_back(Fake_ModifyLevelProfile(record));
  }
  flow->Profile()->SetLevelHistory(std::move(history));
}
