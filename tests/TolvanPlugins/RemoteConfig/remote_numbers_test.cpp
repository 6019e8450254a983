// Numeric remote values: every numeric key refuses what it cannot use (unreadable, fractional for a
// whole-number key, non-finite, out of its range, beyond 32 bits) for its shipped value, with one
// warning naming the key; and a damaged defaults asset is replaced by the defaults built into the game.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <unistd.h>

#include "TolvanPlugins/RemoteConfig/RemoteConfigManager.h"
#include "engine/core/resources.h"
#include "tests/TolvanPlugins/RemoteConfig/suite_fixture.h"

namespace {

using RC = RemoteConfigManager;
namespace fs = std::filesystem;

struct NumericKey {
  const char* key;
  std::function<double()> read;  // the accessor the game reads it through
  bool negativeMeansOff = false;  // the key's readers give negative values a meaning ("never", "off")
};

const NumericKey kKeys[] = {
    {"COINS_REWARDED_STORE", [] { return RC::COINS_REWARDED_STORE(); }},
    {"COINS_REWARDED_STORE_HITIER", [] { return RC::COINS_REWARDED_STORE_HITIER(); }},
    {"TIME_WITHOUT_AD", [] { return RC::TIME_WITHOUT_AD(); }},
    {"FIRST_TIME_WITHOUT_AD", [] { return RC::FIRST_TIME_WITHOUT_AD(); }},
    {"TIME_WITHOUT_AD_HITIER", [] { return RC::TIME_WITHOUT_AD_HITIER(); }},
    {"EXP_TO_NEXT_LEVEL", [] { return RC::EXP_TO_NEXT_LEVEL(); }},
    {"EXP_PER_LEVEL", [] { return RC::EXP_PER_LEVEL(); }},
    {"TIME_SALE_ROULETTE", [] { return RC::TIME_SALE_ROULETTE(); }},
    {"NUM_EXCLAMATION_WORDS", [] { return RC::NUM_EXCLAMATION_WORDS(); }},
    {"NOTIFICATION_COINS_REWARD", [] { return RC::NOTIFICATION_COINS_REWARD(); }},
    {"PROGLVL_ROULETTE", [] { return RC::PROGLVL_ROULETTE(); }},
    {"NEW_LEVEL_REWARD", [] { return RC::NEW_LEVEL_REWARD(); }},
    {"PROGLVL_HINT_BULLSEYE", [] { return RC::PROGLVL_HINT_BULLSEYE(); }},
    {"PROGLVL_HINT_BULLSEYE_AMOUNT", [] { return RC::PROGLVL_HINT_BULLSEYE_AMOUNT(); }},
    {"PROGLVL_HINT_ROCKET", [] { return RC::PROGLVL_HINT_ROCKET(); }},
    {"PROGLVL_HINT_ROCKET_AMOUNT", [] { return RC::PROGLVL_HINT_ROCKET_AMOUNT(); }},
    {"THRLVL_INITIAL_INTERSTITIAL", [] { return RC::THRLVL_INITIAL_INTERSTITIAL(); }, true},
    {"THRLVL_STATIC_INTERSTITIAL", [] { return RC::THRLVL_STATIC_INTERSTITIAL(); }},
    {"THRLVL_VIDEO_INTERSTITIAL", [] { return RC::THRLVL_VIDEO_INTERSTITIAL(); }},
    {"THRLVL_BANNER", [] { return RC::THRLVL_BANNER(); }},
    {"HINT_COST", [] { return RC::HINT_COST(); }},
    {"ROCKET_COST", [] { return RC::ROCKET_COST(); }},
    {"BULLSEYE_COST", [] { return RC::BULLSEYE_COST(); }},
    {"BEES_NO_BEES_UNTIL_LEVEL", [] { return RC::BEES_NO_BEES_UNTIL_LEVEL(); }},
    {"BEES_USED_AT_START", [] { return RC::BEES_USED_AT_START(); }},
    {"PROGLVL_STARTER_KIT_LEVEL", [] { return RC::PROGLVL_STARTER_KIT_LEVEL(); }},
    {"HINT_SHAKE_SECONDS_FIRST", [] { return RC::HINT_SHAKE_SECONDS_FIRST(); }, true},
    {"HIDDEN_REWARD_COINS_PER_WORD", [] { return RC::HIDDEN_REWARD_COINS_PER_WORD(); }},
    {"VIP_REWARDED_MULTIPLIER", [] { return RC::VIP_REWARDED_MULTIPLIER(); }},
    {"INIHINTS_PERC", [] { return RC::INIHINTS_PERC(); }},
    {"DAILYGIFT_RESET_ON_FAIL", [] { return RC::DAILYGIFT_RESET_ON_FAIL(); }},
    {"DAILYGIFT_AUTOPICK_TIME", [] { return RC::DAILYGIFT_AUTOPICK_TIME(); }, true},
    {"STREAK_OVERTIME", [] { return RC::STREAK_OVERTIME(); }},
    {"PROGLVL_STREAK_POPUP", [] { return RC::PROGLVL_STREAK_POPUP(); }},
    {"HIDDEN_WORD_MIN_LENGTH", [] { return RC::HIDDEN_WORD_MIN_LENGTH(); }},
    {"NO_COINS_BEHAVIOUR_2", [] { return RC::NO_COINS_BEHAVIOUR(); }},
    {"INITIAL_AD_TIMEOUT", [] { return RC::INITIAL_AD_TIMEOUT(); }, true},
    {"INITIAL_AD_IS_APPOPEN", [] { return RC::INITIAL_AD_IS_APPOPEN(); }, true},
};

// Values no numeric key can use: fractional for a whole number (and beyond the two float keys'
// ranges), unreadable, negative, not finite, huge, one past the 32-bit range.
const std::pair<const char*, const char*> kUnusable[] = {
    {"fraction", "150.0"},  {"text", "abc"},      {"negative", "-1"},    {"nan", "NaN"},
    {"infinity", "inf"},    {"huge", "1e30"},     {"beyond32bits", "2147483648"},
    {"empty", ""},          {"exponent", "1.2e2"}, {"trailingWords", "2 coins"},
};

std::string Slurp(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

class RemoteNumbers : public testing_suite::SuiteFixture {
 protected:
  RemoteNumbers() { RC::mySettings = RemoteConfigSettings::Load(); }
  void ServiceKnows(const std::string& key, const std::string& text) {
    rc->SetDefaultsAsync({{key, testing_suite::fb::DefaultValue(text)}});
  }
  // The shipped value as the asset writes it.
  static std::string ShippedText(const std::string& key) {
    static const auto settings = [] {
      RemoteConfigSettings s;
      EXPECT_TRUE(eng::FromJson(Slurp(fs::path(WORDGAME_RESOURCES_DIR) / "RemoteConfigSettings.json"), s));
      return s;
    }();
    return settings.DefaultsDictionary.at(key).StringValue;
  }
  static double Shipped(const std::string& key) { return std::stod(ShippedText(key)); }
};

class UnusableValues : public RemoteNumbers, public ::testing::WithParamInterface<NumericKey> {};

TEST_P(UnusableValues, FallBackToTheShippedValueWithAWarningNamingTheKey) {
  const NumericKey& k = GetParam();
  const double shipped = Shipped(k.key);
  for (auto [name, text] : kUnusable) {
    SCOPED_TRACE(std::string(k.key) + " = " + text + " (" + name + ")");
    ServiceKnows(k.key, text);
    ClearReports();
    const bool usable = k.negativeMeansOff && std::string(text) == "-1";  // "never" / "off"
    EXPECT_EQ(k.read(), usable ? -1 : shipped);
    const auto warnings = Warnings();
    if (usable) {
      EXPECT_TRUE(warnings.empty());
      continue;
    }
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_EQ(warnings[0].rfind("RC: " + std::string(k.key) + " = \"" + text + "\"", 0), 0u) << warnings[0];
    EXPECT_NE(warnings[0].find("the shipped value " + ShippedText(k.key) + " is used"), std::string::npos)
        << warnings[0];
  }
  // A usable value is read as it stands, without a warning.
  ServiceKnows(k.key, "1");
  ClearReports();
  EXPECT_EQ(k.read(), 1);
  EXPECT_TRUE(Warnings().empty());
}

INSTANTIATE_TEST_SUITE_P(EveryNumericKey, UnusableValues, ::testing::ValuesIn(kKeys),
                         [](const auto& info) { return std::string(info.param.key); });

TEST_F(RemoteNumbers, EveryNumericKeyHasARangeThatHoldsItsShippedValue) {
  for (const NumericKey& k : kKeys) {
    const auto* range = RC::RangeOf(k.key);
    ASSERT_TRUE(range) << k.key;
    EXPECT_GE(Shipped(k.key), range->min) << k.key;
    EXPECT_LE(Shipped(k.key), range->max) << k.key;
    EXPECT_LE(range->max, 2147483647.0) << k.key;
    EXPECT_EQ(range->min < 0, k.negativeMeansOff) << k.key;
  }
  EXPECT_EQ(RC::NumberRanges().size(), std::size(kKeys)) << "a numeric key without a reader here";
}

TEST_F(RemoteNumbers, TheRangesEndsAreValuesAndOverridesAreBoundedToo) {
  struct Case {
    const char* name;
    const char* key;
    nlohmann::json value;  // as a prediction override
    double expected;
  };
  const Case cases[] = {
      {"zero is an amount", "BULLSEYE_COST", 0, 0},
      {"the largest amount", "NEW_LEVEL_REWARD", 1000000, 1000000},
      {"one past the largest amount", "NEW_LEVEL_REWARD", 1000001, 25},
      {"an experience step of 0 would rank up every level", "EXP_TO_NEXT_LEVEL", 0, 100},
      {"the whole 32-bit range is no amount", "NOTIFICATION_COINS_REWARD", 2147483647, 50},
      {"a negative override", "ROCKET_COST", -1, 120},
      {"a list", "THRLVL_BANNER", nlohmann::json::array({1}), 8},
      {"a number override rounds as the general conversion does", "HINT_COST", 75.5, 76},
      {"far below a key whose negatives mean never", "THRLVL_INITIAL_INTERSTITIAL", -2147483648LL, 10},
      {"a switch is 0 or 1", "DAILYGIFT_RESET_ON_FAIL", 2, 1},
      {"a multiplier", "VIP_REWARDED_MULTIPLIER", 1.5, 1.5},
      {"a multiplier of 1e30", "VIP_REWARDED_MULTIPLIER", 1e30, 1},
  };
  for (const Case& c : cases) {
    RC::Predictions_Replacemens = std::map<std::string, nlohmann::json>{{c.key, c.value}};
    const NumericKey* k = nullptr;
    for (const NumericKey& each : kKeys)
      if (std::string(each.key) == c.key) k = &each;
    ASSERT_TRUE(k) << c.name;
    EXPECT_EQ(k->read(), c.expected) << c.name;
  }
}

TEST_F(RemoteNumbers, ARefusedValueWarnsOnceAndADamagedDefaultFallsToTheBuiltInOne) {
  ServiceKnows("THRLVL_BANNER", "8.0");
  for (int i = 0; i < 3; ++i) EXPECT_EQ(RC::THRLVL_BANNER(), 8);
  EXPECT_EQ(Warnings(), (std::vector<std::string>{
                            "RC: THRLVL_BANNER = \"8.0\" is not a whole number; the shipped value 8 is used"}));

  // The asset's own default is no usable number either: the defaults built into the game answer.
  RC::mySettings = std::make_shared<RemoteConfigSettings>();
  RC::mySettings->DefaultsDictionary["HINT_COST"] = {RC_DefaultsValueTypes::Int, -5, 0, "-5"};
  ServiceKnows("HINT_COST", "abc");
  ClearReports();
  EXPECT_EQ(RC::HINT_COST(), 50);
  EXPECT_EQ(Warnings(), (std::vector<std::string>{
                            "RC: HINT_COST = \"abc\" is not a whole number; the shipped value 50 is used"}));
}

// ---- the defaults asset ----

TEST(BuiltInDefaults, AreTheShippedAsset) {
  EXPECT_EQ(RemoteConfigSettings::ShippedText(), Slurp(fs::path(WORDGAME_RESOURCES_DIR) / "RemoteConfigSettings.json"));
  EXPECT_GT(RemoteConfigSettings::Shipped().DefaultsDictionary.size(), 50u);
}

class DamagedDefaultsAsset : public testing_suite::SuiteFixture {
 protected:
  DamagedDefaultsAsset() {
    dir_ = fs::temp_directory_path() / ("rc_damaged_" + std::to_string(::getpid()));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    fs::copy_file(fs::path(WORDGAME_RESOURCES_DIR) / "LevelOrderDefaults.json", dir_ / "LevelOrderDefaults.json");
    eng::Resources::SetRoot(dir_.string());
  }
  ~DamagedDefaultsAsset() override {
    eng::Resources::SetRoot("");
    fs::remove_all(dir_);
  }
  void Write(const std::string& text) { std::ofstream(dir_ / "RemoteConfigSettings.json", std::ios::binary) << text; }
  fs::path dir_;
};

TEST_F(DamagedDefaultsAsset, ServesTheBuiltInDefaultsAndIsReadOnce) {
  const std::string shipped(RemoteConfigSettings::ShippedText());
  const std::pair<const char*, std::string> cases[] = {
      {"a list", "[]"},
      {"empty", ""},
      {"truncated", shipped.substr(0, shipped.size() / 2)},
      {"garbage", "\x7f\x45\x4c\x46\x02\x01 not json"},
      {"an object without defaults", "{}"},
      {"defaults of the wrong kind", R"({"DefaultsDictionary": 5})"},
  };
  for (auto& [name, text] : cases) {
    SCOPED_TRACE(name);
    eng::Resources::ClearCache();
    RemoteConfigManager_Template::ResetStatics();
    Write(text);
    ClearReports();
    // The module's start gets the asset as the settings loader read it.
    auto* manager = eng::GameObject::Create("shared")->AddComponent<RemoteConfigManager>();
    int ready = 0;
    manager->Initialize(eng::Resources::Load<RemoteConfigSettings>(RemoteConfigSettings::prefsPathFromResources),
                        [&] { ++ready; });
    Step(5);
    ASSERT_EQ(ready, 1);
    EXPECT_TRUE(rc->HasKey("HINT_COST")) << "the service got every default";
    auto* settings = RC::mySettings.get();
    EXPECT_EQ(RC::HINT_COST(), 50);
    EXPECT_EQ(RC::EXP_TO_NEXT_LEVEL(), 100);
    EXPECT_EQ(RC::DAILYGIFTS(), RemoteConfigSettings::Shipped().DefaultsDictionary.at("DAILYGIFTS").StringValue);
    EXPECT_FALSE(RC::LEVEL_ORDER_EN_1().empty()) << "the level order keeps its defaults";
    EXPECT_EQ(RC::mySettings.get(), settings) << "not loaded again";
    const auto errors = Errors();
    const auto warnings = Warnings();
    const bool reported =
        (!errors.empty() && errors[0].find("RemoteConfigManager cannot load Defaults!") != std::string::npos) ||
        (!warnings.empty() && warnings[0].find("lacks") != std::string::npos);
    EXPECT_TRUE(reported);
    eng::DestroyImmediate(manager->gameObject());
  }
}

}  // namespace
