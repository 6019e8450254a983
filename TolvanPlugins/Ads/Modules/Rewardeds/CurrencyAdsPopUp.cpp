#include "TolvanPlugins/Ads/Modules/Rewardeds/CurrencyAdsPopUp.h"

#include <algorithm>
#include <cmath>

#include "TolvanPlugins/Ads/Modules/Rewardeds/RewardPanel.h"
#include "TolvanPlugins/Analytics/Analytics.h"
#include "TolvanPlugins/GameFlow/GameFlow_Template.h"
#include "TolvanPlugins/GameFlow/Models/LevelSession.h"
#include "TolvanPlugins/Ads/Modules/Rewardeds/RewardedVideoOffer.h"
#include "TolvanPlugins/CurrencySystem/Rewards/RewardData.h"
#include "TolvanPlugins/GameFlow/LevelNeighbours.h"
#include "TolvanPlugins/Plinkett/Rewards/ChestPopUp.h"
#include "TolvanPlugins/PopUps/PopUp_Template.h"
#include "TolvanPlugins/RemoteConfig/RemoteConfigManager.h"
#include "TolvanPlugins/ValkoLocalization/Localization.h"
#include "engine/core/math.h"
#include "engine/core/reset.h"
#include "engine/ui/text.h"

namespace {
// The level in play, 0 outside a level.
int SessionLevel() {
  if (GameFlow_Template::isInstanceNull()) return 0;
  auto* gf = GameFlow_Template::i();
  return gf && gf->CurrentSession ? gf->CurrentSession->Parameters().ID : 0;
}

const bool kReset = eng::OnReset([] {
  CurrencyAdsPopUp::TYPE.clear();
  CurrencyAdsPopUp::OnClosed = nullptr;
});
}  // namespace

bool CurrencyAdsPopUp::Open(const std::string& type) {
  TYPE = type;
  if (!PopUp_Template::ShowAdvancedPopUp(NAME)) return false;
  auto* p = dynamic_cast<CurrencyAdsPopUp*>(PopUp_Template::GetAdvancedPopUp(NAME));
  return p && p->IsOpen();
}

int CurrencyAdsPopUp::RewardAmount() {
  // A reward is never negative; a huge multiplier gives the largest amount rather than a wrapped one.
  return std::max(0, eng::SaturatingInt32(std::ceil(static_cast<double>(RemoteConfigManager::VIP_REWARDED_MULTIPLIER()) *
                                                    RemoteConfigManager::COINS_REWARDED_STORE())));
}

void CurrencyAdsPopUp::InitializePopUp() {
  AndroidBackClosable = true;
  if (!RewardedVideoOffer::Get().IsAvailable()) {
    open_ = false;
    gameObject()->SetActive(false);
    if (OnClosed) OnClosed();
    return;
  }
  open_ = true;
  LevelNeighbours::BannerHide();
  Analytics::FireTotalRewaredViewed(TYPE, SessionLevel(), false, "Coins");
  if (TitleText) TitleText->SetText(Localization::TranslateNoError("<VIDEO_STORE_TITLE_NOCOINS>"));
  if (DescText) DescText->SetText(Localization::TranslateNoError("<VIDEO_STORE>"));
  if (rewardPanel) {
    eng::Ref<CurrencyAdsPopUp> self(this);
    // The offer shows what the video pays: one hint.
    rewardPanel->Initialize(RewardData::GetHintRewards(1).Amount, "Hint", [self](int amount, bool watched) {
      if (auto* p = self.get()) p->Answer(amount, watched);
    });
  }
}

void CurrencyAdsPopUp::Answer(int, bool wasRewarded) {
  if (wasRewarded) {
    ChestPopUp::SetChest_Normal({RewardData::GetHintRewards(1)}, "<THANKYOU>", "Normal_Chest", false, true, true, true,
                                false, false);
    Analytics::FireRewaredViewed(TYPE, SessionLevel(), false, "Hint");
  }
  ClosePopUp();
}

void CurrencyAdsPopUp::ClosePopUp() {
  if (!open_) return;
  open_ = false;
  gameObject()->SetActive(false);
  LevelNeighbours::BannerShow(false);
  if (OnClosed) OnClosed();
}
