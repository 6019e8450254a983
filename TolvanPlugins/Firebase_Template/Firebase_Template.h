#pragma once
// The service bootstrap: runs the suite's dependency check once per run (module "Firebase") and gates
// every call into the suite (analytics events, crash-reporting logs) until the check has succeeded.
#include <functional>
#include <memory>
#include <string>

#include "TolvanPlugins/Packeter/TolvanInitializer.h"
#include "engine/core/game_object.h"
#include "engine/core/routine.h"
#include "engine/core/signal.h"
#include "platform/firebase/dependency_check.h"

enum class FirebaseInitEnum { NotInitialized = 0, Initializing = 1, Initialized = 2 };

class Firebase_Template : public eng::Behaviour {
 public:
  // True once the check has reported the suite available in this run.
  static bool DependenciesValid;
  // Raised once, on the main thread, after a successful check; emptied when raised. A listener added
  // after that is never called: check DependenciesValid before subscribing.
  static eng::Signal<> OnDependenciesValid;
  // Actions waiting for the check are capped; beyond the cap they are dropped with one log line.
  static inline size_t MaxDeferredActions = 1024;

  bool validDependenciesEventFired = false;
  FirebaseInitEnum isInitialized = FirebaseInitEnum::NotInitialized;

  // The registered bootstrap, or the first one found in the loaded scenes (which is then registered).
  static Firebase_Template* instance();
  static Firebase_Template* i() { return instance(); }

  // Starts the dependency check; `callback` runs once when it has ended, whatever its result.
  virtual void Initialize(std::function<void()> callback);

  // Runs an action that calls the suite: now when the check has succeeded, after it when the
  // bootstrap exists and the check has not succeeded yet, never when neither holds. An action runs at
  // most once, on the main thread.
  static void DoFirebaseAction(std::function<void()> action);
  // Starts the deferral routine for one action on this bootstrap.
  void WaitDependencies(std::function<void()> action);

  // The status the last check answered (diagnostics).
  platform::firebase::DependencyStatus lastStatus() const { return last_status_; }
  // Actions deferred and not yet run or dropped.
  static size_t deferredCount() { return deferred_count_; }

  void Start() override;
  void Update() override;
  void OnDestroy() override;

  // Clears the counters of deferred actions (the reset registry).
  static void ResetStatics();

 private:
  void ApplyCheckResult(platform::firebase::DependencyStatus status, const std::function<void()>& callback);
  eng::Routine DeferredAction(std::function<void()> action);

  platform::firebase::DependencyStatus last_status_ = platform::firebase::DependencyStatus::UnavailableOther;
  bool check_failed_ = false;
  static size_t deferred_count_;
  static bool drop_reported_;
};

class Firebase_TemplateInitializer : public TolvanInitializer {
 public:
  static inline const std::string Name = "Firebase";
  static inline const bool isRequiredTolvan = false;
  static inline const std::string ScriptingSymbol = "T_FRB";
  static inline const TolvanNameList Dependencies = MakeNames({});

  static void AttachToInitialization() { AttachIfPlaying<Firebase_TemplateInitializer>(); }
  std::shared_ptr<TolvanLinker> Link() override;
  void Initialize(TolvanInitParameters parameters) override;
};
