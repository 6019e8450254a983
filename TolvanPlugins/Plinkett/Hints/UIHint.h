#pragma once
// A hint button: one per kind of help ("Hint", "Rocket", "Bullseye", "Bees"; the same text is the
// stock's currency key and the price alias). It decides whether a press may go ahead, how it is
// paid (the stock first, else coins at the current price), what the player sees when coins are
// short, and what it shows: the stock or the price, the rotatory sale's marks and the half-price
// counter. The help itself is its HintBehaviour's business; the behaviour charges through the
// button before it gives anything, so a charge that fails gives nothing.
#include <string>
#include <vector>

#include "TolvanPlugins/BasicTools/Utils/GEvents.h"
#include "engine/core/game_object.h"
#include "engine/core/math.h"
#include "engine/core/routine.h"

namespace eng {
class Animator;
class Text;
}  // namespace eng
class HintBehaviour;
class TButton;
class UIButtonNotification;

class UIHint : public eng::Behaviour {
 public:
  enum class Payment { None, Stock, Coins };

  // ---- authored ----
  std::string Type;
  bool NoDiscountTracker = false;
  UIButtonNotification* _sales = nullptr;
  eng::Text* _hintCostText = nullptr;
  eng::Text* _hintsCounterText = nullptr;
  eng::Animator* animator = nullptr;
  eng::GameObject* CoinObject = nullptr;
  eng::GameObject* xTextObject = nullptr;
  eng::GameObject* SaleBackGO = nullptr;
  eng::GameObject* SaleTextGO = nullptr;
  eng::Text* SaleText = nullptr;
  eng::GameObject* HintPanelObject = nullptr;
  HintBehaviour* myBehaviour = nullptr;
  TButton* myButton = nullptr;
  std::string SoundAlias = "Hint";
  bool activeCD = false;
  eng::Color defaultColor{1, 1, 1, 1}, notificationColor{1, 0.85f, 0.3f, 1};
  eng::Color outlineDefaultColor{1, 1, 1, 1}, outlineNotificationColor{1, 0.6f, 0.1f, 1};
  eng::Color iconDefaultColor{1, 1, 1, 1}, iconNotificationColor{1, 1, 1, 1};

  static constexpr float CoolDownSeconds = 0.55f;

  // The press.
  void Hint();
  // Coin price of one hint of Type now.
  int MoneyCost();
  bool isRotatorySale();
  void UpdateHintUI();
  void ActiveSales(bool on);
  static void ForceUpdateAllInstance();
  // The enabled buttons.
  static const std::vector<UIHint*>& Instances();

  void AfterInventoryHint(bool taken);
  void AfterBuyAHint(bool taken);
  void SetHintSales(GEvent_RoulettePopUp_HintSales& e);

  // How the press in course pays (decided once, at the press).
  Payment PendingPayment() const { return pending_; }
  // Whether the pending payment can still be made.
  bool CanPayPending();
  // Makes the pending payment: the stock's one, or the current price in coins (a price of 0 is
  // free). False, changing nothing, when it cannot be made.
  bool ChargePending();

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  void OnCurrencyAdded(GEvent_Currency_AddedCurrency& e);
  void OnWordCorrect(GEvent_Data_WordIsCorrect& e);
  eng::Routine CoolDown();
  int Stock() const;
  bool listeningCurrency_ = false;
  Payment pending_ = Payment::None;
};

// Shakes the button after HINT_SHAKE_SECONDS_FIRST timer ticks without a word found or a hint taken.
class UIHint_Shake : public eng::Behaviour {
 public:
  eng::Animator* animator = nullptr;
  int counter = 0;

  void Shake();
  void Tick();

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  void OnWord(GEvent_Data_WordIsCorrect&) { counter = 0; }
  void OnHint(GEvent_Data_HintGiven&) { counter = 0; }
  bool listening_ = false;
  int timer_ = -1;
};
