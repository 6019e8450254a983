#include <regex>

#include "TolvanPlugins/PopUps/PopUpTypes.h"

namespace {

template <class List>
std::vector<std::string> AliasesOf(const List& list) {
  std::vector<std::string> out;
  for (const auto& e : list) out.push_back(e.Alias);
  return out;
}

template <class List>
void Deduplicate(List& list, auto isDefault) {
  for (auto& e : list)
    if (!isDefault(e) && e.Alias == "Default") e.Alias = "CannotBeDefault";
  for (size_t i = 0; i < list.size(); ++i) {
    int counter = 1;
    const std::string alias = list[i].Alias;
    for (size_t j = i + 1; j < list.size(); ++j)
      if (list[j].Alias == alias) list[j].Alias = alias + std::to_string(counter++);
  }
}

}  // namespace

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

std::vector<std::string> PopUpSettings::GetAllPrefabAlias() const { return Prefabs ? AliasesOf(*Prefabs) : std::vector<std::string>{}; }
std::vector<std::string> PopUpSettings::GetAllPresetsAlias() const { return Presets ? AliasesOf(*Presets) : std::vector<std::string>{}; }

bool PopUpSettings::IsDefaultInPrefabs() const {
  return Prefabs && std::any_of(Prefabs->begin(), Prefabs->end(), [](auto& p) { return p.Alias == "Default"; });
}
bool PopUpSettings::IsDefaultInPresets() const {
  return Presets && std::any_of(Presets->begin(), Presets->end(), [](auto& p) { return p.Alias == "Default"; });
}

std::string PopUpSettings::RemoveNumbers(const std::string& text) {
  static const std::regex trailing("\\d+$");
  return std::regex_replace(text, trailing, "");
}

void PopUpSettings::CheckDoubleNames_Prefabs() {
  if (Prefabs) Deduplicate(*Prefabs, [](const PopUpPrefab& p) { return p.IsDefault; });
}
void PopUpSettings::CheckDoubleNames_Presets() {
  if (Presets) Deduplicate(*Presets, [](const PopUpPreset& p) { return p._IsDefault; });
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
  if (!Prefabs) return newName;
  const std::string stem = RemoveNumbers(newName);
  int count = 0;
  for (int k = 0; k < static_cast<int>(Prefabs->size()); ++k) {
    if (index >= 1 && k == index) continue;
    if (RemoveNumbers((*Prefabs)[k].Alias) == stem) ++count;
  }
  return count == 0 ? newName : newName + std::to_string(count);
}
