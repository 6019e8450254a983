/*
 * Builds the table of tile and level states from the player's history and the unlock rules, then
 * hands it to the rest of the map and answers tile clicks from it. Awake fills the table before
 * Start passes it to the start-up signals, so listeners have to be attached by then. Tiles are
 * worked out in ascending order because each one's lock depends on the tile before it. Derived
 * classes can replace the finished table, a tile or a level through the PostGenerate hooks.
 */
#include "TolvanPlugins/LevelsMenu/LevelsMenuManager.h"

#include <set>

#include "TolvanPlugins/BasicTools/Trace/Trace.h"
#include "TolvanPlugins/GameFlow/GameFlow_Template.h"
#include "TolvanPlugins/LevelsMenu/PopUpPanel_MenuLevel.h"
#include "TolvanPlugins/LevelsMenu/TileButtonSlate.h"
#include "TolvanPlugins/PopUps/PopUp_Template.h"
#include "TolvanPlugins/Quests/QuestProfile.h"
#include "TolvanPlugins/ScriptableBBDD/NO_DBREADER.h"
#include "engine/core/engine.h"
#include "engine/core/reset.h"

eng::Ref<LevelsMenuManager_Template> LevelsMenuManager_Template::_instance;

namespace {
[[maybe_unused]] const bool kReset = eng::OnReset([] { LevelsMenuManager_Template::_instance.Reset(); });

GameFlow_Template* Flow() { return GameFlow_Template::isInstanceNull() ? nullptr : GameFlow_Template::i(); }
}  // namespace

LevelsMenuManager_Template* LevelsMenuManager_Template::i() {
  // A call that comes before Awake has claimed the slot searches the scene and keeps what it
  // finds, so later calls skip the search.
  if (!_instance) _instance = eng::FindObjectOfType<LevelsMenuManager_Template>();
  return _instance.get();
}

UnlockTileModeEnum LevelsMenuManager_Template::UnlockTileMode() { return GameFlow_Template::GB_UnlockTileMode(); }
int LevelsMenuManager_Template::xStars() { return GameFlow_Template::GB().xStars; }
UnlockLevelModeEnum LevelsMenuManager_Template::UnlockLevelMode() { return GameFlow_Template::GB_UnlockLevelMode(); }
bool LevelsMenuManager_Template::UseQuestSystem() { return GameFlow_Template::GB().UseMapQuests; }

std::shared_ptr<Quest> LevelsMenuManager_Template::CurrentLevelsQuest() {
  auto* part = QuestProfile::Current();
  return part ? part->CurrentLevelsQuest() : nullptr;
}

const std::vector<LevelProfile>& LevelsMenuManager_Template::history() {
  // The function returns a reference, so the empty fallback is static in order to outlive the
  // call.
  static const std::vector<LevelProfile> none;
  auto* flow = Flow();
  return flow && flow->Profile() ? flow->Profile()->LevelHistory() : none;
}

float LevelsMenuManager_Template::threshold() { return Flow() ? GameFlow_Template::GB_LevelWonThreshold() : 0.5f; }

void LevelsMenuManager_Template::RegisterThisTile(int index, TileButtonSlate_Template* slate) {
  TileButtonSlate_Dictionary.try_emplace(index, slate);
}

void LevelsMenuManager_Template::Awake() {
  if (!_instance) _instance = this;
  if (auto* flow = Flow()) {
    flow->FireOnMenuLevelsSceneLoaded();
    if (UseQuestSystem() && flow->Profile())
      currentStars = flow->Profile()->GetHistory_DistinctLevelsCompleted(GameFlow_Template::GB_LevelWonThreshold());
  }
  GenerateLevelsDictionary();
}

void LevelsMenuManager_Template::Start() {
  if (!OnStartLevelsMenu_1_Orientation.empty()) OnStartLevelsMenu_1_Orientation.Invoke();
  if (!OnStartLevelsMenu_2_TilesStart.empty()) OnStartLevelsMenu_2_TilesStart.Invoke(TileState_Dictionary);
  if (!OnStartLevelsMenu_3_Quests.empty()) OnStartLevelsMenu_3_Quests.Invoke(CurrentLevelsQuest(), currentStars);
  if (!OnStartLevelsMenu_4_ScrollManagerShouldStartNow.empty()) OnStartLevelsMenu_4_ScrollManagerShouldStartNow.Invoke();
  if (!OnStartLevelsMenu_5_InitialPage.empty()) OnStartLevelsMenu_5_InitialPage.Invoke();
}

void LevelsMenuManager_Template::OnEnable() {
  if (auto* flow = Flow())
    back_listener_ = flow->OnAndroidBackButtonPress.Add([this](bool popUpOpen) { AndroidBackButtonPressed(popUpOpen); });
}

void LevelsMenuManager_Template::OnDisable() {
  // 0 means no listener is held, which is the case when OnEnable ran without a game flow.
  if (back_listener_ == 0) return;
  if (auto* flow = Flow()) flow->OnAndroidBackButtonPress.Remove(back_listener_);
  back_listener_ = 0;
}

void LevelsMenuManager_Template::OnDestroy() {
  // Only the instance holding the slot empties it, so destroying a second manager leaves the first
  // one registered.
  if (_instance.get() == this) _instance.Reset();
}

void LevelsMenuManager_Template::AndroidBackButtonPressed(bool HayPopup) {
  if (!HayPopup) BackToMenu();
}

void LevelsMenuManager_Template::GenerateLevelsDictionary() {
  TileStateMap tiles;
  lastTileUnlocked = 0;
  const int count = NO_DBREADER::GetMaxTile();
  const bool debugAllOpen = GameFlow_Template::GB_UseMenuLevels_Debug();
  std::set<int> withoutList;  // tiles the database gives no level list for: locked everywhere
  for (int id = 1; id <= count; ++id) {
    auto tile = std::make_shared<TileState>(id);
    const auto levels = NO_DBREADER::GetLevelsAtTile(id);
    bool unlocked = false;
    // The first tile starts the chain and skips every lock rule except the missing level list
    // below. For the others the quest comes first: with TileToPlaceAfter at 4, tiles 5 and up are
    // locked, while 2 to 4 fall through to the tile rules.
    if (id == 1) {
      unlocked = true;
    } else if (auto quest = UseQuestSystem() ? CurrentLevelsQuest() : nullptr;
               quest && quest->TileToPlaceAfter() < id) {
      // The levels-path quest holds the tiles after it; without a current quest the tile rules decide.
      unlocked = false;
    } else if (withoutList.count(id - 1)) {
      unlocked = false;
    } else {
      // Each pass ends by storing its tile, even one without a level list, so the previous number
      // is present and at() does not throw.
      const auto& previous = tiles.at(id - 1);
      switch (UnlockTileMode()) {
        case UnlockTileModeEnum::XStars:
          // Only the previous tile's completed levels count, not the total over the map: with
          // xStars at 3, tile 6 opens once three levels of tile 5 are completed.
          unlocked = static_cast<int>(previous->CompletedLevels().size()) >= xStars();
          break;
        case UnlockTileModeEnum::AllStars:
          unlocked = previous->AllLevelsCompleted();
          break;
        default:
          unlocked = false;
      }
    }
    if (!levels) {
      withoutList.insert(id);
      unlocked = false;
    }
    // This follows the unlock rules and the level list; the debug override further down does not
    // set it. It stays 0 when there are no tiles.
    if (unlocked) lastTileUnlocked = id;

    if (levels) {
      // Holds one entry per list position, repeats included, so that p - 1 is the preceding level.
      // The tile's dictionary is keyed by level id and cannot give that order.
      std::vector<std::shared_ptr<LevelState>> inOrder;
      for (size_t p = 0; p < levels->size(); ++p) {
        const int levelId = (*levels)[p];
        auto level = std::make_shared<LevelState>(levelId);
        // In a locked tile the history is not consulted, and its levels keep the state they were
        // constructed with unless the debug switch opens them.
        if (unlocked) {
          float beated = 0;
          level->State = GetSingleLevelState(levelId, beated);
          level->Beated = beated;
          // Locked here only means that the history holds no win; the level rule now decides
          // whether the level can be played.
          if (level->State == LevelStateEnum::Locked) {
            switch (UnlockLevelMode()) {
              case UnlockLevelModeEnum::NextLevel:
              case UnlockLevelModeEnum::NextLevelForced:
                // With levels 7, 8 and 9 and only 7 beaten, 8 opens and 9 stays locked, because 8
                // is Unlocked rather than Beated. The p == 0 test also keeps the index from going
                // below zero.
                level->State = p == 0 || inOrder[p - 1]->State == LevelStateEnum::Beated ? LevelStateEnum::Unlocked
                                                                                         : LevelStateEnum::Locked;
                break;
              case UnlockLevelModeEnum::AllLevels:
                level->State = LevelStateEnum::Unlocked;
                break;
              case UnlockLevelModeEnum::AfterFirst:
                // Beating the first level opens all the others at once: with 7 beaten, both 8 and
                // 9 are unlocked.
                level->State = p == 0 || inOrder[0]->State == LevelStateEnum::Beated ? LevelStateEnum::Unlocked
                                                                                     : LevelStateEnum::Locked;
                break;
              default:
                break;
            }
          }
        }
        if (debugAllOpen) level->State = LevelStateEnum::Unlocked;
        inOrder.push_back(level);
        // A level listed twice in one tile keeps its first entry.
        tile->LevelsState_Dictionary.try_emplace(levelId, level);
      }
      // Completion is tested before the lock, so a finished tile becomes Beated rather than
      // Unlocked.
      if (tile->AllLevelsCompleted()) {
        tile->State = TileStateEnum::Beated;
      } else {
        tile->State = unlocked ? TileStateEnum::Unlocked : TileStateEnum::Locked;
      }
      if (debugAllOpen) tile->State = TileStateEnum::Unlocked;
    }
    tiles.try_emplace(id, tile);
  }

  tiles = PostGenerateDictionary(std::move(tiles));
  // The loop walks a copy because the hooks' results are written into tiles as it goes. A hook
  // therefore sees the replacements already made for lower tile numbers.
  const TileStateMap tilesCopy = tiles;
  for (const auto& [number, state] : tilesCopy) {
    auto updated = PostGenerateTileState(state, number, tiles);
    tiles[number] = updated;
    // A null result stays in the table, and TileClickedListener treats such a tile as not on the
    // map.
    if (!updated) continue;
    const LevelStateMap levelsCopy = updated->LevelsState_Dictionary;
    for (const auto& [levelId, level] : levelsCopy)
      updated->LevelsState_Dictionary[levelId] = PostGenerateLevelState(level, levelId, number, tiles);
  }
  TileState_Dictionary = std::move(tiles);
}

LevelStateEnum LevelsMenuManager_Template::GetSingleLevelState(int levelIndex, float& beated) {
  beated = 0;
  LevelStateEnum result = LevelStateEnum::Locked;
  const float t = threshold();
  // The whole history is read, since a later entry can still raise the best result. With a
  // threshold of 0.5 and entries 0.3, an aborted 0.8 and 0.6, beated ends at 0.6 and the level is
  // Beated; without the 0.6 it would be 0.3 and Locked.
  for (const auto& entry : history()) {
    if (entry.Parameters.ID != levelIndex) continue;
    if (!entry.LevelAborted && (beated == 0 || beated < entry.Beated)) beated = entry.Beated;
    if (entry.Beated >= t && !entry.LevelAborted) result = LevelStateEnum::Beated;
  }
  return result;
}

void LevelsMenuManager_Template::TileClickedListener(int Tile, const std::vector<int>& Levels) {
  auto it = TileState_Dictionary.find(Tile);
  if (it == TileState_Dictionary.end() || !it->second) {
    Trace::Log("LevelsMenu: tile " + std::to_string(Tile) + " is not on the map");
    return;
  }
  const auto& state = *it->second;
  if (state.State == TileStateEnum::Locked ||
      (state.State == TileStateEnum::Beated && UnlockLevelMode() == UnlockLevelModeEnum::NextLevelForced)) {
    TileLockedClicked(Tile);
    return;
  }
  // The level list comes from the caller but the states come from the table. Nothing opens when
  // the scene has no tile pop-up.
  if (auto* popUp = PopUpPanel_MenuLevel_Template::i())
    popUp->ActivatePopUp(Tile, Levels, state.LevelsState_Dictionary, UnlockLevelMode());
}

void LevelsMenuManager_Template::QuestClickerListener(int) {}

void LevelsMenuManager::BackToMenu() {
  if (auto* flow = Flow())
    flow->ChangeScene(flow->menuSceneName(), GameFlow_Template::MenuLevelsToMenu_LoadingScreen());
}

void LevelsMenuManager::LoadQuestUIScene() { PopUp_Template::ShowAdvancedPopUp(PopUp::QUEST_ADV_POPUP); }
