#include "TolvanPlugins/Plinkett/Hints/UIHint.h"

#include <algorithm>
#include <cmath>

#include "TolvanPlugins/BasicTools/Trace/Trace.h"
#include "TolvanPlugins/BasicTools/UI/TButton.h"
#include "TolvanPlugins/CurrencySystem/CurrencyManager.h"
#include "TolvanPlugins/GameFlow/GameFlow_Template.h"
#include "TolvanPlugins/GameFlow/LevelNeighbours.h"
#include "TolvanPlugins/GameFlow/Models/LevelSession.h"
#include "TolvanPlugins/GameFlow/Models/Profile.h"
#include "TolvanPlugins/Plinkett/Hints/HintBehaviour.h"
#include "TolvanPlugins/Plinkett/Hints/HintNeighbours.h"
#include "TolvanPlugins/Plinkett/UI/LevelSceneHooks.h"
#include "TolvanPlugins/Plinkett/Utils/SmallEffects.h"
#include "TolvanPlugins/RemoteConfig/RemoteConfigManager.h"
#include "TolvanPlugins/RotatoryHintSale/RotatoryHintManager.h"
#include "TolvanPlugins/TimeRegionSystem/TimeSystem.h"
#include "engine/anim/animator.h"
#include "engine/core/math.h"
#include "engine/core/reset.h"
#include "engine/ui/text.h"

namespace {
std::vector<UIHint*>& Enabled() {
  static std::vector<UIHint*> list;
  return list;
}
const bool kReset = eng::OnReset([] { Enabled().clear(); });

CurrencyManager_Template* Currency() { return CurrencyManager_Template::i(); }

int SalesCounter() {
  Profile* p = Profile::instance();
  return p ? p->hintSalesCounter : 0;
}

void SetShown(eng::GameObject* g, bool on) {
  if (g && g->activeSelf() != on) g->SetActive(on);
}
}  // namespace

const std::vector<UIHint*>& UIHint::Instances() { return Enabled(); }

void UIHint::OnEnable() {
  GEvent_Currency_AddedCurrency::RegisterListener({this, &UIHint::OnCurrencyAdded});
  listeningCurrency_ = true;
  GEvent_Data_WordIsCorrect::RegisterListener({this, &UIHint::OnWordCorrect});
  GEvent_RoulettePopUp_HintSales::RegisterListener({this, &UIHint::SetHintSales});
  Enabled().push_back(this);
  if (!GameFlow_Template::isInstanceNull() && SalesCounter() > 0) ActiveSales(true);
  if (myBehaviour) myBehaviour->Init(this);
  UpdateHintUI();
}

void UIHint::OnDisable() {
  if (listeningCurrency_) GEvent_Currency_AddedCurrency::UnregisterListener({this, &UIHint::OnCurrencyAdded});
  listeningCurrency_ = false;
  GEvent_Data_WordIsCorrect::UnregisterListener({this, &UIHint::OnWordCorrect});
  GEvent_RoulettePopUp_HintSales::UnregisterListener({this, &UIHint::SetHintSales});
  std::erase(Enabled(), this);
}

int UIHint::Stock() const {
  auto* cm = Currency();
  return cm ? cm->GetCurrency(Type) : 0;
}

bool UIHint::isRotatorySale() {
  return RotatoryHintManager::GetCurrentRotateHint() == Type && RotatoryHintManager::IsCurrentRotateHintAvalaible();
}

int UIHint::MoneyCost() {
  auto* cm = Currency();
  const int cost = cm ? cm->GetCost(Type) : 0;
  if (cost == 0 && Type != CurrencyManager_Template::BEES) Trace::LogError("UIHint: Error when reaching for " + Type + " Cost");
  if (SalesCounter() > 0) return cost / 2;
  if (isRotatorySale()) {
    const float d = RotatoryHintManager::HintDiscount();
    // A discount that is not a number (a damaged record) leaves the price as it is.
    const float share = std::isnan(d) ? 1.0f : std::clamp(1.0f - d, 0.0f, 1.0f);
    return eng::SaturatingInt32(std::floor(share * static_cast<float>(cost)));
  }
  return cost;
}

void UIHint::Hint() {
  if (activeCD || LevelNeighbours::AnyPopUp()) return;
  activeCD = true;
  StartCoroutine(CoolDown());
  if (!myBehaviour) return;
  HintFollowUp followUp;
  if (Stock() > 0) {
    pending_ = Payment::Stock;
    followUp = [this](bool taken) { AfterInventoryHint(taken); };
  } else {
    auto* cm = Currency();
    const int coins = cm ? cm->GetCurrency(CurrencyManager_Template::MONEY) : 0;
    if (coins < MoneyCost()) {
      pending_ = Payment::None;
      HintNeighbours::NoCoins();
      return;
    }
    pending_ = Payment::Coins;
    followUp = [this](bool taken) { AfterBuyAHint(taken); };
  }
  myBehaviour->DoHintAction(Type, std::move(followUp));
}

eng::Routine UIHint::CoolDown() {
  co_await eng::WaitForSeconds(CoolDownSeconds);
  if (myButton) myButton->SetInteractable(true);
  activeCD = false;
}

bool UIHint::CanPayPending() {
  auto* cm = Currency();
  switch (pending_) {
    case Payment::Stock:
      return Stock() > 0;
    case Payment::Coins:
      return (cm ? cm->GetCurrency(CurrencyManager_Template::MONEY) : 0) >= MoneyCost();
    case Payment::None:
      return false;
  }
  return false;
}

bool UIHint::ChargePending() {
  auto* cm = Currency();
  if (!cm || !CanPayPending()) return false;
  if (pending_ == Payment::Stock) return cm->RemoveCurrency_UpdateUIInstant(Type, 1);
  const int price = MoneyCost();
  const bool sale = isRotatorySale();
  // A price of 0 (a full discount) is free: nothing to take.
  if (price > 0 && !cm->RemoveCurrency_UpdateUIAnimate(CurrencyManager_Template::MONEY, price, true, 0.5f, nullptr))
    return false;
  if (sale) RotatoryHintManager::RotatoryHintTaken();
  if (Profile* p = Profile::instance(); p && p->hintSalesCounter > 0) {
    --p->hintSalesCounter;
    if (p->hintSalesCounter == 0) ActiveSales(false);
  }
  return true;
}

void UIHint::AfterInventoryHint(bool taken) {
  if (taken && !SoundAlias.empty()) LevelSceneHooks::Play(SoundAlias);
  UpdateHintUI();
}

void UIHint::AfterBuyAHint(bool taken) {
  if (taken) {
    if (!SoundAlias.empty()) LevelSceneHooks::Play(SoundAlias);
    ForceUpdateAllInstance();
  }
  UpdateHintUI();
}

void UIHint::ForceUpdateAllInstance() {
  const auto list = Enabled();
  for (auto* h : list) h->UpdateHintUI();
}

void UIHint::UpdateHintUI() {
  if (HintPanelObject && myBehaviour) SetShown(HintPanelObject, myBehaviour->isUnlocked());
  const int stock = Stock();
  if (myBehaviour) myBehaviour->UpdateUI(stock);
  const bool sale = isRotatorySale();
  SetShown(SaleBackGO, sale);
  SetShown(SaleTextGO, stock <= 0 && sale);
  if (SaleText) {
    const float d = RotatoryHintManager::HintDiscount();
    SaleText->SetText("-" + std::to_string(eng::SaturatingInt32(std::floor(std::clamp(d, 0.0f, 1.0f) * 100.0f))) + "%");
  }
  if (stock <= 0) {
    SetShown(CoinObject, true);
    SetShown(xTextObject, false);
    ActiveSales(SalesCounter() > 0);
    if (_hintCostText) _hintCostText->SetText(std::to_string(MoneyCost()));
  } else {
    SetShown(CoinObject, false);
    SetShown(xTextObject, true);
    ActiveSales(false);
    if (_hintCostText) _hintCostText->SetText(std::to_string(stock));
  }
  if (_hintsCounterText) _hintsCounterText->SetText(std::to_string(SalesCounter()));
}

void UIHint::ActiveSales(bool on) {
  if (_sales) {
    if (on)
      _sales->SetButtonColors(notificationColor, outlineNotificationColor, iconNotificationColor, false);
    else
      _sales->SetButtonColors(defaultColor, outlineDefaultColor, iconDefaultColor, false);
  }
  if (_hintsCounterText && _hintsCounterText->transform()->parent())
    SetShown(_hintsCounterText->transform()->parent()->gameObject(), on && !NoDiscountTracker);
}

void UIHint::SetHintSales(GEvent_RoulettePopUp_HintSales& e) {
  if (Profile* p = Profile::instance()) p->hintSalesCounter += e.amount;
  ActiveSales(true);
  UpdateHintUI();
  if (e.animated && animator) animator->Play("shake");
}

void UIHint::OnCurrencyAdded(GEvent_Currency_AddedCurrency& e) {
  if (e.Type != Type) return;
  LevelSession* s = HintBehaviour::Session();
  if (s && !s->NewSession) UpdateHintUI();
}

void UIHint::OnWordCorrect(GEvent_Data_WordIsCorrect& e) {
  if (!e.isLastWord || !listeningCurrency_) return;
  GEvent_Currency_AddedCurrency::UnregisterListener({this, &UIHint::OnCurrencyAdded});
  listeningCurrency_ = false;
}

// ---- idle shake ----

void UIHint_Shake::Shake() {
  if (animator) animator->Play("shake");
}

void UIHint_Shake::OnEnable() {
  if (RemoteConfigManager::HINT_SHAKE_SECONDS_FIRST() <= 0) return;
  GEvent_Data_WordIsCorrect::RegisterListener({this, &UIHint_Shake::OnWord});
  GEvent_Data_HintGiven::RegisterListener({this, &UIHint_Shake::OnHint});
  timer_ = TimeSystem::AddTimerUpdate([this](eng::DateTime) { Tick(); });
  listening_ = true;
}

void UIHint_Shake::OnDisable() {
  if (!listening_) return;
  GEvent_Data_WordIsCorrect::UnregisterListener({this, &UIHint_Shake::OnWord});
  GEvent_Data_HintGiven::UnregisterListener({this, &UIHint_Shake::OnHint});
  TimeSystem::RemoveTimerUpdate(timer_);
  timer_ = -1;
  listening_ = false;
}

void UIHint_Shake::Tick() {
  ++counter;
  const int key = RemoteConfigManager::HINT_SHAKE_SECONDS_FIRST();
  if (key > 0 && counter >= key) {
    Shake();
    counter = 0;
  }
}
