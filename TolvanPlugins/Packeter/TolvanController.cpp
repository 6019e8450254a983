#include "TolvanPlugins/Packeter/TolvanController.h"

#include <algorithm>
#include <exception>
#include <set>

#include "TolvanPlugins/BasicTools/Trace/StackTrace.h"
#include "TolvanPlugins/BasicTools/Trace/Trace.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/reset.h"
#include "engine/core/resources.h"

TolvanContext* TolvanContext::i = nullptr;
eng::Signal<const std::string&> TolvanContext::OnTolvanReady;
eng::Signal<float> TolvanContext::OnProgressBar;
eng::Signal<> TolvanContext::OnRequiredTolvansReady;
eng::Signal<> TolvanContext::OnAllTolvansReady;
int TolvanContext::MaxProgresBar = 0;
int TolvanContext::CurrentProgressBar = 0;
std::shared_ptr<TolvanContext> TolvanController::context;

namespace {

std::shared_ptr<TolvanControllerSettings> g_settings;  // the asset, once loaded (the cached _mySettings)

const std::vector<std::string> kNoNames;

[[maybe_unused]] const bool g_reset = eng::OnReset([] {
  g_settings.reset();
  TolvanController::context.reset();
  TolvanContext::i = nullptr;
  TolvanContext::OnTolvanReady.Clear();
  TolvanContext::OnProgressBar.Clear();
  TolvanContext::OnRequiredTolvansReady.Clear();
  TolvanContext::OnAllTolvansReady.Clear();
  TolvanContext::MaxProgresBar = 0;
  TolvanContext::CurrentProgressBar = 0;
  TolvanController::StallReportSeconds = 5.0f;
});

bool Contains(const std::vector<std::string>& list, const std::string& name) {
  return std::find(list.begin(), list.end(), name) != list.end();
}

bool RemoveFirst(std::vector<std::string>& list, const std::string& name) {
  auto it = std::find(list.begin(), list.end(), name);
  if (it == list.end()) return false;
  list.erase(it);
  return true;
}

std::string Join(const std::vector<std::string>& names) {
  std::string out;
  for (auto& n : names) out += (out.empty() ? "" : ", ") + n;
  return out;
}

// Errors of the start-up are written to the engine log as well: crash reporting may not be up yet.
void StartupError(const std::string& text) {
  eng::Log::Error(text);
  Trace::LogError(text);
}

void ReportDuplicateNames(const TolvanControllerSettings& settings) {
  std::set<std::string> seen, reported;
  for (auto& link : settings.Links) {
    if (!link) continue;
    std::string name = link->TolvanName();
    if (!seen.insert(name).second && reported.insert(name).second) {
      eng::Log::Error("TolvanController: the module name \"" + name +
                      "\" is listed more than once in TolvanControllerSettings; only its first link receives the "
                      "module, the others report ready without starting it and start-up cannot finish. Please check "
                      "Tolvan Names for duplicates");
    }
  }
}

}  // namespace

// ---------------------------------------------------------------------------------------------------
// TolvanContext

TolvanContext::TolvanContext(std::shared_ptr<TolvanControllerSettings> settings_, TolvanController* controller)
    : settings(std::move(settings_)) {
  if (controller) {
    controller->OnAllTolvansReady = OnAllTolvansReady;
    controller->OnRequiredTolvansReady = OnRequiredTolvansReady;
  }
  TotalList = settings ? &settings->Links : nullptr;
  MaxProgresBar = static_cast<int>(LoadingTolvans.size());
  CurrentProgressBar = 0;
  if (!OnProgressBar.empty()) OnProgressBar.Invoke(0.0f);
  i = this;
}

TolvanContext::~TolvanContext() {
  if (i == this) i = nullptr;
}

void TolvanContext::OnControllerTolvanReady(const std::string& name) {
  OnTolvanReady.Invoke(name);
  ++CurrentProgressBar;
  float progress = MaxProgresBar > 0 ? static_cast<float>(CurrentProgressBar) / static_cast<float>(MaxProgresBar) : 1.0f;
  OnProgressBar.Invoke(std::clamp(progress, 0.0f, 1.0f));
}

bool TolvanContext::IsTolvanPresent(const std::string& name) const { return GetTolvanLinker(name) != nullptr; }

std::shared_ptr<TolvanLinker> TolvanContext::GetTolvanLinker(const std::string& name) const {
  if (!TotalList) return nullptr;
  for (auto& link : *TotalList)
    if (link && link->TolvanName() == name) return link;
  return nullptr;
}

bool TolvanContext::IsTolvanPresentAndActive(const std::string& name) const {
  auto link = GetTolvanLinker(name);
  return link && link->Active();
}

bool TolvanContext::IsTolvanReady(const std::string& name) const {
  auto link = GetTolvanLinker(name);
  if (!link || !link->Active()) return false;
  if (!link->NeedsInitialization()) return true;
  return Contains(TolvansReady, name);
}

void TolvanContext::SetMaxProgressBar(int maximum) { MaxProgresBar = maximum; }

void TolvanContext::ResetProgressBar() {
  MaxProgresBar -= CurrentProgressBar;
  CurrentProgressBar = 0;
  OnProgressBar.Invoke(0.0f);
}

// ---------------------------------------------------------------------------------------------------
// Registration

std::shared_ptr<TolvanControllerSettings> TolvanController::mySettings() {
  if (!g_settings) {
    g_settings = eng::Resources::Load<TolvanControllerSettings>(prefsPathFromResources);
    if (!g_settings) {
      eng::Log::Error("TolvanController: the settings asset \"" + prefsPathFromResources +
                      "\" is missing or unreadable; every module starts with its code defaults");
      g_settings = std::make_shared<TolvanControllerSettings>();
    } else {
      std::erase(g_settings->Links, nullptr);
      ReportDuplicateNames(*g_settings);
    }
  }
  return g_settings;
}

void TolvanController::AttachInitialization(const std::string& TolvanName,
                                            std::shared_ptr<TolvanInitializer> initializer) {
  if (!initializer) return;
  auto settings = mySettings();
  for (auto& link : settings->Links) {
    if (link && link->TolvanName() == TolvanName) {
      link->SetInitializer(std::move(initializer));
      return;
    }
  }
  std::shared_ptr<TolvanLinker> link;
  try {
    link = initializer->Link();
  } catch (const std::exception& e) {
    eng::Log::Error("TolvanController: the module " + TolvanName + " could not build its link: " + e.what());
    return;
  }
  if (!link) {
    eng::Log::Error("TolvanController: the module " + TolvanName + " gave no link; it is not registered");
    return;
  }
  link->SetInitializer(std::move(initializer));
  settings->Links.push_back(std::move(link));
}

// ---------------------------------------------------------------------------------------------------
// The context through the controller

TolvanList* TolvanController::TotalList() { return context ? context->TotalList : nullptr; }
bool TolvanController::RequiredTolvansReady() { return context && context->RequiredTolvansReady; }
void TolvanController::SetRequiredTolvansReady(bool value) {
  if (context) context->RequiredTolvansReady = value;
}
bool TolvanController::AllTolvansFinished() { return context && context->AllTolvansFinished; }
void TolvanController::SetAllTolvansFinished(bool value) {
  if (context) context->AllTolvansFinished = value;
}
const std::vector<std::string>& TolvanController::TolvansReady() { return context ? context->TolvansReady : kNoNames; }
const std::vector<std::string>& TolvanController::TolvansInitializing() {
  return context ? context->TolvansInitializingNow : kNoNames;
}
const std::vector<std::string>& TolvanController::RequiredTolvans() {
  return context ? context->RequiredTolvans : kNoNames;
}
const std::vector<std::string>& TolvanController::LoadingTolvans() {
  return context ? context->LoadingTolvans : kNoNames;
}

size_t TolvanController::ModulesToStart() {
  if (context && !context->LoadingTolvans.empty()) return context->LoadingTolvans.size();
  if (!g_settings) return 0;
  size_t count = 0;
  for (auto& link : g_settings->Links)
    if (link && link->Active() && link->NeedsInitialization()) ++count;
  return count;
}

// ---------------------------------------------------------------------------------------------------
// The controller

TolvanController* TolvanController::CreateOn(eng::GameObject* sharedObject) {
  if (!sharedObject) return nullptr;
  if (auto* existing = sharedObject->GetComponent<TolvanController>()) return existing;
  return sharedObject->AddComponent<TolvanController>();
}

void TolvanController::Awake() {
  eng::Application::SetTargetFrameRate(60);
  eng::DontDestroyOnLoad(gameObject());
  context = std::make_shared<TolvanContext>(mySettings(), this);
  std::weak_ptr<TolvanContext> weak = context;
  OnTolvanReady.Add([weak](const std::string& name) {
    if (auto ctx = weak.lock()) ctx->OnControllerTolvanReady(name);
  });
}

void TolvanController::Start() {
  if (TotalList()) NewLoadTolvans();
}

void TolvanController::OnDestroy() { waiting_.clear(); }

void TolvanController::NewLoadTolvans() {
  TolvanContext& ctx = *context;
  // A snapshot: the list does not change after registration, but a report may end the start-up
  // while tasks are still being started.
  TolvanList links = *ctx.TotalList;
  for (auto& link : links) {
    if (!link) continue;
    std::string name = link->TolvanName();
    if (link->Required() && link->Active() && link->NeedsInitialization()) ctx.RequiredTolvans.push_back(name);
    if (link->Active() && link->NeedsInitialization()) ctx.LoadingTolvans.push_back(name);
  }
  ctx.SetMaxProgressBar(static_cast<int>(ctx.LoadingTolvans.size()));

  if (ctx.LoadingTolvans.empty()) {
    // Nothing to start: start-up is complete at once.
    Finish();
    return;
  }

  eng::Ref<TolvanController> self(this);
  ReadyHandler handler = [self](const std::string& name, bool required) {
    if (TolvanController* controller = self.get()) controller->TolvanReady(name, required);
  };
  for (auto& link : links) {
    if (finished_) break;
    if (!link || !link->Active() || !link->NeedsInitialization()) continue;
    StartCoroutine(LoadSingleTolvan(link, handler));
  }
}

bool TolvanController::CheckIfDependenciesReady(const TolvanLinker& link) const {
  if (!context) return false;
  const TolvanContext& ctx = *context;
  bool ready = true;
  for (const std::string& dependency : link.Dependencies()) {
    if (dependency == RequiredsName) {
      ready = ready && ctx.RequiredTolvans.empty();
      continue;
    }
    auto first = ctx.GetTolvanLinker(dependency);
    if (!first) continue;                         // not part of this build
    if (!first->NeedsInitialization()) continue;  // never started: holds at once
    ready = ready && Contains(ctx.TolvansReady, dependency);
  }
  return ready;
}

std::vector<std::string> TolvanController::UnmetDependencies(const TolvanLinker& link) const {
  std::vector<std::string> unmet;
  if (!context) return unmet;
  const TolvanContext& ctx = *context;
  for (const std::string& dependency : link.Dependencies()) {
    if (dependency == RequiredsName) {
      if (!ctx.RequiredTolvans.empty()) unmet.push_back(RequiredsName + " (" + Join(ctx.RequiredTolvans) + ")");
      continue;
    }
    auto first = ctx.GetTolvanLinker(dependency);
    if (!first || !first->NeedsInitialization() || Contains(ctx.TolvansReady, dependency)) continue;
    std::string state;
    if (!first->Active()) {
      state = "inactive: it never starts";
    } else if (Contains(ctx.TolvansInitializingNow, dependency)) {
      state = "initializing, no ready report yet";
    } else {
      state = "waiting for its own dependencies";
    }
    unmet.push_back(dependency + " (" + state + ")");
  }
  return unmet;
}

bool TolvanController::TolvanExist(const std::string& name) const { return context && context->IsTolvanPresent(name); }

std::shared_ptr<TolvanLinker> TolvanController::GetTolvanLink(const std::string& name) const {
  return context ? context->GetTolvanLinker(name) : nullptr;
}

eng::Routine TolvanController::LoadSingleTolvan(std::shared_ptr<TolvanLinker> link, ReadyHandler handler) {
  const std::string name = link->TolvanName();
  const bool required = link->Required();
  if (!link->Initializer()) {
    handler(name, required);
    co_return;
  }
  if (!CheckIfDependenciesReady(*link)) {
    waiting_.push_back(Waiting{link, eng::Time::realtimeSinceStartup()});
    while (!CheckIfDependenciesReady(*link)) co_await eng::NextFrame{};
    std::erase_if(waiting_, [&](const Waiting& w) { return w.link == link; });
  }

  auto fired = std::make_shared<bool>(false);
  std::function<void()> callback = [fired, handler, name, required] {
    if (*fired) return;
    *fired = true;
    handler(name, required);
  };
  eng::Ref<TolvanController> self(this);
  TolvanSettingsLoader loader = [self](const std::string& path, const std::string& tolvanName, TolvanSettingsLoad load) {
    if (TolvanController* controller = self.get()) controller->ScriptableObjectLoader(path, tolvanName, std::move(load));
  };
  try {
    context->TolvansInitializingNow.push_back(name);
    TolvanInitParameters parameters;
    parameters.gameObject = gameObject();
    parameters.Callback = callback;
    parameters._scriptableObjectLoaderHelper = loader;
    parameters._tolvanName = name;
    link->Initializer()->Initialize(std::move(parameters));
  } catch (const std::exception& e) {
    TolvanFailedToInitialize(name, e.what(), CaptureStackTrace());
  } catch (...) {
    TolvanFailedToInitialize(name, "unknown exception", CaptureStackTrace());
  }
}

void TolvanController::ScriptableObjectLoader(const std::string& /*path*/, const std::string& tolvanName,
                                              TolvanSettingsLoad load) {
  StartCoroutine(LoadSettings(tolvanName, std::move(load)));
}

eng::Routine TolvanController::LoadSettings(std::string tolvanName, TolvanSettingsLoad load) {
  eng::AsyncOperationPtr operation;
  bool started = true;
  try {
    if (load.start) operation = load.start();
  } catch (const std::exception& e) {
    TolvanFailedToInitialize(tolvanName, e.what(), CaptureStackTrace());
    started = false;
  } catch (...) {
    TolvanFailedToInitialize(tolvanName, "unknown exception", CaptureStackTrace());
    started = false;
  }
  if (!started) co_return;
  if (operation) co_await operation;
  if (!load.deliver) co_return;
  try {
    load.deliver();
  } catch (const std::exception& e) {
    TolvanFailedToInitialize(tolvanName, e.what(), CaptureStackTrace());
  } catch (...) {
    TolvanFailedToInitialize(tolvanName, "unknown exception", CaptureStackTrace());
  }
}

void TolvanController::TolvanFailedToInitialize(const std::string& tolvanName, const std::string& message,
                                                const std::string& stackTrace) {
  StartupError("The Tolvan " + tolvanName + " has Failed to Initialize: " + message + "\n" + stackTrace);
}

void TolvanController::TolvanReady(const std::string& name, bool required) {
  if (!context || finished_) return;
  TolvanContext& ctx = *context;
  if (required) {
    if (RemoveFirst(ctx.RequiredTolvans, name)) {
      if (ctx.RequiredTolvans.empty()) {
        ctx.RequiredTolvansReady = true;
        OnRequiredTolvansReady.Invoke();
      }
    } else {
      StartupError("TolvanController: Error when loading a Tolvan! Another Required Tolvan is already initialized or " +
                   name + " is not onthe list!, Please check Tolvan Names for duplicates");
    }
  }
  RemoveFirst(ctx.TolvansInitializingNow, name);
  if (Contains(ctx.TolvansReady, name)) {
    StartupError("TolvanController: Error when loading a Tolvan! Another Tolvan " + name +
                 " is already initialized!, Please check Tolvan Names for duplicates");
  } else {
    ctx.TolvansReady.push_back(name);
  }
  OnTolvanReady.Invoke(name);
  if (ctx.LoadingTolvans.size() == ctx.TolvansReady.size()) Finish();
}

void TolvanController::Finish() {
  if (finished_) return;
  finished_ = true;
  Trace::Log("TolvanController Finished. Destroying...");
  SetAllTolvansFinished(true);
  OnAllTolvansReady.Invoke();
  waiting_.clear();
  StopAllCoroutines();
  eng::Destroy(this);
}

void TolvanController::Update() {
  if (finished_ || waiting_.empty() || StallReportSeconds <= 0) return;
  const float now = eng::Time::realtimeSinceStartup();
  bool due = false;
  for (auto& w : waiting_)
    if (now - w.since >= StallReportSeconds &&
        std::find(stall_reported_.begin(), stall_reported_.end(), w.link->TolvanName()) == stall_reported_.end())
      due = true;
  if (due) ReportStall();
}

void TolvanController::ReportStall() {
  const TolvanContext& ctx = *context;
  std::string text = "TolvanController: start-up has not finished; modules still pending:";
  for (auto& w : waiting_) {
    auto unmet = UnmetDependencies(*w.link);
    text += "\n  " + w.link->TolvanName() + " waits for " + (unmet.empty() ? std::string("nothing (next frame)") : Join(unmet));
    stall_reported_.push_back(w.link->TolvanName());
  }
  for (auto& name : ctx.TolvansInitializingNow) text += "\n  " + name + " is initializing, no ready report yet";
  eng::Log::Warning(text);
  Trace::LogWarning(text);
}
