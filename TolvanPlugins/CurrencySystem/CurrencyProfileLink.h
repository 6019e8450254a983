#pragma once
// How the currency module reaches what the player profile owns: the balances and the timed sale.
//
// The profile (game flow) keeps `Currency` (a SerializedCurrencyDictionary, absent in a fresh profile)
// and `Sale` (an IAP_Sale, made on first access). Once its profile exists, the game flow sets:
//
//   CurrencyProfileLink::Balances = [](bool create) -> SerializedCurrencyDictionary* {
//     auto* profile = ...;                      // null while there is no profile
//     if (!profile) return nullptr;
//     if (!profile->Currency && create) profile->Currency = std::make_shared<SerializedCurrencyDictionary>();
//     return profile->Currency.get();
//   };
//   CurrencyProfileLink::Sale = []() -> IAP_Sale* { return profile ? &profile->Sale() : nullptr; };
//
// Without a link (or while it answers null) there are no balances: reads give the unknown value,
// adds are ignored and removes refused, as for an unknown currency. Tests and tools that have no
// profile call UseLocalProfile() to keep balances and a sale in memory.
#include <functional>
#include <memory>

#include "TolvanPlugins/CurrencySystem/IAP_Sale.h"
#include "TolvanPlugins/CurrencySystem/SerializedCurrencyDictionary.h"

struct CurrencyProfileLink {
  // The profile's balances; `create` asks for an empty map when the profile has none yet.
  static std::function<SerializedCurrencyDictionary*(bool create)> Balances;
  // The profile's sale state.
  static std::function<IAP_Sale*()> Sale;

  // Balances and sale held here, in memory (tests, tools, the offscreen demo). Replaces any link.
  static void UseLocalProfile();
  // Forgets the link (the reset registry does this too).
  static void Clear();

  // Through the link; null without one.
  static SerializedCurrencyDictionary* GetBalances(bool create);
  static IAP_Sale* GetSale();
};
