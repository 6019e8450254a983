#pragma once
// Module "Localization" (required; waits for "Remote Config" and "GameFlow: Data Load"): loads the
// settings asset "LocalizationPrefs", builds the string table and selects the profile's language
// (for a new profile, the device's language when the tables have it, else English).
//
// The profile is reached through LocalizationProfileLink, which the game flow sets once it has
// loaded the profile:
//
//   LocalizationInitializer::SetProfileLink({
//       .ChosenLanguage = [] { return GameFlow_Template::i()->Profile()->Settings().ChosenLanguage; },
//       .NewProfile = [] { return GameFlow_Template::i()->Profile()->NewProfile(); },
//       .ReportLanguage = [](SystemLanguage l) { /* write ChosenLanguage, save the profile now */ },
//   });
//
// Without a link the module treats the profile as new, with English chosen, and reports the choice
// nowhere.
#include <functional>
#include <memory>
#include <string>

#include "TolvanPlugins/Packeter/TolvanInitializer.h"
#include "TolvanPlugins/ValkoLocalization/SystemLanguage.h"

struct LocalizationProfileLink {
  std::function<SystemLanguage()> ChosenLanguage;
  std::function<bool()> NewProfile;
  // Writes the language into the profile's ChosenLanguage and saves the profile at once.
  std::function<void(SystemLanguage)> ReportLanguage;
};

class LocalizationInitializer : public TolvanInitializer {
 public:
  static inline const std::string Name = "Localization";
  static inline const bool isRequiredTolvan = true;
  static inline const std::string ScriptingSymbol = "T_LOC";
  static inline const TolvanNameList Dependencies = MakeNames({"Remote Config", "GameFlow: Data Load"});

  // Registers the module (while playing).
  static void AttachToInitialization();
  static bool checkWarnings() { return false; }

  std::shared_ptr<TolvanLinker> Link() override;
  void Initialize(TolvanInitParameters parameters) override;

  static void SetProfileLink(LocalizationProfileLink link);
  static const LocalizationProfileLink& ProfileLink();
};
