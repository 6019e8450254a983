#pragma once
// Ad modules: the ad manager's own small modules, one per ad format, per header-bidding extra and per
// feature that needs the units (the interstitial timers, the start ad). Before the service starts they give their unit ids;
// after it started they are initialised kind by kind (MediationExtra, AdFormat, Extras1, Extras2),
// within a kind by order, and the manager hears when all are done. The asset "AdModules" may switch
// modules off or reorder them; a registered module it does not list runs with its own default link.
// A module that never reports ready is given up after ModuleAnswerSeconds, so the later kinds and the
// manager's own ready callback always come.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/record.h"
#include "engine/core/routine.h"

class AdManager;

namespace TolvanAds::Modules {

enum class AdModuleType : int32_t { NoInit = 0, MediationExtra = 1, AdFormat = 2, Extras1 = 3, Extras2 = 4 };

class AdModule;

class AdModuleLink {
 public:
  std::shared_ptr<AdModule> module;  // attached at run time
  std::string moduleName;
  bool active = true;
  int32_t order = 10;
  AdModuleType type = AdModuleType::AdFormat;
  int64_t updatedAt = 0;
  bool outdated = false;

  AdModuleLink() = default;
  AdModuleLink(std::string name, bool isActive, AdModuleType kind, int32_t rank);

  const std::string& ModuleName() const { return moduleName; }
  bool Active() const { return active; }
  int32_t Order() const { return order; }
  AdModuleType Type() const { return type; }

  template <class V>
  void Fields(V& v) {
    v("moduleName", moduleName);
    v("active", active);
    v("order", order);
    v("type", type);
    v("updatedAt", updatedAt);
    v("outdated", outdated);
  }
};

class AdModulesSettings {
 public:
  static inline const std::string fileName = "AdModules";
  static inline const std::string folder = "Assets/TolvanPlugins/Ads/Core/Resources";
  static std::string pathFromResources() { return fileName; }
  static std::string AssetLocation() { return folder + "/" + fileName + ".asset"; }
  std::vector<AdModuleLink> Links;

  template <class V>
  void Fields(V& v) {
    v("Links", Links);
  }
};

class AdModulesContext {
 public:
  std::vector<AdModuleLink>* TotalList = nullptr;
  // The active flag of the first link of that name; false when there is none.
  bool IsModulePresent(const std::string& moduleName) const;
};

struct AdModuleInitParameters {
  AdManager* ManagerInstance = nullptr;
  std::function<void()> Callback;
  AdModulesContext* Context = nullptr;
};

struct AdModuleInitParametersPreInit {
  AdManager* ManagerInstance = nullptr;
  std::function<void(std::vector<std::string>)> Callback;
  AdModulesContext* Context = nullptr;
};

class AdModule {
 public:
  virtual ~AdModule() = default;
  virtual AdModuleLink Link() const = 0;
  // Must call parameters.Callback once when the module is ready.
  virtual void Initialize(AdModuleInitParameters parameters) = 0;
  // Gives the module's unit ids; the base gives none at once.
  virtual void GetAdUnitID(AdModuleInitParametersPreInit parameters) {
    if (parameters.Callback) parameters.Callback({});
  }
  static void AttachToAdInitialization(const std::string& name, std::shared_ptr<AdModule> module);
};

class AdModulesManager {
 public:
  static inline const std::string prefsPathFromResources = "AdModules";

  static std::shared_ptr<AdModulesSettings> mySettings;
  static bool AllModulesFinished;
  static std::vector<std::string> ModulesReady;
  static std::vector<std::string> ModulesToLoad;
  // How long a module may take to report ready before it is given up with a warning (real seconds);
  // a given-up module stays in ModulesToLoad and the next modules start.
  static inline float ModuleAnswerSeconds = 10;

  // Registration, before the first scene loads (kept for the run).
  static void AttachInitialization(const std::string& moduleName, std::shared_ptr<AdModule> module);
  // Takes a registration back (tests that register modules of their own).
  static void DetachInitialization(const std::string& moduleName);
  // Ids of every active, initialising module with a module object, joined in the order they answer.
  static void GetAdUnitIDs(std::shared_ptr<AdModulesSettings> settings, std::function<void(std::vector<std::string>)> Callback,
                           AdManager* adManagerInstance);
  // Initialises the kinds in order; Callback once every kind is done.
  static void InitializeModules(std::shared_ptr<AdModulesSettings> settings, std::function<void()> Callback,
                                AdManager* adManagerInstance);
  static AdModulesContext& Context() { return context_; }
  static void ResetStatics();

 private:
  // The links in use: the asset's, with the registered modules attached and the unlisted ones added.
  static void Prepare(std::shared_ptr<AdModulesSettings> settings);
  static void LaunchNextOrder(size_t group, std::shared_ptr<std::vector<std::vector<AdModuleLink*>>> groups,
                              std::function<void()> Callback, AdManager* adManagerInstance);
  static eng::Routine GiveUpLate(std::vector<std::pair<std::string, std::shared_ptr<bool>>> answered,
                                 std::function<void(const std::string&, bool)> next);
  static std::map<std::string, std::shared_ptr<AdModule>>& Registered();
  static AdModulesContext context_;
};

// The static members every concrete module has: its name, default link and registration hook.
#define TOLVAN_AD_MODULE_STATICS(Class, ModuleName, Kind, Rank)                                   \
  static inline const std::string Name = ModuleName;                                            \
  static inline const bool isActive = true;                                                     \
  static inline const AdModuleType adModuleType = Kind;                                         \
  static std::shared_ptr<AdModule> NewInstance() { return std::make_shared<Class>(); }          \
  static AdModuleLink ModuleLink() { return AdModuleLink(Name, isActive, adModuleType, Rank); } \
  static void AttachToInitialization() { AttachToAdInitialization(Name, NewInstance()); }      \
  AdModuleLink Link() const override { return ModuleLink(); }

// The format modules: each loads its settings asset, gives its units' ids and sets them up.
template <class Asset>
class FormatModule : public AdModule {
 public:
  static inline std::shared_ptr<Asset> settings;
  void GetAdUnitID(AdModuleInitParametersPreInit parameters) override;
  void Initialize(AdModuleInitParameters parameters) override;

 protected:
  virtual void SetUp(AdManager& manager, std::shared_ptr<Asset> asset) = 0;
  virtual void Finished() {}
};

}  // namespace TolvanAds::Modules
