#pragma once
// The naming rules of pooled-template lists (dialog and toast templates, presets): aliases stay
// unique while the settings are authored. Entries carry `Alias`; `isDefault` tells the one entry
// allowed to be called "Default".
#include <regex>
#include <string>
#include <vector>

namespace alias_naming {

// The text without its trailing decimal digits.
inline std::string RemoveNumbers(const std::string& text) {
  static const std::regex trailing("\\d+$");
  return std::regex_replace(text, trailing, "");
}

template <class List>
std::vector<std::string> Aliases(const List& list) {
  std::vector<std::string> out;
  for (const auto& e : list) out.push_back(e.Alias);
  return out;
}

template <class List>
bool HasDefault(const List& list) {
  for (const auto& e : list)
    if (e.Alias == "Default") return true;
  return false;
}

// A non-default "Default" becomes "CannotBeDefault"; later duplicates get 1, 2, ... appended.
template <class List, class IsDefault>
void CheckDoubleNames(List& list, IsDefault isDefault) {
  for (auto& e : list)
    if (!isDefault(e) && e.Alias == "Default") e.Alias = "CannotBeDefault";
  for (size_t i = 0; i < list.size(); ++i) {
    int counter = 1;
    const std::string alias = list[i].Alias;
    for (size_t j = i + 1; j < list.size(); ++j)
      if (list[j].Alias == alias) list[j].Alias = alias + std::to_string(counter++);
  }
}

// The new name, with the count of other entries of the same stem appended when there are any.
template <class List>
std::string CheckPrefabName(const List& list, int index, const std::string& newName) {
  const std::string stem = RemoveNumbers(newName);
  int count = 0;
  for (int k = 0; k < static_cast<int>(list.size()); ++k) {
    if (index >= 1 && k == index) continue;
    if (RemoveNumbers(list[k].Alias) == stem) ++count;
  }
  return count == 0 ? newName : newName + std::to_string(count);
}

}  // namespace alias_naming
