#pragma once
// The localization settings asset "LocalizationPrefs" (resources/LocalizationPrefs.json): whether a
// new profile starts in the device's language, the fallback language of the font choice, the fonts
// by format and language, the two string tables and the selected language.
//
// Fonts are font names as the renderer knows them (resources/fonts/<name>.ttf, engine/render/font.h);
// an empty name is an empty reference. Text assets are resource names; an empty name means the
// table's standard name ("Localization_Template", "Localization_Child").
#include <memory>
#include <string>
#include <vector>

#include "TolvanPlugins/BasicTools/Utils/SerializableDictionary.h"
#include "TolvanPlugins/ValkoLocalization/SystemLanguage.h"

// A font reference of the settings asset: the font's name.
using LocalizationFont = std::string;

// Language to font, in the asset's order. A format's font for Unknown serves every language the
// format does not list.
class FontLanguage_Dictionary : public SerializableDictionary<SystemLanguage, LocalizationFont> {
 public:
  using SerializableDictionary::SerializableDictionary;
};

// One named text style and its font per language.
class fontformatWrapper {
 public:
  std::string formatAlias = "default";
  FontLanguage_Dictionary fonts;

  fontformatWrapper() = default;
  explicit fontformatWrapper(std::string alias) : formatAlias(std::move(alias)) {}

  template <class V>
  void Fields(V& v) {
    v("formatAlias", formatAlias);
    v("fonts", fonts);
  }
};

class LocalizationPrefs {
 public:
  static inline const std::string prefsPathFromResources = "LocalizationPrefs";
  // Authoring locations (tools only).
  static inline const std::string folder = "Assets/TolvanPlugins/ValkoLocalization/Resources";
  static inline const std::string fileName = "LocalizationPrefs.asset";
  static inline const std::string csvTemplateFileName = "Localization_Template.csv";
  static inline const std::string csvChildFileName = "Localization_Child.csv";
  static std::string AssetLocation() { return folder + "/" + fileName; }
  static std::string CSV_Template_Location() { return folder + "/" + csvTemplateFileName; }
  static std::string CSV_Child_Location() { return folder + "/" + csvChildFileName; }

  // ---- stored fields, in stored order ----
  bool useSystemDefault = true;
  SystemLanguage defaultLanguage = SystemLanguage::English;
  LocalizationFont DefaultFont = "DejaVuSans";
  // Null when the asset has no array (as opposed to an empty one).
  std::shared_ptr<std::vector<fontformatWrapper>> FontFormats;
  std::string LocalizationCSV;
  std::string LocalizationCSV_Child;
  SystemLanguage selectedLanguage = SystemLanguage::English;

  template <class V>
  void Fields(V& v) {
    v("useSystemDefault", useSystemDefault);
    v("defaultLanguage", defaultLanguage);
    v("DefaultFont", DefaultFont);
    v("FontFormats", FontFormats);
    v("LocalizationCSV", LocalizationCSV);
    v("LocalizationCSV_Child", LocalizationCSV_Child);
    v("selectedLanguage", selectedLanguage);
  }
};
