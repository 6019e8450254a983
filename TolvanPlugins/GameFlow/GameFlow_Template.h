#pragma once
// The game flow controller: the one object that lives for the whole run and owns the player's data in
// memory, the profile and the current level session. It loads both at start, starts, finishes and
// stores sessions, moves the player between scenes with the loading mode the game-behaviour settings
// give for each change, announces scene changes and session starts and ends, and saves on pause and
// quit. `GameFlow_Template` is the reusable base; `GameFlow` (GameFlow.h) is the game's subclass.
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "TolvanPlugins/GameFlow/GameBehaviour.h"
#include "TolvanPlugins/GameFlow/Models/LevelSession.h"
#include "TolvanPlugins/GameFlow/Models/Profile.h"
#include "engine/core/game_object.h"
#include "engine/core/math.h"
#include "engine/core/routine.h"
#include "engine/core/signal.h"

namespace eng {
class Scene;
}

using GenericHandler = eng::Signal<>;
using ProfileChangedHandler = eng::Signal<::Profile*>;

class GameFlow_Template : public eng::Behaviour {
 public:
  // ---- statics ----
  static eng::Ref<GameFlow_Template> _instance;
  static bool ApplicationIsQuitting;
  static std::shared_ptr<GameBehaviour> gameBehaviour;
  // The controller, or null while the application quits (and, logged, when there is none).
  static GameFlow_Template* i();
  static GameFlow_Template* instance() { return i(); }
  static bool isInstanceNull();
  // The settings asset in use; a default asset while none is loaded.
  static const GameBehaviour& GB();

  // ---- owned data ----
  std::shared_ptr<::Profile> _Profile;
  ::Profile* Profile() const { return _Profile.get(); }
  void SetProfile(std::shared_ptr<::Profile> p) { _Profile = std::move(p); }
  std::shared_ptr<LevelSession> CurrentSession;
  std::function<void()> unicoCallback;
  bool NoAndroidBack = false;

  // ---- events ----
  GenericHandler OnStartSession;
  GenericHandler OnBeforeSessionFinish;
  GenericHandler OnAfterSessionFinish;
  GenericHandler OnMenuSceneLoaded;
  GenericHandler OnMenuLevelsSceneLoaded;
  eng::Signal<bool> OnAndroidBackButtonPress;
  ProfileChangedHandler OnProfileChanged;
  void FireOnStartSession() { OnStartSession.Invoke(); }
  void FireOnMenuLevelsSceneLoaded() { OnMenuLevelsSceneLoaded.Invoke(); }

  // ---- what the game's class supplies ----
  virtual void ThisInstanceIsTest() = 0;
  virtual std::string splashSceneName() const = 0;
  virtual std::string menuSceneName() const = 0;
  virtual std::string loadingSceneName() const = 0;
  virtual std::string levelsMenuSceneName() const = 0;
  virtual std::string gameSceneName() const = 0;
  virtual std::string GameBehaviour_ResourcesLocation() const = 0;
  virtual void FirstInit() = 0;
  virtual void AdaptGame(int version) = 0;

  // ---- lifecycle ----
  void Awake() override;
  void OnDestroy() override;
  void Update() override;
  void OnApplicationPause(bool paused) override;
  void OnApplicationQuit() override;

  // Takes the settings (null: loaded by name), loads the loading scene, both saves, then calls back.
  virtual void Initialize(std::shared_ptr<GameBehaviour> myBehaviour, std::function<void()> callback);
  virtual void StartGame();
  virtual void FinishSplash();
  void CheckDiscrepancy();
  void CheckProfileAdaptation();
  void CheckVersion();
  void FixDiscrepancy_MatchProfile(int session_ID, int profile_ID);
  virtual void FixMatchProfileToSession(int /*delta*/) {}

  // ---- scenes ----
  eng::Scene* CurrentScene() const;
  bool IsMenuScene() const;
  bool IsLoadingScene() const;
  bool IsSplashScene() const;
  bool IsLevelsMenu() const;
  bool IsGameScene(const std::string& sceneName) const;
  bool isGameScene() const;
  bool IsOtherScene(const std::string& sceneName) const;
  bool isOtherScene() const;
  // Changes scene; false (and no scene-change event) when the change was refused.
  bool ChangeScene(const std::string& sceneName, LoadingMode Mode, std::function<void()> callback = nullptr);
  bool ChangeScene(int sceneIndex, LoadingMode Mode, std::function<void()> callback = nullptr);
  void MenuLoaded();

  // ---- sessions ----
  virtual void GoToGame(int level_id);
  virtual void GoToGame_Internal(int level_id, bool discardOldSession, int level_relative, int tile,
                                 bool finalLevelonTile);
  void FinishSession(bool discardOldSession, std::optional<eng::Vec3> WinButton_Reference_Position = std::nullopt);
  virtual void SessionDispose(bool noUI, bool fromMenu, std::optional<eng::Vec3> WinButton_Reference_Position);
  virtual void SessionDiscard(bool Store);
  void StoreSession();
  virtual void BackToMenu(bool Discard);
  virtual void BackToLevelsMenu(bool Discard);
  virtual void SaveAndQuit();
  void LoadSession();
  void LoadProfile();
  static bool DeleteSavedFile(const std::string& SAVE_FILE);
  static bool CheckIfSavedFile(const std::string& SAVE_FILE);
  // A level ended in this run is not yet in a saved profile (its save failed): its finished session
  // stays on disk, where the next start merges it, and no new level starts over it.
  bool FinishedLevelWaitsForSave() const { return finishedLevelOnDisk_; }
  // Saves the profile again for a level that waits for it; once saved, the finished session's files
  // go. True when nothing (any longer) waits.
  bool SettleFinishedLevel();

  // ---- settings properties ----
  static int VersionCode() { return GB().VersionCode; }
  static float WaitAfterAnimation() { return GB().WaitAfterAnimation; }
  static LoadingMode SplashToMenu_LoadingScreen() { return GB().SplashToMenu_LoadingScreen; }
  static LoadingMode MenuToGame_LoadingScreen() { return GB().MenuToGame_LoadingScreen; }
  static LoadingMode GameToMenu_LoadingScreen() { return GB().GameToMenu_LoadingScreen; }
  static LoadingMode SplashToGame_LoadingScreen() { return GB().SplashToGame_LoadingScreen; }
  static LoadingMode GameToGame_LoadingScreen() { return GB().GameToGame_LoadingScreen; }
  static LoadingMode MenuToMenuLevels_LoadingScreen() { return GB().MenuToMenuLevels_LoadingScreen; }
  static LoadingMode MenuLevelsToMenu_LoadingScreen() { return GB().MenuLevelsToMenu_LoadingScreen; }
  static Orientation GB_Default_Orientation() { return GB().default_Orientation; }
  static float GB_LevelWonThreshold() { return GB().LevelWonThreshold; }
  static WinGameBehaviourEnum GB_WinGameBehaviour() { return GB().WinGameBehaviour; }
  static LoseGameBehaviourEnum GB_LoseGameBehaviour() { return GB().LoseGameBehaviour; }
  static MergeWhenLoseGameBehaviourEnum GB_MergeWhenLoseBehaviour() { return GB().MergeWhenLoseBehaviour; }
  static NextLevelBehaviourEnum GB_NextLevelBehaviour() { return GB().NextLevelBehaviour; }
  static bool GB_UseLevelSelector() { return GB().UseLevelSelector; }
  static bool GB_UseLevelSelector_Debug() { return GB().UseLevelSelector_Debug; }
  static bool GB_UseLevelsMenu() { return GB().UseMenuLevels; }
  static bool GB_UseMenuLevels_Debug() { return GB().UseMenuLevels_Debug; }
  static WinGameBehaviourMenuLevelsEnum GB_WinGameBehaviourMenuLevels() { return GB().WinGameBehaviourMenuLevels; }
  static UnlockTileModeEnum GB_UnlockTileMode() { return GB().UnlockTileMode; }
  static UnlockLevelModeEnum GB_UnlockLevelMode() { return GB().UnlockLevelMode; }
  static int GB_xStars() { return GB().xStars; }
  static bool GB_SaveAbortedLevelsOnHistory() { return GB().SaveAbortedLevelsOnHistory; }
  static bool GB_SessionPersists() { return GB().SessionPersists; }
  static bool GB_AutoLevelFinished() { return GB().AutoLevelFinished; }
  static bool GB_UseMapQuests() { return GB().UseMapQuests; }
  static bool GB_PlayButtonTakesToGame() { return GB().PlayButtonTakesToGame; }
  static bool GB_BackButtonTakesToMenu() { return GB().BackButtonTakesToMenu; }
  static bool GB_BackFromGameDiscardsSession() { return GB().BackFromGameDiscardsSession; }
  static ButtonToMapEnum GB_ButtonToMap() { return GB().ButtonToMap; }
  static FixProfileSessionDiscrepancy GB_FixProfileSessionDiscrepancy() { return GB().FixDiscrepancy; }
  static EndGameBehaviourSceneLoadEnum GB_EndGame_SceneToLoad() { return GB().EndGame_SceneToLoad; }
  static EndGameBehaviourEnum GB_EndGame_Behaviour() { return GB().EndGame_Behaviour; }
  static bool GB_EndGame_RemoveMapButton() { return GB().EndGame_RemoveMapButton; }

  // What the start routine asks of the ad and consent modules (set by them; none by default).
  static inline std::function<int()> ConsentPopupsOpened;
  static inline std::function<bool()> AdStartBehaviourIsAd;
  static inline std::function<void()> SetAdStartBehaviourNone;
  // Whether any pop-up is showing (the pop-up service), for the back-key broadcast.
  static inline std::function<bool()> IsAnyPopUpActive;
  // Plays the menu music (the sound system), when there is one.
  static inline std::function<void()> PlayMusic;

 protected:
  std::shared_ptr<LevelSession> NewFreshSession() const;
  void SceneChanged(eng::Scene* previous, eng::Scene* next);
  eng::Routine _StartGame();
  eng::Routine _disposeSession(std::shared_ptr<LevelSession> scheduled);
  void LinkProfileToModules();
  void UnlinkProfileFromModules();
  // The level of the session's parameters, or the game scene.
  std::string SessionSceneName() const;
  // A level was asked for that the level data cannot give (no words): nothing is started or saved,
  // and the player goes to the menu with an error.
  void NoLevelToStart(int level_id);
  // After the profile's save at a level's end (or a stored discard): the session's files go when it
  // succeeded, else they are kept for the next start and the level waits for a later save.
  void AfterLevelEndSave(bool profileSaved, const std::string& sessionFile);
  // A new level was asked for while the last one cannot be kept: nothing starts, the player is told
  // and goes to the menu (whose Play asks again).
  void LevelWaitsForSave(int level_id);

  int scene_changed_id_ = -1;
  bool initialized_ = false;
  bool finishedLevelOnDisk_ = false;
};
