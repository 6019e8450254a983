#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "TolvanPlugins/Firebase_Template/Firebase_Template.h"
#include "TolvanPlugins/RemoteConfig/RemoteConfigInitializer.h"
#include "TolvanPlugins/RemoteConfig/RemoteConfigManager.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/paths.h"
#include "engine/core/resources.h"
#include "tests/TolvanPlugins/RemoteConfig/suite_fixture.h"

namespace {

using RC = RemoteConfigManager;
using Outcome = platform::firebase::FakeRemoteConfig::Outcome;

class RemoteConfigStart : public testing_suite::SuiteFixture {
 protected:
  RemoteConfigStart() {
    settings = std::make_shared<RemoteConfigSettings>();
    settings->DefaultsDictionary["HINT_COST"] = {RC_DefaultsValueTypes::Int, 25, 0, "25"};
    settings->DefaultsDictionary["VIP_REWARDED_MULTIPLIER"] = {RC_DefaultsValueTypes::Float, 0, 1.5f, "1.5"};
    settings->DefaultsDictionary["DAILYGIFTS"] = {RC_DefaultsValueTypes::String, 0, 0, "Money:10"};
    object = eng::GameObject::Create("shared");
    manager = object->AddComponent<RemoteConfigManager>();
    RC::OnUpdated.Add([this] {
      ++updates;
      order += "U";
    });
  }

  void Start() {
    manager->Initialize(settings, [this] {
      ++ready;
      order += "R";
    });
  }
  void StepUntilReady(int frames = 10) {
    for (int i = 0; i < frames && ready == 0; ++i) Step();
  }

  std::shared_ptr<RemoteConfigSettings> settings;
  eng::GameObject* object = nullptr;
  RemoteConfigManager* manager = nullptr;
  int updates = 0, ready = 0;
  std::string order;
};

TEST_F(RemoteConfigStart, DefaultsFetchActivateThenUpdatedThenReady) {
  rc->SetRemoteValue("HINT_COST", "40");
  Start();
  EXPECT_EQ(rc->setDefaultsCalls, 1);
  ASSERT_GE(rc->lastDefaults.size(), 3u);  // then the level-order defaults
  EXPECT_EQ(rc->lastDefaults[0].first, "HINT_COST");
  EXPECT_EQ(std::get<int32_t>(rc->lastDefaults[0].second), 25);
  EXPECT_EQ(std::get<float>(rc->lastDefaults[1].second), 1.5f);
  EXPECT_EQ(std::get<std::string>(rc->lastDefaults[2].second), "Money:10");
  EXPECT_EQ(rc->fetchCalls, 1);
  EXPECT_EQ(rc->lastCacheExpiration, eng::TimeSpan::FromHours(12));
  EXPECT_TRUE(RC::tried);
  EXPECT_FALSE(RC::Predictions_Replacemens.has_value());
  EXPECT_EQ(RC::HINT_COST(), 25);  // the service's default until activation
  StepUntilReady();
  EXPECT_EQ(order, "UR");
  EXPECT_TRUE(RC::isRemoteConfigInitialized);
  EXPECT_TRUE(RC::UpToDate);
  EXPECT_TRUE(RC::firstUpdate);
  EXPECT_EQ(RC::HINT_COST(), 40);
  EXPECT_EQ(RC::VIP_REWARDED_MULTIPLIER(), 1.5f);
  // Nothing fetches again, and a second Initialize does not call back.
  manager->Initialize(settings, [this] { ++ready; });
  Step(5);
  EXPECT_EQ(rc->fetchCalls, 1);
  EXPECT_EQ(ready, 1);
  EXPECT_EQ(updates, 1);
}

TEST_F(RemoteConfigStart, FailedOrCancelledFetchStillActivatesAndReports) {
  for (Outcome outcome : {Outcome::Fail, Outcome::Cancel}) {
    RC::ResetStatics();
    updates = ready = 0;
    order.clear();
    RC::OnUpdated.Add([this] { ++updates; });
    auto* m = eng::GameObject::Create("shared2")->AddComponent<RemoteConfigManager>();
    rc->SetFetchOutcome(outcome);
    m->Initialize(settings, [this] { ++ready; });
    StepUntilReady();
    EXPECT_EQ(ready, 1);
    EXPECT_EQ(updates, 1);
    EXPECT_EQ(RC::HINT_COST(), 25);
  }
}

TEST_F(RemoteConfigStart, WaitsForTheCheckAndStartsWhenItSucceeds) {
  Firebase_Template::DependenciesValid = false;
  Start();
  Step(3);
  EXPECT_EQ(rc->setDefaultsCalls, 0);
  EXPECT_EQ(ready, 0);
  Firebase_Template::DependenciesValid = true;
  Firebase_Template::OnDependenciesValid.Invoke();
  EXPECT_EQ(rc->setDefaultsCalls, 1);
  StepUntilReady();
  EXPECT_EQ(ready, 1);
  EXPECT_FALSE(RC::usingLocalDefaultsOnly);
}

TEST_F(RemoteConfigStart, WithoutTheSuiteItIsReadyOnTheLocalDefaults) {
  Firebase_Template::DependenciesValid = false;
  RC::MaxWaitForDependenciesSeconds = 0.5f;
  eng::LogCapture log;
  Start();
  for (int i = 0; i < 120 && ready == 0; ++i) Step(1, 0.1);
  RC::MaxWaitForDependenciesSeconds = 10.0f;
  EXPECT_EQ(ready, 1);
  EXPECT_EQ(updates, 1);
  EXPECT_TRUE(RC::usingLocalDefaultsOnly);
  EXPECT_TRUE(log.Contains("RC: the remote configuration service is not available", eng::LogLevel::Warning));
  EXPECT_EQ(rc->setDefaultsCalls + rc->fetchCalls + rc->activateCalls + rc->keysCalls, 0);
  EXPECT_EQ(RC::HINT_COST(), 25);
  EXPECT_EQ(RC::DAILYGIFTS(), "Money:10");
  // A late success changes nothing: the start is over.
  Firebase_Template::DependenciesValid = true;
  Firebase_Template::OnDependenciesValid.Invoke();
  Step(3);
  EXPECT_EQ(rc->setDefaultsCalls, 0);
  EXPECT_EQ(ready, 1);
}

TEST_F(RemoteConfigStart, MissingSettingsAssetStillReports) {
  settings.reset();
  Start();
  StepUntilReady();
  EXPECT_EQ(ready, 1);
  EXPECT_EQ(Errors().front().rfind("RC: RemoteConfigManager cannot load Defaults!", 0), 0u) << Errors().front();
  EXPECT_TRUE(rc->HasKey("HINT_COST")) << "the service got the built-in defaults";
}

// ---- prediction overrides ----

struct PredictionCase {
  const char* name;
  std::map<std::string, std::string> remote;
  int hintCost;
};

void PrintTo(const PredictionCase& c, std::ostream* out) { *out << c.name; }

class Predictions : public RemoteConfigStart, public ::testing::WithParamInterface<PredictionCase> {};

TEST_P(Predictions, ApplyWhileTheirSwitchReadsTrue) {
  rc->SetRemoteValues(GetParam().remote);
  Start();
  StepUntilReady();
  ASSERT_EQ(ready, 1);
  ASSERT_TRUE(RC::Predictions_Replacemens.has_value());
  EXPECT_EQ(RC::HINT_COST(), GetParam().hintCost);
}

const std::string kHint50 = R"({"HINT_COST":50})";
INSTANTIATE_TEST_SUITE_P(
    Table, Predictions,
    ::testing::Values(
        PredictionCase{"SwitchOn", {{"PREDREP_SALE", kHint50}, {"SALE", "true"}}, 50},
        PredictionCase{"SwitchOff", {{"PREDREP_SALE", kHint50}, {"SALE", "false"}}, 25},
        PredictionCase{"NoSwitch", {{"PREDREP_SALE", kHint50}}, 25},
        PredictionCase{"FirstInKeyOrderWins",
                       {{"PREDREP_A", R"({"HINT_COST":60})"}, {"A", "1"}, {"PREDREP_B", R"({"HINT_COST":70})"}, {"B", "1"}},
                       60},
        PredictionCase{"PrefixAlone", {{"PREDREP", kHint50}, {"", "true"}}, 25},
        PredictionCase{"TwoUnderscores", {{"PREDREP__X", kHint50}, {"_X", "yes"}, {"X", "no"}}, 50},
        PredictionCase{"PrefixTwice", {{"PREDREPXPREDREP", kHint50}, {"X", "on"}}, 50},
        PredictionCase{"NotAnObject", {{"PREDREP_SALE", "[1,2]"}, {"SALE", "true"}}, 25},
        PredictionCase{"EarlierOverrideTurnsALaterSwitchOn",
                       {{"PREDREP_A", R"({"B":true})"}, {"A", "true"}, {"PREDREP_B", R"({"HINT_COST":77})"}, {"B", "false"}},
                       77}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- records ----

struct TestRecord {
  int a = 1;
  std::string b = "default";
  template <class V>
  void Fields(V& v) {
    v("a", a);
    v("b", b);
  }
};

struct TestChecks {
  std::optional<nlohmann::json> table;
  explicit TestChecks(std::optional<nlohmann::json> t) : table(std::move(t)) {}
};

struct TestLocalization {
  std::map<std::string, std::string> extraKeysDic;
  bool fromJson = false;
  template <class V>
  void Fields(V& v) {
    v("fromJson", fromJson);
  }
  void SetDictionary(const nlohmann::json& d) {
    extraKeysDic.clear();
    for (auto& [k, value] : d.items())
      if (value.is_string()) extraKeysDic[k] = value.get<std::string>();
  }
};

class Records : public testing_suite::SuiteFixture {
 protected:
  void Known(const std::string& key, const std::string& text) {
    rc->SetDefaultsAsync({{key, platform::firebase::DefaultValue(text)}});
  }
};

TEST_F(Records, ParsedOnceAndKeptAfterNewerValues) {
  Known("ROULETTE", R"({"a":5})");
  auto first = RC::ROULETTE<TestRecord>();
  ASSERT_TRUE(first);
  EXPECT_EQ(first->a, 5);
  EXPECT_EQ(first->b, "default");  // absent member keeps the constructor's value
  rc->SetRemoteValue("ROULETTE", R"({"a":9})");
  rc->FetchAsync(eng::TimeSpan::Zero());
  rc->ActivateAsync();
  EXPECT_EQ(RC::ROULETTE<TestRecord>().get(), first.get());
  EXPECT_EQ(RC::ROULETTE<TestRecord>()->a, 5);
}

TEST_F(Records, EmptyTextGivesNoRecordAndIsReadAgain) {
  Known("RATE", "  ");
  EXPECT_FALSE(RC::Rate<TestRecord>());
  Known("RATE", R"({"b":"x"})");
  ASSERT_TRUE(RC::Rate<TestRecord>());
  EXPECT_EQ(RC::Rate<TestRecord>()->b, "x");
  EXPECT_TRUE(Errors().empty());
}

TEST_F(Records, UnreadableTextGivesDefaultsAndAWarning) {
  Known("SPLASH", R"({"a": "not a number", "b": "kept"})");
  auto r = RC::Splash<TestRecord>();
  ASSERT_TRUE(r);
  EXPECT_EQ(r->a, 1);
  EXPECT_EQ(r->b, "kept");
  Known("ADKEYS", "{broken");
  auto broken = RC::AdKeys<TestRecord>();
  ASSERT_TRUE(broken);
  EXPECT_EQ(broken->a, 1);
  ASSERT_EQ(Warnings().size(), 2u);
  EXPECT_EQ(Warnings()[0].rfind("RC: SPLASH is not a valid record", 0), 0u);
  EXPECT_EQ(Warnings()[1].rfind("RC: ADKEYS is not a valid record", 0), 0u);
}

TEST_F(Records, CalendarWithoutARecordIsReportedAndGetsDefaults) {
  Known("CALENDAR_GIFT", "");
  auto r = RC::CalendarSettings<TestRecord>();
  ASSERT_TRUE(r);
  EXPECT_EQ(r->a, 1);
  EXPECT_EQ(Errors(), (std::vector<std::string>{"CALENDAR_GIFT está mal serializado!"}));
}

TEST_F(Records, InterstitialChecksKeepOnlyAnObjectAsTable) {
  Known("INTERSTITIAL_CHECKS", R"({"MENU":{"Point":1}})");
  auto r = RC::Interstitial_Checks<TestChecks>();
  ASSERT_TRUE(r && r->table);
  EXPECT_EQ((*r->table)["MENU"]["Point"], 1);
  RC::ResetCaches();
  Known("INTERSTITIAL_CHECKS", "[1]");
  EXPECT_FALSE(RC::Interstitial_Checks<TestChecks>()->table);
  RC::ResetCaches();
  Known("INTERSTITIAL_CHECKS", "");
  auto empty = RC::Interstitial_Checks<TestChecks>();
  ASSERT_TRUE(empty);
  EXPECT_FALSE(empty->table);
  // Both refused texts are reported (without a shipped table here, none is kept).
  ASSERT_EQ(Errors().size(), 2u);
  for (const auto& e : Errors()) EXPECT_EQ(e.rfind("InterstitialCheck is not deserializable! ", 0), 0u) << e;
}

TEST_F(Records, LocalizationTakesTheTextMembersOfLocalizationData) {
  Known("LOCALIZATION", R"({"fromJson":true,"localizationData":{"<OK>":"Fine","n":3}})");
  auto r = RC::LocalizationRCSettings<TestLocalization>();
  ASSERT_TRUE(r);
  EXPECT_TRUE(r->fromJson);
  EXPECT_EQ(r->extraKeysDic, (std::map<std::string, std::string>{{"<OK>", "Fine"}}));
  RC::ResetCaches();
  Known("LOCALIZATION", "not json");
  EXPECT_TRUE(RC::LocalizationRCSettings<TestLocalization>()->extraKeysDic.empty());
}

TEST_F(Records, ScalarHelpers) {
  Known("INIHINTS_LEVELS_EN", "1,2,3");
  EXPECT_EQ(RC::Get_INIHINTS_LEVELS_("en"), "1,2,3");
  EXPECT_EQ(RC::Get_INIHINTS_LEVELS_("EN"), "1,2,3");
  for (auto [text, expected] : {std::pair{"0", false}, {"-3", false}, {"1", true}}) {
    Known("INITIAL_AD_IS_APPOPEN", text);
    EXPECT_EQ(RC::IsInitialDynamicAdAppOpen(), expected) << text;
  }
  Known(TimeSystemRCData::RC_KEY, R"({"isURLIpApi":false})");
  auto t = RC::TimeRegionRCSettings();
  ASSERT_TRUE(t);
  EXPECT_FALSE(t->IsURLIpApi());
  EXPECT_EQ(t->EndpointURL(), TimeSystemRCData::DefaultEndpoint);
}

// ---- the shipped asset and the data folder's override file ----

TEST(ShippedDefaults, EveryCatalogueKeyHasAConsistentDefault) {
  eng::Engine engine;
  auto settings = RemoteConfigSettings::Load();
  ASSERT_TRUE(settings);
  const char* intKeys[] = {"COINS_REWARDED_STORE", "COINS_REWARDED_STORE_HITIER", "TIME_WITHOUT_AD",
                           "FIRST_TIME_WITHOUT_AD", "TIME_WITHOUT_AD_HITIER", "EXP_TO_NEXT_LEVEL", "EXP_PER_LEVEL",
                           "TIME_SALE_ROULETTE", "NUM_EXCLAMATION_WORDS", "NOTIFICATION_COINS_REWARD",
                           "PROGLVL_ROULETTE", "NEW_LEVEL_REWARD", "PROGLVL_HINT_BULLSEYE",
                           "PROGLVL_HINT_BULLSEYE_AMOUNT", "PROGLVL_HINT_ROCKET", "PROGLVL_HINT_ROCKET_AMOUNT",
                           "THRLVL_INITIAL_INTERSTITIAL", "THRLVL_STATIC_INTERSTITIAL", "THRLVL_VIDEO_INTERSTITIAL",
                           "THRLVL_BANNER", "HINT_COST", "ROCKET_COST", "BULLSEYE_COST", "BEES_NO_BEES_UNTIL_LEVEL",
                           "BEES_USED_AT_START", "PROGLVL_STARTER_KIT_LEVEL", "HINT_SHAKE_SECONDS_FIRST",
                           "HIDDEN_REWARD_COINS_PER_WORD", "INIHINTS_PERC", "DAILYGIFT_RESET_ON_FAIL",
                           "DAILYGIFT_AUTOPICK_TIME", "STREAK_OVERTIME", "PROGLVL_STREAK_POPUP",
                           "HIDDEN_WORD_MIN_LENGTH", "NO_COINS_BEHAVIOUR_2", "INITIAL_AD_IS_APPOPEN"};
  const char* floatKeys[] = {"VIP_REWARDED_MULTIPLIER", "INITIAL_AD_TIMEOUT"};
  const char* textKeys[] = {"PROGLVL_STARTER_KIT_REWARD", "DAILYGIFTS", "STREAK_REWARDS", "INIHINTS_LEVELS_EN",
                            "INIHINTS_LEVELS_ES", "INIHINTS_LEVELS_FR", "INIHINTS_LEVELS_DE", "LEVEL_ORDER_EN_1",
                            "LEVEL_ORDER_EN_2", "LEVEL_ORDER_ES_1_r2", "LEVEL_ORDER_ES_2_r2", "LEVEL_ORDER_FR_1_r2",
                            "LEVEL_ORDER_FR_2_r2", "LEVEL_ORDER_DE_1", "LEVEL_ORDER_DE_2"};
  const char* jsonKeys[] = {"SMART_REWARDED_VIDEO", "PRELOAD_ADS_CONFIG", "RATE", "ADKEYS", "ROULETTE",
                            "CALENDAR_GIFT", "ROTATORY_HINT", "NOTIFICATIONS_DATA", "INTERSTITIAL_CHECKS",
                            "APP_MAXIMIZED_AD", "TIME_REGION_CONFIG", "LOCALIZATION", "CMP_2", "SPLASH",
                            "ANALYTICS_SESSION"};
  auto& d = settings->DefaultsDictionary;
  for (const char* k : intKeys) {
    ASSERT_TRUE(d.contains(k)) << k;
    EXPECT_EQ(d.at(k).Type, RC_DefaultsValueTypes::Int) << k;
    EXPECT_EQ(d.at(k).StringValue, std::to_string(d.at(k).IntValue)) << k;
  }
  for (const char* k : floatKeys) {
    ASSERT_TRUE(d.contains(k)) << k;
    EXPECT_EQ(d.at(k).Type, RC_DefaultsValueTypes::Float) << k;
    EXPECT_EQ(std::stof(d.at(k).StringValue), d.at(k).FloatValue) << k;
  }
  for (const char* k : textKeys) {
    ASSERT_TRUE(d.contains(k)) << k;
    EXPECT_EQ(d.at(k).Type, RC_DefaultsValueTypes::String) << k;
    EXPECT_FALSE(d.at(k).StringValue.empty()) << k;
  }
  for (const char* k : jsonKeys) {
    ASSERT_TRUE(d.contains(k)) << k;
    EXPECT_EQ(d.at(k).Type, RC_DefaultsValueTypes::String) << k;
    auto parsed = nlohmann::json::parse(d.at(k).StringValue, nullptr, false);
    EXPECT_TRUE(!parsed.is_discarded() && parsed.is_object()) << k;
  }
}

TEST(DataFolderOverride, RemoteConfigJsonChangesTheAccessors) {
  eng::Engine engine;
  auto dir = std::filesystem::temp_directory_path() / ("rc_override_" + std::to_string(::getpid()));
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  eng::Paths::SetPersistentDataPath(dir.string());
  std::ofstream(dir / "remote_config.json") << R"({"HINT_COST": 3, "DAILYGIFTS": "Money:1", "ANALYTICS_SESSION": {"sessionTime": "1,2"}})";
  Firebase_Template::DependenciesValid = true;

  auto* manager = eng::GameObject::Create("shared")->AddComponent<RemoteConfigManager>();
  int ready = 0;
  manager->Initialize(RemoteConfigSettings::Load(), [&] { ++ready; });
  for (int i = 0; i < 10 && !ready; ++i) engine.Step(1.0 / 60);
  ASSERT_EQ(ready, 1);
  EXPECT_EQ(RC::HINT_COST(), 3);
  EXPECT_EQ(RC::DAILYGIFTS(), "Money:1");
  EXPECT_EQ(RC::Analytics_Session_Settings()->SessionTime(), (std::vector<int>{1, 2}));
  EXPECT_EQ(RC::Analytics_Session_Settings()->SessionAmount(), (std::vector<int>{3, 5, 7, 10}));
  EXPECT_GT(RC::EXP_PER_LEVEL(), 0);  // untouched keys keep the shipped default
  eng::Paths::SetPersistentDataPath("");
  std::filesystem::remove_all(dir);
}

}  // namespace
