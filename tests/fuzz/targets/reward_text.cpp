// The compact text form of rewards in remote values and tables.
#include <cstdint>
#include <string>

#include "TolvanPlugins/CurrencySystem/Rewards/RewardData.h"
#include "tests/fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzzing::Setup();
  const std::string_view text = fuzzing::Text(data, size);
  const auto rewards = RewardData::Deserialize_Rewards(text);
  // The letter form and a plain number give exactly one reward; the positional form one per field.
  if (text != "0" && text.find(';') == std::string_view::npos)
    fuzzing::Require(rewards.size() == 1, "one reward outside the positional form");
  for (const auto& r : rewards) fuzzing::Require(!r.Currency_Key.empty(), "every parsed reward pays into a key");
  RewardData::hardTryDeserialize(text);
  return 0;
}
