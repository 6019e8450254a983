#pragma once
// Asks for the banner while the screen it sits on is enabled, and hides it when the screen goes. A
// banner that loads later is shown when it arrives. The ad manager's banner policy decides (scene,
// level threshold, no-ads state).
#include "engine/core/game_object.h"

namespace TolvanAds {

class BannerWhileEnabled : public eng::Behaviour {
 public:
  void OnEnable() override;
  void OnDisable() override;

 private:
  int loadedId_ = 0;
};

}  // namespace TolvanAds
