// The manager's add, remove and cost rules.
#include <gtest/gtest.h>

#include <climits>
#include <ostream>
#include <string>
#include <vector>

#include "TolvanPlugins/CurrencySystem/CurrencyEvents.h"
#include "currency_fixture.h"
#include "engine/core/record.h"
#include "engine/core/resources.h"

namespace {

using currency_test::CurrencyFixture;
using M = CurrencyManager_Template;

// Adds a listener to the plain fixture that turns each added-currency event into text such as
// "Money:5", so a test can compare the events, their amounts and their order in one list.
class CurrencyManagerTest : public CurrencyFixture {
 protected:
  CurrencyManagerTest() {
    // The event carries the amount asked for, not the change made: adding INT_MAX to 49 is logged
    // with INT_MAX, although the balance only rises by INT_MAX - 49.
    GEvent_Currency_AddedCurrency::RegisterListener(
        {this, [this](GEvent_Currency_AddedCurrency& e) { events.push_back(e.Type + ":" + std::to_string(e.Amount)); }});
  }
  // Initialised before the constructor body, so the manager is set up before the listener is
  // registered.
  CurrencyManager* manager = MakeManager();
  std::vector<std::string> events;
};

TEST_F(CurrencyManagerTest, KeysAreSeededFromTheInitialBalancesOnFirstTouch) {
  // Asking whether a key exists does not create it; the GetCurrency call below does.
  EXPECT_FALSE(manager->IsCurrencyKey("Money"));
  EXPECT_EQ(manager->GetCurrency("Money"), 100);
  EXPECT_TRUE(manager->IsCurrencyKey("Money"));
  manager->_AddCurrency("Hint", 2);  // seeded (3) then added
  EXPECT_EQ(manager->GetCurrency("Hint"), 5);
  EXPECT_TRUE(manager->_RemoveCurrency("Rocket", 1));  // seeded (1) then removed
  EXPECT_EQ(manager->GetCurrency("Rocket"), 0);
  // i() gives the manager that was initialised first, here the fixture's.
  EXPECT_EQ(M::i(), manager);
}

// One operation on a known balance of 49 coins (or on an unknown key), what it answers and leaves.
struct Op {
  const char* name;
  std::function<bool(CurrencyManager*)> run;  // the answer (true for operations without one)
  bool answer;
  // The key whose balance is read afterwards; it differs from "Money" in the rows about an unknown
  // key.
  std::string key;
  int balanceAfter;
  // The complete list of expected events, so an empty one means that the operation must not raise
  // any.
  std::vector<std::string> events;
};

// GoogleTest finds this by argument-dependent lookup. Without it, a failing row would be printed
// as the raw bytes of the struct.
void PrintTo(const Op& op, std::ostream* os) { *os << op.name; }

// Joins the manager and its listener with the table parameter. GoogleTest builds a new fixture for
// each row, so no balance or event carries over to the next.
class CurrencyRulesTest : public CurrencyManagerTest, public ::testing::WithParamInterface<Op> {};

TEST_P(CurrencyRulesTest, Rule) {
  const auto& op = GetParam();
  // Setting a balance raises no added event, so the list holds only what the operation itself
  // causes.
  manager->SetCurrency("Money", 49);
  EXPECT_EQ(op.run(manager), op.answer) << op.name;
  EXPECT_EQ(manager->GetCurrency(op.key), op.balanceAfter) << op.name;
  EXPECT_EQ(events, op.events) << op.name;
}

// The balance of 49 sits at the edges: 50 is refused and 49 leaves 0. With the test prices, Hint
// (25) leaves 24 and Rocket (60) is too dear. A std::string as second argument picks the overload
// that looks up a price instead of taking an amount. A missing price reads as 0 from GetCost, but
// paying by such an alias still answers false, so a misspelt alias does not give an item away.
INSTANTIATE_TEST_SUITE_P(
    Table, CurrencyRulesTest,
    ::testing::Values(
        Op{"remove more than the balance", [](auto* m) { return m->_RemoveCurrency("Money", 50); }, false, "Money", 49, {}},
        Op{"remove the whole balance", [](auto* m) { return m->_RemoveCurrency("Money", 49); }, true, "Money", 0, {}},
        Op{"remove a negative amount", [](auto* m) { return m->_RemoveCurrency("Money", -10); }, false, "Money", 49, {}},
        Op{"remove from an unknown key", [](auto* m) { return m->_RemoveCurrency("Gems", 1); }, false, "Gems",
           M::UNKNOWN_CURRENCY, {}},
        Op{"add to an unknown key", [](auto* m) { m->_AddCurrency("Gems", 5); return true; }, true, "Gems",
           M::UNKNOWN_CURRENCY, {}},
        Op{"add zero", [](auto* m) { m->_AddCurrency("Money", 0); return true; }, true, "Money", 49, {"Money:0"}},
        Op{"add past the top stops there", [](auto* m) { m->_AddCurrency("Money", INT_MAX); return true; }, true,
           "Money", INT_MAX, {"Money:" + std::to_string(INT_MAX)}},
        Op{"pay a price by alias", [](auto* m) { return m->RemoveCurrency_UpdateUIInstant("Money", std::string("Hint")); },
           true, "Money", 24, {}},
        Op{"pay a price that is too high", [](auto* m) { return m->RemoveCurrency_UpdateUIInstant("Money", std::string("Rocket")); },
           false, "Money", 49, {}},
        Op{"an alias without a price removes nothing",
           [](auto* m) { return m->RemoveCurrency_UpdateUIAnimate("Money", std::string("Nope")); }, false, "Money", 49, {}},
        Op{"the unknown value never becomes a balance",
           [](auto* m) { m->SetCurrency("Money", M::UNKNOWN_CURRENCY); return true; }, true, "Money", 49, {}}));

// The two lookups have different defaults: a missing balance is the unknown value, a missing price
// is 0. A caller that must tell "free" from "no price" cannot do so by GetCost alone.
TEST_F(CurrencyManagerTest, InitialValuesAndCostsAnswerTheirDefaultsForMissingKeys) {
  EXPECT_EQ(manager->GetCurrency_initial("Hint"), 3);
  EXPECT_EQ(manager->GetCurrency_initial("Gems"), M::UNKNOWN_CURRENCY);
  EXPECT_EQ(manager->GetCost("Bullseye"), 40);
  EXPECT_EQ(manager->GetCost("Gems"), 0);
  ASSERT_NE(manager->GetInitalCurrency_Dictionary(), nullptr);
  // Counts the keys of the test settings, including "Power", whose balance is 0: a zero entry is
  // still a known currency.
  EXPECT_EQ(manager->GetInitalCurrency_Dictionary()->Count(), 6);
}

TEST_F(CurrencyManagerTest, WithoutAProfileThereAreNoBalances) {
  // The profile goes away after the manager was initialised, which shows that the manager looks it
  // up on use and does not hold on to the balances.
  CurrencyProfileLink::Clear();
  EXPECT_EQ(manager->GetCurrency("Money"), M::UNKNOWN_CURRENCY);
  manager->_AddCurrency("Money", 5);
  EXPECT_FALSE(manager->_RemoveCurrency("Money", 1));
  EXPECT_FALSE(manager->IsCurrencyKey("Money"));
  // An add that cannot be stored must not be announced either, or listeners would show coins that
  // the player does not have.
  EXPECT_TRUE(events.empty());
}

TEST_F(CurrencyManagerTest, RemotePricesReplaceTheAssetsOneFrameAfterInitialize) {
  // Set before Initialize, which leads to the lookup a frame later. The function is static and
  // outlives this test; the fixture's constructor resets it for the next one.
  CurrencyManager::RemoteCost = [](const std::string& alias) -> std::optional<int> {
    if (alias == "Hint") return 7;
    return std::nullopt;  // the others keep the asset's price
  };
  auto* second = eng::GameObject::Create("Other")->AddComponent<CurrencyManager>();
  second->Initialize(currency_test::TestSettings());
  // Until the next frame the price is still the one from the settings, so code that reads a cost
  // right after Initialize sees 25, not 7.
  EXPECT_EQ(second->GetCost("Hint"), 25);
  Step();
  EXPECT_EQ(second->GetCost("Hint"), 7);
  EXPECT_EQ(second->GetCost("Rocket"), 60);
  EXPECT_EQ(M::i(), manager);  // the first manager stays the instance
}

// Only touched keys are stored, in the order of their first touch: reading Money seeds 100, and
// adding to Hint seeds 3 and makes it 4.
TEST_F(CurrencyManagerTest, BalancesAreStoredInTheProfileForm) {
  manager->GetCurrency("Money");
  manager->_AddCurrency("Hint", 1);
  auto* balances = CurrencyProfileLink::GetBalances(false);
  ASSERT_NE(balances, nullptr);
  // Keys and values are parallel lists, matched by position. The comparison is on text, so a
  // renamed field or a changed order fails here.
  EXPECT_EQ(eng::ToJson(*balances), R"({"_keys":["Money","Hint"],"_values":[100,4]})");
}

}  // namespace

namespace {

// A plain test without the fixture, so it makes its own engine before loading the asset.
TEST(CurrencySettingsAsset, ShipsEveryCurrencyAndEveryPrice) {
  eng::Engine engine;
  auto settings = eng::Resources::Load<CurrencySettings>(CurrencyManager_Template::prefsPathFromResources);
  ASSERT_NE(settings, nullptr);
  for (const char* key : {"Money", "Hint", "Rocket", "Bullseye", "Bees", "Power"})
    EXPECT_TRUE(settings->InitialCurrencies.ContainsKey(key)) << key;
  // A price of 0 would look the same as a missing one, since GetCost answers 0 for both.
  for (const char* alias : {"Hint", "Rocket", "Bullseye"}) EXPECT_GT(settings->Costs.at(alias), 0) << alias;
  // A new player can afford a few helps.
  EXPECT_GE(settings->InitialCurrencies.at("Money"), 2 * settings->Costs.at("Hint"));
}

}  // namespace

namespace {

// Without a readable settings asset the manager runs on the shipped balances and prices, not on
// unknown currencies (-12345) and free helps.
TEST_F(CurrencyFixture, WithoutItsSettingsAssetTheShippedValuesServe) {
  // An explicit null replaces the helper's default settings. Those start with 100 coins, so the
  // 250 below can only come from the built-in values.
  auto* m = MakeManager(nullptr);
  EXPECT_EQ(m->GetCurrency("Money"), 250);
  EXPECT_EQ(m->GetCurrency("Hint"), 3);
  EXPECT_EQ(m->GetCost("Rocket"), 120);
  m->_AddCurrency("Money", 2);  // the hidden-word coins are paid
  EXPECT_EQ(m->GetCurrency("Money"), 252);
  // One warning in total, even though several reads and an add follow the failed setup.
  ASSERT_EQ(Warnings().size(), 1u);
  EXPECT_NE(Warnings()[0].find("CurrencySettings"), std::string::npos);
  // The code's values are those of the shipped asset.
  auto shipped = eng::Resources::Load<CurrencySettings>(CurrencyManager_Template::prefsPathFromResources);
  ASSERT_TRUE(shipped);
  // Compared as JSON, so every serialised field counts. Whoever changes a balance or price in the
  // asset has to change ShippedDefaults as well.
  EXPECT_EQ(eng::ToJson(*CurrencySettings::ShippedDefaults()), eng::ToJson(*shipped));
}

TEST_F(CurrencyFixture, ANegativeInitialBalanceStartsAtZero) {
  // TestSettings builds a new object on each call, so the change below stays within this test.
  auto settings = currency_test::TestSettings();
  settings->InitialCurrencies.Set("Money", -40);
  auto* m = MakeManager(settings);
  EXPECT_EQ(m->GetCurrency("Money"), 0);
  // The correction to 0 is reported, and only once.
  ASSERT_EQ(Warnings().size(), 1u);
  EXPECT_NE(Warnings()[0].find("initial balance of Money is negative"), std::string::npos);
}

}  // namespace
