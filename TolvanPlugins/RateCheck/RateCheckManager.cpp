#include "TolvanPlugins/RateCheck/RateCheckManager.h"

#include <charconv>

#include "TolvanPlugins/BasicTools/Trace/Trace.h"
#include "TolvanPlugins/BasicTools/Utils/DeviceContext/DeviceContext.h"
#include "TolvanPlugins/BasicTools/Utils/GEvents.h"
#include "TolvanPlugins/GameFlow/GameFlow_Template.h"
#include "TolvanPlugins/GameFlow/LevelNeighbours.h"
#include "TolvanPlugins/GameFlow/Models/LevelSession.h"
#include "TolvanPlugins/GameFlow/Models/Profile.h"
#include "TolvanPlugins/RemoteConfig/RemoteConfigManager.h"
#include "engine/core/engine.h"
#include "engine/core/reset.h"

using TolvanRateCheck::Modules::RateCheckLink;
using TolvanRateCheck::Modules::RateCheckModule;

namespace {

[[maybe_unused]] const bool kReset = eng::OnReset([] {
  InAppRateManager::ResetStatics();
  RateCheckModulesManager::settings.reset();
  RateCheckModulesManager::AllModulesFinished = false;
  RateCheckModulesManager::ModulesReady.clear();
  RateCheckModulesManager::ModulesToLoad.clear();
});

LevelSession* CurrentSession() {
  if (GameFlow_Template::isInstanceNull()) return nullptr;
  auto* flow = GameFlow_Template::i();
  return flow && flow->CurrentSession ? flow->CurrentSession.get() : nullptr;
}

}  // namespace

std::shared_ptr<TolvanRateCheck::RateRCSettings> TolvanRateCheck::Settings() {
  auto s = RemoteConfigManager::Rate<RateRCSettings>();
  return s ? s : std::make_shared<RateRCSettings>();
}

// ---- sub-modules ----

void TolvanRateCheck::Modules::InAppRateModule::Initialize(RateCheckModuleInitParameters parameters) {
  InAppRateManager::Initialize(parameters.focusHelper);
  if (parameters.Callback) parameters.Callback();
}

void RateCheckModulesManager::Register(std::shared_ptr<RateCheckModule> module) {
  if (!settings || !settings->Links) return;
  for (auto& link : *settings->Links) {
    if (link.moduleName == module->ModuleName()) {
      link.module = module;
      return;
    }
  }
  auto own = module->Link();
  own.module = module;
  settings->Links->push_back(own);
}

void RateCheckModulesManager::InitializeModules(RateCheckManager* manager, RateCheckAppFocusHelper* focus,
                                                std::function<void()> ready) {
  ModulesToLoad.clear();
  ModulesReady.clear();
  AllModulesFinished = false;
  if (settings && settings->Links)
    for (auto& link : *settings->Links)
      if (link.active) ModulesToLoad.push_back(&link);
  Trace::Log("RateCheck: Initializing Modules now!");
  auto reportReady = [ready](RateCheckLink* link) {
    for (auto* r : ModulesReady)
      if (r == link) Trace::LogError("RateCheck: Module " + link->moduleName + " is repeated");
    ModulesReady.push_back(link);
    if (ModulesReady.size() == ModulesToLoad.size() && !AllModulesFinished) {
      Trace::Log("RateCheck: All Modules initialized!");
      AllModulesFinished = true;
      if (ready) ready();
    }
  };
  if (ModulesToLoad.empty()) {
    AllModulesFinished = true;
    if (ready) ready();
    return;
  }
  const auto toLoad = ModulesToLoad;
  for (auto* link : toLoad) {
    if (link->module) {
      RateCheckModuleInitParameters p;
      p.ManagerInstance = manager;
      p.focusHelper = focus;
      p.Callback = [reportReady, link] { reportReady(link); };
      link->module->Initialize(p);
    } else {
      reportReady(link);
    }
  }
}

// ---- the in-app review ----

void InAppRateManager::ResetStatics() {
  Initialized = false;
  client.reset();
  reviewInfo.reset();
  Loading = DelayedReview = OutForReview = false;
  focus = nullptr;
  OnReview.Clear();
}

void InAppRateManager::Initialize(RateCheckAppFocusHelper* focusHelper) {
  focus = focusHelper;
  client = platform::review::Current();
  Initialized = true;
}

void InAppRateManager::PreloadTicket() {
  if (!Initialized) return;
  if (RateCheckManager::LastRate() < eng::DateTime::Now()) RequestTicket();
}

void InAppRateManager::RequestTicket() {
  if (!client || Loading) return;
  Loading = true;
  client->RequestReviewFlow([](std::optional<platform::review::ReviewTicket> ticket, platform::review::ReviewErrorCode code) {
    if (code != platform::review::ReviewErrorCode::NoError) {
      Trace::LogError(std::string("IAR: Failed loading Review: ") + platform::review::ErrorName(code));
    } else {
      reviewInfo = ticket;
    }
    Loading = false;
  });
}

void InAppRateManager::ShowRateNow(std::function<void(bool launched)> calledShowCallback) {
  if (!reviewInfo) {
    Trace::LogWarning("IAR: Review could not be launch! reviewInfo is null. Will try a Delayed Review on the next level.");
    DelayedReview = true;
    RequestTicket();
    if (calledShowCallback) calledShowCallback(false);
    return;
  }
  auto seen = std::make_shared<bool>(false);
  int focusListener = -1;
  if (focus) {
    auto id = std::make_shared<int>(-1);
    *id = focus->OnAppFocus.Add([seen, id](bool) {
      *seen = true;
      if (focus) focus->OnAppFocus.Remove(*id);
    });
    focusListener = *id;
  }
  DelayedReview = false;
  OutForReview = true;
  if (calledShowCallback) calledShowCallback(true);
  const auto ticket = *reviewInfo;
  reviewInfo.reset();
  client->LaunchReviewFlow(ticket, [seen, focusListener](platform::review::ReviewErrorCode code) {
    if (code != platform::review::ReviewErrorCode::NoError)
      Trace::LogError(std::string("IAR: Failed Initiating Review: ") + platform::review::ErrorName(code));
    if (auto* manager = RateCheckManager::i()) {
      manager->StartCoroutine(manager->AfterFlow(seen, focusListener));
    } else {
      OutForReview = false;
      OnReview.Invoke(*seen);
    }
  });
}

eng::Routine RateCheckManager::AfterFlow(std::shared_ptr<bool> seen, int focusListener) {
  co_await eng::WaitForSecondsRealtime{0.001f};
  InAppRateManager::OutForReview = false;
  if (!*seen) co_await eng::WaitForSecondsRealtime{0.5f};
  if (InAppRateManager::focus) InAppRateManager::focus->OnAppFocus.Remove(focusListener);
  InAppRateManager::OnReview.Invoke(*seen);
}

// ---- the check ----

RateCheckManager* RateCheckManager::i() {
  if (!eng::Engine::Current()) return nullptr;
  return eng::FindObjectOfType<RateCheckManager>();
}

eng::DateTime RateCheckManager::LastRate() {
  auto* p = Profile::instance();
  if (!p || p->lastRate == 0) return eng::DateTime::MinValue();
  return eng::DateTime::FromBinary(p->lastRate);
}

void RateCheckManager::AdvanceRateTry() {
  auto* p = Profile::instance();
  if (!p) return;
  p->SetRateTrys(p->RateTrys() + 1);
  p->lastRate = eng::DateTime::Now().AddDays(TolvanRateCheck::Settings()->DaysToNextRate()).ToBinary();
  p->Save();
}

void RateCheckManager::Initialize(std::shared_ptr<RateCheckModulesSettings> settings, std::function<void()> ready) {
  // Without a usable list the sub-modules run on their own default links (Register adds them), so the
  // review prompt still works and the module still reports ready.
  if (!settings) settings = std::make_shared<RateCheckModulesSettings>();
  if (!settings->Links) settings->Links = std::make_shared<std::vector<TolvanRateCheck::Modules::RateCheckLink>>();
  RateCheckModulesManager::settings = std::move(settings);
  RateCheckModulesManager::Register(std::make_shared<TolvanRateCheck::Modules::InAppRateModule>());
  RateCheckModulesManager::InitializeModules(this, &focusHelper, std::move(ready));
}

void RateCheckManager::OnEnable() {
  GEvent_GF_PlayerGoesIntoNewSession::RegisterListener({this, &RateCheckManager::OnNewSession});
  LevelNeighbours::RateCheck = [](GCCheckParameters p) {
    if (auto* m = RateCheckManager::i()) {
      m->Check(std::move(p));
    } else if (p.Callback) {
      p.Callback(false, p.ID);
    }
  };
  LevelNeighbours::OutForReview = [] { return InAppRateManager::OutForReview; };
}

void RateCheckManager::OnDisable() {
  GEvent_GF_PlayerGoesIntoNewSession::UnregisterListener({this, &RateCheckManager::OnNewSession});
  LevelNeighbours::RateCheck = nullptr;
  LevelNeighbours::OutForReview = nullptr;
}

void RateCheckManager::OnNewSession(GEvent_GF_PlayerGoesIntoNewSession&) { InAppRateManager::PreloadTicket(); }

void RateCheckManager::Check(GCCheckParameters p) {
  auto answer = [p](bool happened) {
    if (p.Callback) p.Callback(happened, p.ID);
  };
  auto* session = CurrentSession();
  if (!DeviceContext::HasInternet() || !session || session->NewSession || !InAppRateManager::Initialized ||
      session->RatePopUpOnThisLevel) {
    answer(false);
    return;
  }
  const auto rc = TolvanRateCheck::Settings();
  const bool due = (p.LevelID >= rc->RateMinLevel() && LastRate() < eng::DateTime::Now()) ||
                   InAppRateManager::DelayedReview;
  if (!due) {
    answer(false);
    return;
  }
  session->RatePopUpOnThisLevel = true;
  const bool bannerWasShown = LevelNeighbours::Ask(LevelNeighbours::Banner_Shown);
  LevelNeighbours::BannerHide();
  auto id = std::make_shared<int>(-1);
  *id = InAppRateManager::OnReview.Add([bannerWasShown, id](bool) {
    InAppRateManager::OnReview.Remove(*id);
    if (bannerWasShown) LevelNeighbours::BannerShow(false);
  });
  // "Happened" only when a review flow was launched: with no ticket nothing showed, the banner comes
  // back at once and the level's check list goes on as if there had been no prompt.
  InAppRateManager::ShowRateNow([answer, id, bannerWasShown](bool launched) {
    if (launched) {
      AdvanceRateTry();
    } else {
      InAppRateManager::OnReview.Remove(*id);
      if (bannerWasShown) LevelNeighbours::BannerShow(false);
    }
    answer(launched);
  });
}

std::vector<int> RateCheckManager::GetLevelsFromString(const std::string& text) {
  std::vector<int> out;
  size_t start = 0;
  while (start <= text.size()) {
    size_t comma = text.find(',', start);
    if (comma == std::string::npos) comma = text.size();
    const std::string piece = text.substr(start, comma - start);
    int value = 0;
    auto [end, ec] = std::from_chars(piece.data(), piece.data() + piece.size(), value);
    if (ec != std::errc() || end != piece.data() + piece.size()) {
      Trace::LogError("Error al Deserializar levelsStr ¿lleva comas (,)? Error: not a number: '" + piece + "'");
      return out;
    }
    out.push_back(value);
    start = comma + 1;
  }
  return out;
}

// ---- module ----

void RateCheckInitializer::AttachToInitialization() { AttachIfPlaying<RateCheckInitializer>(); }

void RateCheckInitializer::Initialize(TolvanInitParameters parameters) {
  eng::Ref<RateCheckManager> manager(parameters.gameObject->AddComponent<RateCheckManager>());
  auto callback = parameters.Callback;
  parameters.ScriptableObjectLoaderHelper<RateCheckModulesSettings>(
      RateCheckModulesManager::prefsPathFromResources,
      [manager, callback](std::shared_ptr<RateCheckModulesSettings> s) {
        if (!s) Trace::LogError("RateCheck: Scriptable not found; the rate modules start on their default links");
        if (manager) manager->Initialize(std::move(s), callback);
      });
}
