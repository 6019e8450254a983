#pragma once
// A counter whose text box is capped in width once the number grows past MaxDigits digits, and that
// shows the sale and daily-gift icons.
#include "TolvanPlugins/CurrencySystem/CurrencyEvents.h"
#include "TolvanPlugins/CurrencySystem/CurrencyUI.h"

namespace eng {
class ContentSizeFitter;
class Image;
class RectTransform;
}  // namespace eng

class CurrencyUI_ManagedOverflow : public CurrencyUI {
 public:
  float MaxChildWidth = 285;
  int MaxDigits = 5;
  eng::Ref<eng::ContentSizeFitter> myContentFitter;
  eng::Ref<eng::RectTransform> ChildRT;
  eng::Ref<eng::Image> normalIcon, salesIcon, alertDailyGift;
  int oldDigits = -1;

  // The number of characters of the value as written: its digits, and one for the sign of a
  // negative value (0 has one digit).
  static int DigitCount(int value);
  // The number written as n nines (99999 for 5).
  static int digitnumber(int n);

  void OnEnable() override;
  void OnDisable() override;

 protected:
  void ChangeText(int value) override;

 private:
  void OnSaleStarted(GEvent_IAPS_SaleStarted& e);
  void OnSaleIsOver(GEvent_IAPS_SaleIsOver& e);
  void OnDailyGift(GEvent_IAPS_DailyGift& e);
  void SetIcons(bool on);
  bool IconsSet() const;
  bool listening_ = false;
};
