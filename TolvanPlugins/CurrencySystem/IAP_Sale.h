#pragma once
// The timed sale kept in the player profile: its type and when it ends. While a sale runs it watches
// the time system's ticker and cancels itself once it has expired.
#include <cstdint>
#include <functional>
#include <string>

#include "TolvanPlugins/BasicTools/Utils/GEventTypes.h"
#include "engine/core/datetime.h"
#include "engine/core/signal.h"

// "None", "Sale50percent".
std::string IAP_SaleTypeName(IAP_SaleType type);

class IAP_Sale {
 public:
  // The ticker a running sale watches: the time system's OnTimerUpdate (tests may swap it).
  static std::function<eng::Signal<eng::DateTime>*()> Ticker;

  // Type None, expiring now.
  IAP_Sale();
  // A copy has the same type and expiry but does not share the original's ticker subscription.
  IAP_Sale(const IAP_Sale& other);
  IAP_Sale& operator=(const IAP_Sale& other);
  ~IAP_Sale();

  // ---- stored fields ----
  IAP_SaleType _typeOfSale = IAP_SaleType::None;
  int64_t _expiryDate = 0;  // packed 64-bit date

  template <class V>
  void Fields(V& v) {
    v("_typeOfSale", _typeOfSale);
    v("_expiryDate", _expiryDate);
  }

  // ---- properties ----
  IAP_SaleType TypeOfSale() const { return _typeOfSale; }
  void SetTypeOfSale(IAP_SaleType type) { _typeOfSale = type; }
  eng::DateTime SaleExpiryDate() const { return eng::DateTime::FromBinary(_expiryDate); }
  void SetSaleExpiryDate(const eng::DateTime& at) { _expiryDate = at.ToBinary(); }
  // A sale of some type whose expiry is not yet past (device time).
  bool isOnSale() const;

  // Starts a sale: stores the expiry and type, announces it (GEvent_IAPS_SaleStarted), then UpdateSale.
  void SetSale(IAP_SaleType newType, eng::DateTime expiryAt);
  // The same, expiring `Duration` from now.
  void SetSale(IAP_SaleType newType, eng::TimeSpan Duration);
  // Watches the ticker only while on sale.
  void UpdateSale();
  // The ticker handler: ends the sale once it has expired.
  void RefreshSale(eng::DateTime t);
  // Ends the sale now (type None, expiry now) and announces it (GEvent_IAPS_SaleIsOver).
  void CancelSale(bool expired);

  // Whether the sale is subscribed to the ticker now (tests, diagnostics).
  bool watchingTimer() const { return timer_id_ != 0; }

 private:
  void StopWatching();
  int timer_id_ = 0;
};
