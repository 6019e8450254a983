// The tile buttons' looks and the tile pop-up: which level is picked first, which can be chosen,
// and what Play asks of the game flow.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TolvanPlugins/LevelsMenu/TileButtonSlate.h"
#include "engine/ui/ui_system.h"
#include "tests/TolvanPlugins/LevelsMenu/map_world.h"

namespace {

using maptest::History;
using L = LevelStateEnum;

LevelStateMap States(const std::vector<int>& ids, const std::vector<L>& states) {
  LevelStateMap out;
  for (size_t i = 0; i < ids.size(); ++i) out.try_emplace(ids[i], std::make_shared<LevelState>(ids[i], states[i], 0.0f));
  return out;
}

class TilePopUp : public maptest::MapWorld {
 protected:
  void SetUp() override {
    StartFlow();
    popUp = MakePopUp();
  }
  void Open(int tile, const std::vector<int>& levels, const std::vector<L>& states,
            UnlockLevelModeEnum mode = UnlockLevelModeEnum::NextLevel) {
    popUp->ActivatePopUp(tile, levels, States(levels, states), mode);
  }
  PopUpPanel_MenuLevel* popUp = nullptr;
};

struct PickCase {
  const char* name;
  UnlockLevelModeEnum mode;
  std::vector<L> states;  // levels 1, 2, 3 of tile 1
  History history;
  int picked;
  int clicked;          // a level button pressed after opening
  int selectedAfter;
};
void PrintTo(const PickCase& c, std::ostream* os) { *os << c.name; }

class TilePopUpPicks : public TilePopUp, public ::testing::WithParamInterface<PickCase> {};

TEST_P(TilePopUpPicks, PreselectAndChooseAsTheStatesAllow) {
  const auto& c = GetParam();
  SetHistory(c.history);
  Open(1, {1, 2, 3}, c.states, c.mode);
  EXPECT_EQ(popUp->Selected_Index, c.picked);
  popUp->Levels_Buttons[static_cast<size_t>(c.clicked)]->Clicked();
  EXPECT_EQ(popUp->Selected_Index, c.selectedAfter);
  for (size_t i = 0; i < 3; ++i)
    EXPECT_EQ(popUp->Levels_Buttons[i]->SelectedEffect->activeSelf(), static_cast<int>(i) == c.selectedAfter)
        << "selection shown on button " << i;
}

constexpr auto Next = UnlockLevelModeEnum::NextLevel;

INSTANTIATE_TEST_SUITE_P(
    LevelsMenu, TilePopUpPicks,
    ::testing::Values(
        PickCase{"TheFirstOpenLevelIsPicked", Next, {L::Beated, L::Unlocked, L::Unlocked}, History(), 1, 2, 2},
        PickCase{"ABeatenLevelStaysSelectable", Next, {L::Beated, L::Unlocked, L::Locked}, History(), 1, 0, 0},
        PickCase{"ALockedLevelCannotBeChosen", Next, {L::Beated, L::Unlocked, L::Locked}, History(), 1, 2, 1},
        PickCase{"NextLevelForcedKeepsThePreselection", UnlockLevelModeEnum::NextLevelForced,
                 {L::Beated, L::Unlocked, L::Locked}, History(), 1, 0, 1},
        PickCase{"AllBeatenPicksTheLevelAfterTheLastWon", Next, {L::Beated, L::Beated, L::Beated},
                 History().Beat(1, 1).Beat(2, 1), 2, 2, 2},
        PickCase{"AllBeatenAfterTheLastLevelWrapsToTheFirst", Next, {L::Beated, L::Beated, L::Beated},
                 History().Beat(2, 1).Beat(3, 1), 0, 0, 0},
        PickCase{"WinsOnOtherTilesDoNotCount", Next, {L::Beated, L::Beated, L::Beated},
                 History().Beat(1, 1).Beat(4, 2), 1, 1, 1},
        PickCase{"NoWinOnRecordPicksTheFirst", Next, {L::Beated, L::Beated, L::Beated}, History(), 0, 0, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(TilePopUp, PlayStartsTheSelectedLevelWithItsPlaceInTheTile) {
  Open(2, {4, 5}, {L::Unlocked, L::Locked});
  popUp->Play();
  popUp->SelectButtonListener(1);  // locked: the selection stays
  Open(2, {4, 5}, {L::Beated, L::Unlocked});
  popUp->Play();
  ASSERT_EQ(flow->starts.size(), 2u);
  EXPECT_EQ(flow->starts[0].level_id, 4);
  EXPECT_EQ(flow->starts[0].level_relative, 1);
  EXPECT_EQ(flow->starts[0].tile, 2);
  EXPECT_FALSE(flow->starts[0].finalLevelonTile);
  EXPECT_FALSE(flow->starts[0].discardOldSession);
  EXPECT_EQ(flow->starts[1].level_id, 5);
  EXPECT_EQ(flow->starts[1].level_relative, 2);
  EXPECT_TRUE(flow->starts[1].finalLevelonTile) << "the last level of the tile";
}

TEST_F(TilePopUp, PlayStartsOneLevelPerOpening) {
  Open(1, {1, 2, 3}, {L::Unlocked, L::Locked, L::Locked});
  popUp->Play();
  popUp->Play();  // a second press while the scene changes
  EXPECT_EQ(flow->starts.size(), 1u);
  Open(1, {1, 2, 3}, {L::Unlocked, L::Locked, L::Locked});
  popUp->Play();
  EXPECT_EQ(flow->starts.size(), 2u);
}

TEST_F(TilePopUp, PlayWithoutASelectionStartsNothing) {
  popUp->Play();
  Open(3, {}, {});  // a tile of no levels selects nothing playable
  popUp->Play();
  EXPECT_TRUE(flow->starts.empty());
}

TEST_F(TilePopUp, ASmallerTileLeavesTheSurplusButtonsHiddenAndClosingHidesAll) {
  Open(1, {1, 2, 3}, {L::Unlocked, L::Locked, L::Locked});
  Open(2, {4, 5}, {L::Unlocked, L::Locked});
  ASSERT_EQ(popUp->Levels_Buttons.size(), 3u);
  EXPECT_TRUE(popUp->Levels_Buttons[1]->gameObject()->activeSelf());
  EXPECT_FALSE(popUp->Levels_Buttons[2]->gameObject()->activeSelf());
  popUp->DeactivatePopUp();
  Step(2);
  EXPECT_FALSE(popUp->isActive());
  EXPECT_FALSE(popUp->Levels_Buttons[0]->gameObject()->activeSelf());
}

// ---- tile buttons ----

struct LookCase {
  const char* name;
  TileStateEnum state;
  int completed;  // levels of the tile already beaten
  UnlockLevelModeEnum mode;
  const char* sprite;
  bool interactable;
};
void PrintTo(const LookCase& c, std::ostream* os) { *os << c.name; }

class TileLooks : public maptest::MapWorld, public ::testing::WithParamInterface<LookCase> {};

TEST_P(TileLooks, ShowTheStateAndAllowClicksOnlyWhereTheyOpenSomething) {
  const auto& c = GetParam();
  auto gb = Behaviour();
  gb->UnlockLevelMode = c.mode;
  StartFlow(gb);
  auto* root = eng::ui::CreateUIObject("Tile");
  auto* slate = root->AddComponent<TileButtonSlate>();
  slate->TileImage = root->AddComponent<eng::Image>();
  slate->myButton = root->AddComponent<TButton>();
  slate->TileLockedImg = "locked";
  slate->TileBeatedImg = "beaten";
  slate->TileUnlockedImgs = {"open0", "open1"};
  auto state = std::make_shared<TileState>(1, c.state);
  for (int i = 0; i < 4; ++i)
    state->LevelsState_Dictionary.try_emplace(
        i + 1, std::make_shared<LevelState>(i + 1, i < c.completed ? L::Beated : L::Unlocked, 0.0f));
  slate->InitializeTileState(state);
  EXPECT_EQ(slate->TileImage->sprite(), c.sprite);
  EXPECT_EQ(slate->myButton->Interactable(), c.interactable);
}

INSTANTIATE_TEST_SUITE_P(
    LevelsMenu, TileLooks,
    ::testing::Values(LookCase{"Locked", TileStateEnum::Locked, 0, Next, "locked", false},
                      LookCase{"OpenWithNothingWon", TileStateEnum::Unlocked, 0, Next, "open0", true},
                      LookCase{"OpenWithOneWon", TileStateEnum::Unlocked, 1, Next, "open1", true},
                      LookCase{"OpenPastTheSpritesShowsTheLast", TileStateEnum::Unlocked, 3, Next, "open1", true},
                      LookCase{"Beaten", TileStateEnum::Beated, 4, Next, "beaten", true},
                      LookCase{"BeatenUnderNextLevelForced", TileStateEnum::Beated, 4,
                               UnlockLevelModeEnum::NextLevelForced, "beaten", false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(TilePopUp, TileButtonsTakeTheirStateAtStartUpAndSendClicksToTheMap) {
  UseTiles();
  auto* manager = MakeManager();
  auto* root = eng::ui::CreateUIObject("Tile");
  auto* slate = root->AddComponent<TileButtonSlate>();
  slate->TileNumber = 1;
  slate->ListOfLevels = {1, 2, 3};
  auto* twin = eng::ui::CreateUIObject("Twin")->AddComponent<TileButtonSlate>();
  twin->TileNumber = 1;
  Step();  // the map's start-up
  ASSERT_TRUE(slate->myState);
  EXPECT_EQ(slate->myState->State, TileStateEnum::Unlocked);
  EXPECT_EQ(manager->TileButtonSlate_Dictionary.at(1).get(), slate) << "the first registration wins";
  slate->Clicked();
  EXPECT_TRUE(popUp->isActive());
  EXPECT_EQ(popUp->Levels_Current, (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(popUp->Selected_Index, 0);
}

}  // namespace
