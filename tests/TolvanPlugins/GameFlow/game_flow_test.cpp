// The game flow controller: the road of a level (start, resume, finish, discard, leave), saves at the
// right moments, scene changes, the start after the splash and the profile adaptation.
#include <gtest/gtest.h>

#include <fstream>

#include "TolvanPlugins/GameFlow/GameFlow.h"
#include "gameflow_fixture.h"

namespace {

struct FlowEvents {
  std::vector<int> newSessions;
  std::vector<std::string> sceneChanges;
  std::vector<std::string> finished;
  FlowEvents() {
    GEvent_GF_PlayerGoesIntoNewSession::RegisterListener(
        {this, [this](GEvent_GF_PlayerGoesIntoNewSession& e) { newSessions.push_back(e.level_id); }});
    GEvent_GF_SceneChange::RegisterListener({this, [this](GEvent_GF_SceneChange& e) { sceneChanges.push_back(e.sceneName); }});
    GEvent_GF_PlayerFinishSession::RegisterListener(
        {this, [this](GEvent_GF_PlayerFinishSession& e) { finished.push_back(e.Description); }});
  }
};

std::vector<uint8_t> Bytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

class GameFlowTest : public gftest::FlowWorld {
 protected:
  int Found() const {
    const auto& w = flow->CurrentSession->Words();
    return static_cast<int>(std::count_if(w.begin(), w.end(), [](const WordData& d) { return d.IsCompleted(); }));
  }
};

TEST_F(GameFlowTest, AFirstStartSavesBothFilesAndGoesStraightIntoLevelOne) {
  FlowEvents events;
  StartFlow();
  EXPECT_TRUE(Exists("ProfileFile.dat"));
  EXPECT_TRUE(Exists("SessionFile.dat"));
  ASSERT_NE(flow->Profile(), nullptr);
  EXPECT_TRUE(flow->Profile()->NewProfile);
  EXPECT_EQ(flow->Profile()->VersionCode, 47);
  flow->FinishSplash();
  Step(2);
  EXPECT_FALSE(flow->Profile()->NewProfile);
  EXPECT_EQ(events.newSessions, std::vector<int>{1});
  EXPECT_EQ(ActiveScene(), "Game");
  EXPECT_EQ(flow->CurrentSession->Parameters().ID, 1);
  EXPECT_FALSE(flow->CurrentSession->NewSession);
  EXPECT_EQ(flow->CurrentSession->MainWord, "seat");
}

TEST_F(GameFlowTest, AWonLevelIsMergedRecordedAndTheNextOneStarts) {
  FlowEvents events;
  StartFlow();
  flow->GoToGame(-1);
  Step(2);
  flow->CurrentSession->SetCoinsGained(5);
  WinLevel();
  ASSERT_EQ(flow->Profile()->LevelHistory().size(), 1u);
  EXPECT_EQ(flow->Profile()->LevelHistory()[0].Beated, 1.0f);
  EXPECT_FALSE(flow->Profile()->LevelHistory()[0].LevelAborted);
  EXPECT_TRUE(flow->CurrentSession->NewSession);
  EXPECT_FALSE(Exists("SessionFile.dat"));
  EXPECT_FALSE(Exists("temp_SessionFile.dat"));
  EXPECT_EQ((*flow->Profile()->Currency)["Money"], 5);
  ASSERT_EQ(events.finished.size(), 1u);
  EXPECT_EQ(events.finished[0], "GF: Player Finished Session, and won with level ID 1");

  flow->GoToGame(-1);
  Step(2);
  EXPECT_EQ(flow->CurrentSession->Parameters().ID, 2);
  EXPECT_EQ(events.newSessions, (std::vector<int>{1, 2}));

  // What was saved comes back.
  Restart();
  EXPECT_EQ(flow->Profile()->LevelHistory().size(), 1u);
  EXPECT_EQ(flow->CurrentSession->Parameters().ID, 2);
}

TEST_F(GameFlowTest, AFinishedSessionLeftOnDiskAfterItsMergeIsNotMergedTwice) {
  StartFlow();
  flow->GoToGame(-1);
  Step(2);
  flow->CurrentSession->SetCoinsGained(5);
  flow->CurrentSession->FinishedSession = true;
  flow->CurrentSession->Save();
  const auto finishedSession = Bytes(folder + "/SessionFile.dat");
  flow->FinishSession(false);
  // A stop between the profile's save and the removal of the session files.
  std::ofstream(folder + "/SessionFile.dat", std::ios::binary)
      .write(reinterpret_cast<const char*>(finishedSession.data()), static_cast<std::streamsize>(finishedSession.size()));
  Restart();
  EXPECT_TRUE(flow->CurrentSession->NewSession);
  flow->FinishSplash();
  Step(2);
  EXPECT_EQ(flow->Profile()->LevelHistory().size(), 1u);
  EXPECT_EQ((*flow->Profile()->Currency)["Money"], 5);
  EXPECT_EQ(flow->CurrentSession->Parameters().ID, 2);
}

TEST_F(GameFlowTest, AQuitMidLevelIsResumedWithItsWordsAfterARestart) {
  FlowEvents events;
  StartFlow();
  flow->FinishSplash();
  Step(2);
  flow->CurrentSession->CheckWord("tea", flow->Profile());
  flow->OnApplicationQuit();
  Restart();
  EXPECT_EQ(flow->CurrentSession->Parameters().ID, 1);
  EXPECT_EQ(Found(), 1);
  flow->StartGame();
  Step(3);
  EXPECT_EQ(ActiveScene(), "Game");
  EXPECT_EQ(events.newSessions, std::vector<int>{1}) << "a resumed level is not a new session";
  EXPECT_EQ(Found(), 1);
  // The counter counts the levels of the history: the level in play counts once it ends.
  EXPECT_EQ(flow->Profile()->levelCounter, 0);
}

TEST_F(GameFlowTest, StartingTheSameLevelResumesItAndAnotherDropsItUnrecorded) {
  FlowEvents events;
  StartFlow();
  flow->GoToGame(1);
  Step(2);
  flow->CurrentSession->CheckWord("tea", flow->Profile());
  flow->GoToGame_Internal(1, false, 0, 0, false);
  EXPECT_EQ(Found(), 1);
  EXPECT_EQ(events.newSessions, std::vector<int>{1});
  flow->GoToGame_Internal(3, false, 0, 0, false);
  EXPECT_EQ(flow->CurrentSession->Parameters().ID, 3);
  EXPECT_TRUE(flow->Profile()->LevelHistory().empty());
  EXPECT_EQ(events.newSessions, (std::vector<int>{1, 3}));
}

TEST_F(GameFlowTest, ARelativeLevelComesFromTheTile) {
  StartFlow();
  flow->GoToGame_Internal(5, false, 0, 1, false);
  EXPECT_EQ(flow->CurrentSession->Level(), 0);
  EXPECT_EQ(flow->CurrentSession->Tile(), 1);
}

TEST_F(GameFlowTest, DiscardingRecordsOnlyWhenStoring) {
  StartFlow();
  flow->GoToGame(1);
  Step(2);
  flow->SessionDiscard(false);
  EXPECT_TRUE(flow->Profile()->LevelHistory().empty());
  EXPECT_FALSE(Exists("SessionFile.dat"));
  flow->GoToGame(2);
  Step(2);
  flow->SessionDiscard(true);
  ASSERT_EQ(flow->Profile()->LevelHistory().size(), 1u);
  EXPECT_TRUE(flow->Profile()->LevelHistory()[0].LevelAborted);
  EXPECT_EQ(flow->Profile()->GetNextLevel_ID(false), 1) << "an aborted level is not beaten";
}

TEST_F(GameFlowTest, LeavingALevelForTheMenuDoesNotRecordItAsWon) {
  auto gb = DefaultBehaviour();
  gb->SessionPersists = false;
  StartFlow(gb);
  flow->GoToGame(1);
  Step(2);
  flow->CurrentSession->CheckWord("tea", flow->Profile());
  flow->BackToMenu(false);
  Step(2);
  EXPECT_EQ(ActiveScene(), "Menu");
  flow->MenuLoaded();
  Step(2);
  ASSERT_EQ(flow->Profile()->LevelHistory().size(), 1u);
  EXPECT_EQ(flow->Profile()->LevelHistory()[0].Beated, 0.0f);
  EXPECT_EQ(flow->Profile()->GetNextLevel_ID(false), 1);
  EXPECT_FALSE(Exists("SessionFile.dat"));
}

TEST_F(GameFlowTest, TheDeferredMenuDisposeLeavesALaterSessionAlone) {
  StartFlow();
  flow->GoToGame(1);
  Step(2);
  flow->CurrentSession->FinishedSession = true;
  flow->MenuLoaded();           // schedules the dispose for the next frame
  flow->GoToGame_Internal(-1, false, 0, 0, false);  // disposes level 1 at once, starts a new session
  auto started = flow->CurrentSession;
  Step(3);
  EXPECT_EQ(flow->Profile()->LevelHistory().size(), 1u);
  EXPECT_EQ(flow->CurrentSession, started);
  EXPECT_FALSE(flow->CurrentSession->NewSession);
  EXPECT_FALSE(flow->CurrentSession->FinishedSession);
}

TEST_F(GameFlowTest, ARefusedSceneChangeIsNotAnnounced) {
  StartFlow();
  FlowEvents events;
  EXPECT_FALSE(flow->ChangeScene("NoSuchScene", LoadingMode::Sync));
  EXPECT_FALSE(flow->ChangeScene("Menu", static_cast<LoadingMode>(7)));
  EXPECT_TRUE(flow->ChangeScene("Menu", LoadingMode::LoadingScreen));
  EXPECT_FALSE(flow->ChangeScene("Game", LoadingMode::LoadingScreen)) << "the loading screen is busy";
  EXPECT_EQ(events.sceneChanges, std::vector<std::string>{"Menu"});
  bool called = false;
  EXPECT_TRUE(flow->ChangeScene("LevelsMenu", LoadingMode::Sync, [&] { called = true; }));
  Step(2);
  EXPECT_TRUE(called);
}

TEST_F(GameFlowTest, AnUnreadableProfileIsSetAsideNotOverwritten) {
  WriteGarbage("ProfileFile.dat");
  StartFlow();
  EXPECT_FALSE(FilesContaining("corrupt").empty());
  EXPECT_TRUE(flow->Profile()->NewProfile);
  EXPECT_TRUE(Exists("ProfileFile.dat"));
}

TEST_F(GameFlowTest, AProfileOfANewerVersionIsNotRewritten) {
  Profile newer(60);
  newer.NewProfile = true;
  newer.Save();
  const auto before = Bytes(folder + "/ProfileFile.dat");
  StartFlow();
  EXPECT_EQ(flow->Profile()->VersionCode, 60);
  flow->CheckProfileAdaptation();
  flow->FinishSplash();
  Step(2);
  flow->SaveAndQuit();
  EXPECT_EQ(Bytes(folder + "/ProfileFile.dat"), before);
}

TEST_F(GameFlowTest, TheAdaptationRunsEveryStepInOrderUpToTheGameVersion) {
  struct Case {
    int from;
    std::vector<std::string> steps;
    SmallPopupResponseEnum choice;
  };
  for (const Case& c : {Case{10, {"11", "44"}, SmallPopupResponseEnum::Unknown}, Case{33, {"44"}, SmallPopupResponseEnum::None}}) {
    std::filesystem::remove(folder + "/ProfileFile.dat");
    std::filesystem::remove(folder + "/temp_ProfileFile.dat");
    Profile old(c.from);
    old.AnalyticsCount()["Rewarded"] = 9;
    old.Save();
    std::vector<std::string> steps;
    GameFlow::FixProgression_UpdateFrom10OrLower = [&] { steps.push_back("11"); };
    GameFlow::AdaptConsentFromOld = [&](Profile&) { steps.push_back("44"); };
    if (!flow) {
      StartFlow();
    } else {
      Restart();
    }
    flow->CheckProfileAdaptation();
    EXPECT_EQ(steps, c.steps) << c.from;
    EXPECT_EQ(flow->Profile()->VersionCode, 47);
    EXPECT_TRUE(flow->Profile()->UpdateBD);
    EXPECT_EQ(flow->Profile()->Level1Choice, c.choice);
    EXPECT_EQ(flow->Profile()->amountOfRewardedsSeen, 9);
    Profile fresh(0);
    EXPECT_EQ(fresh.Load().VersionCode, 47) << "saved after the adaptation";
  }
}

TEST_F(GameFlowTest, ANewPlayerNeedsNoAdaptation) {
  StartFlow();
  std::vector<std::string> steps;
  GameFlow::FixProgression_UpdateFrom10OrLower = [&] { steps.push_back("11"); };
  flow->CheckProfileAdaptation();
  EXPECT_TRUE(steps.empty());
  EXPECT_FALSE(flow->Profile()->UpdateBD);
}

TEST_F(GameFlowTest, OnceEveryLevelIsBeatenLevelsReplayAsLevelZero) {
  StartFlow();
  for (int level = 1; level <= 5; ++level) {
    flow->GoToGame(-1);
    Step(2);
    ASSERT_EQ(flow->CurrentSession->Parameters().ID, level);
    WinLevel();
  }
  EXPECT_TRUE(flow->Profile()->GameBeated());
  flow->GoToGame(-1);
  Step(2);
  EXPECT_EQ(flow->CurrentSession->Parameters().ID, 0);
  EXPECT_FALSE(flow->CurrentSession->Words().empty());
  // The replay's level number is the level drawn: its puzzle is that level's.
  const int replayed = flow->CurrentSession->Level();
  ASSERT_GE(replayed, 1);
  ASSERT_LE(replayed, 5);
  ASSERT_TRUE(flow->CurrentSession->Parameters().GetPuzzleParameters());
  EXPECT_EQ(flow->CurrentSession->Parameters().GetPuzzleParameters()->PuzzleID, 10 + replayed);
  flow->GoToGame_Internal(3, false, 0, 2, false);
  EXPECT_EQ(flow->CurrentSession->Parameters().ID, 0) << "every level id of 0 or more becomes a replay";
  EXPECT_EQ(flow->CurrentSession->Tile(), 0);
}

TEST_F(GameFlowTest, PauseSavesTheSessionWithItsWords) {
  StartFlow();
  flow->GoToGame(1);
  Step(2);
  flow->CurrentSession->CheckWord("tea", flow->Profile());
  engine.SetPaused(true);
  LevelSession fresh(true);
  LevelSession saved = fresh.Load();
  ASSERT_TRUE(saved.FindDataWord("tea"));
  EXPECT_TRUE(saved.FindDataWord("tea")->IsCompleted());
}

TEST_F(GameFlowTest, WithoutAControllerTheAccessorAnswersNothing) {
  eng::LogCapture log;
  EXPECT_EQ(GameFlow_Template::i(), nullptr);
  EXPECT_TRUE(log.Contains("GenerateTestingInstance was called but Testing instance is disabled"));
  EXPECT_EQ(Profile::instance(), nullptr);
}

}  // namespace
