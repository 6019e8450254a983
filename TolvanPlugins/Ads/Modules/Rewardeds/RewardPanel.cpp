#include "TolvanPlugins/Ads/Modules/Rewardeds/RewardPanel.h"

#include "TolvanPlugins/Ads/Modules/Rewardeds/RewardedVideoOffer.h"
#include "TolvanPlugins/BasicTools/Trace/Trace.h"
#include "TolvanPlugins/BasicTools/UI/TButton.h"
#include "TolvanPlugins/ImageDictionary/ImageDictionary.h"
#include "engine/core/engine.h"
#include "engine/core/reset.h"
#include "engine/ui/graphic.h"
#include "engine/ui/text.h"

namespace {
std::shared_ptr<RewardedVideoOffer> g_service;
const bool kReset = eng::OnReset([] { g_service.reset(); });

void Show(eng::GameObject* g, bool on) {
  if (g) g->SetActive(on);
}
}  // namespace

RewardedVideoOffer& RewardedVideoOffer::Get() {
  static NoRewardedVideo none;
  return g_service ? *g_service : none;
}

void RewardedVideoOffer::Install(std::shared_ptr<RewardedVideoOffer> service) { g_service = std::move(service); }

void RewardPanel::SetInteractableValue(bool value) {
  _interactable = value;
  if (RewardedButton) RewardedButton->SetInteractable(value);
  if (NormalButton) NormalButton->SetInteractable(value || keepNormalAlwaysInteractable);
  for (auto* b : ExtraInteractableButtons)
    if (b) b->SetInteractable(value);
  if (BackPopUpButton) BackPopUpButton->SetInteractable(value);
}

void RewardPanel::SetInteractable(bool active) {
  SetInteractableValue(active || !RewardedVideoOffer::Get().IsOnline());
}

void RewardPanel::Arm(int normalAmount, int rewardAmount, const std::string& sprite, Callback callback,
                      bool continueLook) {
  ++ticket_;
  userRewarded = false;
  RewardedVideoOffer::Get().Load();
  Show(Normal_Claim_GO, !continueLook);
  Show(Normal_Continue_GO, continueLook);
  _callback = std::move(callback);
  _myNormalAmount = normalAmount;
  _myReward = rewardAmount;
  if (RewardAmountText) RewardAmountText->SetText(std::to_string(rewardAmount));
  if (NormalAmountText) NormalAmountText->SetText(std::to_string(normalAmount));
  const std::string image = sprite.empty() ? std::string() : ImageDictionary::GetImage(sprite);
  if (!image.empty()) {
    if (CurrencyImage_Normal) CurrencyImage_Normal->SetSprite(image);
    if (CurrencyImage_Rewarded) CurrencyImage_Rewarded->SetSprite(image);
  }
  Show(AdIconGO, true);
  Show(UILoadingGO, false);
  Show(UINotLoading, true);
  SetInteractable(true);
}

void RewardPanel::Initialize(int normalAmount, int rewardAmount, const std::string& key, Callback callback) {
  if (!RewardedVideoOffer::Get().IsAvailable()) {
    // No videos in this run: the owner gets the plain reward instead of waiting for a panel that
    // cannot answer.
    gameObject()->SetActive(false);
    if (callback) callback(normalAmount, false);
    return;
  }
  Arm(normalAmount, rewardAmount, key, std::move(callback), false);
}

void RewardPanel::Initialize(int reward, const std::string& key, Callback callback) {
  Arm(0, reward, key, std::move(callback), true);
}

void RewardPanel::Initialize(const Template::UI::Utils::Roulette::Roulette_Loot& slice,
                             std::function<void(const Template::UI::Utils::Roulette::Roulette_Loot&, bool)> callback) {
  const RewardData* prize = slice.Reward();
  if (CurrencyImage_Normal) CurrencyImage_Normal->transform()->SetLocalScale({adjust, adjust, 1});
  if (CurrencyImage_Rewarded) CurrencyImage_Rewarded->transform()->SetLocalScale({adjust, adjust, 1});
  auto answer = [slice, callback](int, bool watched) {
    if (callback) callback(slice, watched);
  };
  Initialize(prize ? prize->Amount : 0, prize ? prize->VideoRewarded_Amount : 0, prize ? prize->Sprite_Key : "",
             answer);
}

void RewardPanel::NormalClicked() {
  if (!_callback) return;
  userRewarded = false;
  ClosePanel(_myNormalAmount, false);
}

void RewardPanel::RewardButtonClicked() {
  if (!_callback || !_interactable) return;
  auto& video = RewardedVideoOffer::Get();
  userRewarded = false;
  if (!video.IsOnline()) {
    SetInteractable(true);
    if (OnVideoError) OnVideoError();
    return;
  }
  SetInteractableValue(false);
  if (!video.IsLoaded()) {
    video.Load();
    Show(UILoadingGO, true);
    Show(UINotLoading, false);
    if (OnRewardedClicked) OnRewardedClicked();
    StartCoroutine(WaitForLoad(ticket_));
    return;
  }
  if (NormalButton) NormalButton->SetInteractable(false);
  ShowVideo();
  if (OnRewardedClicked) OnRewardedClicked();
}

void RewardPanel::ShowVideo() {
  const int ticket = ticket_;
  eng::Ref<RewardPanel> self(this);
  auto paid = [self, ticket](bool) {
    auto* p = self.get();
    if (!p || p->ticket_ != ticket || !p->_callback) return;
    p->userRewarded = true;
    p->StartCoroutine(p->PayNextFrame(ticket));
  };
  auto closed = [self, ticket] {
    auto* p = self.get();
    if (!p || p->ticket_ != ticket || !p->_callback) return;
    if (p->userRewarded) return;
    Trace::Log("AdClosed: user not Rewarded");
    p->SetInteractable(true);
  };
  // A show that fails, now or later, is a video error: the panel unlocks and says so.
  auto failed = [self, ticket] {
    auto* p = self.get();
    if (!p || p->ticket_ != ticket || !p->_callback || p->userRewarded) return;
    Trace::LogWarning("RewardPanel: the video could not be shown");
    p->SetInteractable(true);
    if (p->OnVideoError) p->OnVideoError();
  };
  if (!RewardedVideoOffer::Get().ShowTiered(paid, closed, failed)) failed();
}

eng::Routine RewardPanel::WaitForLoad(int ticket) {
  float waited = 0;
  while (waited < LoadWaitSeconds && !RewardedVideoOffer::Get().IsLoaded()) {
    co_await eng::NextFrame{};
    if (ticket != ticket_) co_return;  // answered meanwhile
    waited += eng::Time::deltaTime();
  }
  Show(UILoadingGO, false);
  Show(UINotLoading, true);
  if (RewardedVideoOffer::Get().IsLoaded()) {
    ShowVideo();
  } else {
    Trace::Log("RewardPanel_Wait: not loaded");
    SetInteractable(true);
    if (OnVideoError) OnVideoError();
  }
}

eng::Routine RewardPanel::PayNextFrame(int ticket) {
  co_await eng::NextFrame{};
  if (ticket == ticket_ && _callback) ClosePanel(_myReward, true);
}

void RewardPanel::ClosePanel(int amount, bool wasRewarded) {
  ++ticket_;  // every pending video answer of this request is void from now on
  Show(UILoadingGO, false);
  Show(UINotLoading, true);
  auto callback = std::move(_callback);
  _callback = nullptr;
  if (callback) callback(amount, wasRewarded);
}
