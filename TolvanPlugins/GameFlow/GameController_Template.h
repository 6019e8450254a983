#pragma once
// The level scene's controller, reusable part: the start-up check protocol and its runner, the
// game-behaviour properties, the back key (a second press within a few seconds of real time quits),
// the menu button, and the level end's routing (finishing the session and choosing the route out
// of the scene by the game-behaviour settings). `GameController` (GameController.h) is the game's
// class: it starts the level, builds the check list and runs the level end's pop-up chain.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "TolvanPlugins/GameFlow/GameBehaviour.h"
#include "TolvanPlugins/ValkoLocalization/SystemLanguage.h"
#include "engine/core/game_object.h"
#include "engine/core/routine.h"

class GameController;
class LevelSession;
class Profile;
struct GCCheckListItem;

// What one start-up check receives. The check calls `Callback` exactly once, with whether it did
// something visible or granted something, and its `ID`.
struct GCCheckParameters {
  int LevelID = 0;
  std::function<void(bool happened, int id)> Callback;
  int ID = 0;
  std::shared_ptr<std::vector<GCCheckListItem>> CheckList;
  bool IsGameSceneStarted = false;
};

using GCCheckListDelegate = std::function<void(GCCheckParameters)>;

// One entry of the start-up check list.
struct GCCheckListItem {
  GCCheckListDelegate Checker;
  std::string Name;
  bool Happened = false;
  bool Checked = false;
  // Earlier checks that, once checked and happened, make this one skipped.
  std::vector<std::string> AvoidOtherChecks;

  GCCheckListItem() = default;
  GCCheckListItem(std::string name, GCCheckListDelegate checker) : Checker(std::move(checker)), Name(std::move(name)) {}
  GCCheckListItem(std::string name, GCCheckListDelegate checker, std::vector<std::string> avoid)
      : Checker(std::move(checker)), Name(std::move(name)), AvoidOtherChecks(std::move(avoid)) {}

  // False when one of `AvoidOtherChecks` is found in `list` checked and happened.
  bool PassCheckOthers(const std::vector<GCCheckListItem>& list) const;
};

class GameController_Template : public eng::Behaviour {
 public:
  // ---- authored ----
  eng::Transform* WinButton_Transform = nullptr;
  int Test_Level = 1;
  SystemLanguage Test_Language = SystemLanguage::English;
  std::string BackToExit_Localization_Key = "<BACKTOEXIT>";
  float BackToExit_Time = 3.0f;

  // ---- state ----
  std::shared_ptr<LevelSession> _currentSession;
  ::Profile* _p = nullptr;
  int temporal_myLevelID = 1;
  int temporal_Level = 0;
  int temporal_tile = 0;
  bool temporal_LastLevelOnTile = false;
  // Whether the level in play has ended: finished, or every word of its board found.
  bool LevelEnded();
  bool isLevelFinished = false;
  std::function<void()> AfterLevel_Callback;
  bool BackToExit_firstClick = false;
  std::shared_ptr<std::vector<GCCheckListItem>> InitializeCheckList;

  static eng::Ref<GameController> _instance;
  // The controller of the loaded level scene (found and cached when none is cached; null outside).
  static GameController* i();
  static GameController* instance() { return i(); }
  static void SetI(GameController* c);

  // The game flow's current session and profile (a warning, and one is loaded, when it has none).
  LevelSession* currentSession();
  ::Profile* profile();

  // ---- game-behaviour properties (read at every call) ----
  static WinGameBehaviourEnum WinMode();
  static LoseGameBehaviourEnum LoseMode();
  static MergeWhenLoseGameBehaviourEnum LoseMergeMode();
  static bool UseLevelsMenu();
  static WinGameBehaviourMenuLevelsEnum WinModeLevelsMenu();
  static UnlockLevelModeEnum UnlockLevelMode();
  static UnlockTileModeEnum UnlockTileMode();
  static bool AutoLevelFinished();
  static bool BackButtonTakesToMenu();
  static int xStars();

  // ---- the check list ----
  // Runs the list from the check after `id` (recording `happened` for `id`), then GameStart.
  void LaunchCheckList(bool happened, int id);
  // Runs the check at `id`; one that throws before answering counts as answered, not happened.
  void RunCheck(const GCCheckListDelegate& checker, int id);
  virtual void GameStart(GCCheckParameters p) { (void)p; }

  // ---- the level end ----
  virtual void LevelFinished();
  virtual void Post_LevelFinished();
  virtual void PlayerWon_NoLevelsMenu_GoToNextLevel();
  virtual void PlayerWon_LevelsMenu_GoToNextLevel();
  virtual void PlayerWon_NoLevelsMenu_BackToMenu();
  virtual void PlayerWon_LevelsMenu_BackToMenu();
  virtual void PlayerLost_NoLevelsMenu_BackToMenu();
  virtual void PlayerLost_LevelsMenu_BackToMenu();
  virtual void PlayerLost_NoLevelsMenu_RestartLevel();
  virtual void PlayerLost_LevelsMenu_RestartLevel();
  // The menu button.
  virtual void PlayerBackToMenu();

  // The back key (the game flow's broadcast; `HayPopup`: a pop-up was open at the press).
  void AndroidBackButtonPressed(bool HayPopup);

  void Awake() override;
  void Start() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 protected:
  // The route for a finished level by the game-behaviour settings (empty for an unknown mode).
  std::function<void()> ChooseRoute(bool won);
  GCCheckParameters MakeParameters(int id, bool withCallback);

 private:
  eng::Routine _backToExitWait();
  int back_listener_ = -1;
  eng::RoutineHandle back_wait_;
};
