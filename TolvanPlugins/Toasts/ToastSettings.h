#pragma once
// The toast settings asset "ToastSettings/ToastSettings": toast templates by alias, pooled.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct ToastPrefab {
  std::string Alias = "New Prefab";
  std::string Prefab;  // engine template name; empty: none
  int32_t ToastToInitialize = 2;
  bool Unique = false;  // one shared copy only
  bool IsDefault = false;
  std::vector<std::string> Queue;

  static inline const std::string DefaultTemplate = "ToastDefaultPrefab";

  ToastPrefab() = default;
  explicit ToastPrefab(bool isDefault) : Unique(isDefault), IsDefault(isDefault) {
    if (isDefault) {
      Alias = "Default";
      Prefab = DefaultTemplate;
    }
  }
  ToastPrefab(std::string alias, std::string prefab, int32_t count, bool isDefault, bool unique)
      : Alias(std::move(alias)), Prefab(std::move(prefab)), ToastToInitialize(count), Unique(unique), IsDefault(isDefault) {}

  template <class V>
  void Fields(V& v) {
    v("Alias", Alias);
    v("Prefab", Prefab);
    v("ToastToInitialize", ToastToInitialize);
    v("Unique", Unique);
    v("IsDefault", IsDefault);
    v("Queue", Queue);
  }
};

class ToastSettings {
 public:
  static inline const std::string prefsPathFromResources = "ToastSettings/ToastSettings";
  static inline const std::string folder = "Assets/TolvanPlugins/Toasts/Resources/ToastSettings";
  static inline const std::string fileName = "ToastSettings.asset";
  static std::string AssetLocation() { return folder + "/" + fileName; }

  std::shared_ptr<std::vector<ToastPrefab>> Prefabs = std::make_shared<std::vector<ToastPrefab>>();

  ToastPrefab* GetPrefab(const std::string& alias);
  std::vector<std::string> GetAllPrefabAlias() const;
  bool IsDefaultInPrefabs() const;
  static std::string RemoveNumbers(const std::string& text);
  void CheckDoubleNames_Prefabs();
  std::string CheckPrefabName(int index, const std::string& newName) const;

  template <class V>
  void Fields(V& v) {
    v("Prefabs", Prefabs);
  }
};
