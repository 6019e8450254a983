#pragma once
// Toasts: short notices over the game that never block it.
//
//   Toast::ShowToast(Localization::Translate("<BACKTOEXIT>"));
//
// ShowToast goes to the platform's toast (Android's native one; on the desktop, the in-window toast:
// the unique "Default" pooled toast of "ToastSettings/ToastSettings", renewed when it is already
// shown). Module "Toast" builds the pools and reports ready at once.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "TolvanPlugins/Toasts/ToastObject.h"
#include "TolvanPlugins/Toasts/ToastSettings.h"
#include "engine/core/game_object.h"

class Toast : public eng::Behaviour {
 public:
  static std::shared_ptr<ToastSettings> Settings;
  static eng::Ref<eng::GameObject> PoolGameObject;
  static std::map<std::string, std::vector<eng::Ref<ToastObject>>> PrefabsPool;
  static std::map<std::string, int32_t> AmountOfPrefabs;
  static bool initializated;

  static void ShowToast(const std::string& text);
  static void ShowToast(const std::string& text, const std::string& alias);
  // Given settings: they are used at once. Without: "ToastSettings/ToastSettings" loads in a later
  // frame (code defaults when it is missing).
  static void Initialize(std::shared_ptr<ToastSettings> settings);
  static ToastObject* GetFreePrefab(const std::string& alias);
  static std::vector<eng::Ref<ToastObject>>* GetConfigPool(const std::string& alias);
  void LoadSettings(std::function<void(std::shared_ptr<ToastSettings>)> callback);

  // Shows a text in the pooled toast of the alias, renewing it when it is already shown.
  static bool ShowInWindow(const std::string& text, const std::string& alias = "Default");
  // The templates the module ships ("ToastDefaultPrefab").
  static void RegisterDefaultTemplates();

 private:
  static void BuildPools();
  static ToastObject* SpawnCopy(const ToastPrefab& prefab);
  eng::Routine Load(std::function<void(std::shared_ptr<ToastSettings>)> callback);
};
