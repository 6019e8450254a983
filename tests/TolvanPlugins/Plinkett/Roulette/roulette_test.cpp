// The prize wheel: the slice under the pointer when the wheel stops is the slice paid, for both
// directions and any starting angle; the slices' slates taken from their pools by tier and currency
// and reused across openings; the loot tables' shares, draws and refusal of bad records.
#include <gtest/gtest.h>

#include <deque>
#include <map>
#include <string>

#include "TolvanPlugins/Firebase_Template/Firebase_Template.h"
#include "TolvanPlugins/Plinkett/Roulette/Roulette.h"
#include "TolvanPlugins/RemoteConfig/RemoteConfigManager.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/ui/graphic.h"
#include "engine/ui/text.h"
#include "engine/ui/widgets.h"
#include "engine/core/record.h"
#include "platform/firebase/crash_reporting.h"
#include "tests/TolvanPlugins/BasicTools/crash_log_texts.h"

namespace {

using namespace Template::UI::Utils::Roulette;

Roulette_Loot Loot(const char* prize, int chances) {
  Roulette_Loot l;
  l.reward_string = prize;
  l.chances = chances;
  return l;
}

Roulette_Loot_Table Table(std::vector<Roulette_Loot> loots) {
  Roulette_Loot_Table t;
  t.id = 7;
  t.loots = std::move(loots);
  t.FixChances();
  return t;
}

class RouletteTest : public ::testing::Test {
 protected:
  RouletteTest() {
    eng::Log::SetConsole(false);
    platform::firebase::SetCrashReporter(crash);
    Firebase_Template::DependenciesValid = true;
  }
  void SetRemote(const std::string& key, nlohmann::json value) {
    if (!RemoteConfigManager_Template::Predictions_Replacemens) RemoteConfigManager_Template::Predictions_Replacemens.emplace();
    (*RemoteConfigManager_Template::Predictions_Replacemens)[key] = std::move(value);
    RemoteConfigManager::ResetCaches();
    RouletteLootManager::RegenerateData();
    RouletteLootManager::RegenerateLootTables();
  }
  std::vector<std::string> Errors() const { return crash_log::Errors(*crash); }

  eng::Engine engine;
  std::shared_ptr<platform::firebase::FakeCrashReporter> crash = std::make_shared<platform::firebase::FakeCrashReporter>();
};

struct LandingCase {
  const char* name;
  RouletteDirection direction;
  float start;  // the wheel's angle before the spin
  int slice;    // the slice the draw picks
  bool autoSize;
};

void PrintTo(const LandingCase& c, std::ostream* os) { *os << c.name; }

class WheelLanding : public RouletteTest, public ::testing::WithParamInterface<LandingCase> {};

TEST_P(WheelLanding, ThePointerEndsOnTheSlicePaid) {
  const auto c = GetParam();
  auto* wheel = eng::GameObject::Create("Wheel")->AddComponent<Roulette>();
  wheel->AutoSizeUI = c.autoSize;
  wheel->AmountOfSpins = {2, 2};
  wheel->TimeToSpin = {1, 1};
  wheel->myTable = Table({Loot("25c", 50), Loot("1h", 30), Loot("50c", 15), Loot("1y", 5)});
  // A draw in the middle of the wanted slice's range of weights.
  float before = 0;
  for (int k = 0; k < c.slice; ++k) before += wheel->myTable.loots[k].chances_float;
  std::deque<float> draws = {before + wheel->myTable.loots[c.slice].chances_float / 2, 0.0f, 0.0f};
  wheel->Draw01 = [&draws] {
    const float v = draws.empty() ? 0.0f : draws.front();
    if (!draws.empty()) draws.pop_front();
    return v;
  };
  wheel->SetRotatorZ(c.start);
  int paid = -1;
  wheel->Spin(
      [&](float, const Roulette_Loot& prize, int) {
        for (size_t k = 0; k < wheel->myTable.loots.size(); ++k)
          if (&wheel->myTable.loots[k] == &prize) paid = static_cast<int>(k);
      },
      nullptr, c.direction);
  for (int i = 0; i < 120 && paid < 0; ++i) engine.Step(1.0 / 60);
  ASSERT_EQ(paid, c.slice);
  EXPECT_EQ(wheel->SliceUnderPointer(wheel->RotatorZ()), paid) << "the wheel stopped at " << wheel->RotatorZ();
  EXPECT_GE(wheel->RotatorZ(), 0.0f);
  EXPECT_LT(wheel->RotatorZ(), 360.0f);
}

INSTANTIATE_TEST_SUITE_P(
    Directions, WheelLanding,
    ::testing::Values(LandingCase{"RightFrom0Slice0", RouletteDirection::Right, 0, 0, true},
                      LandingCase{"RightFrom30Slice1", RouletteDirection::Right, 30, 1, true},
                      LandingCase{"RightFrom200Slice3", RouletteDirection::Right, 200, 3, true},
                      LandingCase{"RightFrom200Slice2Weighted", RouletteDirection::Right, 200, 2, false},
                      LandingCase{"LeftFrom0Slice3", RouletteDirection::Left, 0, 3, true},
                      LandingCase{"LeftFrom30Slice0", RouletteDirection::Left, 30, 0, true},
                      LandingCase{"LeftFrom200Slice2", RouletteDirection::Left, 200, 2, true},
                      LandingCase{"LeftFrom30Slice1Weighted", RouletteDirection::Left, 30, 1, false}),
    [](const ::testing::TestParamInfo<LandingCase>& i) { return std::string(i.param.name); });

TEST_F(RouletteTest, ASpinCannotBeRestartedWhileItLands) {
  auto* wheel = eng::GameObject::Create("Wheel")->AddComponent<Roulette>();
  wheel->myTable = Table({Loot("25c", 1), Loot("1h", 1)});
  wheel->TimeToSpin = {1, 1};
  int finished = 0;
  auto done = [&](float, const Roulette_Loot&, int) { ++finished; };
  wheel->Spin(done, nullptr, RouletteDirection::Right);
  engine.Step(1.0 / 60);
  wheel->Spin(done, nullptr, RouletteDirection::Left);
  for (int i = 0; i < 120; ++i) engine.Step(1.0 / 60);
  EXPECT_EQ(finished, 1);
  EXPECT_TRUE(wheel->LastAnimationData.SpinToRight);
}

TEST_F(RouletteTest, SharesAndDrawsFollowTheWeights) {
  auto t = Table({Loot("25c", 50), Loot("1h", 30), Loot("50c", 20)});
  EXPECT_FLOAT_EQ(t.loots[0].chances_float, 0.5f);
  EXPECT_FLOAT_EQ(t.loots[1].chances_float, 0.3f);
  EXPECT_FLOAT_EQ(t.loots[2].chances_float, 0.2f);
  EXPECT_EQ(t.Draw(0.6f), 1);
  EXPECT_EQ(t.Draw(1.0f), 0) << "a draw at or past the last running total takes the first slice";
  eng::Random rng(1234);
  std::map<int, int> counts;
  for (int i = 0; i < 10000; ++i) ++counts[t.Draw(rng.Value())];
  EXPECT_NEAR(counts[0], 5000, 250);
  EXPECT_NEAR(counts[1], 3000, 250);
  EXPECT_NEAR(counts[2], 2000, 250);
}

TEST_F(RouletteTest, TheProgressionPicksATableByLevel) {
  SetRemote("ROULETTE",
            R"({"tables":[{"id":1,"loots":[{"reward_string":"25c","chances":1}]},
                          {"id":2,"loots":[{"reward_string":"50c","chances":1}]},
                          {"id":3,"loots":[{"reward_string":"75c","chances":1}]}],
                "progression":[{"min_level":30,"roulette_id":3},{"min_level":0,"roulette_id":1},
                               {"min_level":10,"roulette_id":2}]})");
  EXPECT_EQ(RouletteLootManager::GetRouletteID(1), 1);
  EXPECT_EQ(RouletteLootManager::GetRouletteID(10), 1);
  EXPECT_EQ(RouletteLootManager::GetRouletteID(11), 2);
  EXPECT_EQ(RouletteLootManager::GetRouletteID(31), 3);
}

TEST_F(RouletteTest, AnUnknownTableIdTakesTheFirstTableWithItsShares) {
  SetRemote("ROULETTE", R"({"tables":[{"id":1,"loots":[{"reward_string":"25c","chances":3},{"reward_string":"1h","chances":1}]}],
                            "progression":[{"min_level":0,"roulette_id":9}]})");
  auto t = RouletteLootManager::GetLootTable(5);
  EXPECT_EQ(t.id, 1);
  ASSERT_EQ(t.loots.size(), 2u);
  EXPECT_FLOAT_EQ(t.loots[0].chances_float, 0.75f);
  ASSERT_FALSE(Errors().empty());
  EXPECT_NE(Errors().back().find("does not have the ID: 9"), std::string::npos);
}

struct BadRecord {
  const char* name;
  const char* json;
};

void PrintTo(const BadRecord& c, std::ostream* os) { *os << c.name; }

class RefusedRecords : public RouletteTest, public ::testing::WithParamInterface<BadRecord> {};

TEST_P(RefusedRecords, TheBuiltInWheelIsUsed) {
  SetRemote("ROULETTE", GetParam().json);
  const auto& data = RouletteLootManager::data();
  ASSERT_FALSE(data.tables.empty());
  EXPECT_EQ(data.tables.front().loots.size(), Template::UI::Utils::Roulette::Roulette_Data::BuiltIn().tables.front().loots.size());
  auto t = RouletteLootManager::GetLootTable(1);
  float sum = 0;
  for (auto& l : t.loots) sum += l.chances_float;
  EXPECT_NEAR(sum, 1.0f, 1e-4f);
  EXPECT_FALSE(Errors().empty());
}

INSTANTIATE_TEST_SUITE_P(
    Bad, RefusedRecords,
    ::testing::Values(
        BadRecord{"NoTables", R"({"tables":[],"progression":[{"min_level":0,"roulette_id":1}]})"},
        BadRecord{"TableWithoutSlices", R"({"tables":[{"id":1,"loots":[]}],"progression":[{"min_level":0,"roulette_id":1}]})"},
        BadRecord{"AllWeightsZero",
                  R"({"tables":[{"id":1,"loots":[{"reward_string":"25c","chances":0},{"reward_string":"1h","chances":0}]}],"progression":[{"min_level":0,"roulette_id":1}]})"},
        BadRecord{"NoProgression", R"({"tables":[{"id":1,"loots":[{"reward_string":"25c","chances":1}]}],"progression":[]})"},
        BadRecord{"NotJson", "{tables"}),
    [](const ::testing::TestParamInfo<BadRecord>& i) { return std::string(i.param.name); });

TEST_F(RouletteTest, ASliceWithoutAPrizeIsLeftOutOfItsTable) {
  SetRemote("ROULETTE", R"({"tables":[{"id":1,"loots":[{"reward_string":"25c","chances":1},{"reward_string":"","chances":5},
                                                       {"reward_string":"2h","chances":-3},{"reward_string":"1h","chances":1}]}],
                            "progression":[{"min_level":0,"roulette_id":1}]})");
  auto t = RouletteLootManager::GetLootTable(1);
  ASSERT_EQ(t.loots.size(), 2u);
  EXPECT_EQ(t.loots[1].reward_string, "1h");
  EXPECT_FLOAT_EQ(t.loots[0].chances_float, 0.5f);
}

// ---- slates ----

// A wheel whose spawner has back pools "T0" to "T4" and front pools for coins and hints; coins
// show "coins_a", "coins_b", "coins_c" for tiers 1 to 3.
class WheelSlates : public RouletteTest {
 protected:
  WheelSlates() {
    auto* go = eng::ui::CreateUIObject("Wheel");
    wheel = go->AddComponent<Roulette>();
    spawner = go->AddComponent<RoulettePoolSpawner>();
    wheel->spawner = spawner;
    for (int t = 0; t <= 4; ++t) {
      const std::string tier = "T" + std::to_string(t);
      spawner->BackPool.push_back({tier, Back(tier), go->transform(), {}});
      spawner->BackTextPool.push_back({tier, Back(tier), go->transform(), {}});
    }
    for (const std::string type : {"Money", "Hint"}) {
      const std::string picture = type == "Money" ? "coin" : "hint";
      spawner->FrontPool.push_back({type, Front(picture, false), go->transform(), {}});
      spawner->FrontTextPool.push_back({type, Front(picture, true), go->transform(), {}});
    }
  }
  static std::function<RouletteSlate*(eng::Transform*)> Back(std::string tier) {
    return [tier](eng::Transform* parent) {
      auto* g = eng::ui::StretchedRect(tier, parent);
      auto* slate = g->AddComponent<RouletteSlate>();
      slate->BackImage = eng::ui::AddImage(g, "circle", eng::Color::white(), false);
      return slate;
    };
  }
  static std::function<RouletteSlate_Text*(eng::Transform*)> Front(std::string picture, bool text) {
    return [picture, text](eng::Transform* parent) {
      auto* g = eng::ui::StretchedRect(text ? "FrontText" : "Front", parent);
      auto* slate = g->AddComponent<RouletteSlate_Text>();
      if (text) slate->RewardText = eng::ui::AddLabel(eng::ui::StretchedRect("Amount", g->transform()), "", 40, eng::Color::white());
      else slate->RewardImage = eng::ui::AddImage(eng::ui::StretchedRect("Icon", g->transform()), picture, eng::Color::white(), false);
      slate->CoinsSprites = {"coins_a", "coins_b", "coins_c"};
      return slate;
    };
  }
  // One table from level 0, another from level 10.
  void Tables(const std::string& first, const std::string& second = R"([{"reward_string":"25c","chances":1}])") {
    SetRemote("ROULETTE", R"({"tables":[{"id":1,"loots":)" + first + R"(},{"id":2,"loots":)" + second +
                              R"(}],"progression":[{"min_level":0,"roulette_id":1},{"min_level":10,"roulette_id":2}]})");
  }
  template <class Slate, class Pool>
  static std::vector<Slate*> Shown(std::vector<Pool>& pools) {
    std::vector<Slate*> out;
    for (auto& p : pools)
      for (auto& ref : p.pool)
        if (ref && ref->gameObject()->activeSelf()) out.push_back(ref.get());
    return out;
  }
  template <class Pool>
  static size_t Made(std::vector<Pool>& pools) {
    size_t n = 0;
    for (auto& p : pools) n += p.pool.size();
    return n;
  }
  std::vector<RouletteSlate*> Backs() { return Shown<RouletteSlate>(spawner->BackPool); }
  std::vector<RouletteSlate_Text*> Fronts() { return Shown<RouletteSlate_Text>(spawner->FrontPool); }
  std::vector<RouletteSlate_Text*> FrontTexts() { return Shown<RouletteSlate_Text>(spawner->FrontTextPool); }

  Roulette* wheel = nullptr;
  RoulettePoolSpawner* spawner = nullptr;
};

TEST_F(WheelSlates, SlatesAreReusedAcrossOpeningsAndShowTheirNewSlice) {
  Tables(R"([{"tier":3,"reward_string":"100c","chances":1},{"tier":0,"reward_string":"1h","chances":1},
             {"tier":1,"reward_string":"25c","chances":1}])",
         R"([{"tier":0,"reward_string":"10c","chances":1},{"tier":0,"reward_string":"2h","chances":1}])");
  wheel->Initialize(1);
  ASSERT_EQ(Backs().size(), 3u);
  const auto firstCoin = Fronts().front();
  EXPECT_EQ(firstCoin->RewardImage->sprite(), "coins_c");
  // Backs are filled to their share (with a hair of overlap) and start at their slice's angle.
  auto* second = spawner->BackPool[0].pool.front().get();  // "T0": the hint
  EXPECT_NEAR(second->BackImage->fillAmount(), 1.0f / 3 + 0.0014f / 3, 1e-5f);
  EXPECT_NEAR(second->transform()->localEulerAngles().z, 119.9f, 1e-3f);

  wheel->Initialize(11);
  EXPECT_EQ(Backs().size(), 2u) << "slates of the last opening go back to their pools";
  EXPECT_EQ(Fronts().size(), 2u);
  EXPECT_EQ(Made(spawner->FrontPool), 3u) << "a pool makes a slate only when all of its own are shown";
  EXPECT_EQ(Made(spawner->BackPool), 4u) << "T3, T1 and two of T0";
  EXPECT_EQ(spawner->BackPool[0].pool.size(), 2u) << "both slices of tier 0 come from its pool";
  ASSERT_TRUE(firstCoin->gameObject()->activeSelf()) << "the coins slate is taken again";
  EXPECT_EQ(firstCoin->RewardImage->sprite(), "coin") << "a reused slate shows its own picture again for tier 0";
  std::vector<std::string> labels;
  for (auto* f : FrontTexts()) labels.push_back(f->RewardText->text());
  EXPECT_EQ(labels, (std::vector<std::string>{"+10", "+2"}));

  wheel->gameObject()->SetActive(false);
  EXPECT_FALSE(wheel->initialized);
  EXPECT_TRUE(Backs().empty() && Fronts().empty() && FrontTexts().empty());
}

TEST_F(WheelSlates, AMissingPoolLogsAndLeavesTheOtherSlicesDrawn) {
  spawner->BackPool.push_back({"T7", nullptr, wheel->transform(), {}});  // a pool that cannot make slates
  Tables(R"([{"tier":9,"reward_string":"25c","chances":1},{"tier":7,"reward_string":"1h","chances":1},
             {"tier":0,"reward_string":"1y","chances":1},{"tier":0,"reward_string":"2h","chances":1}])");
  wheel->Initialize(1);
  EXPECT_EQ(Backs().size(), 2u);
  EXPECT_EQ(Fronts().size(), 3u) << "the bullseye has no front pool";
  const auto errors = Errors();
  for (const std::string expected : {"RoulettePoolSpawner: No puedo dar un Slate Back de Tier: T9",
                                     "RoulettePoolSpawner: No puedo dar un Slate Back Text de Tier: T9",
                                     "RoulettePoolSpawner: No puedo dar un Slate Back de Tier: T7",
                                     "RoulettePoolSpawner: No puedo dar un Slate Front de Tier: Bullseye"})
    EXPECT_NE(std::find(errors.begin(), errors.end(), expected), errors.end()) << expected;

  auto* stray = eng::ui::CreateUIObject("Stray");
  EXPECT_FALSE(spawner->ReturnSlateBack(stray->AddComponent<RouletteSlate>()));
  EXPECT_FALSE(spawner->ReturnSlateFront(stray->AddComponent<RouletteSlate_Text>()));
  EXPECT_EQ(Errors().back(), "RoulettePoolSpawner: No puedo dar un Slate Front de Tier que contenga este Slate");
  EXPECT_EQ(Errors()[Errors().size() - 2], "RoulettePoolSpawner: No puedo dar un Slate Back de Tier que contenga este Slate");
  EXPECT_TRUE(spawner->ReturnSlateFront(Fronts().front()));
  EXPECT_EQ(Fronts().size(), 2u);
}

struct LookCase {
  const char* name;
  const char* prize;
  int tier;
  const char* back;     // the back pool the slice's backs come from
  const char* picture;  // the front's picture
  const char* label;
};
void PrintTo(const LookCase& c, std::ostream* os) { *os << c.name; }

class SliceLooks : public WheelSlates, public ::testing::WithParamInterface<LookCase> {};

TEST_P(SliceLooks, BackAndPictureFollowTheTier) {
  const auto c = GetParam();
  Tables(std::string(R"([{"tier":)") + std::to_string(c.tier) + R"(,"reward_string":")" + c.prize + R"(","chances":1}])");
  wheel->Initialize(1);
  ASSERT_EQ(Backs().size(), 1u);
  EXPECT_EQ(Backs().front()->gameObject()->name(), c.back);
  ASSERT_EQ(Shown<RouletteSlate>(spawner->BackTextPool).size(), 1u);
  EXPECT_EQ(Shown<RouletteSlate>(spawner->BackTextPool).front()->gameObject()->name(), c.back);
  ASSERT_EQ(Fronts().size(), 1u);
  EXPECT_EQ(Fronts().front()->RewardImage->sprite(), c.picture);
  ASSERT_EQ(FrontTexts().size(), 1u);
  EXPECT_EQ(FrontTexts().front()->RewardText->text(), c.label);
}

INSTANTIATE_TEST_SUITE_P(
    Tiers, SliceLooks,
    ::testing::Values(LookCase{"CoinsOfTier0KeepTheCoin", "25c", 0, "T0", "coin", "+25"},
                      LookCase{"CoinsOfTier1", "50c", 1, "T1", "coins_a", "+50"},
                      LookCase{"CoinsOfTier3", "250c", 3, "T3", "coins_c", "+250"},
                      LookCase{"CoinsPastTheTierPictures", "500c", 4, "T4", "coin", "+500"},
                      LookCase{"HelpsKeepTheirPictureAtAnyTier", "2h", 2, "T2", "hint", "+2"}),
    [](const ::testing::TestParamInfo<LookCase>& i) { return std::string(i.param.name); });

// ---- text forms ----

TEST_F(RouletteTest, TextFormsReadTheirPartsAndMarkUnreadableOnes) {
  const Roulette_Progression step("10|3", "ES", 2);
  EXPECT_EQ(step.id.Language, "ES");
  EXPECT_EQ(step.id.ID, 2);
  EXPECT_EQ(step.MinLevel(), 10);
  EXPECT_EQ(step.Roulette_ID(), 3);
  const Roulette_Progression halfRead("x|4", "ES", 0);
  EXPECT_EQ(halfRead.MinLevel(), -1);
  EXPECT_EQ(halfRead.Roulette_ID(), 4);
  EXPECT_EQ(Roulette_Progression("7", "ES", 0).Roulette_ID(), -1) << "no table part";

  const Roulette_Tier tier("30T2");
  EXPECT_EQ(tier.Chances, 30);
  EXPECT_EQ(tier.Tier, 2);
  EXPECT_EQ(Roulette_Tier("30Tx").Tier, -1);
  EXPECT_TRUE(Errors().empty());

  Roulette_Progression("", "ES", 0);
  Roulette_Tier("");
  Roulette_Progression_Set("");
  EXPECT_EQ(Errors().size(), 3u) << "each empty text reports that it has no part";
}

TEST_F(RouletteTest, AProgressionSetPicksItsTableByLevelLikeTheRemoteRecord) {
  // Steps out of order: they are taken by min_level, each for the levels above it.
  const Roulette_Progression_Set set("ALL;30|3;0|1;10|2");
  EXPECT_EQ(set.Language, "ALL");
  ASSERT_EQ(set.steps.size(), 3u);
  EXPECT_EQ(set.steps[2].id.ID, 2);
  const std::map<int, int> tableByLevel = {{1, 1}, {10, 1}, {11, 2}, {30, 2}, {31, 3}};
  for (auto [level, table] : tableByLevel) EXPECT_EQ(set.GetRouletteID(level), table) << "level " << level;
  EXPECT_EQ(Roulette_Progression_Set("ALL").GetRouletteID(5), 0) << "no steps";
}

}  // namespace
