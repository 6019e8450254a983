// The timed sale: on sale at once, cancelled (expired) at the first tick after its expiry.
#include <gtest/gtest.h>

#include <vector>

#include "TolvanPlugins/CurrencySystem/CurrencyEvents.h"
#include "engine/core/clock.h"
#include "engine/core/engine.h"
#include "engine/core/record.h"

namespace {

// Time moves here only through the fake clock, and the sale hears of it only when the test invokes
// the ticker. Advancing alone ends nothing.
TEST(IAP_Sale, EndsAtTheFirstTickAfterItsExpiry) {
  eng::Engine engine;
  auto clock = eng::Clock::UseFake(eng::DateTime(2024, 5, 1, 12, 0, 0, eng::DateTimeKind::Utc));
  eng::Signal<eng::DateTime> ticker;
  // Has to be set before SetSale, which subscribes the sale to this signal.
  IAP_Sale::Ticker = [&] { return &ticker; };
  std::vector<std::string> events;
  GEvent_IAPS_SaleStarted::RegisterListener({&events, [&](GEvent_IAPS_SaleStarted& e) {
                                               // Reads the sale inside the event: "started 1" shows
                                               // that it is already on when its listeners are told.
                                               events.push_back("started " + std::to_string(e.Sale->isOnSale()));
                                             }});
  GEvent_IAPS_SaleIsOver::RegisterListener({&events, [&](GEvent_IAPS_SaleIsOver& e) {
                                              // Takes the type from the event's OldSaleType, since
                                              // the sale's own type is None once it has ended.
                                              events.push_back(std::string("over ") + (e.Expired ? "expired " : "canceled ") +
                                                               IAP_SaleTypeName(e.OldSaleType));
                                            }});

  IAP_Sale sale;
  EXPECT_FALSE(sale.isOnSale());
  sale.SetSale(IAP_SaleType::Sale50percent, eng::TimeSpan::FromSeconds(10));
  EXPECT_TRUE(sale.isOnSale());
  EXPECT_TRUE(sale.watchingTimer());
  // 9 of the 10 seconds have passed, so this tick must leave the sale on.
  clock->Advance(eng::TimeSpan::FromSeconds(9));
  ticker.Invoke(eng::DateTime::Now());
  EXPECT_TRUE(sale.isOnSale());
  // Now 11 seconds have passed, and the next tick ends the sale and drops its subscription.
  clock->Advance(eng::TimeSpan::FromSeconds(2));
  ticker.Invoke(eng::DateTime::Now());
  EXPECT_FALSE(sale.isOnSale());
  EXPECT_FALSE(sale.watchingTimer());
  EXPECT_EQ(sale.TypeOfSale(), IAP_SaleType::None);
  EXPECT_EQ(events, (std::vector<std::string>{"started 1", "over expired Sale50percent"}));

  // Stored as the profile keeps it, and read back without a subscription.
  sale.SetSale(IAP_SaleType::Sale50percent, eng::TimeSpan::FromMinutes(5));
  IAP_Sale loaded;
  ASSERT_TRUE(eng::FromJson(eng::ToJson(sale), loaded));
  EXPECT_TRUE(loaded.isOnSale());
  EXPECT_FALSE(loaded.watchingTimer());
  sale.CancelSale(false);
  // The same event as for an expiry, but with Expired false, so a listener can tell the two apart.
  EXPECT_EQ(events.back(), "over canceled Sale50percent");
  // Cancelling removed the sale's subscription, and the loaded copy never had one. Nothing is left
  // pointing into the local signal.
  EXPECT_EQ(ticker.size(), 0u);
}

}  // namespace
