/*
 * Routes access to the balances and the sale through two replaceable functions, so the currency
 * code needs no knowledge of the profile, and a null answer stands for having none.
 */
#include "TolvanPlugins/CurrencySystem/CurrencyProfileLink.h"

#include "engine/core/reset.h"

std::function<SerializedCurrencyDictionary*(bool)> CurrencyProfileLink::Balances;
std::function<IAP_Sale*()> CurrencyProfileLink::Sale;

namespace {

struct LocalProfile {
  std::shared_ptr<SerializedCurrencyDictionary> currency;
  std::shared_ptr<IAP_Sale> sale;
};

[[maybe_unused]] const bool kReset = eng::OnReset([] { CurrencyProfileLink::Clear(); });

}  // namespace

void CurrencyProfileLink::UseLocalProfile() {
  // Both functions share this object by shared_ptr, so it lives until both are replaced or
  // cleared. Its dictionary stays null until a call asks with create.
  auto local = std::make_shared<LocalProfile>();
  Balances = [local](bool create) -> SerializedCurrencyDictionary* {
    if (!local->currency && create) local->currency = std::make_shared<SerializedCurrencyDictionary>();
    return local->currency.get();
  };
  Sale = [local]() -> IAP_Sale* {
    if (!local->sale) local->sale = std::make_shared<IAP_Sale>();
    return local->sale.get();
  };
}

void CurrencyProfileLink::Clear() {
  Balances = nullptr;
  Sale = nullptr;
}

SerializedCurrencyDictionary* CurrencyProfileLink::GetBalances(bool create) {
  return Balances ? Balances(create) : nullptr;
}

IAP_Sale* CurrencyProfileLink::GetSale() { return Sale ? Sale() : nullptr; }
