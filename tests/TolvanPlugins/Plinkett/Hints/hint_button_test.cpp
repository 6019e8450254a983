// The hint buttons: how a press is paid (stock, coins, half price, the rotatory discount), what the
// player gets when coins are short, the cool-down and the idle shake, the rocket's letters and
// sounds, and the bullseye's selection mode.
#include <gtest/gtest.h>

#include "TolvanPlugins/GameFlow/Models/Profile.h"
#include "TolvanPlugins/TimeRegionSystem/TimeSystem.h"
#include "TolvanPlugins/ValkoLocalization/Localization.h"
#include "tests/TolvanPlugins/Plinkett/Hints/helps_fixture.h"

namespace helpstest {
namespace {

struct PaymentCase {
  const char* name;
  int stock, coins, salesCounter;
  const char* rotation;  // the rotatory record, or "" for none
  bool online, currencyAds;
  // expected
  bool given;
  int stockAfter, coinsAfter, salesCounterAfter, rotatoryUsed;
  const char* toast;  // the key shown, or ""
};

class Payment : public HelpsWorld, public ::testing::WithParamInterface<PaymentCase> {};

TEST_P(Payment, OneHintPress) {
  const PaymentCase& c = GetParam();
  if (*c.rotation) SetRemote("ROTATORY_HINT", c.rotation);
  Play();
  RotatoryHintManager::Initialize();
  Set("Hint", c.stock);
  Set("Money", c.coins);
  flow->Profile()->hintSalesCounter = c.salesCounter;
  bool adsAsked = false;
  HintNeighbours::ShowCurrencyAds = [&](const std::string&) {
    adsAsked = true;
    return c.currencyAds;
  };
  online = c.online;
  auto* hint = Button<HintBehaviour_NormalHint>("Hint");
  const int hintedBefore = Count(LetterState::Hinted);
  const std::string toastText = *c.toast ? Localization::TranslateNoError(c.toast) : "";
  hint->Hint();
  Step(40);
  EXPECT_EQ(Count(LetterState::Hinted) - hintedBefore, c.given ? 1 : 0);
  EXPECT_EQ(Get("Hint"), c.stockAfter);
  EXPECT_EQ(Get("Money"), c.coinsAfter);
  EXPECT_EQ(flow->Profile()->hintSalesCounter, c.salesCounterAfter);
  EXPECT_EQ(flow->Profile()->RotatoryHintsUsed, c.rotatoryUsed);
  if (*c.toast)
    EXPECT_EQ(toasts, std::vector<std::string>{toastText});
  else
    EXPECT_TRUE(toasts.empty());
  EXPECT_EQ(adsAsked, c.online && !c.given && c.stock == 0 && c.coins < 25);
  EXPECT_EQ(HintNeighbours::CurrencyAdsTYPE, adsAsked ? "NoCoinPopUp_Hint" : "");
}

const char* kHintOnSale = R"({"hoursToRotate":24,"hintsRotation":["Hint"],"hintDiscount":0.3})";
const char* kRocketOnSale = R"({"hoursToRotate":24,"hintsRotation":["Rocket"],"hintDiscount":0.3})";
const char* kFullDiscount = R"({"hoursToRotate":24,"hintsRotation":["Hint"],"hintDiscount":1.5})";

INSTANTIATE_TEST_SUITE_P(
    Hints, Payment,
    ::testing::Values(
        PaymentCase{"StockFirstEvenWithoutCoins", 1, 0, 0, "", false, false, true, 0, 0, 0, 0, ""},
        PaymentCase{"CoinsAtFullPrice", 0, 100, 0, "", false, false, true, 0, 75, 0, 0, ""},
        PaymentCase{"HalfPriceWithTheSaleCounter", 0, 100, 3, "", false, false, true, 0, 88, 2, 0, ""},
        PaymentCase{"HalfPriceWinsOverTheRotatoryDiscount", 0, 100, 1, kHintOnSale, false, false, true, 0, 88, 0, 1, ""},
        PaymentCase{"RotatoryDiscount", 0, 100, 0, kHintOnSale, false, false, true, 0, 83, 0, 1, ""},
        PaymentCase{"ARotatorySaleOfAnotherTypeCostsFull", 0, 100, 0, kRocketOnSale, false, false, true, 0, 75, 0, 0, ""},
        PaymentCase{"AFullDiscountIsFree", 0, 0, 0, kFullDiscount, false, false, true, 0, 0, 0, 1, ""},
        PaymentCase{"CoinsShortOfflineShowTheToast", 0, 24, 0, "", false, false, false, 0, 24, 0, 0, "<NOINTERNET>"},
        PaymentCase{"CoinsShortOnlineOpenTheFreeCoins", 0, 24, 0, "", true, true, false, 0, 24, 0, 0, ""},
        PaymentCase{"CoinsShortOnlineWithoutFreeCoinsToast", 0, 24, 0, "", true, false, false, 0, 24, 0, 0,
                    "<VIDEO_STORE_TITLE_NOCOINS>"}),
    [](const ::testing::TestParamInfo<PaymentCase>& info) { return std::string(info.param.name); });

TEST_F(HelpsWorld, TheRotatoryAllowanceEndsWithTheLastSalePrice) {
  SetRemote("ROTATORY_HINT", R"({"hoursToRotate":24,"hintsRotation":["Hint"],"hintDiscount":0.5,"amountOfHintsPerRotation":2})");
  Play();
  RotatoryHintManager::Initialize();
  Set("Money", 100);
  auto* hint = Button<HintBehaviour_NormalHint>("Hint");
  std::vector<int> prices;
  for (int k = 0; k < 3; ++k) {
    const int before = Get("Money");
    hint->Hint();
    Step(40);
    prices.push_back(before - Get("Money"));
  }
  EXPECT_EQ(prices, (std::vector<int>{12, 12, 25}));
}

TEST_F(HelpsWorld, AHintWithNoLetterLeftIsNotCharged) {
  Play();
  Set("Money", 100);
  LeaveHidden(0);
  auto* hint = Button<HintBehaviour_NormalHint>("Hint");
  hint->Hint();
  Step(40);
  EXPECT_EQ(Get("Money"), 100);
  EXPECT_TRUE(SoundNames().empty());
}

TEST_F(HelpsWorld, PressesDuringTheCoolDownOrAPopUpAreIgnored) {
  Play();
  Set("Hint", 5);
  auto* hint = Button<HintBehaviour_NormalHint>("Hint");
  hint->Hint();
  Step(18);  // 0.3 s
  hint->Hint();
  EXPECT_EQ(Get("Hint"), 4) << "a press within 0.55 s does nothing";
  Step(18);
  hint->Hint();
  EXPECT_EQ(Get("Hint"), 3);
  Step(40);
  open.insert("SettingsPopUp");
  hint->Hint();
  EXPECT_EQ(Get("Hint"), 3) << "a press under a pop-up does nothing";
}

TEST_F(HelpsWorld, TheIdleShakeCountsTicksWithoutAWordOrAHint) {
  SetRemote("HINT_SHAKE_SECONDS_FIRST", 3);
  Play();
  auto* hint = Button<HintBehaviour_NormalHint>("Hint");
  auto* shaker = hint->gameObject()->AddComponent<UIHint_Shake>();
  shaker->animator = hint->animator;
  auto shaking = [&] { return hint->animator->GetCurrentAnimatorStateInfo(0).IsName("shake"); };
  auto tick = [] { TimeSystem::OnTimerUpdate.Invoke(eng::DateTime::Now()); };
  tick();
  tick();
  EXPECT_FALSE(shaking());
  Session()->CheckWord("tea", flow->Profile(), -1, -1);  // a word restarts the count
  tick();
  tick();
  EXPECT_FALSE(shaking());
  tick();
  EXPECT_TRUE(shaking());
  EXPECT_EQ(shaker->counter, 0);
}

TEST_F(HelpsWorld, ARocketWithTwoLettersLeftRevealsBothWithStaggeredSounds) {
  Play();
  Set("Rocket", 1);
  LeaveHidden(2);
  auto* rocket = Button<HintBehaviour_RocketHint>("Rocket");
  EXPECT_TRUE(rocket->myBehaviour->isUnlocked()) << "owning a rocket unlocks its button";
  const float start = eng::Time::time();
  rocket->Hint();
  Step(60);
  EXPECT_EQ(Count(LetterState::Hidden), 0);
  EXPECT_EQ(Get("Rocket"), 0);
  std::vector<float> at;
  for (auto& [alias, time] : sounds)
    if (alias == "Rocket") at.push_back(time - start);
  ASSERT_EQ(at.size(), 2u);
  EXPECT_NEAR(at[0], 0.0f, 0.02f);
  EXPECT_NEAR(at[1], 0.3f, 0.03f);
}

TEST_F(HelpsWorld, BullseyeModeIsEnteredCancelledAndPicked) {
  Play();
  Set("Bullseye", 1);
  Set("Money", 0);
  auto* bull = Button<HintBehaviour_BullseyeHint>("Bullseye");
  auto* hint = Button<HintBehaviour_NormalHint>("Hint");
  Set("Hint", 1);
  auto press = [&](UIHint* h) {
    h->Hint();
    Step(40);
  };
  press(bull);
  press(bull);
  EXPECT_EQ(bullseye, (std::vector<bool>{true, false})) << "a second press turns it off";
  press(bull);
  GEvent_Letter_OnLetterSet wheel;
  wheel.FireEvent();
  press(bull);
  press(hint);  // another help ends the mode
  EXPECT_EQ(bullseye, (std::vector<bool>{true, false, true, false, true, false}));
  EXPECT_FALSE(HintBehaviour_BullseyeHint::StatusActive);
  EXPECT_EQ(Get("Bullseye"), 1) << "nothing is charged without a pick";

  press(bull);
  const LetterData pick = Session()->GiveHiddenLetter(1).at(0);
  GEvent_Bullseye_LetterSelected selected;
  selected.Data = pick;
  selected.FireEvent();
  const auto& w = Session()->Words()[static_cast<size_t>(pick.letterID.X)];
  EXPECT_EQ(w._Letters[static_cast<size_t>(pick.letterID.Y)]._State, LetterState::Hinted);
  EXPECT_EQ(Get("Bullseye"), 0);
  const auto names = SoundNames();
  EXPECT_EQ(std::count(names.begin(), names.end(), "click"), 5);
}

TEST_F(HelpsWorld, ABullseyePickPaysAsDecidedAtThePressOrGivesNothing) {
  Play();
  auto* bull = Button<HintBehaviour_BullseyeHint>("Bullseye");
  auto pickAfter = [&](std::function<void()> meanwhile) {
    bull->Hint();
    Step(40);
    meanwhile();
    const LetterData pick = Session()->GiveHiddenLetter(1).at(0);
    GEvent_Bullseye_LetterSelected selected;
    selected.Data = pick;
    selected.FireEvent();
    return Session()->Words()[static_cast<size_t>(pick.letterID.X)]._Letters[static_cast<size_t>(pick.letterID.Y)]._State;
  };
  // Pressed paying from the stock; the stock is gone at the pick: coins are not taken instead.
  Set("Bullseye", 1);
  Set("Money", 500);
  EXPECT_EQ(pickAfter([&] { Set("Bullseye", 0); }), LetterState::Hidden);
  EXPECT_EQ(Get("Money"), 500);
  // Pressed paying coins; they were spent before the pick: nothing revealed, nothing charged.
  Set("Money", 40);
  EXPECT_EQ(pickAfter([&] { Set("Money", 10); }), LetterState::Hidden);
  EXPECT_EQ(Get("Money"), 10);
  // Paid as pressed.
  Set("Money", 40);
  EXPECT_EQ(pickAfter([] {}), LetterState::Hinted);
  EXPECT_EQ(Get("Money"), 0);
}

TEST_F(HelpsWorld, TheButtonShowsStockOrPriceAndTheSaleMarks) {
  SetRemote("ROTATORY_HINT", R"({"hoursToRotate":24,"hintsRotation":["Rocket"],"hintDiscount":0.5})");
  Play();
  RotatoryHintManager::Initialize();
  Set("Rocket", 2);
  auto* rocket = Button<HintBehaviour_RocketHint>("Rocket");
  auto* hint = Button<HintBehaviour_NormalHint>("Hint");
  for (auto* b : {rocket, hint}) {
    b->_hintCostText = eng::ui::CreateUIObject("Cost", b->transform())->AddComponent<eng::Text>();
    b->SaleBackGO = eng::ui::CreateUIObject("SaleBack", b->transform());
    b->SaleTextGO = eng::ui::CreateUIObject("SaleText", b->transform());
    b->CoinObject = eng::ui::CreateUIObject("Coin", b->transform());
    b->UpdateHintUI();
  }
  EXPECT_EQ(rocket->_hintCostText->text(), "2");
  EXPECT_TRUE(rocket->SaleBackGO->activeSelf());
  EXPECT_FALSE(rocket->SaleTextGO->activeSelf()) << "the percentage shows only without stock";
  EXPECT_FALSE(hint->SaleBackGO->activeSelf()) << "the sale changes only the rocket";
  Set("Rocket", 0);
  rocket->UpdateHintUI();
  EXPECT_EQ(rocket->_hintCostText->text(), "30");
  EXPECT_TRUE(rocket->SaleTextGO->activeSelf());
  EXPECT_TRUE(rocket->CoinObject->activeSelf());
}

}  // namespace
}  // namespace helpstest
