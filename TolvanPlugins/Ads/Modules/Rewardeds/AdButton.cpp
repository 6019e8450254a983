#include "TolvanPlugins/Ads/Modules/Rewardeds/AdButton.h"

#include <cmath>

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

int AdButton::RewardedAmount_Normal() { return CurrencyAdsPopUp::RewardAmount(); }

int AdButton::RewardedAmount_HiTier() {
  return static_cast<int>(std::ceil(static_cast<double>(RemoteConfigManager::VIP_REWARDED_MULTIPLIER()) *
                                    RemoteConfigManager::COINS_REWARDED_STORE_HITIER()));
}

int AdButton::RewardAmount() {
  return RewardedVideoOffer::Get().HiTierSelected() ? RewardedAmount_HiTier() : RewardedAmount_Normal();
}

bool AdButton::ShowsAt(int levelID, bool forceActive) {
  const int rule = RemoteConfigManager::NO_COINS_BEHAVIOUR();
  return forceActive || ((rule == 2 || rule == 4) && levelID > 2);
}

void AdButton::OnEnable() {
  auto& video = RewardedVideoOffer::Get();
  shown_ = video.IsAvailable() && ShowsAt(SessionLevel(), ForceActive);
  if (MainPanel) MainPanel->SetActive(shown_);
  if (Loader) Loader->SetActive(false);
  if (!shown_) return;
  RefreshLook();
  if (!video.IsLoaded()) video.Load();
}

// The look follows the selected video: a hi-tier ad that loads while the button is up turns it.
void AdButton::Update() {
  if (shown_ && RewardedVideoOffer::Get().HiTierSelected() != hiTierLook_) RefreshLook();
}

void AdButton::RefreshLook() {
  hiTierLook_ = RewardedVideoOffer::Get().HiTierSelected();
  for (auto* g : hiTierGos)
    if (g) g->SetActive(hiTierLook_);
  if (CoinsText) CoinsText->SetText((NoPlus ? "" : "+") + std::to_string(RewardAmount()));
}

void AdButton::DoReward() {
  auto& video = RewardedVideoOffer::Get();
  if (!video.IsAvailable()) return;
  const int ticket = ++ticket_;
  if (video.IsLoaded()) {
    eng::Ref<AdButton> self(this);
    // The amount follows the unit that showed this video, not what is selected when it pays.
    video.ShowTiered(
        [self, ticket](bool hiTier) {
          if (auto* b = self.get(); b && b->ticket_ == ticket) b->Paid(hiTier);
        },
        nullptr,
        [self, ticket] {
          if (auto* b = self.get(); b && b->ticket_ == ticket && b->Loader) b->Loader->SetActive(false);
        });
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

void AdButton::Paid(bool hiTier) {
  ++ticket_;
  const int amount = hiTier ? RewardedAmount_HiTier() : RewardedAmount_Normal();
  Analytics::FireTotalRewaredViewed(CurrencyAdsPopUp::HINT, SessionLevel(), false, "Coins");
  Analytics::FireRewaredViewed(CurrencyAdsPopUp::HINT, SessionLevel(), false, "");
  ChestPopUp::SetChest_Normal({RewardData::GetCoinsRewards(amount)}, "<THANKYOU>", "Normal_Chest", false, true, true,
                              true, false, false);
  if (shown_) RefreshLook();
}
