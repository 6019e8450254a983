#pragma once
// The levels map's manager (a component of the scene "LevelsMenu"). When the scene is created it
// works out the state of every tile and level from the player's history and the unlock rules of the
// game-behaviour settings, then, on its first frame, runs the five start-up steps in a fixed order:
//
//   1 OnStartLevelsMenu_1_Orientation               the scroll manager activates every page
//   2 OnStartLevelsMenu_2_TilesStart(tiles)         every tile button shows its tile's state
//   3 OnStartLevelsMenu_3_Quests(quest, stars)      the levels-path quest slates
//   4 OnStartLevelsMenu_4_ScrollManagerShouldStartNow  orientation, stretching, paging set-up
//   5 OnStartLevelsMenu_5_InitialPage               the scroll manager moves to the initial page
//
// A tile's click opens the tile pop-up for an open tile; the back key (no pop-up open) leaves for
// the menu. Tiles come from the level database reader (NO_DBREADER::GetMaxTile, GetLevelsAtTile),
// which has none in the shipped game: the map then builds an empty table.
#include <map>
#include <memory>
#include <vector>

#include "TolvanPlugins/GameFlow/GameBehaviour.h"
#include "TolvanPlugins/GameFlow/Models/LevelParameters.h"
#include "TolvanPlugins/LevelsMenu/MapStates.h"
#include "engine/core/game_object.h"
#include "engine/core/signal.h"

class Quest;
class TileButtonSlate_Template;

using StartLevelsMenuHandler = eng::Signal<const TileStateMap&>;
using StartLevelsMenuQuestHandler = eng::Signal<std::shared_ptr<Quest>, int>;

class LevelsMenuManager_Template : public eng::Behaviour {
 public:
  TileStateMap TileState_Dictionary;
  int32_t currentStars = 0;  // completed levels; filled only while the map quests are in use
  std::map<int, eng::Ref<TileButtonSlate_Template>> TileButtonSlate_Dictionary;
  int32_t lastTileUnlocked = 0;

  eng::Signal<> OnStartLevelsMenu_1_Orientation;
  StartLevelsMenuHandler OnStartLevelsMenu_2_TilesStart;
  StartLevelsMenuQuestHandler OnStartLevelsMenu_3_Quests;
  eng::Signal<> OnStartLevelsMenu_4_ScrollManagerShouldStartNow;
  eng::Signal<> OnStartLevelsMenu_5_InitialPage;

  static eng::Ref<LevelsMenuManager_Template> _instance;
  // The map's manager: the one that claimed the slot, else the one in the loaded scene; null when none.
  static LevelsMenuManager_Template* i();

  // ---- settings (game behaviour) ----
  static UnlockTileModeEnum UnlockTileMode();
  static int xStars();
  static UnlockLevelModeEnum UnlockLevelMode();
  static bool UseQuestSystem();
  // The current levels-path quest of the profile's quest part; null when there is none.
  static std::shared_ptr<Quest> CurrentLevelsQuest();
  // The profile's level history (empty without a game flow).
  static const std::vector<LevelProfile>& history();
  // LevelWonThreshold, or 0.5 without a game flow.
  static float threshold();

  int LastTileUnlocked() const { return lastTileUnlocked; }
  // Records a tile button under its number; the first registration of a number wins.
  void RegisterThisTile(int index, TileButtonSlate_Template* slate);

  virtual void GenerateLevelsDictionary();
  virtual TileStateMap PostGenerateDictionary(TileStateMap tiles) = 0;
  virtual std::shared_ptr<TileState> PostGenerateTileState(std::shared_ptr<TileState> state, int tile,
                                                           const TileStateMap& tiles) = 0;
  virtual std::shared_ptr<LevelState> PostGenerateLevelState(std::shared_ptr<LevelState> state, int level, int tile,
                                                             const TileStateMap& tiles) = 0;
  // A level's state from the history: Beated when a non-aborted entry reached the threshold, else
  // Locked; `beated` gets the best non-aborted result.
  virtual LevelStateEnum GetSingleLevelState(int levelIndex, float& beated);
  // Opens the tile pop-up for an open tile; a locked one (or a beaten one under NextLevelForced)
  // goes to TileLockedClicked. A number that is not a tile of the table is ignored.
  virtual void TileClickedListener(int Tile, const std::vector<int>& Levels);
  virtual void QuestClickerListener(int Tile);
  virtual void TileLockedClicked(int Tile) = 0;
  virtual void BackToMenu() = 0;
  void AndroidBackButtonPressed(bool HayPopup);

 protected:
  void Awake() override;
  void Start() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  int back_listener_ = 0;
};

class LevelsMenuManager : public LevelsMenuManager_Template {
 public:
  TileStateMap PostGenerateDictionary(TileStateMap tiles) override { return tiles; }
  std::shared_ptr<TileState> PostGenerateTileState(std::shared_ptr<TileState> state, int, const TileStateMap&) override {
    return state;
  }
  std::shared_ptr<LevelState> PostGenerateLevelState(std::shared_ptr<LevelState> state, int, int,
                                                     const TileStateMap&) override {
    return state;
  }
  void QuestClickerListener(int) override {}
  void TileLockedClicked(int) override {}
  // Changes to the menu scene with the MenuLevelsToMenu_LoadingScreen mode.
  void BackToMenu() override;
  // Opens the quest list (a map button may be bound to it).
  void LoadQuestUIScene();
};
