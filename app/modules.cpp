/*
 * Builds the start-up list of modules and the status fields that follow their progress. SetUpGame
 * calls RegisterModules after ClearStatusFields and before it loads the first scene, so the hooks
 * have run by the time StartModules creates the controller on a scene object. The status fields
 * are lambdas without captures: they hold no copy of a value but read static state of the
 * controller, localization, ads, consent and sound whenever they are called. For that reason they
 * must cope with being called while parts of the start-up are still pending.
 */
#include "app/modules.h"

#include <string>

#include "TolvanPlugins/AccentsDictionary/AccentsInitializer.h"
#include "TolvanPlugins/BackgroundCanvas/BackgroundCanvasInitializer.h"
#include "TolvanPlugins/Ads/Core/AdInitializer.h"
#include "TolvanPlugins/Ads/Core/AdManager.h"
#include "TolvanPlugins/Ads/Modules/Rewardeds/SmartRewardedVideo.h"
#include "TolvanPlugins/BasicScenes/BasicSceneesInitializer.h"
#include "TolvanPlugins/LevelReorderDic/LevelReorderDicInitializer.h"
#include "TolvanPlugins/ScriptableBBDD/ScriptableBBDD_Initializer.h"
#include "TolvanPlugins/BasicTools/BasicToolsInitializer.h"
#include "TolvanPlugins/BasicTools/Utils/AppSessionContext/AppSessionContext.h"
#include "TolvanPlugins/Crashlytics/CrashlyticsInitializer.h"
#include "TolvanPlugins/CurrencySystem/CurrencyInitializer.h"
#include "TolvanPlugins/ParticleSystem/ParticleSystemInitializer.h"
#include "TolvanPlugins/PopUps/PopUpInitializer.h"
#include "TolvanPlugins/Quests/QuestInitialize.h"
#include "TolvanPlugins/ResolutionChecker/ResolutionCheckerInitializer.h"
#include "TolvanPlugins/Toasts/ToastInitializer.h"
#include "TolvanPlugins/RotatoryHintSale/RotatoryHintInitializer.h"
#include "TolvanPlugins/SoundFrameWork/SoundSystem.h"
#include "TolvanPlugins/SoundFrameWork/SoundSystemInitializer.h"
#include "TolvanPlugins/DevConsole/DevConsoleInitialize.h"
#include "TolvanPlugins/Firebase_Template/Firebase_Template.h"
#include "TolvanPlugins/GameFlow/GameFlowInitializer.h"
#include "TolvanPlugins/ImageDictionary/ImageDictionary.h"
#include "TolvanPlugins/TolvanSplash/TolvanSplashInitializer.h"
#include "TolvanPlugins/Packeter/TolvanController.h"
#include "TolvanPlugins/ValkoLocalization/Localization.h"
#include "TolvanPlugins/ValkoLocalization/LocalizationInitializer.h"
#include "TolvanPlugins/Analytics/AnalyticsInitialize.h"
#include "TolvanPlugins/Analytics_SessionAnalytics/AnalyticsSessionInitialize.h"
#include "TolvanPlugins/RemoteConfig/RemoteConfigInitializer.h"
#include "TolvanPlugins/DailyGift/DailyGiftManager.h"
#include "TolvanPlugins/CalendarGift/CalendarGiftManager.h"
#include "TolvanPlugins/Streak/StreakManager.h"
#include "TolvanPlugins/Notifications/NotificationController.h"
#include "TolvanPlugins/Linker/LinkerInitialize.h"
#include "TolvanPlugins/Share/Share.h"
#include "TolvanPlugins/RateCheck/RateCheckManager.h"
#include "TolvanPlugins/TimeRegionSystem/TimeSystem.h"
#include "TolvanPlugins/TolvanCMP/TolvanCMPManager.h"
#include "app/online_status.h"
#include "app/status.h"

namespace app {

// The hooks take no arguments and report nothing back here, so a new module needs two edits: its
// initializer's include above and a line of its own in this list.
void RegisterModules() {
  // The session clock starts before the modules.
  AppSessionContext::hook();

  // One line per module: its registration hook.
  BasicToolsInitializer::AttachToInitialization();
  BasicSceneesInitializer::AttachToInitialization();
  DevConsoleInitialize::AttachToInitialization();
  Firebase_TemplateInitializer::AttachToInitialization();
  CrashlyticsInitializer::AttachToInitialization();
  ScriptableBBDD_Initializer::AttachToInitialization();
  AccentsInitializer::AttachToInitialization();
  LevelReorderDicInitializer::AttachToInitialization();
  LocalizationInitializer::AttachToInitialization();
  ParticleSystemInitializer::AttachToInitialization();
  CurrencyInitializer::AttachToInitialization();
  RemoteConfigInitializer::AttachToInitialization();
  TimeSystemInitialize::AttachToInitialization();
  AnalyticsInitialize::AttachToInitialization();
  AnalyticsSessionInitialize::AttachToInitialization();
  // The game flow has three separate initializers, each with its own hook, so leaving one out
  // drops that step alone and the other two still register.
  GameFlowInitializer_ProfileLoad::AttachToInitialization();
  GameFlowInitializer_CheckAdaptation::AttachToInitialization();
  GameFlowInitializer_StartGame::AttachToInitialization();
  TolvanSplashInitializer::AttachToInitialization();
  BackgroundCanvasInitializer::AttachToInitialization();
  ImageDictionaryInitialize::AttachToInitialization();
  SoundSystemInitializer::AttachToInitialization();
  PopUpInitializer::AttachToInitialization();
  CMPInitializer::AttachToInitialization();
  ResolutionCheckerInitializer::AttachToInitialization();
  ToastInitializer::AttachToInitialization();
  RotatoryHintInitializer::AttachToInitialization();
  AdInitializer::AttachToInitialization();
  // This hook is AttachToModule, not the AttachToInitialization used by the lines around it; keep
  // the difference when editing the list.
  TolvanAds::SmartRewardedVideo::AttachToModule();
  AdMaxInitializer::AttachToInitialization();
  DailyGiftInitialize::AttachToInitialization();
  CalendarGiftInitialize::AttachToInitialization();
  StreakInitializer::AttachToInitialization();
  NotificationInitializer::AttachToInitialization();
  LinkerInitialize::AttachToInitialization();
  ShareInitializer::AttachToInitialization();
  RateCheckInitializer::AttachToInitialization();
  QuestInitialize::AttachToInitialization();

  AddOnlineServicesStatus();
  // Shows ready modules over the number to start, so 3 ready out of 40 reads "3/40". Both halves
  // are fetched on every call, which lets the left one grow while the start-up runs.
  AddStatusField("modules", [] {
    return std::to_string(TolvanController::TolvansReady().size()) + "/" +
           std::to_string(TolvanController::ModulesToStart());
  });
  // The _l test comes first so that the selected language is not asked for while _l is null; the
  // field reads "none" until then. Afterwards it shows the first of the language's short codes,
  // and front() requires that list to hold at least one.
  AddStatusField("language", [] {
    return Localization::_l ? Localization::LanguageShortCodes(Localization::SelectedLanguage()).front() : std::string("none");
  });
  AddStatusField("ads", [] { return std::string(AdManager::Initialized ? "ready" : "pending"); });
  AddStatusField("consent", [] { return TolvanCMPManager::StatusText(); });
  // Kept apart from the "modules" count: this is the controller's own answer on whether it has
  // finished, not a comparison of the two numbers above.
  AddStatusField("finished", [] { return std::string(TolvanController::AllTolvansFinished() ? "true" : "false"); });
  AddStatusField("music", [] {
    // Borrows the instance for this one call and keeps no ownership. With no sound system yet the
    // null test short-circuits, so "off" means either no instance or that "music" is not playing.
    SoundSystem* s = SoundSystem::_instance.get();
    return std::string(s && s->IsPlayingMusic("music") ? "playing" : "off");
  });
}

// Passes the object straight on without checking or keeping it; the caller supplies the shared
// object on which the controller is created.
void StartModules(eng::GameObject* sharedObject) { TolvanController::CreateOn(sharedObject); }

}  // namespace app
