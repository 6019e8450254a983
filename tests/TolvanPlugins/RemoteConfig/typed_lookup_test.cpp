#include <gtest/gtest.h>

#include "TolvanPlugins/RemoteConfig/RCExtensions.h"
#include "TolvanPlugins/RemoteConfig/RemoteConfigManager.h"
#include "engine/core/resources.h"
#include "tests/TolvanPlugins/RemoteConfig/suite_fixture.h"

namespace {

using RC = RemoteConfigManager;
using testing_suite::fb::DefaultValue;

class TypedLookup : public testing_suite::SuiteFixture {
 protected:
  // Values the service knows (as its defaults).
  void ServiceKnows(std::vector<std::pair<std::string, std::string>> values) {
    platform::firebase::DefaultsMap defaults;
    for (auto& [k, v] : values) defaults.emplace_back(k, DefaultValue(v));
    rc->SetDefaultsAsync(defaults);
  }
  // The settings asset as the resources give it.
  std::shared_ptr<RemoteConfigSettings> PutSettings() {
    auto settings = std::make_shared<RemoteConfigSettings>();
    settings->DefaultsDictionary["INT7"] = {RC_DefaultsValueTypes::Int, 7, 0, "7"};
    settings->DefaultsDictionary["STR25"] = {RC_DefaultsValueTypes::String, 0, 0, "2.5"};
    settings->DefaultsDictionary["BADINT"] = {RC_DefaultsValueTypes::Int, 0, 0, "seven"};
    settings->DefaultsDictionary["FLT"] = {RC_DefaultsValueTypes::Float, 0, 1.25f, "1.25"};
    eng::Resources::Put<RemoteConfigSettings>(RemoteConfigSettings::prefsPathFromResources, settings);
    return settings;
  }
  void Override(const std::string& key, nlohmann::json value) {
    if (!RC::Predictions_Replacemens) RC::Predictions_Replacemens.emplace();
    (*RC::Predictions_Replacemens)[key] = std::move(value);
  }
};

TEST_F(TypedLookup, ServiceValuesConvertWithTheirWarnings) {
  ServiceKnows({{"F15", "1.5"}, {"BIG", "3000000000"}, {"YES", "YES"}, {"MAYBE", "maybe"}, {"COMMA", "2,5"},
                {"HUGE", "99999999999999999999"}, {"D", "2.5"}, {"TXT", "hello"}});
  struct Case {
    std::function<std::string()> read;
    std::string expected;
    std::string warning;  // "" for none
  };
  auto s = [](auto v) { return testing::PrintToString(v); };
  const Case cases[] = {
      {[&] { return s(RC::GetValue<int32_t>("F15")); }, "0", "RemoteConfig Error: Cannot convert data on F15 to Int32"},
      {[&] { return s(RC::GetValue<int32_t>("BIG")); }, "-1294967296", ""},
      {[&] { return s(RC::GetValue<int64_t>("BIG")); }, "3000000000", ""},
      {[&] { return s(RC::GetValue<bool>("YES")); }, "true", ""},
      {[&] { return s(RC::GetValue<bool>("MAYBE")); }, "false", "RemoteConfig Error: Cannot convert data on MAYBE to Boolean"},
      {[&] { return s(RC::GetValue<float>("COMMA")); }, "0", "RemoteConfig Error: data on COMMA is not Single"},
      {[&] { return s(RC::GetValue<double>("COMMA")); }, "0", "RemoteConfig Error: Cannot convert data on COMMA to Double"},
      {[&] { return s(RC::GetValue<int32_t>("HUGE")); }, "0", "RemoteConfig Error: data on HUGE is not Int32"},
      {[&] { return s(RC::GetValue<double>("D")); }, "2.5", ""},
      {[&] { return s(RC::GetValue<float>("D")); }, "2.5", ""},
      {[&] { return RC::GetValue<std::string>("TXT"); }, "hello", ""},
      {[&] { return s(RC::GetValue<int16_t>("D")); }, "0", "RemoteConfig Error: Type Int16 Unsuported"},
      {[&] { return s(RC::GetValue<RC::Bytes>("TXT").size()); }, "5", ""},
      {[&] { return s(RC::GetValue<int32_t>("NOWHERE")); }, "0", "RemoteConfig Error! NOWHERE Cannot be found on the RemoteConfig"},
  };
  PutSettings();
  RC::mySettings = RemoteConfigSettings::Load();
  for (auto& c : cases) {
    ClearReports();
    EXPECT_EQ(c.read(), c.expected) << c.warning;
    auto w = Warnings();
    if (c.warning.empty()) {
      EXPECT_TRUE(w.empty()) << c.expected << ": " << (w.empty() ? "" : w[0]);
    } else {
      ASSERT_EQ(w.size(), 1u) << c.warning;
      EXPECT_EQ(w[0], c.warning);
    }
  }
}

TEST_F(TypedLookup, LocalDefaultsLoadTheAssetOnceAndParseTheirText) {
  PutSettings();
  ASSERT_FALSE(RC::mySettings);
  EXPECT_EQ(RC::GetValue<int32_t>("INT7"), 7);
  ASSERT_EQ(Warnings().size(), 1u);
  EXPECT_EQ(Warnings()[0],
            "RC: RC Variable INT7 was called before RC Initialization -> Forcing settings Load to access defaults");
  ClearReports();
  EXPECT_EQ(RC::GetValue<int32_t>("INT7"), 7);
  EXPECT_EQ(RC::GetValue<int64_t>("INT7"), 7);
  EXPECT_EQ(RC::GetValue<float>("INT7"), 7.0f);
  EXPECT_EQ(RC::GetValue<float>("FLT"), 1.25f);
  EXPECT_TRUE(Warnings().empty());

  EXPECT_EQ(RC::GetValue<float>("STR25"), 2.5f);
  EXPECT_EQ(Warnings().back(), "RC: Accesing to Defaults for STR25 You asked for Single but defaults for this Variable are Set in INT type");
  EXPECT_EQ(RC::GetValue<std::string>("INT7"), "7");
  EXPECT_EQ(Warnings().back(), "RC: Accesing to Defaults for INT7 You asked for String but defaults for this Variable are Set in STRING type");
  EXPECT_EQ(RC::GetValue<int32_t>("STR25"), 0);  // "2.5" is no whole number: nothing answers
  EXPECT_EQ(Warnings().back(), "RemoteConfig Error! STR25 Cannot be found on the RemoteConfig");
  EXPECT_EQ(RC::GetValue<int32_t>("BADINT"), 0);
  EXPECT_EQ(Warnings().back(), "RemoteConfig Error! BADINT Cannot be found on the RemoteConfig");
  EXPECT_FALSE(RC::GetValue<bool>("INT7"));  // no local default for a boolean
  EXPECT_EQ(Warnings().back(), "RemoteConfig Error! INT7 Cannot be found on the RemoteConfig");
}

TEST_F(TypedLookup, MissingAssetIsAnErrorAndTheZeroValue) {
  eng::Resources::SetRoot("/nonexistent-resources");
  EXPECT_EQ(RC::GetValue<std::string>("ANY"), "");
  EXPECT_EQ(Errors(), (std::vector<std::string>{"RC: RemoteConfigManager cannot load Defaults!"}));
  eng::Resources::SetRoot("");
}

TEST_F(TypedLookup, OverridesComeFirstAndConvertLikeTheGeneralConversion) {
  ServiceKnows({{"K", "1"}});
  Override("HALF", 2.5);
  Override("HALF_UP", 3.5);
  Override("FIVE", 5);
  Override("TRUE_TEXT", "true");
  Override("LIST", nlohmann::json::array({1, 2}));
  Override("K", "42");
  Override("NUL", nullptr);
  Override("BIG", 1e300);
  EXPECT_EQ(RC::GetValue<int32_t>("HALF"), 2);
  EXPECT_EQ(RC::GetValue<int32_t>("HALF_UP"), 4);
  EXPECT_EQ(RC::GetValue<double>("HALF"), 2.5);
  EXPECT_EQ(RC::GetValue<std::string>("FIVE"), "5");
  EXPECT_EQ(RC::GetValue<std::string>("HALF"), "2.5");
  EXPECT_EQ(RC::GetValue<float>("FIVE"), 5.0f);
  EXPECT_TRUE(RC::GetValue<bool>("TRUE_TEXT"));
  EXPECT_TRUE(RC::GetValue<bool>("FIVE"));
  EXPECT_EQ(RC::GetValue<int32_t>("K"), 42);  // the override, not the service's 1
  EXPECT_EQ(RC::GetValue<std::string>("NUL"), "");
  EXPECT_EQ(RC::GetValue<int32_t>("NUL"), 0);
  EXPECT_TRUE(Warnings().empty());
  EXPECT_EQ(RC::GetValue<int32_t>("LIST"), 0);
  EXPECT_EQ(Warnings().back(), "RemoteConfig Error! Could not transform item LIST");
  EXPECT_EQ(RC::GetValue<int32_t>("BIG"), 0);
  EXPECT_EQ(Warnings().back(), "RemoteConfig Error! Could not transform item BIG");
  EXPECT_EQ(RC::GetValue<int32_t>("TRUE_TEXT"), 0);
  EXPECT_EQ(Warnings().back(), "RemoteConfig Error! Could not transform item TRUE_TEXT");
}

TEST_F(TypedLookup, TryFormReportsUnknownKeysAndAnUnfinishedStart) {
  ServiceKnows({{"K", "3"}});
  int32_t v = 9;
  EXPECT_FALSE(RC::TryGetValue("K", v));
  EXPECT_EQ(v, 0);
  EXPECT_EQ(Warnings().back(), "RemoteConfig Error! Firebase Not Initialized");
  RC::isRemoteConfigInitialized = true;
  EXPECT_FALSE(RC::TryGetValue("NOPE", v));
  EXPECT_TRUE(RC::TryGetValue("K", v));
  EXPECT_EQ(v, 3);
}

TEST_F(TypedLookup, SuiteUnusableMeansLocalDefaultsOnly) {
  ServiceKnows({{"INT7", "100"}});
  PutSettings();
  Firebase_Template::DependenciesValid = false;
  EXPECT_FALSE(RC::KeyExists("INT7"));
  EXPECT_EQ(RC::GetValue<int32_t>("INT7"), 7);
  EXPECT_EQ(rc->keysCalls, 0);
}

TEST(RCExtensionsTest, GetOrCreate) {
  std::map<std::string, int> m{{"a", 1}};
  EXPECT_EQ(RCExtensions::GetOrCreate(&m, std::string("a")), 1);
  EXPECT_EQ(RCExtensions::GetOrCreate(&m, std::string("b")), 0);
  EXPECT_TRUE(m.count("b"));
  std::map<std::string, std::shared_ptr<std::string>> objects;
  EXPECT_TRUE(RCExtensions::GetOrCreate(&objects, std::string("x")));
  using IntMap = std::map<std::string, int>;
  EXPECT_EQ(RCExtensions::GetOrCreate<IntMap>(nullptr, "z"), 0);
}

// Economy amounts (coins per hidden word, experience steps, prices) outside 0 .. 2^31 - 1 are refused
// for the settings asset's default, so a bad remote value never takes coins or ranks up every level.
TEST_F(TypedLookup, EconomyAmountsOutOfRangeFallBackToTheLocalDefault) {
  auto settings = std::make_shared<RemoteConfigSettings>();
  for (auto [key, value] : {std::pair{"HIDDEN_REWARD_COINS_PER_WORD", 2}, std::pair{"EXP_TO_NEXT_LEVEL", 100},
                            std::pair{"HINT_COST", 50}, std::pair{"ROCKET_COST", 120}, std::pair{"BULLSEYE_COST", 80}})
    settings->DefaultsDictionary[key] = {RC_DefaultsValueTypes::Int, value, 0, std::to_string(value)};
  RC::mySettings = settings;
  ServiceKnows({{"HIDDEN_REWARD_COINS_PER_WORD", "-20"}, {"EXP_TO_NEXT_LEVEL", "3000000000"}, {"HINT_COST", "75"},
                {"BULLSEYE_COST", "0"}, {"NO_DEFAULT", "-3"}});
  Override("ROCKET_COST", -1);
  struct Case {
    const char* name;
    std::function<int32_t()> read;
    int32_t expected;
    std::string warning;  // "" for none
  };
  const Case cases[] = {
      {"negative remote value", [] { return RC::HIDDEN_REWARD_COINS_PER_WORD(); }, 2,
       "RC: HIDDEN_REWARD_COINS_PER_WORD = -20 is not a valid amount; the local default 2 is used"},
      {"beyond 32 bits", [] { return RC::EXP_TO_NEXT_LEVEL(); }, 100,
       "RC: EXP_TO_NEXT_LEVEL = 3000000000 is not a valid amount; the local default 100 is used"},
      {"negative override", [] { return RC::ROCKET_COST(); }, 120,
       "RC: ROCKET_COST = -1 is not a valid amount; the local default 120 is used"},
      {"valid remote value", [] { return RC::HINT_COST(); }, 75, ""},
      {"zero is an amount", [] { return RC::BULLSEYE_COST(); }, 0, ""},
      {"no local default", [] { return RC::EconomyAmount("NO_DEFAULT"); }, 0,
       "RC: NO_DEFAULT = -3 is not a valid amount; the local default 0 is used"},
  };
  for (const Case& c : cases) {
    ClearReports();
    EXPECT_EQ(c.read(), c.expected) << c.name;
    auto w = Warnings();
    if (c.warning.empty()) {
      EXPECT_TRUE(w.empty()) << c.name << ": " << (w.empty() ? "" : w[0]);
    } else {
      EXPECT_EQ(w, std::vector<std::string>{c.warning}) << c.name;
    }
  }
}

}  // namespace

namespace {

// Texts that are not a whole number are refused for the economy keys like a number out of range: a
// price of 0 read from "1.2e2" would make the helps free, an experience step of 0 rank up every level.
TEST_F(TypedLookup, EconomyAmountsThatDoNotReadAsWholeNumbersFallBackToTheLocalDefault) {
  auto settings = std::make_shared<RemoteConfigSettings>();
  for (auto [key, value] : {std::pair{"ROCKET_COST", 120}, std::pair{"BULLSEYE_COST", 80}, std::pair{"HINT_COST", 50},
                            std::pair{"EXP_TO_NEXT_LEVEL", 100}, std::pair{"EXP_PER_LEVEL", 20},
                            std::pair{"HIDDEN_REWARD_COINS_PER_WORD", 2}})
    settings->DefaultsDictionary[key] = {RC_DefaultsValueTypes::Int, value, 0, std::to_string(value)};
  RC::mySettings = settings;
  struct Case {
    const char* key;
    const char* text;
    std::function<int32_t()> read;
    int32_t expected;
  };
  const Case cases[] = {
      {"ROCKET_COST", "1.2e2", [] { return RC::ROCKET_COST(); }, 120},
      {"BULLSEYE_COST", "80.0", [] { return RC::BULLSEYE_COST(); }, 80},
      {"HINT_COST", "", [] { return RC::HINT_COST(); }, 50},
      {"EXP_TO_NEXT_LEVEL", "zero", [] { return RC::EXP_TO_NEXT_LEVEL(); }, 100},
      {"EXP_PER_LEVEL", "NaN", [] { return RC::EXP_PER_LEVEL(); }, 20},
      {"HIDDEN_REWARD_COINS_PER_WORD", "2 coins", [] { return RC::HIDDEN_REWARD_COINS_PER_WORD(); }, 2},
  };
  for (const Case& c : cases) {
    ServiceKnows({{c.key, c.text}});
    ClearReports();
    const int32_t value = c.read();
    EXPECT_EQ(value, c.expected) << c.key << " = " << c.text;
    const auto w = Warnings();
    ASSERT_EQ(w.size(), 2u) << c.key << " = " << c.text;
    // The lookup's own warning names the key's real kind, then the refusal names the default used.
    EXPECT_NE(w[0].find(std::string(c.key) + " to Int32"), std::string::npos) << w[0];
    EXPECT_EQ(w[1], "RC: " + std::string(c.key) + " = (unreadable) is not a valid amount; the local default " +
                        std::to_string(c.expected) + " is used");
  }
}

// NaN, infinities and floats beyond the kind's range are refused like unreadable texts, from the
// service, from an override and from a local default.
TEST_F(TypedLookup, NonFiniteAndHugeFloatsAreRefused) {
  for (const char* text : {"NaN", "nan", "inf", "-Infinity", "1e39", "1e400"}) {
    ServiceKnows({{"VIP_REWARDED_MULTIPLIER", text}, {"INITIAL_AD_TIMEOUT", text}});
    ClearReports();
    EXPECT_EQ(RC::VIP_REWARDED_MULTIPLIER(), 0.0f) << text;
    EXPECT_EQ(RC::INITIAL_AD_TIMEOUT(), 0.0f) << text;
    EXPECT_EQ(Warnings(), (std::vector<std::string>{"RemoteConfig Error: data on VIP_REWARDED_MULTIPLIER is not Single",
                                                    "RemoteConfig Error: data on INITIAL_AD_TIMEOUT is not Single"}))
        << text;
  }
  Override("F", 1e39);
  EXPECT_EQ(RC::GetValue<float>("F"), 0.0f);
  Override("F", "inf");
  EXPECT_EQ(RC::GetValue<float>("F"), 0.0f);
  EXPECT_EQ(RC::GetValue<double>("F"), 0.0);
  ServiceKnows({{"VIP_REWARDED_MULTIPLIER", "1.5"}});
  EXPECT_EQ(RC::VIP_REWARDED_MULTIPLIER(), 1.5f);
}

}  // namespace
