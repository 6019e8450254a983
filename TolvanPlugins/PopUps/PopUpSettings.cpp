#include "TolvanPlugins/PopUps/AliasNaming.h"
#include "TolvanPlugins/PopUps/PopUpTypes.h"

const PopUpPreset* PopUpSettings::GetPreset(const std::string& name) const {
  if (!Presets) return nullptr;
  for (const auto& p : *Presets)
    if (p.Alias == name) return &p;
  for (const auto& p : *Presets)
    if (p.Alias == "Default") return &p;
  fallback_ = PopUpPreset();
  return &fallback_;
}

const PopUpPrefab* PopUpSettings::GetPrefab(const std::string& alias) const {
  if (!Prefabs) return nullptr;
  for (const auto& p : *Prefabs)
    if (p.Alias == alias) return &p;
  return nullptr;
}

std::vector<std::string> PopUpSettings::GetAllPrefabAlias() const { return Prefabs ? alias_naming::Aliases(*Prefabs) : std::vector<std::string>{}; }
std::vector<std::string> PopUpSettings::GetAllPresetsAlias() const { return Presets ? alias_naming::Aliases(*Presets) : std::vector<std::string>{}; }

bool PopUpSettings::IsDefaultInPrefabs() const { return Prefabs && alias_naming::HasDefault(*Prefabs); }
bool PopUpSettings::IsDefaultInPresets() const { return Presets && alias_naming::HasDefault(*Presets); }

std::string PopUpSettings::RemoveNumbers(const std::string& text) { return alias_naming::RemoveNumbers(text); }

void PopUpSettings::CheckDoubleNames_Prefabs() {
  if (Prefabs) alias_naming::CheckDoubleNames(*Prefabs, [](const PopUpPrefab& p) { return p.IsDefault; });
}
void PopUpSettings::CheckDoubleNames_Presets() {
  if (Presets) alias_naming::CheckDoubleNames(*Presets, [](const PopUpPreset& p) { return p._IsDefault; });
}

std::string PopUpSettings::CheckPresetName(int index, const std::string& newName) const {
  if (!Presets) return newName;
  bool taken = false;
  int sameStem = 0;
  for (int k = 0; k < static_cast<int>(Presets->size()); ++k) {
    const auto& alias = (*Presets)[k].Alias;
    if (RemoveNumbers(alias) == newName) ++sameStem;
    if (index >= 1 && k == index) continue;
    if (alias == newName) taken = true;
  }
  return taken ? newName + std::to_string(sameStem) : newName;
}

std::string PopUpSettings::CheckPrefabName(int index, const std::string& newName) const {
  return Prefabs ? alias_naming::CheckPrefabName(*Prefabs, index, newName) : newName;
}
