#pragma once
// Currency key (or cost alias) to a whole amount: the initial balances and prices of the settings
// asset, and the player's balances in the profile. Stored as {"_keys":[...],"_values":[...]} with the
// entries in the order they were added.
#include <cstdint>
#include <string>

#include "engine/core/record.h"

class SerializedCurrencyDictionary : public eng::OrderedMap<std::string, int32_t> {
 public:
  SerializedCurrencyDictionary() = default;
  SerializedCurrencyDictionary(std::initializer_list<value_type> entries) {
    for (auto& e : entries) (*this)[e.first] = e.second;
  }
  // A copy holding the same entries in the same order, sharing nothing with the source.
  SerializedCurrencyDictionary(const SerializedCurrencyDictionary&) = default;
  SerializedCurrencyDictionary& operator=(const SerializedCurrencyDictionary&) = default;

  bool ContainsKey(const std::string& key) const { return contains(key); }
  int Count() const { return static_cast<int>(size()); }
  // Adds a key that is not there yet; returns false (and changes nothing) when it is.
  bool Add(const std::string& key, int32_t value) { return try_emplace(key, value).second; }
  bool TryGetValue(const std::string& key, int32_t& value) const {
    auto it = find(key);
    if (it == end()) {
      value = 0;
      return false;
    }
    value = it->second;
    return true;
  }
};
