#include "TolvanPlugins/Ads/Modules/Rewardeds/AdButton.h"

#include <algorithm>
#include <cmath>

#include "TolvanPlugins/Ads/Modules/Rewardeds/CurrencyAdsPopUp.h"
#include "TolvanPlugins/Ads/Modules/Rewardeds/RewardedVideoOffer.h"
#include "TolvanPlugins/Ads/Modules/Rewardeds/SmartRewardedVideo.h"
#include "TolvanPlugins/Analytics/Analytics.h"
#include "TolvanPlugins/CurrencySystem/Rewards/RewardData.h"
#include "TolvanPlugins/BasicTools/Trace/Trace.h"
#include "TolvanPlugins/GameFlow/GameController.h"
#include "TolvanPlugins/GameFlow/GameFlow_Template.h"
#include "TolvanPlugins/GameFlow/Models/LevelSession.h"
#include "TolvanPlugins/Plinkett/Rewards/ChestPopUp.h"
#include "TolvanPlugins/RemoteConfig/RemoteConfigManager.h"
#include "engine/core/engine.h"
#include "engine/core/math.h"
#include "engine/ui/graphic.h"
#include "engine/ui/text.h"

namespace {
using TolvanAds::SmartRewardedVideo;
using RewardType = SmartRewardedVideo::RewardType;

int SessionLevel() {
  if (GameFlow_Template::isInstanceNull()) return 0;
  auto* gf = GameFlow_Template::i();
  return gf && gf->CurrentSession ? gf->CurrentSession->Parameters().ID : 0;
}
}  // namespace

int AdButton::RewardedAmount_Normal() { return CurrencyAdsPopUp::RewardAmount(); }

int AdButton::RewardedAmount_HiTier() {
  // A reward is never negative; a huge multiplier gives the largest amount rather than a wrapped one.
  return std::max(0, eng::SaturatingInt32(std::ceil(static_cast<double>(RemoteConfigManager::VIP_REWARDED_MULTIPLIER()) *
                                                    RemoteConfigManager::COINS_REWARDED_STORE_HITIER())));
}

int AdButton::RewardAmount() {
  return RewardedVideoOffer::Get().HiTierSelected() ? RewardedAmount_HiTier() : RewardedAmount_Normal();
}

bool AdButton::ShowsAt(int levelID, bool forceActive) {
  const int rule = RemoteConfigManager::NO_COINS_BEHAVIOUR();
  return forceActive || ((rule == 2 || rule == 4) && levelID > 2);
}

void AdButton::OnEnable() {
  HideLoader();
  auto& video = RewardedVideoOffer::Get();
  shown_ = video.IsAvailable() && ShowsAt(SessionLevel(), ForceActive);
  if (MainPanel) MainPanel->SetActive(shown_);
  if (!shown_) return;
  // Inside a level the hi-tier look waits for the level to start; elsewhere it follows at once.
  followsType_ = !GameController_Template::i() || GameController::Initialized;
  levelWait_ = 0;
  RefreshLook();
  if (CoinsText) CoinsText->SetColor(ImageDictionary::GetColor("Money"));
  if (RewardsImage) {
    std::string sprite;
    if (ImageDic.TryGetValue("Money", sprite)) RewardsImage->SetSprite(sprite);
  }
  if (!video.IsLoaded()) video.Load();
  Unsubscribe();
  eng::Ref<AdButton> self(this);
  closedId_ = SmartRewardedVideo::OnClosed.Add([self](RewardType) {
    auto* b = self.get();
    if (!b) return;
    auto& v = RewardedVideoOffer::Get();
    if (!v.IsLoaded()) v.Load();
    b->HideLoader();
    b->RefreshLook();
  });
  hiTierLoadedId_ = SmartRewardedVideo::OnHiTierLoaded.Add([self] {
    if (auto* b = self.get()) b->RefreshLook();
  });
}

void AdButton::OnDisable() {
  if (loaderUp_) HideLoader();
  Unsubscribe();
}

// Only the subscriptions: the objects around may already be gone.
void AdButton::OnDestroy() {
  SmartRewardedVideo::OnStoppedLoading.Remove(loaderLoadId_);
  loaderLoadId_ = 0;
  Unsubscribe();
}

void AdButton::Unsubscribe() {
  SmartRewardedVideo::OnClosed.Remove(closedId_);
  SmartRewardedVideo::OnHiTierLoaded.Remove(hiTierLoadedId_);
  closedId_ = hiTierLoadedId_ = 0;
}

void AdButton::Update() {
  if (loaderUp_ && iconLoading) {
    // Real time: the loader keeps turning while a pop-up holds the game clock.
    auto* t = iconLoading->transform();
    auto angles = t->localEulerAngles();
    angles.z = std::fmod(angles.z - LoaderDegreesPerSecond * eng::Time::unscaledDeltaTime(), 360.0f);
    t->SetLocalEulerAngles(angles);
  }
  if (!shown_) return;
  if (!followsType_) {
    levelWait_ += eng::Time::unscaledDeltaTime();
    if (GameController::Initialized) {
      followsType_ = true;
    } else if (levelWait_ >= LevelStartWaitSeconds) {
      Trace::LogWarning("AdButton: the level did not start within " + Trace::ToText(LevelStartWaitSeconds) +
                        " s; the hi-tier look follows the video from now on");
      followsType_ = true;
    }
  }
  // The look follows the selected video: a hi-tier ad that loads while the button is up turns it.
  if (followsType_ && RewardedVideoOffer::Get().HiTierSelected() != hiTierLook_) RefreshLook();
}

void AdButton::RefreshLook() {
  hiTierLook_ = followsType_ && RewardedVideoOffer::Get().HiTierSelected();
  for (auto* g : hiTierGos)
    if (g) g->SetActive(hiTierLook_);
  const int amount = hiTierLook_ ? RewardedAmount_HiTier() : RewardedAmount_Normal();
  if (CoinsText) CoinsText->SetText((NoPlus ? "" : "+") + std::to_string(amount));
}

void AdButton::DoReward() {
  auto& video = RewardedVideoOffer::Get();
  if (!video.IsAvailable()) return;
  // The button's video subscriptions come back the next time it is enabled.
  HideLoader();
  Unsubscribe();
  if (video.IsLoaded()) {
    ShowVideo();
    return;
  }
  ShowLoader();  // listens before the load starts, so a load that answers at once is heard
  video.Load();
}

void AdButton::ShowVideo() {
  const int ticket = ++ticket_;
  eng::Ref<AdButton> self(this);
  // The amount follows the unit that showed this video, not what is selected when it pays.
  RewardedVideoOffer::Get().ShowTiered(
      [self, ticket](bool hiTier) {
        if (auto* b = self.get(); b && b->ticket_ == ticket) b->Paid(hiTier);
      },
      nullptr);
}

void AdButton::ShowLoader() {
  loaderUp_ = true;
  const int loader = ++loaderTicket_;
  if (Loader) Loader->SetActive(true);
  eng::Ref<AdButton> self(this);
  loaderLoadId_ = SmartRewardedVideo::OnStoppedLoading.Add([self, loader](bool loaded, RewardType) {
    auto* b = self.get();
    if (!b || !b->loaderUp_ || b->loaderTicket_ != loader) return;
    b->HideLoader();
    if (loaded && RewardedVideoOffer::Get().IsLoaded()) b->ShowVideo();
  });
  StartCoroutine(LoaderTimeOut(loader));
}

void AdButton::HideLoader() {
  if (Loader) Loader->SetActive(false);
  loaderUp_ = false;
  ++loaderTicket_;  // the loader's time-out and its load answer end with it
  SmartRewardedVideo::OnStoppedLoading.Remove(loaderLoadId_);
  loaderLoadId_ = 0;
}

eng::Routine AdButton::LoaderTimeOut(int loader) {
  co_await eng::WaitForSecondsRealtime{LoadWaitSeconds};
  co_await eng::NextFrame{};
  if (!loaderUp_ || loaderTicket_ != loader) co_return;
  Trace::Log("AdButton: no video loaded within " + Trace::ToText(LoadWaitSeconds) + " s");
  HideLoader();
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
