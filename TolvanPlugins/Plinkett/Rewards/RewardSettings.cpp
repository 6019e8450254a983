#include "TolvanPlugins/Plinkett/Rewards/RewardSettings.h"

#include "TolvanPlugins/BasicTools/Trace/Trace.h"
#include "engine/core/resources.h"

namespace Template::UI::Utils::Reward {

int RewardSettings::GetCurrentReward() {
  if (numReward < 0 || numReward >= static_cast<int>(rewardMultiplies.size())) numReward = 0;
  if (rewardMultiplies.empty()) {
    Trace::LogError("RewardSettings: rewardMultiplies is empty, the reward stays as it is");
    return 1;
  }
  return rewardMultiplies[static_cast<size_t>(numReward)];
}

std::shared_ptr<RewardSettings> RewardSettings::Load() {
  auto settings = eng::Resources::Load<RewardSettings>(prefsPathFromResources);
  return settings ? settings : std::make_shared<RewardSettings>();
}

}  // namespace Template::UI::Utils::Reward
