#include "TolvanPlugins/ValkoLocalization/LocalizationInitializer.h"

#include <exception>

#include "TolvanPlugins/BasicTools/Trace/Trace.h"
#include "TolvanPlugins/ValkoLocalization/Localization.h"
#include "TolvanPlugins/ValkoLocalization/LocalizationPrefs.h"
#include "engine/core/reset.h"
#include "engine/core/resources.h"

namespace {

LocalizationProfileLink& Link_() {
  static LocalizationProfileLink link;
  return link;
}

[[maybe_unused]] const bool kReset = eng::OnReset([] { Link_() = LocalizationProfileLink{}; });

void StartService(const std::shared_ptr<LocalizationPrefs>& prefs, const std::function<void()>& ready) {
  const LocalizationProfileLink& profile = Link_();
  SystemLanguage chosen = profile.ChosenLanguage ? profile.ChosenLanguage() : Localization::defaultLanguage;
  bool newProfile = profile.NewProfile ? profile.NewProfile() : true;
  auto report = [](SystemLanguage language) {
    if (auto& write = Link_().ReportLanguage) write(language);
  };
  try {
    Localization::Initialize(prefs, chosen, newProfile, report);
  } catch (const std::exception& e) {
    // The module is required: whatever happened, the start-up goes on.
    Trace::LogError(std::string("LOC: Localization start failed: ") + e.what());
  }
  if (ready) ready();
}

}  // namespace

void LocalizationInitializer::AttachToInitialization() { AttachIfPlaying<LocalizationInitializer>(); }

std::shared_ptr<TolvanLinker> LocalizationInitializer::Link() {
  return std::make_shared<TolvanLinker>(Name, true, isRequiredTolvan, ScriptingSymbol, false, Dependencies, true);
}

void LocalizationInitializer::Initialize(TolvanInitParameters parameters) {
  auto ready = parameters.Callback;
  if (!parameters._scriptableObjectLoaderHelper) {
    // No loader to wait for: read the asset now rather than never.
    StartService(eng::Resources::Load<LocalizationPrefs>(LocalizationPrefs::prefsPathFromResources), ready);
    return;
  }
  parameters.ScriptableObjectLoaderHelper<LocalizationPrefs>(
      LocalizationPrefs::prefsPathFromResources,
      [ready](std::shared_ptr<LocalizationPrefs> prefs) { StartService(prefs, ready); });
}

void LocalizationInitializer::SetProfileLink(LocalizationProfileLink link) { Link_() = std::move(link); }

const LocalizationProfileLink& LocalizationInitializer::ProfileLink() { return Link_(); }
