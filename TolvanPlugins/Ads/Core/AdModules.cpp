#include "TolvanPlugins/Ads/Core/AdModules.h"

#include <algorithm>

#include "TolvanPlugins/Ads/Core/AdManager.h"
#include "TolvanPlugins/BasicTools/Trace/Trace.h"
#include "engine/core/datetime.h"
#include "engine/core/routine.h"

namespace TolvanAds::Modules {

std::shared_ptr<AdModulesSettings> AdModulesManager::mySettings;
bool AdModulesManager::AllModulesFinished = false;
std::vector<std::string> AdModulesManager::ModulesReady;
std::vector<std::string> AdModulesManager::ModulesToLoad;
AdModulesContext AdModulesManager::context_;

AdModuleLink::AdModuleLink(std::string name, bool isActive, AdModuleType kind, int32_t rank)
    : moduleName(std::move(name)), active(isActive), order(rank), type(kind), updatedAt(eng::DateTime::Now().ToBinary()) {}

bool AdModulesContext::IsModulePresent(const std::string& moduleName) const {
  if (!TotalList) return false;
  for (auto& link : *TotalList) {
    if (link.moduleName == moduleName) return link.active;
  }
  return false;
}

void AdModule::AttachToAdInitialization(const std::string& name, std::shared_ptr<AdModule> module) {
  AdModulesManager::AttachInitialization(name, std::move(module));
}

std::map<std::string, std::shared_ptr<AdModule>>& AdModulesManager::Registered() {
  // Registration lives for the process, like the module list of the start-up controller.
  static std::map<std::string, std::shared_ptr<AdModule>> modules;
  return modules;
}

void AdModulesManager::AttachInitialization(const std::string& moduleName, std::shared_ptr<AdModule> module) {
  Registered()[moduleName] = std::move(module);
}

void AdModulesManager::DetachInitialization(const std::string& moduleName) { Registered().erase(moduleName); }

void AdModulesManager::Prepare(std::shared_ptr<AdModulesSettings> settings) {
  mySettings = settings ? settings : std::make_shared<AdModulesSettings>();
  auto& links = mySettings->Links;
  for (auto& entry : Registered()) {
    const std::string& name = entry.first;
    auto& module = entry.second;
    auto it = std::find_if(links.begin(), links.end(), [&](auto& l) { return l.moduleName == name; });
    if (it != links.end()) {
      it->module = module;  // the asset's flags, kind and order stay in force
    } else {
      AdModuleLink link = module->Link();
      link.module = module;
      links.push_back(std::move(link));
    }
  }
  context_.TotalList = &links;
}

void AdModulesManager::GetAdUnitIDs(std::shared_ptr<AdModulesSettings> settings,
                                    std::function<void(std::vector<std::string>)> Callback, AdManager* adManagerInstance) {
  Prepare(std::move(settings));
  ModulesReady.clear();
  std::vector<AdModuleLink*> taken;
  for (auto& link : mySettings->Links) {
    if (link.active && link.type != AdModuleType::NoInit && link.module) taken.push_back(&link);
  }
  if (taken.empty()) {
    if (Callback) Callback({});
    return;
  }
  struct Collect {
    std::vector<std::string> ids;
    size_t left;
    std::function<void(std::vector<std::string>)> done;
  };
  auto collect = std::make_shared<Collect>(Collect{{}, taken.size(), std::move(Callback)});
  for (auto* link : taken) {
    AdModuleInitParametersPreInit p;
    p.ManagerInstance = adManagerInstance;
    p.Context = &context_;
    p.Callback = [collect](std::vector<std::string> ids) {
      if (collect->left == 0) return;  // a module that answers twice counts once
      collect->ids.insert(collect->ids.end(), ids.begin(), ids.end());
      if (--collect->left == 0 && collect->done) collect->done(collect->ids);
    };
    link->module->GetAdUnitID(std::move(p));
  }
}

void AdModulesManager::InitializeModules(std::shared_ptr<AdModulesSettings> settings, std::function<void()> Callback,
                                         AdManager* adManagerInstance) {
  if (settings != mySettings || !context_.TotalList) Prepare(std::move(settings));
  ModulesReady.clear();
  ModulesToLoad.clear();
  for (auto& link : mySettings->Links) {
    if (link.active) ModulesToLoad.push_back(link.moduleName);
  }
  auto groups = std::make_shared<std::vector<std::vector<AdModuleLink*>>>();
  for (auto kind : {AdModuleType::MediationExtra, AdModuleType::AdFormat, AdModuleType::Extras1, AdModuleType::Extras2}) {
    std::vector<AdModuleLink*> group;
    for (auto& link : mySettings->Links) {
      if (link.active && link.type == kind) group.push_back(&link);
    }
    std::stable_sort(group.begin(), group.end(), [](auto* a, auto* b) { return a->order < b->order; });
    groups->push_back(std::move(group));
  }
  Trace::Log("Ads: Initializing Modules now!");
  LaunchNextOrder(0, groups, std::move(Callback), adManagerInstance);
}

void AdModulesManager::LaunchNextOrder(size_t group, std::shared_ptr<std::vector<std::vector<AdModuleLink*>>> groups,
                                       std::function<void()> Callback, AdManager* adManagerInstance) {
  while (group < groups->size() && (*groups)[group].empty()) ++group;
  if (group >= groups->size()) {
    Trace::Log("Ads: All Modules Initialized!");
    AllModulesFinished = true;
    if (Callback) Callback();
    return;
  }
  auto& links = (*groups)[group];
  auto left = std::make_shared<size_t>(links.size());
  auto next = [group, groups, Callback, adManagerInstance, left](const std::string& name, bool ready) {
    if (ready) {
      auto it = std::find(ModulesToLoad.begin(), ModulesToLoad.end(), name);
      if (it != ModulesToLoad.end()) {
        ModulesToLoad.erase(it);
        ModulesReady.push_back(name);
      }
    }
    if (*left == 0) return;
    if (--*left == 0) LaunchNextOrder(group + 1, groups, Callback, adManagerInstance);
  };
  // One answer per link: its ready callback, or being given up at the time limit.
  std::vector<std::pair<std::string, std::shared_ptr<bool>>> answered;
  for (auto* link : std::vector<AdModuleLink*>(links)) {
    std::string name = link->moduleName;
    auto once = std::make_shared<bool>(false);
    answered.emplace_back(name, once);
    if (!link->module) {
      *once = true;
      next(name, true);
      continue;
    }
    AdModuleInitParameters p;
    p.ManagerInstance = adManagerInstance;
    p.Context = &context_;
    p.Callback = [next, name, once] {
      if (*once) return;
      *once = true;
      next(name, true);
    };
    link->module->Initialize(std::move(p));
  }
  if (*left > 0 && adManagerInstance) adManagerInstance->StartCoroutine(GiveUpLate(std::move(answered), next));
}

eng::Routine AdModulesManager::GiveUpLate(std::vector<std::pair<std::string, std::shared_ptr<bool>>> answered,
                                          std::function<void(const std::string&, bool)> next) {
  co_await eng::WaitForSecondsRealtime{ModuleAnswerSeconds};
  for (auto& [name, once] : answered) {
    if (*once) continue;
    *once = true;
    Trace::LogWarning("Ads: the ad module " + name + " did not report ready within " + Trace::ToText(ModuleAnswerSeconds) +
                      " s; the next modules start without it");
    next(name, false);
  }
}

void AdModulesManager::ResetStatics() {
  mySettings.reset();
  AllModulesFinished = false;
  ModulesReady.clear();
  ModulesToLoad.clear();
  context_ = AdModulesContext{};
  ModuleAnswerSeconds = 10;
}

}  // namespace TolvanAds::Modules
