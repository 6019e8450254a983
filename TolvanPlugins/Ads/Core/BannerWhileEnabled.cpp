#include "TolvanPlugins/Ads/Core/BannerWhileEnabled.h"

#include "TolvanPlugins/Ads/Core/AdManager_Template.h"

namespace TolvanAds {

using Internal::AdManager_Template;

void BannerWhileEnabled::OnEnable() {
  eng::Ref<BannerWhileEnabled> self(this);
  loadedId_ = AdManager_Template::OnBannerLoaded.Add([self](Ad_Banner*, const AdInfo&) {
    if (auto* b = self.get(); b && b->isActiveAndEnabled() && !AdManager_Template::Banner_Shown()) {
      AdManager_Template::Banner_Show(false);
    }
  });
  AdManager_Template::Banner_Show(false);
}

void BannerWhileEnabled::OnDisable() {
  AdManager_Template::OnBannerLoaded.Remove(loadedId_);
  loadedId_ = 0;
  AdManager_Template::Banner_Hide();
}

}  // namespace TolvanAds
