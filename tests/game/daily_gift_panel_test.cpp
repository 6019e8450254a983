// The daily gift's panel at level start: it opens only when the gift is ready, today's gift is paid
// once through the chest (a second tap on the fading panel does nothing), and a gift the manager
// refuses closes the panel so the level starts.
#include <gtest/gtest.h>

#include "TolvanPlugins/BasicTools/UI/TButton.h"
#include "TolvanPlugins/BasicTools/Utils/GEvents.h"
#include "TolvanPlugins/CurrencySystem/CurrencyManager.h"
#include "TolvanPlugins/DailyGift/DailyGiftPanelUI.h"
#include "TolvanPlugins/GameFlow/Models/Profile.h"
#include "TolvanPlugins/Plinkett/Rewards/ChestPopUp.h"
#include "game/daily_gift_panel.h"
#include "game/economy_popups.h"
#include "tests/TolvanPlugins/GameFlow/level_scene_fixture.h"
#include "tests/TolvanPlugins/TimeRegionSystem/fake_time_service.h"

namespace {

using eng::DateTime;
using eng::TimeSpan;

class DailyGiftPanelTest : public gftest::LevelWorld {
 protected:
  void SetUp() override {
    LevelWorld::SetUp();
    time.Use(DateTime(2024, 3, 10, 9, 0, 0, eng::DateTimeKind::Utc), TimeSpan(1, 0, 0));
    time.Online();
    SetRemote("DAILYGIFTS", "50,2h,100;1");
    SetRemote("DAILYGIFT_AUTOPICK_TIME", -1);
    SetRemote("DAILYGIFT_RESET_ON_FAIL", 0);  // a new player's stamp is two days old: keep the index
    registered.insert("DailyGiftPopUp");
    // The module's hook, with the manager made once the profile exists (at the level's first check).
    LevelNeighbours::Instant_Gift_Rdy = [this] { return Manager()->Instant_Gift_Rdy(); };
    onOpen["DailyGiftPopUp"] = [this] {
      if (!panel) panel = game::BuildDailyGiftPopUp()->GetComponent<DailyGiftPanelUI>();
      DailyGiftPanelUI::OnClosePopUp().Add([this] { open.erase("DailyGiftPopUp"); });
      panel->gameObject()->SetActive(true);
      panel->InitializePopUp();
    };
    ChestPopUp::ShowPopUp = [this](const std::string&) {
      if (!chest) chest = game::BuildChestPopUp()->GetComponent<ChestPopUp>();
      ++chestShown;
      chest->gameObject()->SetActive(true);
      chest->InitializePopUp();
      return true;
    };
    giftListener = {this, [this](GEvent_Day_DailyGiftRecieved&) { ++giftsGiven; }};
    GEvent_Day_DailyGiftRecieved::RegisterListener(giftListener);
  }
  void TearDown() override { GEvent_Day_DailyGiftRecieved::UnregisterListener(giftListener); }

  DailyGiftManager* Manager() {
    if (manager) return manager;
    auto settings = std::make_shared<CurrencySettings>();
    settings->InitialCurrencies = {{"Money", 100}, {"Hint", 0}, {"Rocket", 0}, {"Bullseye", 0}, {"Bees", 0}};
    shared->AddComponent<CurrencyManager>()->Initialize(settings);
    manager = shared->AddComponent<DailyGiftManager>();
    manager->Initialize(std::make_shared<DailyGiftSettings>());
    P()._NextGiftIndex = startIndex;
    if (takenToday) manager->UpdateLastGivenTime();
    manager->IsGiftReady(nullptr);  // as the module does once started
    return manager;
  }
  Profile& P() { return *flow->Profile(); }
  int Money() { return CurrencyManager_Template::i()->GetCurrency("Money"); }
  // Steps until the panel takes taps (at most 4 s).
  bool StepUntilClickable() {
    for (int i = 0; i < 240 && !(panel && panel->clickable); ++i) Step();
    return panel && panel->clickable;
  }
  DailyGiftSlate* Today() {
    for (auto* s : panel->SlatePool)
      if (s->gameObject()->activeSelf() && s->myState == DailyGiftStateEnum::ToOpen) return s;
    return nullptr;
  }
  bool DailyGiftCheckDone() const { return Item("DailyGift") && Item("DailyGift")->Checked; }

  timetest::FakeTimeService time;
  bool takenToday = false;
  int startIndex = 0;
  DailyGiftManager* manager = nullptr;
  DailyGiftPanelUI* panel = nullptr;
  ChestPopUp* chest = nullptr;
  int chestShown = 0;
  int giftsGiven = 0;
  GEvent_Day_DailyGiftRecieved::EventListener giftListener;
};

struct ReadyCase {
  const char* name;
  bool takenToday;
  int index;  // the saved index of the next gift
  bool opens;
  friend void PrintTo(const ReadyCase& c, std::ostream* os) { *os << c.name; }
};

class DailyGiftPanelOpening : public DailyGiftPanelTest, public ::testing::WithParamInterface<ReadyCase> {};

TEST_P(DailyGiftPanelOpening, OpensAtLevelStartOnlyWhenTheGiftIsReady) {
  takenToday = GetParam().takenToday;
  startIndex = GetParam().index;
  Enter(4);
  StepUntilClickable();
  EXPECT_EQ(open.count("DailyGiftPopUp") > 0, GetParam().opens);
  if (GetParam().opens) {
    ASSERT_NE(Today(), nullptr);
    EXPECT_EQ(Today()->myIndex, GetParam().index < 3 ? GetParam().index : 0) << "the entry that will be given";
    EXPECT_FALSE(DailyGiftCheckDone()) << "the level waits for the panel";
    Today()->Clicked();
  }
  ASSERT_TRUE(StepUntilPlaying(60 * 8));
  EXPECT_EQ(Item("DailyGift")->Happened, GetParam().opens);
}

INSTANTIATE_TEST_SUITE_P(Gift, DailyGiftPanelOpening,
                         ::testing::Values(ReadyCase{"Ready", false, 1, true}, ReadyCase{"TakenToday", true, 1, false},
                                           ReadyCase{"IndexPastTheListShowsTheFirstEntry", false, 9, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(DailyGiftPanelTest, TodaysGiftIsPaidOnceThroughTheChestAndThePanelWaitsForIt) {
  Enter(4);
  ASSERT_TRUE(StepUntilClickable());
  const int before = Money();
  auto* today = Today();
  ASSERT_NE(today, nullptr);
  today->Clicked();
  EXPECT_FALSE(panel->clickable) << "the first tap ends the clickable time";
  today->Clicked();  // a second tap on the fading panel
  EXPECT_EQ(chestShown, 1);
  EXPECT_EQ(giftsGiven, 1);
  EXPECT_EQ(Money(), before + 50);
  EXPECT_EQ(P()._NextGiftIndex, 1);
  Step(60);
  EXPECT_TRUE(chest->gameObject()->activeSelf());
  EXPECT_FALSE(DailyGiftCheckDone()) << "the panel stays until its chest has closed";
  ASSERT_TRUE(StepUntilPlaying(60 * 8));
  EXPECT_FALSE(chest->gameObject()->activeSelf());
  EXPECT_FALSE(panel->gameObject()->activeSelf());
  EXPECT_TRUE(Item("DailyGift")->Happened);
  EXPECT_EQ(chestShown, 1);
  EXPECT_EQ(Money(), before + 50);
}

TEST_F(DailyGiftPanelTest, ASecondPanelAfterTodaysGiftOffersNothingToCollect) {
  Enter(4);
  ASSERT_TRUE(StepUntilClickable());
  ASSERT_NE(Today(), nullptr);
  Today()->Clicked();
  ASSERT_TRUE(StepUntilPlaying(60 * 8));
  ASSERT_EQ(giftsGiven, 1);
  // Opened again in the same level (as a notification or the developer panel may).
  ASSERT_TRUE(LevelNeighbours::Popup("DailyGiftPopUp"));
  ASSERT_TRUE(StepUntilClickable());
  EXPECT_EQ(Today(), nullptr) << "tomorrow's gift is not ready: no slate offers \"Collect\"";
  panel->BackgroundTapped();
  Step(60);
  EXPECT_EQ(giftsGiven, 1);
  EXPECT_EQ(chestShown, 1);
  EXPECT_FALSE(panel->gameObject()->activeSelf());
}

TEST_F(DailyGiftPanelTest, AGiftTheManagerRefusesClosesThePanelAndTheLevelStarts) {
  Enter(4);
  ASSERT_TRUE(StepUntilClickable());
  DailyGiftManager_Template::DailyBlocked = true;  // a stamp still being taken
  Today()->Clicked();
  ASSERT_TRUE(StepUntilPlaying(60 * 2)) << "no chest will close: the panel must not wait for one";
  EXPECT_EQ(chestShown, 0);
  EXPECT_EQ(giftsGiven, 0);
  EXPECT_EQ(P()._NextGiftIndex, 0);
  EXPECT_FALSE(panel->gameObject()->activeSelf());
  EXPECT_TRUE(Item("DailyGift")->Happened);
}

TEST_F(DailyGiftPanelTest, APanelWithNoGiftToTakeClosesAtATapBesideTheSlates) {
  // Opened while the gift is not ready (as a notification may open it): no slate can be taken.
  takenToday = true;
  Enter(1);
  ASSERT_TRUE(StepUntilPlaying());
  Manager();
  int closed = 0;
  DailyGiftPanelUI::OnClosePopUp().Add([&closed] { ++closed; });
  ASSERT_TRUE(LevelNeighbours::Popup("DailyGiftPopUp"));
  ASSERT_TRUE(StepUntilClickable());
  EXPECT_EQ(Today(), nullptr);
  // The way out is shown: its close button closes the panel.
  ASSERT_NE(panel->closeButton, nullptr);
  ASSERT_TRUE(panel->closeButton->activeInHierarchy());
  auto* close = panel->closeButton->GetComponent<TButton>();
  ASSERT_NE(close, nullptr);
  close->OnClick_zero.Invoke();
  Step(60);
  EXPECT_EQ(closed, 1);
  EXPECT_EQ(chestShown, 0);
  EXPECT_FALSE(panel->gameObject()->activeSelf());
}

TEST_F(DailyGiftPanelTest, WithADayToTakeThereIsNoCloseButton) {
  Enter(1);
  ASSERT_TRUE(StepUntilPlaying());
  Manager();
  ASSERT_TRUE(LevelNeighbours::Popup("DailyGiftPopUp"));
  ASSERT_TRUE(StepUntilClickable());
  ASSERT_NE(Today(), nullptr);
  ASSERT_NE(panel->closeButton, nullptr);
  EXPECT_FALSE(panel->closeButton->activeInHierarchy());
}

}  // namespace
