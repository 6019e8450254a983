#include <gtest/gtest.h>

#include "TolvanPlugins/Analytics/Analytics.h"
#include "TolvanPlugins/Analytics_SessionAnalytics/AnalyticsSessionRCSettings.h"
#include "engine/core/game_object.h"
#include "engine/core/resources.h"
#include "engine/core/signal.h"
#include "tests/TolvanPlugins/RemoteConfig/suite_fixture.h"

namespace {

namespace fb = platform::firebase;

SingleAnalyticConfig Slot(std::string text, AnalyticsOrder order, int digits, bool legacy = true,
                          AnalyticsLocalizeType localize = AnalyticsLocalizeType::Yes) {
  SingleAnalyticConfig c;
  c.Text = std::move(text);
  c.FormatOrder = order;
  c.AmountOfDigits = digits;
  c.LegacyAnalytic = legacy;
  c.ParameterName = "level";
  c.Localize = localize;
  return c;
}

TEST(AnalyticsNames, LegacyAndNewNamesTable) {
  using O = AnalyticsOrder;
  struct Case {
    SingleAnalyticConfig slot;
    bool counted;
    bool withLanguage;
    std::optional<int32_t> amount;
    bool grouped;
    std::string label;
    bool swap;
    std::string extra;
    std::string expected;
  };
  const Case cases[] = {
      {Slot("Hint", O::N_X_L, 2), false, true, 7, false, "", false, "", "Hint_07_en"},
      {Slot("Hint", O::N_X_L, 2), false, true, std::nullopt, false, "", false, "", "Hint_en"},
      {Slot("Hint", O::N_X_L, 2), false, false, 7, false, "", false, "", "Hint_07"},
      {Slot("Hint", O::N_X_L, 2), false, true, 7, false, "", false, "board", "Hint_board_07_en"},
      {Slot("Rewarded", O::N_X_L, 4), true, true, 1, false, "", false, "", "Rewarded_x0001_en"},
      {Slot("Rewarded", O::N_X_L, 4), true, true, std::nullopt, false, "", false, "", "Rewarded__en"},  // the "x" goes, its separator stays
      {Slot("Coins", O::N_X_L, 3), false, true, 10, true, "Rich", true, "", "Coins_010_Rich_en"},
      {Slot("Coins", O::N_X_L, 3), false, true, 10, true, "Rich", false, "", "Coins_Rich_010_en"},
      {Slot("Coins", O::N_X_L, 3), false, true, std::nullopt, true, "Rich", false, "", "Coins_Rich_en"},
      {Slot("Hint", O::L_N_X, 2), false, true, 7, false, "", false, "", "en_Hint_07"},
      {Slot("Hint", O::L_N_X, 2), false, true, std::nullopt, false, "", false, "", "en_Hint"},
      {Slot("Hint", O::X_L_N, 2), false, true, 7, false, "", false, "", "07_en_Hint"},
      {Slot("Hint", O::X_L_N, 2), false, true, std::nullopt, false, "", false, "", "en_Hint"},
      {Slot("Hint", O::L_X_N, 2), false, false, std::nullopt, false, "", false, "", "Hint"},
      {Slot("Hint", O::N_X_L, 0), false, true, 7, false, "", false, "", "Hint_7_en"},
      {Slot("Hint", O::N_X_L, 3), false, true, -5, false, "", false, "", "Hint_-005_en"},
      {Slot("Hint", O::N_X_L, 2, false), false, true, 7, false, "", false, "", "Hint_en"},
      {Slot("Coins", O::N_X_L, 2, false), false, true, 7, true, "Rich", false, "", "Coins_Rich_en"},
      {Slot("Hint", O::X_L_N, 2, false), false, true, 7, false, "", false, "", "en_Hint"},
  };
  for (const auto& c : cases) {
    SingleAnalyticConfig_x counted;
    static_cast<SingleAnalyticConfig&>(counted) = c.slot;
    SingleAnalyticConfig plain = c.slot;
    SingleAnalyticConfig& slot = c.counted ? static_cast<SingleAnalyticConfig&>(counted) : plain;
    std::string name = slot.LegacyAnalytic
                           ? Analytics_Template::LegacyName(slot, c.withLanguage, c.amount, c.grouped, c.label, c.swap, c.extra, "en")
                           : Analytics_Template::NewName(slot, c.withLanguage, c.grouped, c.label, c.extra, "en");
    EXPECT_EQ(name, c.expected);
  }
}

TEST(AnalyticsNames, DigitsWidenForTheRestOfTheRun) {
  SingleAnalyticConfig hint = Slot("Hint", AnalyticsOrder::N_X_L, 1);
  EXPECT_EQ(Analytics_Template::LegacyName(hint, true, 7, false, "", false, "", "en"), "Hint_7_en");
  EXPECT_EQ(Analytics_Template::LegacyName(hint, true, 12, false, "", false, "", "en"), "Hint_12_en");
  EXPECT_EQ(Analytics_Template::LegacyName(hint, true, 7, false, "", false, "", "en"), "Hint_07_en");
  EXPECT_EQ(Analytics_Template::LegacyName(hint, true, 0, false, "", false, "", "en"), "Hint_00_en");
}

TEST(AnalyticsHelpers, GroupLevelID) {
  struct Case { int level, step, max, expected; };
  const Case cases[] = {{1, 20, 500, 20},  {20, 20, 500, 20}, {21, 20, 500, 40}, {40, 20, 500, 40},
                        {500, 20, 500, 500}, {501, 20, 500, 0}, {0, 20, 500, 0},   {-3, 20, 500, 0},
                        {7, 1, 500, 7},    {7, 0, 500, 7},    {7, -4, 500, 7},    {600, 20, 0, 600}};
  for (auto& c : cases)
    EXPECT_EQ(Analytics_Template::GroupLevelID(c.level, c.step, c.max), c.expected)
        << c.level << " step " << c.step << " max " << c.max;
}

class AnalyticsTest : public testing_suite::SuiteFixture {
 protected:
  AnalyticsTest() {
    Analytics_Template::hooks.countDictionary = [this] { return &counters; };
    Analytics_Template::hooks.languageCode = [] { return std::string("en"); };
    Analytics_Template::hooks.sessionLevelId = [this](const LevelSession*) { return sessionLevel; };
    Analytics_Template::hooks.cost = [](const std::string& alias) { return alias == "Rocket" ? 100 : 50; };
    settings = std::make_shared<AnalyticsSettings>();
    auto legacy = [](SingleAnalyticConfig& c, const char* text, int digits) {
      c.Text = text;
      c.AmountOfDigits = digits;
      c.Localize = AnalyticsLocalizeType::No;
    };
    legacy(settings->Hint, "Hint", 2);
    legacy(settings->Game, "Game", 3);
    legacy(settings->NewUser, "NewUser", 0);
    legacy(settings->DailyGiftTaken, "DailyGift", 1);
    legacy(settings->Interstitial_X, "Interstitial", 4);
    settings->Interstitial_X.UniqueID = "INT";
    legacy(settings->Rewarded_X, "Rewarded", 4);
    settings->Rewarded_X.UniqueID = "REW";
    legacy(settings->SpecialRewarded, "Special", 3);
    legacy(settings->NotificationClicked, "Notification", 0);
    legacy(settings->Coins, "Coins", 3);
    settings->Coins.SpecialGroupingDic.Set("Poor", 0);
    settings->Coins.SpecialGroupingDic.Set("Rich", 500);
    settings->Coins.SpecialGroupingDic.Set("Mid", 100);
    game = eng::GameObject::Create("shared")->AddComponent<Analytics>();
    game->Initialize(settings);
  }

  SerializedAmountOfAnalyticDictionary counters;
  int32_t sessionLevel = 0;
  std::shared_ptr<AnalyticsSettings> settings;
  Analytics* game = nullptr;
};

// The fake suite's event names.
#define SENT() (SuiteFixture::analytics->names())

TEST_F(AnalyticsTest, CountedSlotsSendEveryGroupSizeUpToMaxSize) {
  SingleAnalyticConfig_x slot = settings->Interstitial_X;
  slot.UniqueID = "C";
  slot.GroupSize = 5;
  slot.MaxSize = 10;
  std::vector<int> sentAt;
  for (int i = 1; i <= 16; ++i) {
    size_t before = SENT().size();
    EXPECT_EQ(game->LaunchEvent(slot, std::nullopt, true), i);
    if (SENT().size() > before) sentAt.push_back(i);
  }
  EXPECT_EQ(sentAt, (std::vector<int>{5, 10}));
  EXPECT_EQ(counters["C"], 16);
  slot.GroupSize = 0;  // no division: only a count of 0 sends
  EXPECT_EQ(game->LaunchEvent(slot, 0, false), 0);
  EXPECT_EQ(SENT().back(), "Interstitial_x0000");
  size_t before = SENT().size();
  game->LaunchEvent(slot, std::nullopt, true);
  EXPECT_EQ(SENT().size(), before);
  slot.Use = false;
  EXPECT_EQ(game->LaunchEvent(slot, std::nullopt, true), -1);
}

TEST_F(AnalyticsTest, GroupedSlotTakesTheLastThresholdReached) {
  struct Case { std::optional<int32_t> groupBy; std::string expected; };
  const Case cases[] = {{100, "Coins_010_Mid"}, {99, "Coins_010_Poor"}, {-1, "Coins_010_"}, {900, "Coins_010_Rich"},
                        {std::nullopt, "Coins_010_"}};
  for (auto& c : cases) {
    game->LaunchEvent(settings->Coins, 10, c.groupBy, true);
    EXPECT_EQ(SENT().back(), c.expected);
  }
}

TEST_F(AnalyticsTest, LanguageVariantsAndParameters) {
  SingleAnalyticConfig both = Slot("Level", AnalyticsOrder::N_X_L, 0, false, AnalyticsLocalizeType::Both);
  game->LaunchEvent(both, 7);
  auto events = SuiteFixture::analytics->events();
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(events[0], (fb::AnalyticsEvent{"Level", {{"level", 7}}}));
  EXPECT_EQ(events[1], (fb::AnalyticsEvent{"Level_en", {{"level", 7}}}));
  both.Localize = static_cast<AnalyticsLocalizeType>(7);
  game->LaunchEvent(both, 7);
  EXPECT_EQ(SuiteFixture::analytics->events().size(), 2u);
}

TEST_F(AnalyticsTest, BaseListenersOfTheGameFlow) {
  for (int level : {3, 25, 26, 30, 105, 110, 400, 410}) {
    GEvent_GF_PlayerGoesIntoNewSession e;
    e.level_id = level;
    e.FireEvent();
  }
  EXPECT_EQ(SENT(), (std::vector<std::string>{"Game_003", "Game_025", "Game_030", "Game_110", "Game_400"}));
  SuiteFixture::analytics->Clear();

  GEvent_GF_PlayerFinishSession finish;
  finish.level = 10;
  finish.CurrentCoins = 20;
  finish.CurrentRockets = 1;    // 100 coins
  finish.CurrentBullseye = -2;  // not counted
  finish.FireEvent();
  GEvent_GF_PlayerFinishSession notFifth;
  notFifth.level = 12;
  notFifth.FireEvent();
  EXPECT_EQ(SENT(), (std::vector<std::string>{"Coins_010_Mid"}));

  GEvent_Day_DailyGiftRecieved gift;
  gift.index = 2;
  gift.FireEvent();
  EXPECT_EQ(SENT().back(), "DailyGift_3");

  GEvent_GF_SceneChange scene;
  scene.sceneName = "Menu";
  scene.FireEvent();
  EXPECT_EQ(SuiteFixture::analytics->events().back(),
            (fb::AnalyticsEvent{"screen_view", {{"screen_name", "Menu"}, {"screen_class", "GameFlow"}}}));
  Analytics_Template::hooks.isLevelScene = [](const std::string& s) { return s == "Game"; };
  Analytics_Template::hooks.currentLevelId = [] { return 12; };
  GEvent_GF_SceneChange game;
  game.sceneName = "Game";
  game.FireEvent();
  EXPECT_EQ(SuiteFixture::analytics->events().back(),
            (fb::AnalyticsEvent{"screen_view", {{"screen_name", "en_Game_0012"}, {"screen_class", "GameFlow"}}}));
}

TEST_F(AnalyticsTest, GameEvents) {
  // Rewarded video watched.
  Analytics::FireRewaredViewed("Chest", 0, false, "Money");
  Analytics::FireRewaredViewed("Chest", 501, false, "Money");
  EXPECT_TRUE(SENT().empty());
  Analytics::FireRewaredViewed("Chest", 21, false, "Money");
  EXPECT_EQ(SENT().back(), "Special_Chest_040");
  Analytics::FireRewaredViewed("NoCoinPopUp_Hint", 21, true, "Money");
  EXPECT_EQ(SENT().back(), "Special_Roulette_Money");
  Analytics::FireRewaredViewed("NoCoinPopUp_Hint", 21, false, "Money");
  EXPECT_EQ(SENT().back(), "Special_NoCoinPopUp");
  SuiteFixture::analytics->Clear();

  // Helps.
  for (auto [level, launch] : {std::pair{51, true}, {50, false}, {50, true}}) {
    sessionLevel = level;
    GEvent_Data_HintGiven e;
    e.LaunchAnalytics = launch;
    e.FireEvent();
  }
  EXPECT_EQ(SENT(), (std::vector<std::string>{"Hint_50"}));

  // Smart rewarded: the first of a player, then the counted slot.
  SuiteFixture::analytics->Clear();
  game->SmartRewarded_Listener(Analytics::RewardType::HiTier);
  EXPECT_EQ(SENT(), (std::vector<std::string>{"RewardedHiTierShowed", "Rewarded_x0001", "Rewarded_x0001"}));
  game->SmartRewarded_Listener(Analytics::RewardType::Normal);
  EXPECT_EQ(SENT().back(), "Rewarded_x0002");

  // The fifth interstitial.
  SuiteFixture::analytics->Clear();
  for (int i = 0; i < 5; ++i) game->InterstitialClosed_Listener(i == 4 ? "InterstitialHiTier" : "Static", nullptr);
  auto names = SENT();
  ASSERT_GE(names.size(), 3u);
  EXPECT_EQ(names[names.size() - 3], "Interstitial_x0005");
  EXPECT_EQ(names[names.size() - 2], "Interstitial_x0005");
  EXPECT_EQ(names.back(), "InterstitialHiTierShowed");

  // Custom events.
  Analytics::LaunchAdErrorAnalytic(Analytics::Ad_Type::Interstitial, "InterstitialHiTier", -4205);
  EXPECT_EQ(SENT().back(), "MaxError_Interstitial_InterstitialHiTier_AdDisplayFailed");
  Analytics::LaunchAdErrorAnalytic(Analytics::Ad_Type::Banner, "", 777);
  EXPECT_EQ(SENT().back(), "MaxError_Banner__777");
  GEvent_Game_Level1Choice choice;
  choice.Choice = SmallPopupResponseEnum::Cancel;
  choice.FireEvent();
  EXPECT_EQ(SENT().back(), "Info_Init_Cancel");
  GEvent_Ads_AdOnIntCheck check;
  check.Key = "Game_Menu";
  check.Shown = true;
  check.FireEvent();
  EXPECT_EQ(SENT().back(), "Interstitial_Game_Menu");
  Analytics_Template::hooks.rateTrys = [] { return 3; };
  game->Review_Listener(true);
  EXPECT_EQ(SENT().back(), "Rate_Show_03");
  GEVent_Not_NotificationClicked opened;
  opened.type = "Coins";
  opened.FireEvent();
  EXPECT_EQ(SENT().back(), "Notification_Coins");
}

TEST_F(AnalyticsTest, AdRevenueIsSentEvenWhileTheGateIsClosed) {
  Firebase_Template::DependenciesValid = false;  // and no bootstrap: gated events are dropped
  AnalyticsAdInfo info{"Network", "unit-1", "INTER", 0.0125};
  Analytics_Template::AdImpresion(&info);
  Analytics_Template::AdImpresion(nullptr);
  Analytics_Template::LaunchCustomEvent("Dropped");
  auto events = SuiteFixture::analytics->events();
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0], (fb::AnalyticsEvent{"ad_impression",
                                           {{"ad_platform", "AppLovin"}, {"ad_source", "Network"}, {"ad_unit_name", "unit-1"},
                                            {"ad_format", "INTER"}, {"value", 0.0125}, {"currency", "USD"}}}));
}

TEST_F(AnalyticsTest, AdUnitsAreHeardUntilUnregistered) {
  struct FakeInfo {
    std::string NetworkName = "Net", AdUnitIdentifier = "u", AdFormat = "APPOPEN";
    double Revenue = 0.5;
  };
  struct FakeUnit : eng::Object {
    std::string alias = "InterstitialHiTier";
    const std::string& Alias() const { return alias; }
    eng::Signal<FakeUnit*, const FakeInfo&> OnInterstitialClosed, OnInterstitialLoaded, OnAppOpenPaidEvent, OnAppOpenClosed;
  };
  FakeUnit unit;
  Analytics_Template::RegisterMediationAd_Interstitial(&unit);
  Analytics_Template::RegisterMediationAd_AppOpen(&unit);
  unit.OnInterstitialLoaded.Invoke(&unit, FakeInfo{});
  EXPECT_EQ(SENT().back(), "InterstitialHiTierLoaded");
  unit.OnAppOpenPaidEvent.Invoke(&unit, FakeInfo{});
  EXPECT_EQ(SENT().back(), "ad_impression");
  Analytics_Template::UnRegisterFromAds();
  size_t before = SENT().size();
  unit.OnInterstitialLoaded.Invoke(&unit, FakeInfo{});
  EXPECT_EQ(SENT().size(), before);
}

TEST_F(AnalyticsTest, MissingSettingsRegistersOnlyTheGameListeners) {
  auto* second = eng::GameObject::Create("other")->AddComponent<Analytics>();
  (void)second;  // the singleton rule removes it at the end of the frame
  Step();
  EXPECT_EQ(Analytics::i(), game);
  game->OnDisable();
  game->Initialize(nullptr);
  EXPECT_EQ(Errors().back(), "ERROR: Analyitics Settings Scriptable Object is null o wrong Scriptable Object");
  GEvent_GF_PlayerGoesIntoNewSession e;
  e.level_id = 3;
  e.FireEvent();
  GEvent_GF_NewUser user;
  user.FireEvent();
  EXPECT_TRUE(SENT().empty());  // no settings: no slot to send
}

// ---- session analytics ----

TEST(SessionLists, ParseArrayTable) {
  struct Case { const char* text; std::vector<int> expected; };
  const Case cases[] = {{"5,10,15,20", {5, 10, 15, 20}}, {"5;10", {5, 10}}, {"5.10", {5, 10}}, {"5|10", {5, 10}},
                        {"5 10", {0}},                  {"", {0}},         {"3,x,7", {3, 0, 7}}, {"1,-2,3", {1, -2, 0}}};
  for (auto& c : cases) {
    auto parsed = AnalyticsSessionRCSettings::parseArray(c.text);
    ASSERT_TRUE(parsed) << c.text;
    EXPECT_EQ(*parsed, c.expected) << c.text;
  }
}

TEST_F(AnalyticsTest, PlayTimeMarksInListOrder) {
  auto record = std::make_shared<AnalyticsSessionRCSettings>();
  record->sessionTime = "10,5";
  game->StartTimer(record);
  Step(599, 1.0);
  EXPECT_TRUE(SENT().empty());
  Step(1, 1.0);
  EXPECT_EQ(SENT(), (std::vector<std::string>{"SESSION_TIME_10"}));
  Step(1, 1.0);
  EXPECT_EQ(SENT(), (std::vector<std::string>{"SESSION_TIME_10", "SESSION_TIME_5"}));
  Step(100, 1.0);
  EXPECT_EQ(SENT().size(), 2u);

  SuiteFixture::analytics->Clear();
  auto empty = std::make_shared<AnalyticsSessionRCSettings>();
  empty->sessionTime = "";
  game->StartTimer(empty);
  Step(1, 1.0);
  EXPECT_EQ(SENT(), (std::vector<std::string>{"SESSION_TIME_0"}));
  // Paused game time does not count.
  SuiteFixture::analytics->Clear();
  auto one = std::make_shared<AnalyticsSessionRCSettings>();
  one->sessionTime = "1";
  game->StartTimer(one);
  eng::Time::SetTimeScale(0);
  Step(120, 1.0);
  EXPECT_TRUE(SENT().empty());
  eng::Time::SetTimeScale(1);
  Step(60, 1.0);
  EXPECT_EQ(SENT(), (std::vector<std::string>{"SESSION_TIME_1"}));
}

TEST_F(AnalyticsTest, LaunchCountMarks) {
  auto record = std::make_shared<AnalyticsSessionRCSettings>();
  for (int launch = 1; launch <= 5; ++launch) game->SetAmountOfSessions(record);
  EXPECT_EQ(counters["SessionAmount"], 5);
  EXPECT_EQ(SENT(), (std::vector<std::string>{"SESSION_AMOUNT_3", "SESSION_AMOUNT_5"}));
  Analytics_Template::hooks.countDictionary = nullptr;
  game->SetAmountOfSessions(record);
  EXPECT_EQ(counters["SessionAmount"], 5);
}

}  // namespace

namespace {

TEST(ShippedAnalyticsSettings, LoadWithEverySlotNamed) {
  eng::Engine engine;
  auto s = eng::Resources::Load<AnalyticsSettings>("AnalyticsSettings");
  ASSERT_TRUE(s);
  std::vector<const SingleAnalyticConfig*> slots{&s->Interstitial_X, &s->Rewarded_X, &s->Game, &s->Hint, &s->Coins,
                                                  &s->NotificationClicked, &s->DailyGiftTaken, &s->SpecialRewarded,
                                                  &s->NewUser};
  for (const SingleAnalyticConfig* slot : slots)
    EXPECT_FALSE(slot->Text.empty());
  EXPECT_FALSE(s->Interstitial_X.UniqueID.empty());
  EXPECT_EQ(s->Coins.SpecialGroupingDic.Count(), 4);
}

}  // namespace
