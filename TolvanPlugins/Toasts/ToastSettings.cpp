#include "TolvanPlugins/Toasts/ToastSettings.h"

#include "TolvanPlugins/PopUps/AliasNaming.h"

ToastPrefab* ToastSettings::GetPrefab(const std::string& alias) {
  if (!Prefabs) return nullptr;
  for (auto& p : *Prefabs)
    if (p.Alias == alias) return &p;
  return nullptr;
}

std::vector<std::string> ToastSettings::GetAllPrefabAlias() const {
  return Prefabs ? alias_naming::Aliases(*Prefabs) : std::vector<std::string>{};
}
bool ToastSettings::IsDefaultInPrefabs() const { return Prefabs && alias_naming::HasDefault(*Prefabs); }
std::string ToastSettings::RemoveNumbers(const std::string& text) { return alias_naming::RemoveNumbers(text); }
void ToastSettings::CheckDoubleNames_Prefabs() {
  if (Prefabs) alias_naming::CheckDoubleNames(*Prefabs, [](const ToastPrefab& p) { return p.IsDefault; });
}
std::string ToastSettings::CheckPrefabName(int index, const std::string& newName) const {
  return Prefabs ? alias_naming::CheckPrefabName(*Prefabs, index, newName) : newName;
}
