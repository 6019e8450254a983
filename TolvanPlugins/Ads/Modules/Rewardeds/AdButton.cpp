#include "TolvanPlugins/Ads/Modules/Rewardeds/AdButton.h"

#include "TolvanPlugins/Ads/Modules/Rewardeds/CurrencyAdsPopUp.h"
#include "TolvanPlugins/Ads/Modules/Rewardeds/RewardedVideoOffer.h"
#include "TolvanPlugins/Analytics/Analytics.h"
#include "TolvanPlugins/CurrencySystem/Rewards/RewardData.h"
#include "TolvanPlugins/GameFlow/GameFlow_Template.h"
#include "TolvanPlugins/GameFlow/Models/LevelSession.h"
#include "TolvanPlugins/Plinkett/Rewards/ChestPopUp.h"
#include "TolvanPlugins/RemoteConfig/RemoteConfigManager.h"
#include "engine/core/engine.h"
#include "engine/ui/text.h"

namespace {
int SessionLevel() {
  if (GameFlow_Template::isInstanceNull()) return 0;
  auto* gf = GameFlow_Template::i();
  return gf && gf->CurrentSession ? gf->CurrentSession->Parameters().ID : 0;
}
}  // namespace

int AdButton::RewardAmount() { return CurrencyAdsPopUp::RewardAmount(); }

bool AdButton::ShowsAt(int levelID, bool forceActive) {
  const int rule = RemoteConfigManager::NO_COINS_BEHAVIOUR();
  return forceActive || ((rule == 2 || rule == 4) && levelID > 2);
}

void AdButton::OnEnable() {
  auto& video = RewardedVideoOffer::Get();
  const bool shows = video.IsAvailable() && ShowsAt(SessionLevel(), ForceActive);
  if (MainPanel) MainPanel->SetActive(shows);
  if (Loader) Loader->SetActive(false);
  if (!shows) return;
  if (CoinsText) CoinsText->SetText((NoPlus ? "" : "+") + std::to_string(RewardAmount()));
  if (!video.IsLoaded()) video.Load();
}

void AdButton::DoReward() {
  auto& video = RewardedVideoOffer::Get();
  if (!video.IsAvailable()) return;
  const int ticket = ++ticket_;
  if (video.IsLoaded()) {
    eng::Ref<AdButton> self(this);
    video.Show(
        [self, ticket] {
          if (auto* b = self.get(); b && b->ticket_ == ticket) b->Paid();
        },
        nullptr);
    return;
  }
  video.Load();
  if (Loader) Loader->SetActive(true);
  StartCoroutine(WaitAndShow(ticket));
}

eng::Routine AdButton::WaitAndShow(int ticket) {
  float waited = 0;
  while (waited < LoadWaitSeconds && !RewardedVideoOffer::Get().IsLoaded()) {
    co_await eng::NextFrame{};
    waited += eng::Time::deltaTime();
  }
  if (Loader) Loader->SetActive(false);
  if (ticket == ticket_ && RewardedVideoOffer::Get().IsLoaded()) DoReward();
}

void AdButton::Paid() {
  ++ticket_;
  Analytics::FireTotalRewaredViewed(CurrencyAdsPopUp::HINT, SessionLevel(), false, "Coins");
  Analytics::FireRewaredViewed(CurrencyAdsPopUp::HINT, SessionLevel(), false, "");
  ChestPopUp::SetChest_Normal({RewardData::GetCoinsRewards(RewardAmount())}, "<THANKYOU>", "Normal_Chest", false, true,
                              true, true, false, false);
}
