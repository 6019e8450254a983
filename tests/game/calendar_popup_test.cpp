// The calendar pop-up as the game builds it, with a single calendar: the slates' states and rows,
// a tap that takes today's day once, and a close that first hands today's day over in the chest.
#include <gtest/gtest.h>

#include "TolvanPlugins/BasicTools/Utils/GEvents.h"
#include "TolvanPlugins/CalendarGift/CalendarGiftManager.h"
#include "TolvanPlugins/CalendarGift/CalendarGiftPopUp.h"
#include "TolvanPlugins/CurrencySystem/CurrencyManager.h"
#include "TolvanPlugins/CurrencySystem/CurrencyProfileLink.h"
#include "TolvanPlugins/Plinkett/Rewards/ChestPopUp.h"
#include "TolvanPlugins/RemoteConfig/RemoteConfigManager.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/ui/layout.h"
#include "game/calendar_popup.h"
#include "game/economy_popups.h"
#include "tests/TolvanPlugins/TimeRegionSystem/fake_time_service.h"
#include "tests/engine/ui/screen_rects.h"
#include "TolvanPlugins/ValkoLocalization/Localization.h"
#include "engine/ui/text.h"

namespace {

using eng::DateTime;
using eng::TimeSpan;
using S = CalendarGiftSlate_State;

class CalendarPopUpTest : public ::testing::Test {
 protected:
  CalendarPopUpTest() {
    eng::Log::SetConsole(false);
    time.Use(DateTime(2024, 3, 10, 2, 0, 0, eng::DateTimeKind::Utc), TimeSpan(10, 0, 0));  // noon local
    time.Online();
    CurrencyProfileLink::UseLocalProfile();
    auto settings = std::make_shared<CurrencySettings>();
    settings->InitialCurrencies = {{"Money", 100}, {"Hint", 0}, {"Rocket", 0}, {"Bullseye", 0}, {"Bees", 0}};
    eng::GameObject::Create("Shared")->AddComponent<CurrencyManager>()->Initialize(settings);
    RemoteConfigManager::ResetCaches();
    if (!RemoteConfigManager_Template::Predictions_Replacemens) RemoteConfigManager_Template::Predictions_Replacemens.emplace();
    (*RemoteConfigManager_Template::Predictions_Replacemens)["CALENDAR_GIFT"] =
        R"({"calendarData":["10c,20c,30c,1h,40c,50c,60c"]})";
    manager = eng::GameObject::Create("Calendars")->AddComponent<CalendarGiftManager>();
    manager->Initialize();
    // Days 1 and 2 taken, the second yesterday: day 3 is today's.
    manager->SetCalendarCurrentDay(0, 2);
    const DateTime yesterday = DateTime::Now() - TimeSpan(1, 0, 0, 0);
    manager->SetCalendarTakenTime(0, TimeState(yesterday, yesterday, yesterday));

    auto* chestRoot = game::BuildChestPopUp();
    chestRoot->SetActive(false);
    chest = chestRoot->GetComponent<ChestPopUp>();
    ChestPopUp::ShowPopUp = [this](const std::string&) {
      chest->gameObject()->SetActive(true);
      chest->InitializePopUp();
      return true;
    };
    popup = game::BuildCalendarGiftPopUp()->GetComponent<CalendarGiftPopUp>();
    popup->InitializePopUp();
    GEvent_CalendarPopUp_Closed::RegisterListener({this, [this](GEvent_CalendarPopUp_Closed&) { ++closed; }});
  }
  ~CalendarPopUpTest() override {
    GEvent_CalendarPopUp_Closed::UnregisterListener({this, nullptr});
    RemoteConfigManager::ResetCaches();
  }
  std::vector<S> States() {
    std::vector<S> out;
    for (auto* s : popup->CalendarA->ActiveSlates()) out.push_back(s->State());
    return out;
  }
  int Money() { return CurrencyManager_Template::i()->GetCurrency("Money"); }
  void StepSeconds(double s) {
    for (int i = 0, n = static_cast<int>(s * 60 + 0.5); i < n; ++i) engine.Step(1.0 / 60);
  }

  eng::Engine engine;
  timetest::FakeTimeService time;
  CalendarGiftManager* manager = nullptr;
  ChestPopUp* chest = nullptr;
  CalendarGiftPopUp* popup = nullptr;
  int closed = 0;
};

TEST_F(CalendarPopUpTest, OneCalendarShowsItsDaysInRowsOfThree) {
  EXPECT_EQ(popup->InfoB, nullptr);
  EXPECT_FALSE(popup->CalendarBHolder->activeSelf()) << "no second calendar, no second view";
  EXPECT_EQ(States(), (std::vector<S>{S::AlreadyTaken, S::AlreadyTaken, S::Avalaible, S::Locked, S::Locked, S::Locked,
                                      S::Locked}));
  auto* rows = dynamic_cast<CalendarUI_Layout*>(popup->CalendarA);
  ASSERT_NE(rows, nullptr);
  EXPECT_EQ(rows->RowsInUse(), 3);
  const auto slates = popup->CalendarA->ActiveSlates();
  EXPECT_EQ(slates[0]->myLayoutElement->preferredWidth(), rows->Item_Width_Small);
  EXPECT_EQ(slates[6]->myLayoutElement->preferredWidth(), rows->Item_Width_Big) << "alone in the last row";
}

TEST_F(CalendarPopUpTest, ATapTakesTodayOnceAndTheNextDayCountsDown) {
  auto slates = popup->CalendarA->ActiveSlates();
  slates[5]->ButtonClick();  // any slate takes the calendar's current day
  EXPECT_EQ(Money(), 130);
  slates = popup->CalendarA->ActiveSlates();
  slates[0]->ButtonClick();
  EXPECT_EQ(Money(), 130) << "today's day pays once";
  EXPECT_EQ(States(), (std::vector<S>{S::AlreadyTaken, S::AlreadyTaken, S::AlreadyTaken, S::LockedNext, S::Locked,
                                      S::Locked, S::Locked}));
  EXPECT_TRUE(popup->CalendarA->ActiveSlates()[3]->timerActive);
  StepSeconds(6);  // the day's chest closes
  popup->ClosePopUp();
  StepSeconds(1);
  EXPECT_EQ(closed, 1);
  EXPECT_FALSE(popup->gameObject()->activeSelf());
  EXPECT_EQ(Money(), 130) << "nothing left to take at the close";
}

TEST_F(CalendarPopUpTest, ClosingWithTodayReadyHandsItOverBeforeClosing) {
  popup->ClosePopUp();
  EXPECT_EQ(Money(), 130);
  EXPECT_TRUE(chest->gameObject()->activeSelf());
  EXPECT_EQ(closed, 0) << "the pop-up waits for the chest";
  EXPECT_EQ(manager->GetCalendarCurrentDay(0), 3);
  StepSeconds(8);
  EXPECT_FALSE(chest->gameObject()->activeSelf());
  EXPECT_EQ(closed, 1);
  EXPECT_FALSE(popup->gameObject()->activeSelf());
}

// The pills' words (taken, collect, the timer) read inside the pill's straight middle, clear of its
// round ends, in every language.
TEST_F(CalendarPopUpTest, ThePillsWordsKeepClearOfTheirRoundEndsInEveryLanguage) {
  const std::pair<const char*, SystemLanguage> languages[] = {{"English", SystemLanguage::English},
                                                               {"Spanish", SystemLanguage::Spanish},
                                                               {"French", SystemLanguage::French},
                                                               {"German", SystemLanguage::German}};
  Localization::Initialize(nullptr, SystemLanguage::English, false, nullptr);
  StepSeconds(0.5);
  for (const auto& [name, language] : languages) {
    SCOPED_TRACE(name);
    Localization::ChangeLanguage(language);
    StepSeconds(0.1);
    int pills = 0;
    for (auto* slate : popup->CalendarA->ActiveSlates()) {
      for (auto* text : slate->AllBottom->GetComponentsInChildren<eng::Text>()) {
        if (!text->gameObject()->activeInHierarchy() || text->text().empty()) continue;
        ++pills;
        const eng::Rect pill = ui_test::ScreenRect(text->transform()->parent()->gameObject());
        const eng::Rect ink = ui_test::InkRect(*text);
        const float end = pill.height / 2;
        EXPECT_GE(ink.xMin(), pill.xMin() + end) << "\"" << text->text() << "\" runs into the pill's left end";
        EXPECT_LE(ink.xMax(), pill.xMax() - end) << "\"" << text->text() << "\" runs into the pill's right end";
      }
    }
    EXPECT_GE(pills, 3) << "taken, collect and the timer are shown";
  }
  Localization::ChangeLanguage(SystemLanguage::English);
}

}  // namespace
