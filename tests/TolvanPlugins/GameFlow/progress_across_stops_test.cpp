// Progress that must survive the clock going back and the game stopping at any moment of a level's
// end: the next level follows the level just won, and a won level is counted once.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <filesystem>
#include <functional>
#include <fstream>
#include <map>

#include "TolvanPlugins/BasicTools/SaveLoadFramework/DataFiles.h"
#include "TolvanPlugins/GameFlow/GameFlow.h"
#include "engine/core/clock.h"
#include "gameflow_fixture.h"

namespace gftest {
namespace {

using eng::DateTime;
using eng::DateTimeKind;
using eng::TimeSpan;

int CountOf(const Profile& p, int id) {
  return static_cast<int>(std::count_if(p.LevelHistory().begin(), p.LevelHistory().end(),
                                        [id](const LevelProfile& e) { return e.Parameters.ID == id; }));
}

struct ClockBackCase {
  std::string name;
  TimeSpan back;
  bool viaMenu;  // the win goes back to the menu (the setting's rule) rather than straight on
};
void PrintTo(const ClockBackCase& c, std::ostream* os) { *os << c.name; }

class NextLevelAfterClockBack : public FlowWorld, public ::testing::WithParamInterface<ClockBackCase> {
 protected:
  // Wins the level in play as the level scene does, then asks for the next one as the win route does.
  int WinAndGoOn() {
    WinLevel();
    if (GetParam().viaMenu) {
      flow->BackToMenu(false);
      Step(2);
    }
    flow->GoToGame(-1);
    Step(2);
    return flow->CurrentSession->Parameters().ID;
  }
};

TEST_P(NextLevelAfterClockBack, GoesOnAfterTheLevelJustWonAlsoAfterARestart) {
  auto clock = eng::Clock::UseFake(DateTime(2024, 10, 27, 9, 0, 0, DateTimeKind::Utc), TimeSpan(1, 0, 0));
  auto gb = DefaultBehaviour();
  gb->WinGameBehaviour = GetParam().viaMenu ? WinGameBehaviourEnum::BackToMenuAfterLevel
                                            : WinGameBehaviourEnum::ContinueToNextLevel;
  StartFlow(gb);
  flow->GoToGame(-1);
  Step(2);
  ASSERT_EQ(flow->CurrentSession->Parameters().ID, 1);
  clock->Advance(TimeSpan(0, 5, 0));
  EXPECT_EQ(WinAndGoOn(), 2);
  clock->Advance(TimeSpan(0, 5, 0) - GetParam().back);
  EXPECT_EQ(WinAndGoOn(), 3);
  clock->Advance(TimeSpan(0, 5, 0));
  EXPECT_EQ(WinAndGoOn(), 4);

  Restart();
  EXPECT_EQ(flow->Profile()->PeekNextLevel_ID(true), 4);
  EXPECT_EQ(flow->Profile()->PeekNextLevel_ID(false), 4);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, NextLevelAfterClockBack,
    ::testing::Values(ClockBackCase{"AnHourBackGoingStraightOn", TimeSpan(1, 0, 0), false},
                      ClockBackCase{"ADayBackGoingStraightOn", TimeSpan(24, 0, 0), false},
                      ClockBackCase{"AnHourBackThroughTheMenu", TimeSpan(1, 0, 0), true},
                      ClockBackCase{"ADayBackThroughTheMenu", TimeSpan(24, 0, 0), true}),
    [](const auto& info) { return info.param.name; });

TEST(MostRecentBeaten, TheLaterEntryWinsUnlessBothEndedAtTheSameMoment) {
  auto entry = [](int id, int tile, DateTime finished) {
    LevelProfile e;
    e.Parameters.ID = id;
    e.Parameters.ParentLevel = tile;
    e.Beated = 1;
    e.LevelFinished = finished;
    return e;
  };
  const DateTime t(2024, 5, 1, 12, 0, 0, DateTimeKind::Utc);
  Profile p(47);
  p.SetLevelHistory({entry(4, 1, t), entry(5, 1, t - TimeSpan(1, 0, 0)), entry(6, 2, t - TimeSpan(2, 0, 0)),
                     entry(7, 2, t - TimeSpan(2, 0, 0))});
  ASSERT_NE(p.GetHistory_MostRecentBeated(1), nullptr);
  EXPECT_EQ(p.GetHistory_MostRecentBeated(1)->Parameters.ID, 6);
  ASSERT_NE(p.GetHistory_MostRecentBeated_OnTile(1, 1), nullptr);
  EXPECT_EQ(p.GetHistory_MostRecentBeated_OnTile(1, 1)->Parameters.ID, 5);
  ASSERT_NE(p.GetHistory_MostRecentBeated_OnTile(2, 1), nullptr);
  EXPECT_EQ(p.GetHistory_MostRecentBeated_OnTile(2, 1)->Parameters.ID, 6);
}

// ---- a stop at any moment of a level's end ----

using Folder = std::map<std::string, std::vector<char>>;

Folder Snapshot(const std::string& dir) {
  Folder out;
  for (auto& e : std::filesystem::directory_iterator(dir)) {
    std::ifstream in(e.path(), std::ios::binary);
    out[e.path().filename().string()] = {std::istreambuf_iterator<char>(in), {}};
  }
  return out;
}

void Restore(const std::string& dir, const Folder& files) {
  for (auto& e : std::filesystem::directory_iterator(dir)) std::filesystem::remove(e.path());
  for (const auto& [name, bytes] : files)
    std::ofstream(dir + "/" + name, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

class StopDuringTheLevelEnd : public FlowWorld {};

TEST_F(StopDuringTheLevelEnd, EveryStopGoesOnAfterTheWonLevelAndCountsItOnce) {
  StartFlow();
  flow->StartGame();  // as at start-up: the level counter set up, then the splash finished
  Step(3);
  ASSERT_EQ(flow->CurrentSession->Parameters().ID, 1);
  flow->CurrentSession->SetCoinsGained(5);

  // What a kill at each step would leave: the folder just before the step and, for a write, with the
  // file being written cut short.
  struct Moment {
    std::string name;
    Folder files;
  };
  std::vector<Moment> moments;
  const Folder beforeTheEnd = Snapshot(folder);
  data_detail::SetStepObserver([&](const std::string& step, const std::string& path) {
    const std::string file = std::filesystem::path(path).filename().string();
    Folder now = Snapshot(folder);
    moments.push_back({"before " + step + " " + file, now});
    if (step == "write") {
      now[file] = {};
      moments.push_back({"during " + step + " " + file, now});
    }
  });
  // The level scene's end: experience and the level's count, then the session's finish.
  flow->Profile()->PayLevelEnd(flow->CurrentSession.get(), 20);
  for (auto& w : std::vector<WordData>(flow->CurrentSession->Words())) flow->CurrentSession->CheckWord(w._originalWord, flow->Profile());
  flow->CurrentSession->FinishedSession = true;
  flow->FinishSession(false);
  data_detail::SetStepObserver(nullptr);
  moments.push_back({"after the end", Snapshot(folder)});
  ASSERT_GT(moments.size(), 6u);

  for (const auto& m : moments) {
    SCOPED_TRACE(m.name);
    Restore(folder, m.files);
    Restart();
    flow->StartGame();
    Step(3);
    const Profile& p = *flow->Profile();
    // Whatever the moment, the counter counts exactly the levels of the history.
    EXPECT_EQ(p.levelCounter, static_cast<int>(p.LevelHistory().size()));
    if (m.files == beforeTheEnd || (m.name == "during write temp_SessionFile.dat")) {
      // Nothing of the end was written yet: the level is still in play, and counts once it ends.
      EXPECT_EQ(flow->CurrentSession->Parameters().ID, 1);
      EXPECT_EQ(CountOf(p, 1), 0);
      EXPECT_EQ(p.CurrentExp(), 0);
      flow->Profile()->PayLevelEnd(flow->CurrentSession.get(), 20);
      WinLevel();
      EXPECT_EQ(flow->Profile()->levelCounter, 1);
      EXPECT_EQ(CountOf(*flow->Profile(), 1), 1);
      continue;
    }
    EXPECT_EQ(flow->CurrentSession->Parameters().ID, 2);
    EXPECT_EQ(CountOf(p, 1), 1);
    EXPECT_EQ((*p.Currency)["Money"], 5);
    EXPECT_EQ(p.CurrentExp(), 20);
    EXPECT_EQ(p.levelCounter, 1);
    EXPECT_FALSE(Exists("SessionFile.dat") && flow->CurrentSession->Parameters().ID == 1);
  }
}

// ---- a profile save that keeps failing ----

struct LastingFailureCase {
  std::string name;
  // Makes every save of the profile fail (ENOSPC on its writes, EIO on its flushes, a FIFO at its
  // copy's name); returns what lifts it.
  std::function<std::function<void()>(const std::string& folder)> fail;
};
void PrintTo(const LastingFailureCase& c, std::ostream* os) { *os << c.name; }

std::function<void()> FailStep(const std::string& step, int error) {
  data_detail::SetWriteFailure([step, error](const std::string& s, const std::string& path) {
    return s == step && path.find("ProfileFile.dat") != std::string::npos ? error : 0;
  });
  return [] { data_detail::SetWriteFailure(nullptr); };
}

class LastingProfileSaveFailure : public FlowWorld, public ::testing::WithParamInterface<LastingFailureCase> {
 protected:
  // The level in play is won (with 5 coins and the level scene's experience) and the next is asked
  // for, as the win route does.
  void WinAndGoOn() {
    flow->CurrentSession->SetCoinsGained(5);
    flow->Profile()->PayLevelEnd(flow->CurrentSession.get(), 20);
    WinLevel();
    flow->GoToGame(-1);
    Step(2);
  }
  void ExpectLevelOneKept(const Profile& p) {
    EXPECT_EQ(CountOf(p, 1), 1);
    EXPECT_EQ(p.LevelHistory().size(), 1u);
    EXPECT_EQ((*p.Currency)["Money"], 5);
    EXPECT_EQ(p.CurrentExp(), 20);
    EXPECT_EQ(p.levelCounter, 1);
  }
};

TEST_P(LastingProfileSaveFailure, KeepsTheWonLevelOnDiskStartsNoOtherAndTheNextStartMergesIt) {
  StartFlow();
  flow->StartGame();
  Step(3);
  ASSERT_EQ(flow->CurrentSession->Parameters().ID, 1);
  auto lift = GetParam().fail(folder);
  WinAndGoOn();
  // The level cannot be kept: no level starts over its finished session, however often asked.
  for (int ask = 0; ask < 3; ++ask) {
    SCOPED_TRACE(ask);
    EXPECT_TRUE(flow->FinishedLevelWaitsForSave());
    EXPECT_TRUE(flow->CurrentSession->NewSession);
    EXPECT_EQ(ActiveScene(), "Menu");
    flow->GoToGame(-1);
    Step(2);
  }
  // A quit does not write the fresh session over it either.
  flow->SaveAndQuit();
  EXPECT_TRUE(Exists("SessionFile.dat"));
  // Stopped here: the next start (saves working again) merges the level and goes on after it.
  Restart();
  lift();
  flow->StartGame();
  Step(3);
  ExpectLevelOneKept(*flow->Profile());
  EXPECT_EQ(flow->CurrentSession->Parameters().ID, 2);
  EXPECT_FALSE(flow->FinishedLevelWaitsForSave());
}

TEST_P(LastingProfileSaveFailure, GoesOnOnceTheProfileSavesAgainInTheSameRun) {
  StartFlow();
  flow->StartGame();
  Step(3);
  auto lift = GetParam().fail(folder);
  WinAndGoOn();
  ASSERT_TRUE(flow->FinishedLevelWaitsForSave());
  lift();
  flow->GoToGame(-1);
  Step(2);
  EXPECT_FALSE(flow->FinishedLevelWaitsForSave());
  EXPECT_EQ(flow->CurrentSession->Parameters().ID, 2);
  WinAndGoOn();
  Restart();
  const Profile& p = *flow->Profile();
  EXPECT_EQ(p.LevelHistory().size(), 2u);
  EXPECT_EQ(CountOf(p, 1), 1);
  EXPECT_EQ(CountOf(p, 2), 1);
  EXPECT_EQ(p.CurrentExp(), 40);
  EXPECT_EQ(p.levelCounter, 2);
  EXPECT_EQ((*p.Currency)["Money"], 10);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LastingProfileSaveFailure,
    ::testing::Values(
        LastingFailureCase{"DiskFull", [](const std::string&) { return FailStep("write", ENOSPC); }},
        LastingFailureCase{"FlushFails", [](const std::string&) { return FailStep("flush", EIO); }},
        LastingFailureCase{"CopyIsAFifo",
                           [](const std::string& folder) -> std::function<void()> {
                             const std::string copy = folder + "/temp_ProfileFile.dat";
                             std::filesystem::remove(copy);
                             EXPECT_EQ(::mkfifo(copy.c_str(), 0600), 0);
                             return [copy] { std::filesystem::remove(copy); };
                           }}),
    [](const auto& info) { return info.param.name; });

// A session file left unfinished beside a profile that already stored it (files of earlier builds
// stopped between the profile's save and the session file's removal) is not played again.
TEST_F(StopDuringTheLevelEnd, AnUnfinishedSessionAlreadyInTheHistoryIsDropped) {
  StartFlow();
  flow->FinishSplash();
  Step(2);
  const Folder inPlay = Snapshot(folder);
  WinLevel();
  Folder after = Snapshot(folder);
  after["SessionFile.dat"] = inPlay.at("SessionFile.dat");
  Restore(folder, after);
  Restart();
  flow->FinishSplash();
  Step(2);
  EXPECT_EQ(flow->CurrentSession->Parameters().ID, 2);
  EXPECT_EQ(CountOf(*flow->Profile(), 1), 1);
}

}  // namespace
}  // namespace gftest
