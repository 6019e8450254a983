#pragma once
// The pop-up registry: named full-screen panels opened by name, and small preset dialogs that answer
// their caller with a PopUpResponse.
//
//   PopUp::ShowAdvancedPopUp(PopUp::WIN_ADV_POPUP);               // false when it could not open
//   PopUp::ShowPopUp("Level1Choice", [](PopUpResponse r) { ... }); // answered exactly once
//   if (PopUp::IsAnyPopUpActive()) return;                         // do not stack panels
//
// Module "PopUps" (required, after "Localization") builds the persistent pool object
// ("PopUpPrefabs\PopUpPool": a camera and the manager), makes one inactive copy of every named panel
// of "AdvancedPopUpSettings" under it, and the dialog pools of "PopUpSettings". A caller is never left
// waiting: a show that cannot happen returns false, and a preset's callback then gets ClickOutside at
// once. Dialogs that stop game time restore it (time scale 1, fixed step 0.02 s) when the last of them
// closes.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "TolvanPlugins/PopUps/AdvancedPopUp.h"
#include "TolvanPlugins/PopUps/PopUpTypes.h"
#include "engine/core/game_object.h"

class PopUp;
class PopUpObject;

class PopUp_Template : public eng::Behaviour {
 public:
  static inline const std::string PoolTemplate = "PopUpPrefabs\\PopUpPool";

  // ---- statics ----
  static eng::Ref<PopUp> _local;
  static PopUp* local();
  static PopUp* i() { return local(); }
  static std::shared_ptr<PopUpSettings> Settings;
  // True when "PopUpSettings" could not be loaded and the code's own "Default" preset stands in: a
  // named preset is then not served by it (it would ask a player a placeholder question).
  static inline bool SettingsAreCodeDefaults = false;
  static std::shared_ptr<AdvancedPopUpSettings> AdvSettings;
  static eng::Ref<eng::GameObject> PoolGameObject;
  static std::map<std::string, std::vector<eng::Ref<PopUpObject>>> PrefabsPool;
  static std::map<std::string, int32_t> AmountOfPrefabs;
  static bool initializated;

  // Live named panels by name; absent (null) until the module has started.
  std::unique_ptr<std::vector<std::pair<std::string, eng::Ref<AdvancedPopUp>>>> AdvancedPopUps;
  // The settings' map (name to template).
  static AdvancedPopUpDictionary* AdvancedPopUps_set();

  // ---- module start ----
  // Builds the pool object, loads both settings assets, builds the pools and registers the named
  // panels, then calls `callback` once. Missing assets or templates are reported and the module
  // still reports ready on its code defaults.
  static void Initialize(std::function<void()> callback);

  // ---- named panels ----
  // Activates the panel and runs its InitializePopUp. False (reported) for an unknown name, and false
  // before the module has started.
  static bool ShowAdvancedPopUp(const std::string& name);
  // Activates the panel only.
  static bool ActiveAdvancedPopUp(const std::string& name);
  // Registers a panel after start: one inactive copy of the engine template `templateName` under the
  // pool object. False when the name is taken or the template cannot be built.
  static bool RegisterAdvancedPopUp(const std::string& name, const std::string& templateName);
  // The live panel registered under the name, or null.
  static AdvancedPopUp* GetAdvancedPopUp(const std::string& name);

  static bool IsAnyPopUpActive();
  static bool IsAdvancedPopUpActive();
  static bool IsAdvancedPopUpActive(const std::string& name);

  // ---- preset dialogs ----
  // Shows the named preset (a copy of it, so every show keeps its own callback). The callback gets
  // exactly one answer; ClickOutside at once when nothing could be shown. Returns whether it showed.
  static bool ShowPopUp(const std::string& presetName, PopUpResponseCallback callback);
  static bool ShowPopUp(PopUpPreset preset);
  // A copy of the named preset to change and show; a default-valued one without settings.
  static PopUpPreset GetPreset(const std::string& name);
  static PopUpObject* GetFreePrefab(const std::string& alias);
  static std::vector<eng::Ref<PopUpObject>>* GetConfigPool(const std::string& alias);
  static bool IsStandartPopUpActive();
  static void Initialize_Pools();
  static PopUpObject* SpawnASinglePrefab(const PopUpPrefab& prefab);

  // Open dialogs that stop game time; time comes back when the count returns to 0.
  static int TimeStoppers();

  // ---- instance ----
  void CloseAllAdvancedPopUps(bool hayPopUp);
  void StartRechargeAdvancedPopUps(std::function<void()> callback);
  void SettingsLoader(std::function<void(std::shared_ptr<PopUpSettings>)> callback);
  void AdvancedSettingsLoader(std::function<void(std::shared_ptr<AdvancedPopUpSettings>)> callback);

  void OnEnable() override;
  void OnDisable() override;

  // The pool object and dialog templates the module builds when none is registered.
  static void RegisterDefaultTemplates();

 private:
  friend class PopUpObject;
  static void RegisterAdvancedPopUps();
  static bool AddPanel(const std::string& name, const std::string& templateName);
  static void TimeStopperOpened();
  static void TimeStopperClosed();
  eng::Routine LoadBoth(std::function<void()> callback);
  eng::Routine Recharge(std::function<void()> callback);
  int back_listener_ = -1;
};

// The game's manager class, with the names the game opens.
class PopUp : public PopUp_Template {
 public:
  static inline const std::string QUEST_ADV_POPUP = "QuestPopUp";
  static inline const std::string SETTINGS_ADV_POPUP = "SettingsPopUp";
  static inline const std::string DAILYGIFT_ADV_POPUP = "DailyGiftPopUp";
  static inline const std::string ROULETTE_ADV_POPUP = "RoulettePopUp";
  static inline const std::string WIN_ADV_POPUP = "PopUpWin";
  static inline const std::string LEVEL_UP_ADV_POPUP = "PopUpNewLevel";
  static inline const std::string CHEST_ADV_POPUP = "ChestPopUp";
  static inline const std::string STREAK_ADV_POPUP = "StreakPopUp";
  static inline const std::string CALENDARGIFT_ADV_POPUP = "CalendarGiftPopUp";
};
