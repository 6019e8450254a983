#pragma once
// The settings asset "CurrencySettings": what every currency starts with and what each paid help costs.
#include <memory>
#include <string>
#include <utility>

#include "TolvanPlugins/CurrencySystem/SerializedCurrencyDictionary.h"

class CurrencySettings {
 public:
  // The asset's authored location and file name (kept for tools that print an asset's location).
  static inline const std::string folder = "Assets/TolvanPlugins/CurrencySystem/Resources";
  static inline const std::string fileName = "CurrencySettings.asset";
  static inline const std::string AssetLocation = folder + "/" + fileName;

  // Currency key -> the balance it starts with.
  SerializedCurrencyDictionary InitialCurrencies;
  // Cost alias -> price in coins.
  SerializedCurrencyDictionary Costs;

  template <class V>
  void Fields(V& v) {
    v("InitialCurrencies", InitialCurrencies);
    v("Costs", Costs);
  }

  // The values of the shipped asset, for a run whose asset is missing or cannot be read: without
  // them every currency would be unknown for the whole run and no help would have a price.
  static std::shared_ptr<CurrencySettings> ShippedDefaults() {
    auto settings = std::make_shared<CurrencySettings>();
    for (auto [key, amount] : {std::pair{"Money", 250}, std::pair{"Hint", 3}, std::pair{"Rocket", 0},
                               std::pair{"Bullseye", 0}, std::pair{"Bees", 0}, std::pair{"Power", 0}})
      settings->InitialCurrencies.Set(key, amount);
    for (auto [alias, price] : {std::pair{"Hint", 50}, std::pair{"Rocket", 120}, std::pair{"Bullseye", 80}})
      settings->Costs.Set(alias, price);
    return settings;
  }
};
