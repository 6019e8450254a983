#pragma once
// The settings asset "CurrencySettings": what every currency starts with and what each paid help costs.
#include <string>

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
};
