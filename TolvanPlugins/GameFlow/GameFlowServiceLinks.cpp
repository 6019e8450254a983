/*
 * Fills the hooks of services that cannot know the game flow with small lambdas, and empties them
 * again. A call goes from the service through its hook to the live controller, session or profile,
 * and a missing one gives null, zero, false or empty text. The lambdas capture nothing, so they
 * stay valid when the session or the profile is replaced.
 */
#include "TolvanPlugins/GameFlow/GameFlowServiceLinks.h"

#include <string>

#include "TolvanPlugins/Analytics/Analytics_Template.h"
#include "TolvanPlugins/BasicTools/Utils/AppSessionContext/AppSessionContext.h"
#include "TolvanPlugins/BasicTools/VersionCode/VersionCode.h"
#include "TolvanPlugins/CurrencySystem/CurrencyManager.h"
#include "TolvanPlugins/DevConsole/DevConsoleExtraReport.h"
#include "TolvanPlugins/GameFlow/GameController.h"
#include "TolvanPlugins/GameFlow/GameFlow_Template.h"
#include "TolvanPlugins/GameFlow/LoadingScreenManager.h"
#include "TolvanPlugins/TimeRegionSystem/TimeSystem.h"
#include "TolvanPlugins/ValkoLocalization/Localization.h"
#include "engine/core/record.h"

namespace {

// The null test comes first because i() searches the scene and logs an error when it finds
// nothing; a service that asks early should get a quiet null.
GameFlow_Template* Flow() { return GameFlow_Template::isInstanceNull() ? nullptr : GameFlow_Template::i(); }

LevelSession* Session() {
  auto* flow = Flow();
  return flow ? flow->CurrentSession.get() : nullptr;
}

}  // namespace

void GameFlowServiceLinks::ConnectLoadingScreen() {
  TimeSystem::hooks.addLoadingScreenStarter = [](std::function<void()> starter) {
    LoadingScreenManager::WaitForOthers_AddStarter(std::move(starter));
  };
  // The finisher is read when the time service asks, not when the hook is set.
  TimeSystem::hooks.loadingScreenFinisher = [] { return LoadingScreenManager::WaitForOthers_Finisher; };
}

void GameFlowServiceLinks::Link() {
  auto& analytics = Analytics_Template::hooks;
  analytics.countDictionary = []() -> SerializedAmountOfAnalyticDictionary* {
    auto* p = ::Profile::instance();
    // Points into the live profile; fetch it again for each use, since loading replaces the
    // profile object.
    return p ? &p->AnalyticsCount() : nullptr;
  };
  analytics.languageCode = []() -> std::string {
    // Empty text covers both localization not yet started and a language without short codes.
    if (!Localization::_l) return {};
    auto codes = Localization::LanguageShortCodes(Localization::SelectedLanguage());
    return codes.empty() ? std::string() : codes.front();
  };
  analytics.isLevelScene = [](const std::string& scene) {
    auto* flow = Flow();
    return flow && flow->IsGameScene(scene);
  };
  analytics.currentLevelId = []() -> int32_t {
    auto* s = Session();
    return s ? s->Parameters().ID : 0;
  };
  // Reads the session handed in, which need not be the current one.
  analytics.sessionLevelId = [](const LevelSession* s) -> int32_t { return s ? s->Parameters().ID : 0; };
  analytics.cost = [](const std::string& alias) -> int32_t {
    auto* currency = CurrencyManager_Template::i();
    return currency ? currency->GetCost(alias) : 0;
  };
  analytics.rateTrys = []() -> int32_t {
    auto* p = ::Profile::instance();
    return p ? p->RateTrys() : 0;
  };

  TimeSystem::hooks.isInLevelScene = [] {
    auto* flow = Flow();
    return flow && flow->isGameScene();
  };

  AppSessionContext::SetGameFlowLink({
      [] { return Flow() != nullptr; },
      [] { return ::Profile::instance() != nullptr; },
      [] {
        auto* p = ::Profile::instance();
        return p ? p->SessionsAmount() : 0;
      },
  });

  VersionCode::VersionSource = [] { return GameBehaviour::GetVersionString(); };

  DevConsoleExtraReport::ProfileJson = []() -> std::string {
    auto* p = ::Profile::instance();
    if (!p) return {};
    for (auto& entry : p->LevelHistory()) entry.OnBeforeSerialize();  // the dates as the save packs them
    return eng::ToJson(*p);
  };
  DevConsoleExtraReport::SessionJson = []() -> std::string {
    auto* s = Session();
    if (!s) return {};
    // Refreshes the packed fields of the live session before they are written out.
    s->OnBeforeSerialize();
    return eng::ToJson(*s);
  };

  LoadingScreenManager::SkipEnterAnim = [] { GameController::SkipEnterAnim = true; };
}

// Mirrors Link(): a hook added there has to be emptied here. The two hooks of
// ConnectLoadingScreen() stay set, since they are made at registration and do not use the
// controller.
void GameFlowServiceLinks::Unlink() {
  auto& analytics = Analytics_Template::hooks;
  analytics.countDictionary = nullptr;
  analytics.languageCode = nullptr;
  analytics.isLevelScene = nullptr;
  analytics.currentLevelId = nullptr;
  analytics.sessionLevelId = nullptr;
  analytics.cost = nullptr;
  analytics.rateTrys = nullptr;
  TimeSystem::hooks.isInLevelScene = nullptr;
  AppSessionContext::SetGameFlowLink({});
  VersionCode::VersionSource = nullptr;
  DevConsoleExtraReport::ProfileJson = nullptr;
  DevConsoleExtraReport::SessionJson = nullptr;
  LoadingScreenManager::SkipEnterAnim = nullptr;
}
