#pragma once
// The reward multipliers a reward screen may offer ("RewardSettings" in the resources): the list of
// multipliers and the index of the one in force.
//
//   auto settings = RewardSettings::Load();   // the asset, or the defaults when it is missing
//   int times = settings->GetCurrentReward(); // 4 with the shipped values
#include <memory>
#include <string>
#include <vector>

namespace Template::UI::Utils::Reward {

class RewardSettings {
 public:
  static inline const std::string prefsPathFromResources = "RewardSettings";
  std::vector<int> rewardMultiplies{4, 6, 8};
  int numReward = 0;

  template <class V>
  void Fields(V& v) {
    v("rewardMultiplies", rewardMultiplies);
    v("numReward", numReward);
  }

  // The multiplier at numReward; an index outside the list goes back to 0 first. An empty list has
  // no multiplier to give: 1 (the reward unchanged), with an error.
  int GetCurrentReward();
  static std::shared_ptr<RewardSettings> Load();
};

}  // namespace Template::UI::Utils::Reward
