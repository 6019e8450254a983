#pragma once
// The translation service: every text key of the game becomes the player's language here.
//
//   std::string title = Localization::Translate("<NEXT_REWARD>", std::to_string(rank));  // "#1#" filled
//   SystemLanguage now = Localization::SelectedLanguage();
//   std::string code = Localization::LanguageShortCodes(now)[0];                           // "ES"
//   int id = Localization::OnLanguageChange.Add([](SystemLanguage l) { ... });
//
// One service instance at a time (local()); everything else is static. The module "Localization"
// builds it at start-up (Initialize: settings asset, the shipped tables merged under the remote
// override "LOCALIZATION", the language of the profile). An operation used before that makes an
// instance at once and loads the settings asset and the shipped tables in later frames (the lazy
// start); until they arrive there is no table and keys are answered as they stand.
//
// The selected language lives in the settings asset while the service has one (the asset object is
// shared for the run), and in the service otherwise, so a change is never lost for want of an asset.
//
// Texts: ";" stands for ",", "#r#" and a typed backslash-n for a line break, "#1#".."#n#" for the
// parameters (each fills its first occurrence). Error markers: "[er0]" no service, "[er1]" the key
// has no text in the language nor in English, "[er2]" the key is empty or unknown.
#include <concepts>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "TolvanPlugins/ValkoLocalization/LoadCSVLoader.h"
#include "TolvanPlugins/ValkoLocalization/LocalizationPrefs.h"
#include "TolvanPlugins/ValkoLocalization/SystemLanguage.h"
#include "engine/core/object.h"
#include "engine/core/signal.h"

// A subscriber of the language-change events: receives the new language.
using ChangeLanguageEvent = std::function<void(SystemLanguage)>;

class Localization : public std::enable_shared_from_this<Localization> {
 public:
  // ---- the instance ----
  LocalizationDictPtr dict;                 // the merged table; null until built
  LanguageList AvalaibleLanguages;          // the merged language list
  std::shared_ptr<LocalizationPrefs> _myPrefs;

  // The settings asset; while there is none (and the game runs) this starts a load of it, once per
  // instance, and answers null for now.
  std::shared_ptr<LocalizationPrefs> myPreferences();
  // Stores the settings asset; a language selected while there was none is written into it.
  void SetPreferences(std::shared_ptr<LocalizationPrefs> prefs);

  // ---- statics ----
  static bool Initilized;
  static std::vector<std::function<void()>> AfterInitialize;
  static inline const SystemLanguage defaultLanguage = SystemLanguage::English;
  static inline const std::string prefsPathFromResources = "LocalizationPrefs";
  static inline const std::string path_Resources = "Localization_Template";
  static inline const std::string path_Child_Resources = "Localization_Child";
  static std::shared_ptr<Localization> _l;
  static eng::Ref<LoadCSVLoader> loader;
  static eng::Signal<SystemLanguage> OnLanguageChange;
  static eng::Signal<SystemLanguage> OnLanguageChange_Editor;
  static std::function<void(const std::string&)> _LocHasBeenUsed;

  // The language table: codes of each language (short code first), and every code and name to its
  // language.
  static const std::vector<std::pair<SystemLanguage, std::vector<std::string>>>& ToShort();
  static const std::vector<std::pair<std::string, SystemLanguage>>& ToLanguage();

  // The service instance; a lazy start makes one when there is none.
  static Localization* local();
  static std::shared_ptr<Localization> localShared();

  // ---- translation ----
  static std::string Translate(const std::string& key, const std::vector<std::string>& parameters = {});
  static std::string Translate(const std::string& key, SystemLanguage language,
                               const std::vector<std::string>& parameters = {});
  template <class... P>
    requires(sizeof...(P) > 0 && (std::convertible_to<const P&, std::string_view> && ...))
  static std::string Translate(const std::string& key, const P&... parameters) {
    return Translate(key, std::vector<std::string>{std::string(std::string_view(parameters))...});
  }
  template <class... P>
    requires(sizeof...(P) > 0 && (std::convertible_to<const P&, std::string_view> && ...))
  static std::string Translate(const std::string& key, SystemLanguage language, const P&... parameters) {
    return Translate(key, language, std::vector<std::string>{std::string(std::string_view(parameters))...});
  }
  static std::string TranslateNoError(const std::string& key);
  static bool KeyExists(const std::string& key);
  static int KeyHasParameters(const std::string& key, SystemLanguage language = SystemLanguage::Unknown);
  // The substitution applied to every answered text.
  static std::string ApplyParameters(std::string text, const std::vector<std::string>& parameters);

  // ---- languages ----
  static SystemLanguage SelectedLanguage();
  static void ChangeLanguage(SystemLanguage language);
  static void ChangeLanguage(const std::string& language);
  static void ClearOnLanguageChange();
  static bool IsLanguagePresent(SystemLanguage language);
  static bool IsLanguagePresent(const std::string& language);
  static std::vector<std::string> LanguageShortCodes(SystemLanguage language);
  static std::vector<std::string> LanguageShortCodes(const std::string& language);
  static SystemLanguage StringToLanguage(std::string_view text);
  static std::string LanguageToString(SystemLanguage language);
  static bool AreTheseSameLanguageStrings(const std::string& a, const std::string& b);
  static SystemLanguage CompareToAllLanguages(const std::string& key, const std::string& text);
  static std::vector<std::string> GetAllLanguages();
  static std::vector<SystemLanguage> GetAllSystemLanguages();
  static std::vector<std::string> GetAllKeys();
  static std::vector<std::string> GetAllKeysAs(const std::string& prefix, bool ignoreCase);
  static std::optional<std::vector<std::vector<std::string>>> GetRawKeyValue(const std::string& key);
  static LocalizationDictPtr GetDictionary();
  static std::string GetRandomCharacter();

  // ---- fonts by language ----
  static LocalizationFont Get_Font(SystemLanguage language, const std::string& formatAlias);
  static LocalizationFont Get_Font(const std::string& language, const std::string& formatAlias);
  static LocalizationFont Get_Font_Auto(const std::string& formatAlias);
  static LocalizationFont Get_Font_Default();
  static bool HasSpecialFont(SystemLanguage language, const std::string& formatAlias);
  static bool FontFormatExists(const std::string& formatAlias);
  static std::optional<std::vector<std::string>> GetAllFormatAliases();
  static std::string DefaultFormat();

  // ---- start ----
  // The module start: settings asset (null: loaded by name), the profile's chosen language, whether
  // the profile is new, and the report that writes a language into the profile (and saves it).
  static void Initialize(std::shared_ptr<LocalizationPrefs> prefs, SystemLanguage chosenLanguage, bool newProfile,
                         const std::function<void(SystemLanguage)>& report);
  // Authoring tools: reads the two shipped tables again (child over template, no override).
  static void ReloadCSV();
  // Authoring tools: writes the name of every language, one a line (CR LF), to `path`.
  static bool printAllLanguages(const std::string& path = "Assets/Resources/Langs.txt");

  // ---- what the platform and the level scene supply ----
  // The device's language; by default read from the environment's locale settings.
  static SystemLanguage DeviceLanguage();
  static void SetDeviceLanguageSource(std::function<SystemLanguage()> source);
  // The level scene controller's test language, when a level scene controller exists (nullopt
  // otherwise). The level scene sets this; until then there is no controller.
  static void SetTestLanguageSource(std::function<std::optional<SystemLanguage>()> source);

  // Clears every static (the reset registry).
  static void ResetStatics();

 private:
  // The language selected while the instance had no settings asset.
  std::optional<SystemLanguage> selectedWithoutPrefs_;
  bool prefsLoadStarted_ = false;

  static void LazyStart();
  static void BecomeReady();
  static const LocalizationEntry* Entry(const std::string& key);
  static std::optional<SystemLanguage> CurrentSelection(Localization* l);
  static const fontformatWrapper* FindFormat(const LocalizationPrefs& prefs, const std::string& formatAlias);
};
