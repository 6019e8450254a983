#include "TolvanPlugins/BasicTools/RangedFloatInt/RangedValues.h"

#include "engine/core/random.h"

int32_t RangedInt::GetRandomValue() const {
  int64_t low = minValue, high = maxValue;
  if (low > high) std::swap(low, high);
  eng::Random generator(eng::Random::Global().Next());
  return static_cast<int32_t>(low + static_cast<int64_t>(generator.Below(static_cast<uint64_t>(high - low) + 1)));
}
