// The player profile: history queries, next level and the end of the game, experience and rank, the
// hidden-word set, the merge of a finished level, and the player settings.
#include <gtest/gtest.h>

#include <limits>

#include "engine/core/clock.h"

#include "TolvanPlugins/GameFlow/Models/LevelSession.h"
#include "TolvanPlugins/GameFlow/Models/PlayerConfig.h"
#include "TolvanPlugins/GameFlow/Models/Profile.h"
#include "gameflow_fixture.h"

namespace {

class ProfileTest : public gftest::World {
 protected:
  ProfileTest() {
    GameFlow_Template::gameBehaviour = std::make_shared<GameBehaviour>();
    gb = GameFlow_Template::gameBehaviour.get();
  }
  // A history entry of a level finished `minutes` after a fixed moment.
  LevelProfile Entry(int id, float beated, int minutes, bool aborted = false) {
    LevelProfile e(beated, LevelParameters(id, "Game", 0), id, 0);
    e.LevelAborted = aborted;
    e.LevelFinished = eng::DateTime(2026, 1, 1).AddMinutes(minutes);
    return e;
  }
  // The settings asset's local default of a key (read when the service does not know the key).
  void AuthoredDefault(const std::string& key, int value) {
    if (!RemoteConfigManager_Template::mySettings)
      RemoteConfigManager_Template::mySettings = std::make_shared<RemoteConfigSettings>();
    RemoteConfigManager_Template::mySettings->DefaultsDictionary[key] =
        RC_DefaultsValue(RC_DefaultsValueTypes::Int, value, 0, std::to_string(value));
  }
  Profile profile{47};
  GameBehaviour* gb = nullptr;
};

TEST_F(ProfileTest, HistoryQueriesCountBeatenUnabortedEntries) {
  profile.SetLevelHistory({Entry(1, 1, 1), Entry(2, 0, 2), Entry(3, 1, 3, true), Entry(0, 1, 9), Entry(4, 1, 5),
                           Entry(5, 1, 5)});
  EXPECT_EQ(profile.GetHistory_DistinctLevelsCompleted(1), 4);
  EXPECT_EQ(profile.GetHistory_LevelsAboveBeated_NotEndgame(1).size(), 3u);
  EXPECT_EQ(profile.GetHistory_GreaterLevelEverBeated(1), 5);
  // The replay (id 0) finished last does not count; of two equal times the earlier entry wins.
  ASSERT_NE(profile.GetHistory_MostRecentBeated(1), nullptr);
  EXPECT_EQ(profile.GetHistory_MostRecentBeated(1)->Parameters.ID, 4);
  // Strictly greater than the threshold, aborted entries included.
  EXPECT_FALSE(profile.GetHistory_IsLevelBeated(1, *gb));
  profile.LevelHistory().push_back(Entry(3, 2, 10, true));
  EXPECT_TRUE(profile.GetHistory_IsLevelBeated(3, *gb));
  EXPECT_EQ(profile.GetLevelsAvalaible(), (std::vector<int>{0, 1, 4, 5, 6}));
}

TEST_F(ProfileTest, NextLevelFollowsTheRuleAndEndsTheGame) {
  struct Case {
    std::vector<int> beaten;
    NextLevelBehaviourEnum rule;
    EndGameBehaviourEnum end;
    EndGameBehaviourSceneLoadEnum scene;
    bool straight;
    int next;
    bool historyCleared;
  };
  const auto MR = NextLevelBehaviourEnum::MostRecentSession, GL = NextLevelBehaviourEnum::GreaterLevelEverBeated;
  const auto L0 = EndGameBehaviourEnum::LoadLevel0, RP = EndGameBehaviourEnum::ResetProfileLevels;
  const auto NL = EndGameBehaviourSceneLoadEnum::NextLevel, HOME = EndGameBehaviourSceneLoadEnum::GoToHome,
             MAP = EndGameBehaviourSceneLoadEnum::GoToMap;
  const std::vector<Case> cases = {
      {{}, MR, L0, NL, false, 1, false},
      {{}, GL, L0, NL, false, 1, false},
      {{3, 1}, MR, L0, NL, false, 2, false},    // after the most recently beaten
      {{3, 1}, GL, L0, NL, false, 4, false},    // after the highest
      {{3, 1}, GL, L0, NL, true, 2, false},     // from a level scene: always the most recent
      {{4, 5}, MR, RP, NL, false, 1, true},     // the last level beaten: start again
      {{5, 4}, MR, L0, NL, false, 0, false},    // the game is beaten: replays
      {{1, 2, 3, 4, 5}, MR, RP, HOME, true, -2, true},
      {{1, 2, 3, 4, 5}, MR, RP, MAP, true, -3, true},
      {{1, 2, 3, 4, 5}, MR, RP, MAP, false, 1, true},
  };
  for (size_t i = 0; i < cases.size(); ++i) {
    const Case& c = cases[i];
    gb->NextLevelBehaviour = c.rule;
    gb->EndGame_Behaviour = c.end;
    gb->EndGame_SceneToLoad = c.scene;
    std::vector<LevelProfile> history;
    int minute = 0;
    for (int id : c.beaten) history.push_back(Entry(id, 1, ++minute));
    profile.SetLevelHistory(history);
    // Looking first changes nothing and gives the same answer.
    EXPECT_EQ(profile.PeekNextLevel_ID(c.straight), c.next) << "case " << i;
    EXPECT_EQ(profile.LevelHistory().size(), c.beaten.size()) << "case " << i;
    EXPECT_EQ(profile.GetNextLevel_ID(c.straight), c.next) << "case " << i;
    EXPECT_EQ(profile.LevelHistory().empty(), c.historyCleared || c.beaten.empty()) << "case " << i;
  }
}

TEST_F(ProfileTest, ExperienceRaisesTheRankByOneAtATime) {
  struct Case {
    const char* name;
    int step;
    bool authored;  // the step is the settings asset's default, not a remote value
    int rank, set, rankAfter, expAfter;
  };
  for (const Case& c : {Case{"one rank for 250 of 100", 100, false, 3, 250, 4, 50},
                        Case{"below the step", 100, false, 3, 40, 3, 40},
                        // A step below 1 would raise the rank at every level: the shipped 100 serves.
                        Case{"a remote step of 0 is refused", 0, false, 3, 30, 3, 30},
                        Case{"an authored step of -1 is refused", -1, true, 3, 30, 3, 30},
                        Case{"an authored step of -7 is refused", -7, true, 3, 130, 4, 30}}) {
    if (c.authored) {
      RemoteConfigManager_Template::Predictions_Replacemens->erase("EXP_TO_NEXT_LEVEL");
      AuthoredDefault("EXP_TO_NEXT_LEVEL", c.step);
    } else {
      SetRemote("EXP_TO_NEXT_LEVEL", c.step);
    }
    profile.Cheat_SetRankAndExp(0, c.rank);
    profile.SetCurrentExp(c.set);
    EXPECT_EQ(profile.CurrentRank(), c.rankAfter) << c.name;
    EXPECT_EQ(profile.CurrentExp(), c.expAfter) << c.name;
  }
}

TEST_F(ProfileTest, TheHiddenWordPayoutNeverWrapsNorTakesCoins) {
  struct Case {
    const char* name;
    int perWord;
    int coinsAfter;
  };
  for (const Case& c : {Case{"the largest amount a reward can have", 1000000, 3 + 5 * 1000000},
                        Case{"the whole 32-bit range is refused for the shipped 2", std::numeric_limits<int32_t>::max(),
                             3 + 5 * 2},
                        Case{"a negative amount is refused for the shipped 2", -1000, 3 + 5 * 2}}) {
    SetRemote("HIDDEN_REWARD_COINS_PER_WORD", c.perWord);
    for (auto w : {"ate", "eta", "sea", "set", "tea"}) profile.AddHiddenSet(w);
    LevelSession session(false);
    session.SetCoinsGained(3);
    profile.MergeSessionResults(session, std::nullopt);
    EXPECT_EQ(session.CoinsGained(), c.coinsAfter) << c.name;
  }
}

TEST_F(ProfileTest, TheHiddenSetCompletesAtFourAndTheMergePaysEveryWord) {
  const std::vector<std::string> words = {"ate", "eta", "sea", "set", "tea"};
  std::vector<AddHiddenResult> results;
  for (auto& w : words) results.push_back(profile.AddHiddenSet(w));
  EXPECT_EQ(results, (std::vector<AddHiddenResult>{AddHiddenResult::Added, AddHiddenResult::Added,
                                                   AddHiddenResult::Added, AddHiddenResult::Added_SetCompleted,
                                                   AddHiddenResult::Added_SetCompleted}));
  EXPECT_EQ(profile.AddHiddenSet("ate"), AddHiddenResult::NotAdded_Repeated);
  EXPECT_TRUE(profile.HiddenLightActive);

  LevelSession session(false);
  session.SetCoinsGained(3);
  session.SetPowerGained(1);
  profile.MergeSessionResults(session, std::nullopt);
  EXPECT_EQ(session.CoinsGained(), 3 + 5 * 2);
  EXPECT_TRUE(profile.Hidden().empty());
  EXPECT_TRUE(profile.HiddenLightActive);
  ASSERT_TRUE(profile.Currency);
  EXPECT_EQ((*profile.Currency)["Money"], 13);
  EXPECT_EQ((*profile.Currency)["Power"], 1);
}

TEST_F(ProfileTest, SavedProfileKeepsHistoryDatesSettingsAndBalances) {
  profile.SetLevelHistory({Entry(1, 1, 1), Entry(2, 1, 2)});
  profile.Settings.SetAdsActive(false);
  profile.Settings.SetMasterMusicVolume(0);
  profile.Currency = std::make_shared<SerializedCurrencyDictionary>(SerializedCurrencyDictionary{{"Money", 42}});
  profile.CompleteTutorial("SwipeTutorial");
  profile.Save();

  Profile fresh(47);
  Profile loaded = fresh.Load();
  ASSERT_EQ(loaded.LevelHistory().size(), 2u);
  EXPECT_EQ(loaded.LevelHistory()[1].LevelFinished, profile.LevelHistory()[1].LevelFinished);
  EXPECT_FALSE(loaded.Settings.AdsActive());
  EXPECT_EQ(loaded.Settings.MasterMusicVolume(), 0.0f);
  EXPECT_EQ((*loaded.Currency)["Money"], 42);
  EXPECT_TRUE(loaded.IsTutorialCompleted("SwipeTutorial"));
  EXPECT_FALSE(loaded.CompleteTutorial("SwipeTutorial"));
  EXPECT_EQ(loaded.ProfileName, "DefualtProfile");
}

// The debug level panel replaces the whole history; twice between two saves, the second list may
// be built where the first saved one lived.
TEST_F(ProfileTest, AHistoryReplacedTwiceBetweenSavesKeepsItsDates) {
  profile.SetLevelHistory({Entry(1, 1, 1), Entry(2, 1, 2)});
  profile.Save();
  for (int round = 0; round < 2; ++round) profile.SetLevelHistory({Entry(1, 1, 1), Entry(2, 1, 2), Entry(3, 1, 3)});
  profile.Save();

  Profile loaded = Profile(47).Load();
  ASSERT_EQ(loaded.LevelHistory().size(), 3u);
  for (size_t i = 0; i < 3; ++i) EXPECT_EQ(loaded.LevelHistory()[i].LevelFinished, profile.LevelHistory()[i].LevelFinished);
  EXPECT_EQ(loaded.PeekNextLevel_ID(true), 4);
}

TEST_F(ProfileTest, PlayerSettingsClampVolumesAndACopyTurnsAdsOn) {
  PlayerConfig c;
  c.SetMasterSoundVolume(1.5f);
  c.SetMasterMusicVolume(-0.2f);
  EXPECT_EQ(c.MasterSoundVolume(), 1.0f);
  EXPECT_EQ(c.MasterMusicVolume(), 0.0f);
  c.SetAdsActive(false);
  c.UseNotifications = false;
  PlayerConfig copy = PlayerConfig::CopyOf(c);
  EXPECT_TRUE(copy.AdsActive());
  EXPECT_FALSE(copy.UseNotifications);
  EXPECT_EQ(eng::ToJson(PlayerConfig()),
            R"({"ChosenLanguage":10,"_masterSoundVolume":1.0,"_masterMusicVolume":1.0,"_AdsActive":true,"UseNotifications":true})");
}

// Saves write their text directly; it must be exactly what the JSON library makes of the same value
// (this also catches a member name that a class would store twice).
TEST_F(ProfileTest, SavedTextIsTheJsonLibrarysOwnDump) {
  eng::Clock::UseFake(eng::DateTime(2026, 3, 1, 12, 0, 0, eng::DateTimeKind::Utc));  // the sale packs "now"
  profile.SetLevelHistory({Entry(1, 1, 1), Entry(2, 0.5f, 2, true)});
  profile.Currency = std::make_shared<SerializedCurrencyDictionary>(SerializedCurrencyDictionary{{"Money", -7}});
  profile.CompleteTutorial("Tutorial \"é\"\n");
  LevelSession session(false);
  session.SetCoinsGained(3);
  auto dump = [](const auto& v) {
    return eng::ToJsonValue(v).dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
  };
  EXPECT_EQ(eng::ToJson(profile), dump(profile));
  EXPECT_EQ(eng::ToJson(session), dump(session));
  EXPECT_EQ(eng::ToJson(PlayerConfig()), dump(PlayerConfig()));
}

// The stored order of the profile's members; a file in another order (earlier builds) still loads.
TEST_F(ProfileTest, MembersAreStoredInTheirPartsOrderAndReadByName) {
  const nlohmann::ordered_json stored = eng::ToJsonValue(profile);
  std::vector<std::string> names;
  for (const auto& [name, value] : stored.items()) names.push_back(name);
  const std::vector<std::string> expected = {
      "Save_Time_Binary", "Saveable", "FirstSave", "UpdateBD", "VersionCode", "NewProfile", "ProfileName", "Settings",
      "_LevelHistory", "Quests", "CookiesSeen", "oldSSPath", "oldSSPath_def", "_NoAds", "_firstTimeShare",
      "QuestLightActive", "Currency", "GDPRAnswer", "_UnlockTileAnimation", "_GameBeated", "_TutorialsCompleted",
      "_AnalyticsCount", "amountOfRewardedsSeen", "calendarGiftProfile", "_LastGivenGiftTime", "_NextGiftIndex",
      "_dailyGiftOnlineTime", "_prog", "HiddenSet", "_sale", "_currentLevel", "_currentExp", "hintSalesCounter",
      "numWordsTutorial", "levelCounter", "Level1Choice", "HiddenLightActive", "endgameList", "cMPProfileData",
      "ScheduledNotificationIDs", "NotificationsAskedForPermisionAtStartUp", "NotificationScheduledTime", "lastRate",
      "rateTrys", "RotatoryResetTime", "RotatoryHintsUsed", "RotatoryCurrentHint", "_Streak_AppLostFocus",
      "_Last_Streak", "_Current_Streak", "_Streak_Boost_ExpireTime"};
  EXPECT_EQ(names, expected);

  // An earlier build's order: the rotatory and daily-gift members where they were.
  nlohmann::ordered_json earlier;
  earlier["_currentLevel"] = 4;
  earlier["RotatoryCurrentHint"] = "Rocket";
  earlier["RotatoryHintsUsed"] = 2;
  earlier["amountOfRewardedsSeen"] = 9;
  earlier["_NextGiftIndex"] = 3;
  Profile loaded(47);
  ASSERT_TRUE(eng::FromJson(earlier.dump(), loaded));
  EXPECT_EQ(loaded.CurrentRank(), 4);
  EXPECT_EQ(loaded.RotatoryCurrentHint, "Rocket");
  EXPECT_EQ(loaded.RotatoryHintsUsed, 2);
  EXPECT_EQ(loaded.amountOfRewardedsSeen, 9);
  EXPECT_EQ(loaded._NextGiftIndex, 3);
}

}  // namespace
