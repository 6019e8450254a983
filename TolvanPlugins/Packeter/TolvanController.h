#pragma once
// The start-up controller: brings every registered module up in dependency order.
//
// It sits on the start-up scene's shared object (TolvanController::CreateOn), which survives scene
// changes and receives every module's manager. Its first frame starts one task per active module that
// needs initialization; each task waits until the module's dependencies hold, then calls the module's
// Initialize; each module reports ready once through its callback. When every started module has
// reported, AllTolvansFinished is set and the controller component removes itself.
//
// Dependency names: "Requireds" holds once no active, required module that needs initialization is
// pending; a name no link carries is ignored; a module that needs no initialization holds at once;
// any other module holds once it has reported ready (so one that is inactive never holds).
#include <memory>
#include <string>
#include <vector>

#include "TolvanPlugins/Packeter/TolvanControllerSettings.h"
#include "TolvanPlugins/Packeter/TolvanInitializer.h"
#include "TolvanPlugins/Packeter/TolvanLinker.h"
#include "engine/core/game_object.h"
#include "engine/core/routine.h"
#include "engine/core/signal.h"

class TolvanController;

using TolvanList = std::vector<std::shared_ptr<TolvanLinker>>;

// The run-time lists of one start-up and its progress counter.
class TolvanContext {
 public:
  static TolvanContext* i;

  // The registry (the settings asset's Links, kept alive through `settings`).
  std::shared_ptr<TolvanControllerSettings> settings;
  TolvanList* TotalList = nullptr;
  bool RequiredTolvansReady = false;
  bool AllTolvansFinished = false;
  std::vector<std::string> TolvansReady;            // in report order, each once
  std::vector<std::string> TolvansInitializingNow;  // Initialize called, no report yet
  std::vector<std::string> RequiredTolvans;         // required modules still pending
  std::vector<std::string> LoadingTolvans;          // every module the controller starts

  static eng::Signal<const std::string&> OnTolvanReady;
  static eng::Signal<float> OnProgressBar;
  static eng::Signal<> OnRequiredTolvansReady;
  static eng::Signal<> OnAllTolvansReady;
  static int MaxProgresBar;
  static int CurrentProgressBar;

  TolvanContext(std::shared_ptr<TolvanControllerSettings> settings, TolvanController* controller);
  ~TolvanContext();
  TolvanContext(const TolvanContext&) = delete;
  TolvanContext& operator=(const TolvanContext&) = delete;

  bool IsTolvanPresent(const std::string& name) const;
  std::shared_ptr<TolvanLinker> GetTolvanLinker(const std::string& name) const;
  bool IsTolvanPresentAndActive(const std::string& name) const;
  bool IsTolvanReady(const std::string& name) const;
  void SetMaxProgressBar(int maximum);
  void ResetProgressBar();

  // The context's listener of the controller's ready reports: progress and the static event.
  void OnControllerTolvanReady(const std::string& name);
};

class TolvanController : public eng::Behaviour {
 public:
  static inline const std::string prefsPathFromResources = "TolvanControllerSettings";
  // The reserved dependency name of the required set.
  static inline const std::string RequiredsName = "Requireds";
  // How long a module may wait for its dependencies before the pending modules are reported.
  static inline float StallReportSeconds = 5.0f;

  // Puts the controller on the start-up scene's shared object (the app calls this).
  static TolvanController* CreateOn(eng::GameObject* sharedObject);

  // The settings asset, loaded on first use and kept for the run. A missing or unreadable asset is
  // reported and replaced by an empty one, so every module starts from its code defaults.
  static std::shared_ptr<TolvanControllerSettings> mySettings();
  // Merges one initializer into the registry (before the controller exists).
  static void AttachInitialization(const std::string& TolvanName, std::shared_ptr<TolvanInitializer> initializer);

  static std::shared_ptr<TolvanContext> context;

  // ---- the context, through the controller ----
  static TolvanList* TotalList();
  static bool RequiredTolvansReady();
  static void SetRequiredTolvansReady(bool value);
  static bool AllTolvansFinished();
  static void SetAllTolvansFinished(bool value);
  static const std::vector<std::string>& TolvansReady();
  static const std::vector<std::string>& TolvansInitializing();
  static const std::vector<std::string>& RequiredTolvans();
  static const std::vector<std::string>& LoadingTolvans();
  // The number of modules the controller starts: LoadingTolvans once it has started, before that the
  // active links of the registry that need initialization.
  static size_t ModulesToStart();

  eng::Signal<const std::string&> OnTolvanReady;
  eng::Signal<> OnRequiredTolvansReady;
  eng::Signal<> OnAllTolvansReady;

  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;

  void NewLoadTolvans();
  bool CheckIfDependenciesReady(const TolvanLinker& link) const;
  bool TolvanExist(const std::string& name) const;
  std::shared_ptr<TolvanLinker> GetTolvanLink(const std::string& name) const;
  void ScriptableObjectLoader(const std::string& path, const std::string& tolvanName, TolvanSettingsLoad load);
  static void TolvanFailedToInitialize(const std::string& tolvanName, const std::string& message,
                                       const std::string& stackTrace);

  // What a module waits for, for the stall report ("Remote Config (initializing)").
  std::vector<std::string> UnmetDependencies(const TolvanLinker& link) const;

 private:
  using ReadyHandler = std::function<void(const std::string&, bool)>;
  eng::Routine LoadSingleTolvan(std::shared_ptr<TolvanLinker> link, ReadyHandler handler);
  eng::Routine LoadSettings(std::string tolvanName, TolvanSettingsLoad load);
  void TolvanReady(const std::string& name, bool required);
  void Finish();
  void ReportStall();

  struct Waiting {
    std::shared_ptr<TolvanLinker> link;
    float since = 0;
  };
  std::vector<Waiting> waiting_;  // modules whose task waits for dependencies
  std::vector<std::string> stall_reported_;
  bool finished_ = false;
};
