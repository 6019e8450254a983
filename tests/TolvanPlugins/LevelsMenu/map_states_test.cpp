// The states of the levels map worked out from the history and the unlock rules, the start-up
// steps, and what a tile's click opens.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TolvanPlugins/GameFlow/MenuNeighbours.h"
#include "TolvanPlugins/LevelsMenu/LevelsMenuInitializer.h"
#include "tests/TolvanPlugins/LevelsMenu/map_world.h"

namespace {

using maptest::History;
using L = LevelStateEnum;
using T = TileStateEnum;

// One row holds the rules, the history played under them and the states expected from both. The
// members with defaults come last so that a row can leave them out.
struct StatesCase {
  const char* name;
  UnlockTileModeEnum tileMode;
  int xStars;
  UnlockLevelModeEnum levelMode;
  bool debugAllOpen;
  bool mapQuests;
  History history;
  std::vector<T> tiles;                 // tiles 1, 2, 3 of the fixture
  std::vector<std::vector<L>> levels;   // their levels in order
  int lastTileUnlocked;
  float level1Beated = 0;               // the best result kept for level 1
  int stars = 0;                        // completed levels counted for the map quests
};
// GoogleTest finds this overload through the argument's namespace and prints the case name in
// place of raw bytes.
void PrintTo(const StatesCase& c, std::ostream* os) { *os << c.name; }

class LevelsMap : public maptest::MapWorld {};

// MapWorld is already a test fixture, so the parameter comes from WithParamInterface;
// TestWithParam would bring in a second Test base.
class MapStates : public maptest::MapWorld, public ::testing::WithParamInterface<StatesCase> {};

// The rules go in before the flow starts, and the tiles and history before the manager is made,
// because the states are checked straight after MakeManager with no frame run.
TEST_P(MapStates, FollowTheHistoryAndTheUnlockRules) {
  const auto& c = GetParam();
  auto gb = Behaviour();
  gb->UnlockTileMode = c.tileMode;
  gb->xStars = c.xStars;
  gb->UnlockLevelMode = c.levelMode;
  gb->UseMenuLevels_Debug = c.debugAllOpen;
  gb->UseMapQuests = c.mapQuests;
  StartFlow(gb);
  UseTiles();
  SetHistory(c.history);
  auto* manager = MakeManager();

  const auto& table = manager->TileState_Dictionary;
  // Stops the test before at() could throw for a missing tile.
  ASSERT_EQ(table.size(), 3u);
  for (int tile = 1; tile <= 3; ++tile) {
    const auto& state = *table.at(tile);
    EXPECT_EQ(state.State, c.tiles[tile - 1]) << "tile " << tile;
    std::vector<L> levels;
    // Levels are gathered in the dictionary's own order, so the comparison covers their order and
    // number as well as their states.
    for (const auto& [id, level] : state.LevelsState_Dictionary) levels.push_back(level->State);
    EXPECT_EQ(levels, c.levels[tile - 1]) << "levels of tile " << tile;
  }
  EXPECT_EQ(manager->LastTileUnlocked(), c.lastTileUnlocked);
  EXPECT_FLOAT_EQ(table.at(1)->LevelsState_Dictionary.at(1)->Beated, c.level1Beated);
  // Completed levels are counted only while map quests are on: the rows with wins but without
  // quests expect 0, and the last row expects 3.
  EXPECT_EQ(manager->currentStars, c.stars);
}

constexpr auto AllStars = UnlockTileModeEnum::AllStars;
constexpr auto XStars = UnlockTileModeEnum::XStars;
constexpr auto Next = UnlockLevelModeEnum::NextLevel;

// With XStars at 2, two wins in tile 1 open tile 2 although level 3 is unbeaten; at 0 the last
// open tile is 3, even though that empty tile shows as beaten. Results of 0.6 and then 0.4 keep
// 0.6, the best and not the latest. An aborted win leaves no result at all. The closing lambda
// turns each name into part of the test's name, so names must be unique and made of letters and
// digits.
INSTANTIATE_TEST_SUITE_P(
    LevelsMenu, MapStates,
    ::testing::Values(
        // An empty tile counts as beaten even while the rules keep it locked.
        StatesCase{"NewPlayerOnlyTheFirstLevelIsOpen", AllStars, 0, Next, false, false, History(),
                   {T::Unlocked, T::Locked, T::Beated}, {{L::Unlocked, L::Locked, L::Locked}, {L::Locked, L::Locked}, {}}, 1},
        StatesCase{"AChainOfWinsOpensTheLevelAfterIt", AllStars, 0, Next, false, false, History().Beat(1, 1).Beat(2, 1),
                   {T::Unlocked, T::Locked, T::Beated}, {{L::Beated, L::Beated, L::Unlocked}, {L::Locked, L::Locked}, {}}, 1, 1},
        StatesCase{"AWholeTileOpensTheNextTile", AllStars, 0, Next, false, false,
                   History().Beat(1, 1).Beat(2, 1).Beat(3, 1),
                   {T::Beated, T::Unlocked, T::Beated}, {{L::Beated, L::Beated, L::Beated}, {L::Unlocked, L::Locked}, {}}, 2, 1},
        StatesCase{"XStarsOpensTheNextTileEarly", XStars, 2, Next, false, false, History().Beat(1, 1).Beat(2, 1),
                   {T::Unlocked, T::Unlocked, T::Beated}, {{L::Beated, L::Beated, L::Unlocked}, {L::Unlocked, L::Locked}, {}}, 2, 1},
        StatesCase{"XStarsZeroOpensEveryTile", XStars, 0, Next, false, false, History(),
                   {T::Unlocked, T::Unlocked, T::Beated}, {{L::Unlocked, L::Locked, L::Locked}, {L::Unlocked, L::Locked}, {}}, 3},
        StatesCase{"AfterFirstOpensTheRestAtOnce", AllStars, 0, UnlockLevelModeEnum::AfterFirst, false, false,
                   History().Beat(1, 1), {T::Unlocked, T::Locked, T::Beated},
                   {{L::Beated, L::Unlocked, L::Unlocked}, {L::Locked, L::Locked}, {}}, 1, 1},
        StatesCase{"AllLevelsOpensAnOpenTileWhole", AllStars, 0, UnlockLevelModeEnum::AllLevels, false, false, History(),
                   {T::Unlocked, T::Locked, T::Beated}, {{L::Unlocked, L::Unlocked, L::Unlocked}, {L::Locked, L::Locked}, {}}, 1},
        StatesCase{"AnAbortedWinNeverCounts", AllStars, 0, Next, false, false, History().Abort(1, 1, 1.0f),
                   {T::Unlocked, T::Locked, T::Beated}, {{L::Unlocked, L::Locked, L::Locked}, {L::Locked, L::Locked}, {}}, 1, 0},
        StatesCase{"ResultsBelowTheThresholdKeepTheBestButDoNotWin", AllStars, 0, Next, false, false,
                   History().Play(1, 1, 0.6f).Play(1, 1, 0.4f), {T::Unlocked, T::Locked, T::Beated},
                   {{L::Unlocked, L::Locked, L::Locked}, {L::Locked, L::Locked}, {}}, 1, 0.6f},
        // The open levels count as not completed, so the tile after them opens only by the debug rule.
        StatesCase{"DebugOpensEveryTileAndLevelBeatenOnesToo", AllStars, 0, Next, true, false,
                   History().Beat(1, 1).Beat(2, 1).Beat(3, 1), {T::Unlocked, T::Unlocked, T::Unlocked},
                   {{L::Unlocked, L::Unlocked, L::Unlocked}, {L::Unlocked, L::Unlocked}, {}}, 1, 1},
        // With the map quests on but no levels-path quest, the tile rules decide.
        StatesCase{"MapQuestsWithoutAQuestFollowTheTileRules", AllStars, 0, Next, false, true,
                   History().Beat(1, 1).Beat(2, 1).Beat(3, 1), {T::Beated, T::Unlocked, T::Beated},
                   {{L::Beated, L::Beated, L::Beated}, {L::Unlocked, L::Locked}, {}}, 2, 1, 3}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(LevelsMap, WithoutTilesTheTableIsEmptyAndEveryStartUpStepStillRuns) {
  StartFlow();
  int loaded = 0;
  // Added before the manager exists, so a signal sent while it is being made would be counted too.
  flow->OnMenuLevelsSceneLoaded.Add([&] { ++loaded; });
  auto* manager = MakeManager();
  std::vector<int> steps;
  // The handlers are attached between MakeManager and Step, so the start-up steps have to wait for
  // the first frame to reach them.
  manager->OnStartLevelsMenu_1_Orientation.Add([&] { steps.push_back(1); });
  manager->OnStartLevelsMenu_2_TilesStart.Add([&](const TileStateMap& tiles) {
    EXPECT_TRUE(tiles.empty());
    steps.push_back(2);
  });
  manager->OnStartLevelsMenu_3_Quests.Add([&](std::shared_ptr<Quest>, int) { steps.push_back(3); });
  manager->OnStartLevelsMenu_4_ScrollManagerShouldStartNow.Add([&] { steps.push_back(4); });
  manager->OnStartLevelsMenu_5_InitialPage.Add([&] { steps.push_back(5); });
  Step();
  // Comparing the whole list checks the order and that no step runs twice.
  EXPECT_EQ(steps, (std::vector<int>{1, 2, 3, 4, 5}));
  EXPECT_EQ(loaded, 1);
  EXPECT_TRUE(manager->TileState_Dictionary.empty());
  EXPECT_EQ(manager->LastTileUnlocked(), 0);
}

TEST_F(LevelsMap, ATileWithoutALevelListIsLockedOnTheMapAndInTheProfile) {
  StartFlow();
  // nullopt means that tile 2 has no level list, which is not the same as an empty list: an empty
  // tile counts as beaten, this one is locked. Both levels of tile 1 are won below, so tile 2
  // would otherwise be open.
  UseTiles(std::make_shared<TileTable>(TileTable{{std::vector<int>{1, 2}, std::nullopt, std::vector<int>{3}}}));
  SetHistory(History().Beat(1, 1).Beat(2, 1));
  auto* popUp = MakePopUp();
  auto* manager = MakeManager();
  EXPECT_EQ(manager->TileState_Dictionary.at(2)->State, TileStateEnum::Locked);
  EXPECT_EQ(manager->TileState_Dictionary.at(3)->State, TileStateEnum::Locked) << "the tile after it stays shut";
  EXPECT_EQ(manager->LastTileUnlocked(), 1);
  // The profile works out unlocking for itself and has to agree with the map's states.
  EXPECT_FALSE(flow->Profile()->GetHistory_IsTileUnlocked(2, GameFlow_Template::GB()));
  EXPECT_FALSE(flow->Profile()->GetHistory_IsTileUnlocked(3, GameFlow_Template::GB()));
  manager->TileClickedListener(2, {});
  EXPECT_FALSE(popUp->isActive());
}

struct ClickCase {
  const char* name;
  UnlockLevelModeEnum mode;
  int tile;
  bool opens;
};
void PrintTo(const ClickCase& c, std::ostream* os) { *os << c.name; }

class TileClicks : public maptest::MapWorld, public ::testing::WithParamInterface<ClickCase> {};

TEST_P(TileClicks, OnlyAnOpenTileOpensThePopUp) {
  const auto& c = GetParam();
  auto gb = Behaviour();
  gb->UnlockLevelMode = c.mode;
  StartFlow(gb);
  UseTiles();
  SetHistory(History().Beat(1, 1).Beat(2, 1).Beat(3, 1));  // tile 1 beaten, tile 2 open, tile 3 empty
  auto* popUp = MakePopUp();
  auto* manager = MakeManager();
  // The same level list is passed whatever the tile, so the outcome depends on the tile number and
  // the unlock mode.
  manager->TileClickedListener(c.tile, {4, 5});
  EXPECT_EQ(popUp->isActive(), c.opens);
  if (c.opens) {
    EXPECT_EQ(popUp->TileNumber_Current, c.tile);
  }
}

// The two BeatenTile rows click the same tile and differ only in the mode: NextLevelForced refuses
// a tile that is already beaten. Numbers 99 and 0 lie outside the fixture's tiles 1 to 3.
INSTANTIATE_TEST_SUITE_P(
    LevelsMenu, TileClicks,
    ::testing::Values(ClickCase{"OpenTile", UnlockLevelModeEnum::NextLevel, 2, true},
                      ClickCase{"BeatenTile", UnlockLevelModeEnum::NextLevel, 1, true},
                      ClickCase{"BeatenTileUnderNextLevelForced", UnlockLevelModeEnum::NextLevelForced, 1, false},
                      ClickCase{"UnknownTileIsIgnored", UnlockLevelModeEnum::NextLevel, 99, false},
                      ClickCase{"TileZeroIsIgnored", UnlockLevelModeEnum::NextLevel, 0, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(LevelsMap, LockedTileNeverOpensThePopUp) {
  StartFlow();
  UseTiles();
  auto* popUp = MakePopUp();
  auto* manager = MakeManager();
  // No history was set, so tile 1 is not beaten and tile 2 is still locked.
  manager->TileClickedListener(2, {4, 5});
  EXPECT_FALSE(popUp->isActive());
}

TEST_F(LevelsMap, TheBackKeyLeavesForTheMenuOnlyWithoutAPopUp) {
  StartFlow();
  eng::SceneManager::LoadScene("LevelsMenu");
  Step();
  MakeManager();
  Step();
  // The flag tells whether a pop-up is open. Both halves wait the same two frames, so a scene
  // change wrongly started by the first press would show in the first check.
  flow->OnAndroidBackButtonPress.Invoke(true);
  Step(2);
  EXPECT_EQ(eng::SceneManager::GetActiveScene()->name(), "LevelsMenu");
  flow->OnAndroidBackButtonPress.Invoke(false);
  Step(2);
  EXPECT_EQ(eng::SceneManager::GetActiveScene()->name(), "Menu");
}

TEST(LevelsMenuModule, TheMenusOfferTheMapOnlyWhileTheDatabaseHasTiles) {
  eng::Engine engine;
  LevelsMenuInitializer::AttachToInitialization();
  EXPECT_FALSE(MenuNeighbours::Map());
  NO_DBREADER::SetTileSource(maptest::FixtureTiles());
  // The answer changes without attaching again, so the tiles are looked up at the time of the
  // call.
  EXPECT_TRUE(MenuNeighbours::Map());
  auto link = LevelsMenuInitializer().Link();
  EXPECT_EQ(link->TolvanName(), "LevelsMenu");
  EXPECT_FALSE(link->NeedsInitialization());
}

TEST(LevelsMenuModule, TheTileSourceIsClearedBetweenRuns) {
  {
    eng::Engine engine;
    NO_DBREADER::SetTileSource(maptest::FixtureTiles());
    // The highest tile number includes tile 3, which has an empty list. Tile 4 is past the end and
    // gives no list at all.
    EXPECT_EQ(NO_DBREADER::GetMaxTile(), 3);
    EXPECT_EQ(NO_DBREADER::GetLevelsAtTile(2), (std::vector<int>{4, 5}));
    EXPECT_FALSE(NO_DBREADER::GetLevelsAtTile(4));
  }
  // The first engine is gone by now, and no tile source is set for this one, so tiles found here
  // would be left over from the earlier run.
  eng::Engine engine;
  EXPECT_EQ(NO_DBREADER::GetMaxTile(), 0);
  EXPECT_FALSE(NO_DBREADER::GetLevelsAtTile(1));
}

}  // namespace
