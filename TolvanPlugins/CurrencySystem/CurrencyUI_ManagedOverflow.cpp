/*
 * Fits the counter's text box to the length of the number and switches its icons with the sale
 * state. A written value passes through ChangeText, which touches the layout when the character
 * count differs from oldDigits and then lets the base class write the text. OnEnable subscribes to
 * the sale and gift events and OnDisable undoes it, with listening_ remembering whether there is
 * anything to undo.
 */
#include "TolvanPlugins/CurrencySystem/CurrencyUI_ManagedOverflow.h"

#include <cstdint>

#include "TolvanPlugins/CurrencySystem/CurrencyProfileLink.h"
#include "engine/ui/graphic.h"
#include "engine/ui/layout.h"
#include "engine/ui/rect_transform.h"

int CurrencyUI_ManagedOverflow::DigitCount(int value) {
  // Counted on the digits themselves: 0 and negative values have no logarithm.
  int64_t v = value;
  int count = v < 0 ? 1 : 0;
  // Negated in 64 bits, because the lowest int has no positive int counterpart. -120 counts 1 for
  // the sign and 3 digits, so 4.
  if (v < 0) v = -v;
  do {
    ++count;
    v /= 10;
  } while (v > 0);
  return count;
}

int CurrencyUI_ManagedOverflow::digitnumber(int n) {
  int64_t value = 0;
  // 214748364 is a tenth of the largest int, rounded down, so the loop stops before the result
  // could overflow: n of 9 or more gives 999999999.
  for (int i = 0; i < n && value <= 214748364; ++i) value = value * 10 + 9;
  return static_cast<int>(value);
}

void CurrencyUI_ManagedOverflow::ChangeText(int value) {
  int digits = DigitCount(value);
  // A count-up writes many values of equal length, so the layout is left alone until the length
  // changes. -1 forces the first pass through.
  if (oldDigits != -1 && digits == oldDigits) {
    CurrencyUI::ChangeText(value);
    return;
  }
  if (digits > MaxDigits) {
    // The fitter goes off before the fixed width is set, so that it no longer drives the size. The
    // height is kept.
    if (auto* fitter = myContentFitter.get()) fitter->SetEnabled(false);
    if (auto* rect = ChildRT.get()) rect->SetSize({MaxChildWidth, rect->size().y});
  } else {
    if (auto* fitter = myContentFitter.get()) fitter->SetEnabled(true);
  }
  CurrencyUI::ChangeText(value);
  oldDigits = digits;
}

bool CurrencyUI_ManagedOverflow::IconsSet() const { return normalIcon && salesIcon && alertDailyGift; }

void CurrencyUI_ManagedOverflow::SetIcons(bool on) {
  if (auto* icon = normalIcon.get()) icon->gameObject()->SetActive(!on);
  if (auto* icon = salesIcon.get()) icon->gameObject()->SetActive(on);
  if (auto* icon = alertDailyGift.get()) icon->gameObject()->SetActive(on);
}

void CurrencyUI_ManagedOverflow::OnEnable() {
  CurrencyUI::OnEnable();
  // With an icon missing nothing is subscribed and no icon is touched.
  if (!IconsSet()) return;
  GEvent_IAPS_SaleStarted::RegisterListener({this, &CurrencyUI_ManagedOverflow::OnSaleStarted});
  GEvent_IAPS_SaleIsOver::RegisterListener({this, &CurrencyUI_ManagedOverflow::OnSaleIsOver});
  GEvent_IAPS_DailyGift::RegisterListener({this, &CurrencyUI_ManagedOverflow::OnDailyGift});
  listening_ = true;
  // Events report only changes, so a sale that began or ended while the counter was disabled is
  // picked up here.
  auto* sale = CurrencyProfileLink::GetSale();
  SetIcons(sale && sale->isOnSale());
}

void CurrencyUI_ManagedOverflow::OnDisable() {
  if (listening_) {
    GEvent_IAPS_SaleStarted::UnregisterListener({this, &CurrencyUI_ManagedOverflow::OnSaleStarted});
    GEvent_IAPS_SaleIsOver::UnregisterListener({this, &CurrencyUI_ManagedOverflow::OnSaleIsOver});
    GEvent_IAPS_DailyGift::UnregisterListener({this, &CurrencyUI_ManagedOverflow::OnDailyGift});
    listening_ = false;
  }
  CurrencyUI::OnDisable();
}

void CurrencyUI_ManagedOverflow::OnSaleStarted(GEvent_IAPS_SaleStarted& e) { SetIcons(e.Sale && e.Sale->isOnSale()); }

void CurrencyUI_ManagedOverflow::OnSaleIsOver(GEvent_IAPS_SaleIsOver&) { SetIcons(false); }

void CurrencyUI_ManagedOverflow::OnDailyGift(GEvent_IAPS_DailyGift& e) {
  if (auto* icon = alertDailyGift.get()) icon->gameObject()->SetActive(e.active);
}
