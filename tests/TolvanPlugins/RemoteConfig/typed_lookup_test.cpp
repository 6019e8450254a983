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
  ASSERT_EQ(Warnings().size(), 2u);
  EXPECT_EQ(Warnings()[0],
            "RC: RC Variable INT7 was called before RC Initialization -> Forcing settings Load to access defaults");
  EXPECT_EQ(Warnings()[1].rfind("RC: RemoteConfigSettings lacks ", 0), 0u) << "the built-in defaults fill in";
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

TEST_F(TypedLookup, MissingAssetIsAnErrorAndTheBuiltInDefaultsAnswer) {
  eng::Resources::SetRoot("/nonexistent-resources");
  EXPECT_EQ(RC::GetValue<std::string>("ANY"), "");
  EXPECT_EQ(RC::GetValue<int32_t>("HINT_COST"), 50);
  EXPECT_EQ(Errors(), (std::vector<std::string>{"RC: RemoteConfigManager cannot load Defaults! The RemoteConfigSettings "
                                                "asset is missing or damaged; the defaults built into the game are used"}));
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

// NaN, infinities and floats beyond the kind's range are refused like unreadable texts, from the
// service, from an override and from a local default.
TEST_F(TypedLookup, NonFiniteAndHugeFloatsAreRefused) {
  for (const char* text : {"NaN", "nan", "inf", "-Infinity", "1e39", "1e400"}) {
    ServiceKnows({{"F", text}});
    ClearReports();
    EXPECT_EQ(RC::GetValue<float>("F"), 0.0f) << text;
    EXPECT_EQ(Warnings(), (std::vector<std::string>{"RemoteConfig Error: data on F is not Single"})) << text;
  }
  Override("F", 1e39);
  EXPECT_EQ(RC::GetValue<float>("F"), 0.0f);
  Override("F", "inf");
  EXPECT_EQ(RC::GetValue<float>("F"), 0.0f);
  EXPECT_EQ(RC::GetValue<double>("F"), 0.0);
  ServiceKnows({{"G", "1.5"}});
  EXPECT_EQ(RC::GetValue<float>("G"), 1.5f);
}

}  // namespace
