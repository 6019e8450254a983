#include "TolvanPlugins/Plinkett/Rewards/NotificationsPopUp.h"

#include <algorithm>

#include "TolvanPlugins/CurrencySystem/CurrencyManager.h"
#include "TolvanPlugins/GameFlow/LevelNeighbours.h"
#include "TolvanPlugins/RemoteConfig/RemoteConfigManager.h"
#include "TolvanPlugins/ValkoLocalization/Localization.h"
#include "engine/core/engine.h"
#include "engine/core/reset.h"
#include "engine/ui/canvas.h"
#include "engine/ui/text.h"

namespace {
const bool kReset = eng::OnReset([] { NotificationsPopUp::TYPE = "coins"; });
}  // namespace

void NotificationsPopUp::InitializePopUp() {
  _Clickable = false;
  claimed_ = false;
  LevelNeighbours::BannerHide();
  if (TYPE != "dailyGift") InitData("<FREE_COINS>", RemoteConfigManager::NOTIFICATION_COINS_REWARD());
  StartCoroutine(Fade(0, 1, 0.2f, false));
}

void NotificationsPopUp::InitData(const std::string& title, int reward) {
  if (titleText) titleText->SetText(Localization::TranslateNoError(title));
  if (rewardText) rewardText->SetText("+" + std::to_string(reward));
  _reward = reward;
}

void NotificationsPopUp::ClaimReward() {
  if (claimed_ || !_Clickable) return;  // once per opening, and only once it has opened
  claimed_ = true;
  ClosePopUp();
  if (TYPE == "dailyGift") return;
  if (auto* cm = CurrencyManager_Template::i()) {
    const eng::Vec3 from = coinTransform ? coinTransform->position() : transform()->position();
    cm->AddCurrency_UpdateUIAnimate(CurrencyManager_Template::MONEY, _reward, true, from, std::nullopt, "singlecoin",
                                    true, 0.5f);
  }
}

void NotificationsPopUp::ClosePopUp() {
  if (!_Clickable) return;
  _Clickable = false;
  StartCoroutine(Fade(1, 0, 0.5f, true));
}

eng::Routine NotificationsPopUp::Fade(float from, float to, float seconds, bool thenClose) {
  float t = 0;
  if (_fadePopUp) _fadePopUp->SetAlpha(from);
  while (t < seconds) {
    co_await eng::NextFrame{};
    t += eng::Time::deltaTime();
    if (_fadePopUp) _fadePopUp->SetAlpha(from + (to - from) * std::min(1.0f, t / seconds));
  }
  if (thenClose) {
    LevelNeighbours::BannerShow(false);
    gameObject()->SetActive(false);
  } else {
    _Clickable = true;
  }
}
