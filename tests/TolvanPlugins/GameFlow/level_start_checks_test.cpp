// The level's start-up check list: its order, the skip rule, each check's happened / not-happened
// path with fakes for the neighbours, and pop-ups that cannot open or close at once.
#include <gtest/gtest.h>

#include "TolvanPlugins/CurrencySystem/CurrencyManager.h"
#include "TolvanPlugins/CurrencySystem/Rewards/RewardData.h"
#include "engine/input/input.h"
#include "tests/TolvanPlugins/GameFlow/level_scene_fixture.h"

namespace gftest {
namespace {

class LevelStartChecks : public LevelWorld {
 public:
  // The player's bee stock: set (a currency manager made on first use), or read.
  void Bees(int amount) {
    if (!currency) {
      auto settings = std::make_shared<CurrencySettings>();
      settings->InitialCurrencies = {{CurrencyManager_Template::BEES, 0}};
      currency = eng::GameObject::Create("Currency")->AddComponent<CurrencyManager>();
      currency->Initialize(settings);
    }
    currency->SetCurrency(CurrencyManager_Template::BEES, amount);
  }
  int Bees() const { return currency ? currency->GetCurrency(CurrencyManager_Template::BEES) : -1; }
  int WordsWithBees() const {
    int n = 0;
    for (const auto& w : flow->CurrentSession->Words())
      n += !w._Letters.empty() && w._Letters.front()._State == LetterState::Hinted;
    return n;
  }
  CurrencyManager* currency = nullptr;
};

TEST_F(LevelStartChecks, WithNoNeighboursEveryCheckCompletesInOrderAndPlayStarts) {
  Enter(1);
  ASSERT_TRUE(StepUntilPlaying());
  auto* c = Controller();
  ASSERT_NE(c, nullptr);
  std::vector<std::string> names;
  for (auto& item : *c->InitializeCheckList) {
    names.push_back(item.Name);
    EXPECT_TRUE(item.Checked) << item.Name;
  }
  EXPECT_EQ(names, (std::vector<std::string>{"StarterKit", "Premium", "DailyGift", "Anim", "Level1Choice", "Rate",
                                             "Streak", "Bees", "Tutorial", "Banner", "Notifications"}));
  EXPECT_TRUE(Item("Anim")->Happened);
  EXPECT_TRUE(Item("Level1Choice")->Happened);
  EXPECT_FALSE(Item("Premium")->Happened);
  EXPECT_FALSE(c->PlayerBlocker->activeSelf());
  EXPECT_FLOAT_EQ(c->ContentAlpha(), 1.0f);
  EXPECT_TRUE(flow->CurrentSession->IsGameSceneStarted);
}

TEST_F(LevelStartChecks, RunnerGivesGameStartTheCountAndSkipsAvoidedChecks) {
  Enter(1);
  ASSERT_TRUE(StepUntilPlaying());
  auto* c = Controller();
  auto list = std::make_shared<std::vector<GCCheckListItem>>();
  std::vector<std::string> ran;
  list->emplace_back("A", [&](GCCheckParameters p) { ran.push_back("A"), p.Callback(true, p.ID); });
  list->emplace_back("B", [&](GCCheckParameters p) { ran.push_back("B"), p.Callback(false, p.ID); },
                     std::vector<std::string>{"A"});
  list->emplace_back("C", [&](GCCheckParameters p) { ran.push_back("C"), p.Callback(true, p.ID); },
                     std::vector<std::string>{"B"});
  c->InitializeCheckList = list;
  GameController::Initialized = false;
  c->LaunchCheckList(false, -1);
  EXPECT_TRUE(GameController::Initialized) << "every check answered at once: play starts inside the call";
  EXPECT_EQ(ran, (std::vector<std::string>{"A", "C"}));
  EXPECT_TRUE((*list)[1].Checked);
  EXPECT_FALSE((*list)[1].Happened);

  // An item without a checker stalls the list: play does not start.
  (*list)[2].Checker = nullptr;
  for (auto& item : *list) item.Checked = item.Happened = false;
  GameController::Initialized = false;
  c->LaunchCheckList(false, -1);
  EXPECT_FALSE(GameController::Initialized);
}

// One row: what the neighbours do, how the test answers after the start, and what the named check
// must report.
struct CheckCase {
  std::string name;
  int level;
  std::function<void(LevelStartChecks&)> arrange;
  std::function<void(LevelStartChecks&)> answer;
  std::map<std::string, bool> happened;
  std::function<void(LevelStartChecks&)> verify;
};

std::vector<CheckCase> Cases() {
  std::vector<CheckCase> cases;
  auto starterKit = [](bool opens, std::shared_ptr<bool> gotten) {
    return [opens, gotten](LevelStartChecks&) {
      LevelNeighbours::Starter_Kit_Gotten = [gotten] { return *gotten; };
      LevelNeighbours::Set_Starter_Kit_Gotten = [gotten] { *gotten = true; };
      LevelNeighbours::SetChest_Normal = [opens](const LevelChestRequest& r) {
        EXPECT_EQ(r.Title_Key, "<STARTERKIT>");
        return opens;
      };
      LevelNeighbours::Instant_Gift_Rdy = [] { return true; };
    };
  };
  auto kitGotten = std::make_shared<bool>(false);
  cases.push_back({"StarterKitGivenAndDailyGiftSkipped", 4, starterKit(true, kitGotten),
                   [](LevelStartChecks& t) { t.Close<GEvent_ChestPopUp_Closed>("ChestPopUp"); },
                   {{"StarterKit", true}, {"DailyGift", false}},
                   [kitGotten](LevelStartChecks&) { EXPECT_TRUE(*kitGotten); }});
  auto kitKept = std::make_shared<bool>(false);
  cases.push_back({"StarterKitKeptWhenTheChestCannotOpen", 3, starterKit(false, kitKept), nullptr,
                   {{"StarterKit", false}}, [kitKept](LevelStartChecks&) { EXPECT_FALSE(*kitKept); }});
  cases.push_back({"CalendarShownUntilClosed", 2,
                   [](LevelStartChecks& t) {
                     t.registered.insert("CalendarGiftPopUp");
                     LevelNeighbours::IsAnyCalendarReady = [] { return true; };
                   },
                   [](LevelStartChecks& t) { t.Close<GEvent_CalendarPopUp_Closed>("CalendarGiftPopUp"); },
                   {{"Premium", true}}, nullptr});
  cases.push_back({"CalendarThatClosesAtOnceIsNotMissed", 2,
                   [](LevelStartChecks& t) {
                     t.registered.insert("CalendarGiftPopUp");
                     t.onOpen["CalendarGiftPopUp"] = [&t] { t.Close<GEvent_CalendarPopUp_Closed>("CalendarGiftPopUp"); };
                     LevelNeighbours::IsAnyCalendarReady = [] { return true; };
                   },
                   nullptr, {{"Premium", true}}, nullptr});
  cases.push_back({"CalendarThatCannotOpenIsNotShown", 2,
                   [](LevelStartChecks&) { LevelNeighbours::IsAnyCalendarReady = [] { return true; }; }, nullptr,
                   {{"Premium", false}}, nullptr});
  cases.push_back({"DailyGiftAboveTheStarterKitLevel", 4,
                   [](LevelStartChecks& t) {
                     t.registered.insert("DailyGiftPopUp");
                     LevelNeighbours::Instant_Gift_Rdy = [] { return true; };
                   },
                   [](LevelStartChecks& t) {
                     t.open.erase("DailyGiftPopUp");
                     LevelNeighbours::DailyGiftPanelUI_OnClosePopUp.Invoke();
                   },
                   {{"DailyGift", true}, {"StarterKit", false}}, nullptr});
  cases.push_back({"DailyGiftNotAtTheStarterKitLevel", 3,
                   [](LevelStartChecks& t) {
                     t.registered.insert("DailyGiftPopUp");
                     LevelNeighbours::Instant_Gift_Rdy = [] { return true; };
                   },
                   nullptr, {{"DailyGift", false}}, nullptr});
  cases.push_back({"FirstLevelQuestionAnsweredNo", 1,
                   [](LevelStartChecks&) {
                     LevelNeighbours::ShowDialog = [](const std::string& alias,
                                                      std::function<void(LevelDialogResponse)> answer) {
                       EXPECT_EQ(alias, "Level1Choice");
                       answer(LevelDialogResponse::No);
                       return true;
                     };
                   },
                   nullptr, {{"Level1Choice", true}},
                   [](LevelStartChecks& t) {
                     EXPECT_EQ(t.flow->Profile()->Level1Choice, SmallPopupResponseEnum::No);
                   }});
  cases.push_back({"RatePromptRequested", 2,
                   [](LevelStartChecks&) {
                     LevelNeighbours::RateCheck = [](GCCheckParameters p) { p.Callback(true, p.ID); };
                   },
                   nullptr, {{"Rate", true}}, nullptr});
  cases.push_back({"StreakRewardGiven", 2,
                   [](LevelStartChecks& t) {
                     LevelNeighbours::Unlock_Streak = [] { return true; };
                     LevelNeighbours::GiveStreakReward = [&t](bool advance) {
                       EXPECT_FALSE(advance);
                       t.flow->CurrentSession->StreakChecked = true;
                     };
                   },
                   nullptr, {{"Streak", true}}, nullptr});
  cases.push_back({"StreakLocked", 2, nullptr, nullptr, {{"Streak", false}}, nullptr});
  // Level 2 is below the bees level (4): the player's own bees wait, but the streak's free bees,
  // already wandering over the board, fly to their words and cost the stock nothing.
  auto streakBees = [](int bees) {
    return [bees](LevelStartChecks& t) {
      LevelNeighbours::Unlock_Streak = [] { return true; };
      LevelNeighbours::GiveStreakReward = [&t, bees](bool) {
        t.Bees(5);  // the player's stock, once the game is up
        auto& s = *t.flow->CurrentSession;
        s.StreakChecked = true;
        s.ThisLevelStreak.clear();
        if (bees > 0) {
          RewardData r;
          r.Currency_Key = CurrencyManager_Template::BEES;
          r.Amount = bees;
          s.ThisLevelStreak.push_back(r);
        }
      };
    };
  };
  cases.push_back({"StreakBeesBelowTheBeesLevelFly", 2, streakBees(1), nullptr, {{"Bees", true}},
                   [](LevelStartChecks& t) {
                     EXPECT_EQ(t.WordsWithBees(), 1);
                     EXPECT_EQ(t.Bees(), 5) << "the player's stock is not touched";
                   }});
  cases.push_back({"OwnBeesBelowTheBeesLevelStayInStock", 2, streakBees(0), nullptr, {{"Bees", false}},
                   [](LevelStartChecks& t) {
                     EXPECT_EQ(t.WordsWithBees(), 0);
                     EXPECT_EQ(t.Bees(), 5);
                   }});
  cases.push_back({"FromTheBeesLevelStreakBeesComeFirstThenTheStock", 4, streakBees(1), nullptr, {{"Bees", true}},
                   [](LevelStartChecks& t) {
                     EXPECT_EQ(t.WordsWithBees(), 2) << "BEES_USED_AT_START";
                     EXPECT_EQ(t.Bees(), 4) << "one free bee, one from the stock";
                   }});
  cases.push_back({"TutorialLaunched", 1,
                   [](LevelStartChecks&) {
                     LevelNeighbours::CheckTutorials = [](GCCheckParameters p) { p.Callback(true, p.ID); };
                   },
                   nullptr, {{"Tutorial", true}}, nullptr});
  auto bannerAsked = std::make_shared<int>(0);
  auto banner = [bannerAsked](LevelStartChecks&) {
    *bannerAsked = 0;
    LevelNeighbours::Banner_Show = [bannerAsked](bool) { ++*bannerAsked; };
    LevelNeighbours::Banner_Shown = [bannerAsked] { return *bannerAsked > 0; };
  };
  cases.push_back({"BannerShownFromLevelTwo", 2, banner, nullptr, {{"Banner", true}}, nullptr});
  cases.push_back({"NoBannerOnLevelOne", 1, banner, nullptr, {{"Banner", false}}, nullptr});
  cases.push_back({"NotificationReplayWithoutAClickStillCompletes", 2,
                   [](LevelStartChecks&) {
                     LevelNeighbours::NotificationController_Initialized = [] { return true; };
                     LevelNeighbours::IsStartNotificationClickedDisposed = [] { return true; };
                     LevelNeighbours::FireNotificationStart = [] {};
                   },
                   nullptr, {{"Notifications", false}}, nullptr});
  cases.push_back({"NotificationHintClickWithNoWordLeftCompletes", 2,
                   [](LevelStartChecks& t) {
                     LevelNeighbours::NotificationController_Initialized = [] { return true; };
                     LevelNeighbours::IsStartNotificationClickedDisposed = [] { return true; };
                     LevelNeighbours::FireNotificationStart = [&t] {
                       for (auto& w : t.flow->CurrentSession->WordsMutable()) w.SetAllWordFound();
                       GEVent_Not_NotificationClicked e;
                       e.specialBehaviour = NotificationClickBehaviour::Hint;
                       e.NotificationActionFinished = [] {
                         if (auto f = LevelNeighbours::NotificatinActionFinished) f();
                       };
                       e.FireEvent();
                     };
                   },
                   nullptr, {{"Notifications", false}}, nullptr});
  return cases;
}

void PrintTo(const CheckCase& c, std::ostream* os) { *os << c.name; }

class CheckTable : public LevelStartChecks, public ::testing::WithParamInterface<CheckCase> {};

TEST_P(CheckTable, ReportsItsPathAndTheListCompletes) {
  const auto& c = GetParam();
  if (c.arrange) c.arrange(*this);
  Enter(c.level);
  Step(90);
  if (c.answer) c.answer(*this);
  ASSERT_TRUE(StepUntilPlaying()) << "the check list did not complete";
  for (const auto& [name, happened] : c.happened) {
    const auto* item = Item(name);
    ASSERT_NE(item, nullptr) << name;
    EXPECT_TRUE(item->Checked) << name;
    EXPECT_EQ(item->Happened, happened) << name;
  }
  if (c.verify) c.verify(*this);
}

INSTANTIATE_TEST_SUITE_P(Checks, CheckTable, ::testing::ValuesIn(Cases()),
                         [](const ::testing::TestParamInfo<CheckCase>& info) { return info.param.name; });

TEST_F(LevelStartChecks, ReplayedHintsThatFinishTheLevelKeepPlayBlocked) {
  LevelNeighbours::NotificationController_Initialized = [] { return true; };
  LevelNeighbours::IsStartNotificationClickedDisposed = [] { return true; };
  LevelNeighbours::FireNotificationStart = [] {
    GEVent_Not_NotificationClicked e;
    e.specialBehaviour = NotificationClickBehaviour::Hint;
    e.NotificationActionFinished = [] {
      if (auto f = LevelNeighbours::NotificatinActionFinished) f();
    };
    e.FireEvent();
  };
  Enter(2);
  auto s = flow->CurrentSession;
  // One hidden letter left on the board: the replayed hint completes the level during the checks.
  auto& words = s->WordsMutable();
  for (size_t w = 0; w < words.size(); ++w)
    for (size_t k = (w == 0 ? 1 : 0); k < words[w]._Letters.size(); ++k)
      words[w]._Letters[k]._State = w == 0 ? LetterState::Hinted : LetterState::Found;
  const int expBefore = flow->Profile()->CurrentExp();
  for (int i = 0; i < 300 && !s->IsGameEnded(); ++i) Step();
  ASSERT_TRUE(s->IsGameEnded());
  Step(5);
  EXPECT_FALSE(GameController::Initialized);
  ASSERT_NE(Controller(), nullptr);
  EXPECT_TRUE(Controller()->PlayerBlocker->activeSelf());
  EXPECT_EQ(flow->Profile()->CurrentExp(), expBefore + 20) << "the level finishes exactly once";
}

}  // namespace
}  // namespace gftest

namespace gftest {
namespace {

TEST_F(LevelStartChecks, AnAdShownOnEntrySkipsTheFadeAndTheSplashShowsNone) {
  std::vector<bool> showAsked;
  LevelNeighbours::CURRENT_SCENE = [] { return std::string("MENU"); };
  LevelNeighbours::AdCheck_SetScene = [&showAsked](const std::string& scene, CheckStepParameters steps) {
    EXPECT_EQ(scene, "GAMEPLAY");
    showAsked.push_back(HasFlag(steps, CheckStepParameters::Show));
    LevelAdCheck r;
    r.Check = r.Shown = HasFlag(steps, CheckStepParameters::Show);
    return r;
  };
  Enter(2);
  // The fade is skipped: play starts within a few frames instead of after a second.
  for (int i = 0; i < 10 && !GameController::Initialized; ++i) Step();
  EXPECT_TRUE(GameController::Initialized);
  EXPECT_EQ(showAsked, std::vector<bool>{true});
  EXPECT_FALSE(GameController::SkipEnterAnim) << "used once";
}

TEST_F(LevelStartChecks, EnteringFromTheSplashAsksForNoAd) {
  std::vector<bool> showAsked;
  LevelNeighbours::AdCheck_SetScene = [&showAsked](const std::string&, CheckStepParameters steps) {
    showAsked.push_back(HasFlag(steps, CheckStepParameters::Show));
    return LevelAdCheck{};
  };
  Enter(2);
  ASSERT_TRUE(StepUntilPlaying());
  EXPECT_EQ(showAsked, std::vector<bool>{false});
}

TEST_F(LevelStartChecks, BackTwiceWithinTheWaitQuitsAndOnceShowsTheToast) {
  Enter(2);
  ASSERT_TRUE(StepUntilPlaying());
  auto press = [this] {
    eng::Input::FeedKey(eng::KeyCode::Escape, true);
    Step();
    eng::Input::FeedKey(eng::KeyCode::Escape, false);
    Step();
  };
  press();
  EXPECT_TRUE(Controller()->BackToExit_firstClick);
  Step(190);  // past the three seconds
  EXPECT_FALSE(Controller()->BackToExit_firstClick);
  press();
  EXPECT_FALSE(engine.quitRequested());
  press();
  EXPECT_TRUE(engine.quitRequested());

  // A press that came while a pop-up was open is the pop-up's.
  open.insert("SettingsPopUp");
  Controller()->BackToExit_firstClick = false;
  press();
  EXPECT_FALSE(Controller()->BackToExit_firstClick);
}

}  // namespace
}  // namespace gftest

namespace gftest {
namespace {

// A notification opened while the level is shown.
void Click(NotificationClickBehaviour behaviour, int& finished) {
  GEVent_Not_NotificationClicked e;
  e.specialBehaviour = behaviour;
  e.NotificationActionFinished = [&finished] { ++finished; };
  e.FireEvent();
}

TEST_F(LevelStartChecks, ADailyGiftClickFadesTheLevelOutOnlyForAGiftThatCanOpen) {
  Enter(2);
  ASSERT_TRUE(StepUntilPlaying());
  int finished = 0;
  Click(NotificationClickBehaviour::OpenDailyGift, finished);
  Step(70);
  EXPECT_EQ(finished, 1);
  EXPECT_FLOAT_EQ(Controller()->ContentAlpha(), 1.0f) << "no gift: the level never fades out";
  EXPECT_TRUE(opened.empty());

  registered.insert("DailyGiftPopUp");
  Click(NotificationClickBehaviour::OpenDailyGift, finished);
  Step(70);
  EXPECT_EQ(opened, std::vector<std::string>{"DailyGiftPopUp"});
  EXPECT_FLOAT_EQ(Controller()->ContentAlpha(), 0.0f);
  EXPECT_EQ(finished, 1) << "waits for the gift to close";
  open.clear();
  LevelNeighbours::DailyGiftPanelUI_OnClosePopUp.Invoke();
  Step(70);
  EXPECT_EQ(finished, 2);
  EXPECT_FLOAT_EQ(Controller()->ContentAlpha(), 1.0f);
}

TEST_F(LevelStartChecks, ACoinsClickWhoseChestCannotOpenFinishesAtOnce) {
  Enter(2);
  ASSERT_TRUE(StepUntilPlaying());
  int finished = 0;
  LevelNeighbours::SetChest_Normal = [](const LevelChestRequest& r) {
    EXPECT_EQ(r.Title_Key, "<GIFT>");
    EXPECT_FALSE(r.handleAndroidBack);
    return false;
  };
  Click(NotificationClickBehaviour::Coins, finished);
  EXPECT_EQ(finished, 1);
}

}  // namespace
}  // namespace gftest
