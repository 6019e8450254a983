/*
 * Keeps one timed sale and ends it when its expiry has passed. SetSale stores the sale, announces
 * it and lets UpdateSale subscribe to the ticker; each tick runs RefreshSale, which calls
 * CancelSale once the sale is over. timer_id_ holds the subscription, and 0 means there is none.
 */
#include "TolvanPlugins/CurrencySystem/IAP_Sale.h"

#include "TolvanPlugins/CurrencySystem/CurrencyEvents.h"
#include "TolvanPlugins/TimeRegionSystem/TimeSystem.h"
#include "engine/core/guard.h"
#include "engine/core/reset.h"

namespace {

eng::Signal<eng::DateTime>* TimeSystemTicker() { return &TimeSystem::OnTimerUpdate; }

[[maybe_unused]] const bool kReset = eng::OnReset([] { IAP_Sale::Ticker = TimeSystemTicker; });

}  // namespace

std::function<eng::Signal<eng::DateTime>*()> IAP_Sale::Ticker = TimeSystemTicker;

std::string IAP_SaleTypeName(IAP_SaleType type) {
  switch (type) {
    case IAP_SaleType::None:
      return "None";
    case IAP_SaleType::Sale50percent:
      return "Sale50percent";
  }
  // A stored value outside the enum is shown as its number.
  return std::to_string(static_cast<int>(type));
}

IAP_Sale::IAP_Sale() : _typeOfSale(IAP_SaleType::None), _expiryDate(eng::DateTime::Now().ToBinary()) {}

// timer_id_ stays 0 in the copy; with the same id, destroying the copy would end the original's
// subscription.
IAP_Sale::IAP_Sale(const IAP_Sale& other) : _typeOfSale(other._typeOfSale), _expiryDate(other._expiryDate) {}

IAP_Sale& IAP_Sale::operator=(const IAP_Sale& other) {
  if (this != &other) {
    _typeOfSale = other._typeOfSale;
    _expiryDate = other._expiryDate;
  }
  return *this;
}

IAP_Sale::~IAP_Sale() { StopWatching(); }

bool IAP_Sale::isOnSale() const {
  return _typeOfSale != IAP_SaleType::None && SaleExpiryDate() >= eng::DateTime::Now();
}

void IAP_Sale::SetSale(IAP_SaleType newType, eng::DateTime expiryAt) {
  // Both fields are set before the event, so listeners that ask isOnSale get the answer for the
  // new sale.
  SetSaleExpiryDate(expiryAt);
  _typeOfSale = newType;
  GEvent_IAPS_SaleStarted e;
  e.Sale = this;
  e.Description = "IAPS: Sale '" + IAP_SaleTypeName(newType) + "' Started. Expiry At: " +
                  SaleExpiryDate().ToString("dd/MM/yyyy H:mm:ss");
  eng::Guarded("GEvent_IAPS_SaleStarted", [&] { e.FireEvent(); });
  // Comes after the listeners: if one of them cancelled the sale, no watch is started.
  UpdateSale();
}

void IAP_Sale::SetSale(IAP_SaleType newType, eng::TimeSpan Duration) { SetSale(newType, eng::DateTime::Now() + Duration); }

void IAP_Sale::StopWatching() {
  if (timer_id_ == 0) return;
  if (auto* ticker = Ticker ? Ticker() : nullptr) ticker->Remove(timer_id_);
  timer_id_ = 0;
}

void IAP_Sale::UpdateSale() {
  // Dropping the old subscription first keeps a repeated call from leaving two.
  StopWatching();
  if (!isOnSale()) return;
  auto* ticker = Ticker ? Ticker() : nullptr;
  if (!ticker) return;
  // The handler captures this, which is why the destructor has to unsubscribe.
  timer_id_ = ticker->Add([this](eng::DateTime t) { RefreshSale(t); });
}

void IAP_Sale::RefreshSale(eng::DateTime) {
  if (!isOnSale()) CancelSale(true);
}

void IAP_Sale::CancelSale(bool expired) {
  IAP_SaleType old = _typeOfSale;
  _typeOfSale = IAP_SaleType::None;
  SetSaleExpiryDate(eng::DateTime::Now());
  // With the type now None this only unsubscribes. It precedes the event, so a sale started by a
  // listener keeps its own watch.
  UpdateSale();
  GEvent_IAPS_SaleIsOver e;
  e.Expired = expired;
  e.OldSaleType = old;
  e.Description = "IAPS: Sale '" + IAP_SaleTypeName(old) + "' " + (expired ? "expired" : "canceled");
  eng::Guarded("GEvent_IAPS_SaleIsOver", [&] { e.FireEvent(); });
}
