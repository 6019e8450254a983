#pragma once
// A quest tile on the levels map: it stands at a tile number of the road and shows where the
// current levels-path quest stands. Tiles before the quest's tile (and the quest's own tile once the
// quest is completed) look completed; the quest's tile shows the player's progress ("Stars: ");
// tiles after it read "Locked". Without a current levels-path quest the tile shows its hidden look.
// The tile takes its state at the map's start-up step 3 (OnStartLevelsMenu_3_Quests).
#include <memory>
#include <string>

#include "TolvanPlugins/LevelsMenu/TileButtonSlate.h"
#include "engine/core/game_object.h"
#include "engine/core/signal.h"
#include "engine/ui/graphic.h"
#include "engine/ui/text.h"

class Quest;
class LevelsMenuManager_Template;

enum class QuestStateEnum : int { Hidden = 0, Uncompleted = 1, Completed = 2 };

class MenuLevelQuestState_Template {
 public:
  int TileNumber_ID = 0;
  QuestStateEnum State = QuestStateEnum::Uncompleted;

  MenuLevelQuestState_Template() = default;
  explicit MenuLevelQuestState_Template(int id) : TileNumber_ID(id) {}
  MenuLevelQuestState_Template(int id, QuestStateEnum state) : TileNumber_ID(id), State(state) {}
  virtual ~MenuLevelQuestState_Template() = default;
};

class MenuLevelQuestState : public MenuLevelQuestState_Template {
 public:
  using MenuLevelQuestState_Template::MenuLevelQuestState_Template;
};

using QuestTileClickedHandler = eng::Signal<int>;

class MenuLevelQuestSlate_Template : public eng::Behaviour, public IIsATile {
 public:
  eng::Ref<eng::Text> LevelText;
  eng::Ref<eng::Image> TileImage;
  std::string TileCompletedImg, TileUncompletedImg, TileHiddenImg;
  int TileNumber = 0;  // the tile of the road this quest tile stands for
  QuestTileClickedHandler OnTileClicked;

  int myTileNumber() const override { return TileNumber; }
  void Initialize_Editor(int, bool) override {}
  // Step 3 of the map's start-up: binds the click to the map manager and shows where `quest` (the
  // current levels-path quest, may be null) stands, with the player's number of completed levels.
  void InitializeTile(std::shared_ptr<Quest> quest, int numberOfCompletedLevels);
  virtual void InitializeTileState(const MenuLevelQuestState& state, int numberOfCompletedLevels,
                                   const std::shared_ptr<Quest>& quest) = 0;
  // A press on the tile; does nothing here (a game may give quest tiles an action).
  virtual void Clicked() {}

 protected:
  void Awake() override;
  void OnDisable() override;

 private:
  eng::Ref<LevelsMenuManager_Template> manager_;
  int step3_ = 0;
};

class MenuLevelQuestSlate : public MenuLevelQuestSlate_Template {
 public:
  // The tile's texts, in the player's language ("Locked", "Stars: " before the line with the count);
  // the English ones while the string tables are not there.
  static inline const std::string LockedText = "Locked";
  static inline const std::string StarsText = "Stars: \n";
  static inline const std::string LockedKey = "<QUEST_TILE_LOCKED>";
  static inline const std::string StarsKey = "<QUEST_TILE_STARS>";

  // Shown under the image while the tile has a text (the scene's backing of LevelText; may be unset).
  eng::Ref<eng::GameObject> TextBacking;

  void InitializeTileState(const MenuLevelQuestState& state, int numberOfCompletedLevels,
                           const std::shared_ptr<Quest>& quest) override;
};
