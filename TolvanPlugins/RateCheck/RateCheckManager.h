#pragma once
// The review prompt: at a level start, from a remote minimum level on and then not again for a
// remote number of days, the in-app review flow is launched ("RATE": rateMinLevel, daysToNextRate).
// The level scene's start-up check "Rate" calls RateCheckManager::Check; it answers "happened" only
// when a review flow was launched. Sub-modules are listed in the asset "RateModules"; the one this
// game has, "InAppRate", owns the platform's review service (platform::review).
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "TolvanPlugins/GameFlow/GameController_Template.h"
#include "TolvanPlugins/Packeter/TolvanInitializer.h"
#include "engine/core/datetime.h"
#include "engine/core/game_object.h"
#include "engine/core/routine.h"
#include "engine/core/signal.h"
#include "platform/review/review_service.h"

class RateCheckManager;

namespace TolvanRateCheck {

class RateRCSettings {
 public:
  static inline const std::string RC_KEY = "RATE";
  int32_t rateMinLevel = 10;
  int32_t daysToNextRate = 7;
  int RateMinLevel() const { return rateMinLevel; }
  int DaysToNextRate() const { return daysToNextRate; }

  template <class V>
  void Fields(V& v) {
    v("rateMinLevel", rateMinLevel);
    v("daysToNextRate", daysToNextRate);
  }
};

// The remote record, or its defaults when the remote value gives none.
std::shared_ptr<RateRCSettings> Settings();

}  // namespace TolvanRateCheck

// Raised by the rate check whenever the game gains or loses focus or is paused or resumed.
class RateCheckAppFocusHelper {
 public:
  eng::Signal<bool> OnAppFocus;
  eng::Signal<bool> OnAppPause;
  void FireFocus(bool focus) { OnAppFocus.Invoke(focus); }
  void FirePause(bool paused) { OnAppPause.Invoke(paused); }
};

namespace TolvanRateCheck::Modules {
class RateCheckModule;

class RateCheckLink {
 public:
  std::shared_ptr<RateCheckModule> module;  // attached at run time
  std::string moduleName;
  bool active = true;
  int64_t updatedAt = eng::DateTime::Now().ToBinary();
  bool outdated = false;

  RateCheckLink() = default;
  RateCheckLink(std::string name, bool isActive) : moduleName(std::move(name)), active(isActive) {}
  std::shared_ptr<RateCheckModule> Module() const { return module; }
  const std::string& ModuleName() const { return moduleName; }
  bool Active() const { return active; }

  template <class V>
  void Fields(V& v) {
    v("moduleName", moduleName);
    v("active", active);
    v("updatedAt", updatedAt);
    v("outdated", outdated);
  }
};
}  // namespace TolvanRateCheck::Modules

struct RateCheckModuleInitParameters {
  RateCheckManager* ManagerInstance = nullptr;
  std::function<void()> Callback;
  RateCheckAppFocusHelper* focusHelper = nullptr;
};

namespace TolvanRateCheck::Modules {
class RateCheckModule {
 public:
  virtual ~RateCheckModule() = default;
  virtual std::string ModuleName() const = 0;
  virtual bool IsActive() const = 0;
  virtual RateCheckLink Link() const = 0;
  virtual void Initialize(RateCheckModuleInitParameters parameters) = 0;
};

class InAppRateModule : public RateCheckModule {
 public:
  std::string ModuleName() const override { return "InAppRate"; }
  bool IsActive() const override { return true; }
  RateCheckLink Link() const override { return RateCheckLink(ModuleName(), IsActive()); }
  void Initialize(RateCheckModuleInitParameters parameters) override;
};
}  // namespace TolvanRateCheck::Modules

class RateCheckModulesSettings {
 public:
  std::shared_ptr<std::vector<TolvanRateCheck::Modules::RateCheckLink>> Links;

  template <class V>
  void Fields(V& v) {
    v("Links", Links);
  }
};

struct RateCheckModulesManager {
  static inline const std::string prefsPathFromResources = "RateModules";
  static inline std::shared_ptr<RateCheckModulesSettings> settings;
  static inline bool AllModulesFinished = false;
  static inline std::vector<TolvanRateCheck::Modules::RateCheckLink*> ModulesReady, ModulesToLoad;

  // Attaches a sub-module to its link in the asset, or appends the module's own link.
  static void Register(std::shared_ptr<TolvanRateCheck::Modules::RateCheckModule> module);
  // Initializes the active links; `ready` runs once every one has reported.
  static void InitializeModules(RateCheckManager* manager, RateCheckAppFocusHelper* focus, std::function<void()> ready);
};

// The in-app review: ticket preloading and the flow.
struct InAppRateManager {
  static inline bool Initialized = false;
  static inline std::shared_ptr<platform::review::ReviewService> client;
  static inline std::optional<platform::review::ReviewTicket> reviewInfo;
  static inline bool Loading = false;
  static inline bool DelayedReview = false;
  static inline bool OutForReview = false;
  static inline RateCheckAppFocusHelper* focus = nullptr;
  // Raised after a launched flow with whether it was seen (the focus changed while it ran).
  static inline eng::Signal<bool> OnReview;
  static bool CanReviewBeDelayed() { return true; }

  static void Initialize(RateCheckAppFocusHelper* focusHelper);
  // Requests a ticket when the player is due (the level-session listener).
  static void PreloadTicket();
  static void RequestTicket();
  // Launches the flow; calls back true when launched, false when no ticket was ready.
  static void ShowRateNow(std::function<void(bool launched)> calledShowCallback);
  static void ResetStatics();
};

class RateCheckManager : public eng::Behaviour {
 public:
  RateCheckAppFocusHelper focusHelper;

  static RateCheckManager* i();
  void Initialize(std::shared_ptr<RateCheckModulesSettings> settings, std::function<void()> ready);
  // The level scene's start-up check; calls back exactly once.
  void Check(GCCheckParameters p);
  // Records a launched prompt: one more try, and the next allowed after daysToNextRate days.
  static void AdvanceRateTry();
  static std::vector<int> GetLevelsFromString(const std::string& text);
  static eng::DateTime LastRate();

  void OnNewSession(struct GEvent_GF_PlayerGoesIntoNewSession& e);
  void OnEnable() override;
  void OnDisable() override;
  void OnApplicationFocus(bool focus) override { focusHelper.OnAppFocus.Invoke(focus); }
  void OnApplicationPause(bool paused) override { focusHelper.OnAppPause.Invoke(paused); }

  // The flow's end: the one-millisecond and half-second waits before OnReview.
  eng::Routine AfterFlow(std::shared_ptr<bool> seen, int focusListener);

};

class RateCheckInitializer : public TolvanInitializer {
 public:
  static inline const std::string Name = "RateCheck";
  static inline const bool isRequiredTolvan = false;
  static inline const std::string ScriptingSymbol = "T_RAT_CHECK";
  static inline const TolvanNameList Dependencies = MakeNames({"Linker", "PopUps", "Remote Config"});

  static void AttachToInitialization();
  std::shared_ptr<TolvanLinker> Link() override {
    return std::make_shared<TolvanLinker>(Name, true, isRequiredTolvan, ScriptingSymbol, Dependencies, true);
  }
  void Initialize(TolvanInitParameters parameters) override;
};
