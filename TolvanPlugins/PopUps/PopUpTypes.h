#pragma once
// The answer a preset dialog gives its caller, and the records the pop-up settings assets hold.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "TolvanPlugins/BasicTools/Utils/SerializableDictionary.h"

// `ClickOutside` also stands for the back key and for a dialog that could not be shown.
enum class PopUpResponse : int32_t { ClickOutside = 3, Ok = 0, Yes = 1, No = 2 };
enum class PopUpType : int32_t { YesNoPanel = 0, OkPanel = 1 };

using PopUpResponseCallback = std::function<void(PopUpResponse)>;

const char* PopUpResponseName(PopUpResponse r);

// One preset dialog: texts (text keys when AutoTranslate), which buttons, and how it behaves.
struct PopUpPreset {
  std::string Alias = "New PopUp Preset";
  PopUpType Type = PopUpType::OkPanel;
  std::string AliasOfThePrefabToUse = "Default";
  std::string TitleText;
  std::string ContentText = "Contenido por defecto";
  std::string ContentImage;  // sprite key; empty: no picture
  PopUpResponseCallback ResponseCallback;  // not stored
  bool StopTime = true;
  bool ClickThrough = false;
  bool ClickOutsideCloses = true;
  std::string OkText = "Ok";
  std::string YesText = "Yes";
  std::string NoText = "No";
  bool AutoTranslate = true;
  bool _IsDefault = false;
  bool DisableBackButton = false;

  PopUpPreset() = default;
  // The settings' default preset.
  explicit PopUpPreset(bool isDefault) : _IsDefault(isDefault) {
    if (isDefault) {
      Alias = "Default";
      TitleText = "Default Popup";
    }
  }
  PopUpPreset(std::string alias, PopUpType type, std::string prefabAlias, std::string title, std::string content,
              std::string image, PopUpResponseCallback callback, bool stopTime, bool clickThrough,
              bool clickOutsideCloses, std::string ok, std::string yes, std::string no, bool autoTranslate,
              bool isDefault)
      : Alias(std::move(alias)), Type(type), AliasOfThePrefabToUse(std::move(prefabAlias)), TitleText(std::move(title)),
        ContentText(std::move(content)), ContentImage(std::move(image)), ResponseCallback(std::move(callback)),
        StopTime(stopTime), ClickThrough(clickThrough), ClickOutsideCloses(clickOutsideCloses), OkText(std::move(ok)),
        YesText(std::move(yes)), NoText(std::move(no)), AutoTranslate(autoTranslate), _IsDefault(isDefault) {}

  template <class V>
  void Fields(V& v) {
    v("Alias", Alias);
    v("Type", Type);
    v("AliasOfThePrefabToUse", AliasOfThePrefabToUse);
    v("TitleText", TitleText);
    v("ContentText", ContentText);
    v("ContentImage", ContentImage);
    v("StopTime", StopTime);
    v("ClickThrough", ClickThrough);
    v("ClickOutsideCloses", ClickOutsideCloses);
    v("OkText", OkText);
    v("YesText", YesText);
    v("NoText", NoText);
    v("AutoTranslate", AutoTranslate);
    v("_IsDefault", _IsDefault);
    v("DisableBackButton", DisableBackButton);
  }
};

// One dialog template (an engine template whose root carries a PopUpObject) and its pool size.
struct PopUpPrefab {
  std::string Alias = "New Prefab";
  std::string Prefab;  // engine template name; empty: none
  int32_t PopUpsToInitialize = 2;
  bool IsDefault = false;

  static inline const std::string DefaultTemplate = "PopUpPrefabs/PopUpObject";

  PopUpPrefab() = default;
  explicit PopUpPrefab(bool isDefault) : IsDefault(isDefault) {
    if (isDefault) {
      Alias = "Default";
      Prefab = DefaultTemplate;
    }
  }
  PopUpPrefab(std::string alias, std::string prefab, int32_t count, bool isDefault)
      : Alias(std::move(alias)), Prefab(std::move(prefab)), PopUpsToInitialize(count), IsDefault(isDefault) {}

  template <class V>
  void Fields(V& v) {
    v("Alias", Alias);
    v("Prefab", Prefab);
    v("PopUpsToInitialize", PopUpsToInitialize);
    v("IsDefault", IsDefault);
  }
};

// The preset settings asset "PopUpSettings".
class PopUpSettings {
 public:
  static inline const std::string prefsPathFromResources = "PopUpSettings";
  static inline const std::string folder = "Assets/TolvanPlugins/PopUps/Resources";
  static inline const std::string fileName = "PopUpSettings.asset";
  static std::string AssetLocation() { return folder + "/" + fileName; }

  // Shared with copies of the settings, as the asset's lists are.
  std::shared_ptr<std::vector<PopUpPrefab>> Prefabs = std::make_shared<std::vector<PopUpPrefab>>();
  std::shared_ptr<std::vector<PopUpPreset>> Presets = std::make_shared<std::vector<PopUpPreset>>();

  // The first preset with that alias; else the first "Default"; else a preset made without
  // arguments. Null only when the preset list is absent.
  const PopUpPreset* GetPreset(const std::string& name) const;
  const PopUpPrefab* GetPrefab(const std::string& alias) const;
  std::vector<std::string> GetAllPrefabAlias() const;
  std::vector<std::string> GetAllPresetsAlias() const;
  bool IsDefaultInPrefabs() const;
  bool IsDefaultInPresets() const;

  // Naming rules of the authoring tools.
  static std::string RemoveNumbers(const std::string& text);
  void CheckDoubleNames_Prefabs();
  void CheckDoubleNames_Presets();
  std::string CheckPresetName(int index, const std::string& newName) const;
  std::string CheckPrefabName(int index, const std::string& newName) const;

  template <class V>
  void Fields(V& v) {
    v("Prefabs", Prefabs);
    v("Presets", Presets);
  }

 private:
  mutable PopUpPreset fallback_;
};

// Name of a pop-up to the engine template of its panel.
class AdvancedPopUpDictionary : public SerializableDictionary<std::string, std::string> {
  using SerializableDictionary::SerializableDictionary;
};

// The named-panel settings asset "AdvancedPopUpSettings".
class AdvancedPopUpSettings {
 public:
  static inline const std::string prefsPathFromResources = "AdvancedPopUpSettings";
  static inline const std::string folder = "Assets/TolvanPlugins/PopUps/Resources";
  static inline const std::string fileName = "AdvancedPopUpSettings.asset";
  static std::string AssetLocation() { return folder + "/" + fileName; }

  AdvancedPopUpDictionary AdvancedPopUp;

  template <class V>
  void Fields(V& v) {
    v("AdvancedPopUp", AdvancedPopUp);
  }
};
