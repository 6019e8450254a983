/*
 * Runs one claim request at a time, from Initialize to an answer through _callback. Arm stores the
 * request, sets the look and starts a load; a video press then goes to ShowVideo, directly or
 * through WaitForLoad, and a paid video reaches ClosePanel through PayNextFrame. The plain button
 * goes to ClosePanel at once. ticket_ ties delayed work to its request: Arm and ClosePanel raise
 * it, and coroutines and video callbacks holding an older number do nothing.
 */
#include "TolvanPlugins/Ads/Modules/Rewardeds/RewardPanel.h"

#include "TolvanPlugins/Ads/Modules/Rewardeds/RewardedVideoOffer.h"
#include "TolvanPlugins/Ads/Modules/Rewardeds/SmartRewardedVideo.h"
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

using TolvanAds::SmartRewardedVideo;
using RewardType = SmartRewardedVideo::RewardType;

void Show(eng::GameObject* g, bool on) {
  if (g) g->SetActive(on);
}

// Saves one colour per entry: for A, null, B it stores A's colour, white, B's colour, so Restore
// finds B's at index 2.
void Tint(const std::vector<eng::Graphic*>& graphics, std::vector<eng::Color>& saved, eng::Color tint) {
  saved.clear();
  for (auto* g : graphics) {
    saved.push_back(g ? g->color() : eng::Color::white());  // a gap keeps the indices in step
    if (g) g->SetColor(tint);
  }
}

void Restore(const std::vector<eng::Graphic*>& graphics, const std::vector<eng::Color>& saved) {
  for (size_t k = 0; k < graphics.size() && k < saved.size(); ++k)
    if (graphics[k]) graphics[k]->SetColor(saved[k]);
}
}  // namespace

// Looks the service up on each call; after Install(nullptr) callers get the shared fallback again.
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

// While offline, even a request to lock leaves the panel usable; code that must lock regardless
// calls SetInteractableValue(false).
void RewardPanel::SetInteractable(bool active) {
  SetInteractableValue(active || !RewardedVideoOffer::Get().IsOnline());
}

void RewardPanel::Arm(int normalAmount, int rewardAmount, const std::string& sprite, Callback callback,
                      bool continueLook) {
  // Raising the ticket first voids the waits and video answers of a request that is still open;
  // its callback is replaced below without being called.
  ++ticket_;
  waiting_ = videoUp_ = false;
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
  // Re-arming during a load can find the panel already grey, so these objects follow loadingLook_
  // instead of being reset, and the saved colours stay valid for the later restore.
  Show(UILoadingGO, loadingLook_);
  Show(UINotLoading, !loadingLook_);
  SetInteractable(true);
  // Last, so a load that starts at once already finds the panel's look in place.
  InitializeAd();
}

void RewardPanel::InitializeAd() {
  userRewarded = false;
  Subscribe();
  RewardedVideoOffer::Get().Load();
}

void RewardPanel::Subscribe() {
  Unsubscribe();
  eng::Ref<RewardPanel> self(this);
  // Only a load of the selected type is followed by a stopped-loading notification, so a load of
  // another type in the background does not grey the panel.
  startedId_ = SmartRewardedVideo::OnStartedLoading.Add([self](RewardType type) {
    if (auto* p = self.get(); p && type == SmartRewardedVideo::SelectedType()) p->Set_UI_Loading();
  });
  stoppedId_ = SmartRewardedVideo::OnStoppedLoading.Add([self](bool, RewardType) {
    if (auto* p = self.get()) p->Set_UI_NotLoading();
  });
  // A video's close and reward count here only while this panel's own video is up.
  closedId_ = SmartRewardedVideo::OnClosed.Add([self](RewardType) {
    if (auto* p = self.get()) p->VideoClosed();
  });
  rewardedId_ = SmartRewardedVideo::OnRewarded.Add([self](RewardType) {
    if (auto* p = self.get(); p && p->videoUp_) p->userRewarded = true;
  });
}

void RewardPanel::Unsubscribe() {
  SmartRewardedVideo::OnStartedLoading.Remove(startedId_);
  SmartRewardedVideo::OnStoppedLoading.Remove(stoppedId_);
  SmartRewardedVideo::OnClosed.Remove(closedId_);
  SmartRewardedVideo::OnRewarded.Remove(rewardedId_);
  startedId_ = stoppedId_ = closedId_ = rewardedId_ = 0;
}

void RewardPanel::OnDestroy() { Unsubscribe(); }

void RewardPanel::Set_UI_Loading() {
  if (UI_Loading) UI_Loading();
  // The colours are saved once per load: a second start while grey would save the grey.
  if (!loadingLook_) {
    loadingLook_ = true;
    Tint(UI_To_greyout, oldColors, GreyColor);
    Tint(UI_To_greyout_dark, oldColors_dark, GreyColor_Dark);
  }
  Show(UILoadingGO, true);
  Show(UINotLoading, false);
}

void RewardPanel::Set_UI_NotLoading() {
  if (UI_NotLoading) UI_NotLoading();
  // A press waiting for its video, or the panel's video on screen, keeps the panel locked.
  if (!waiting_ && !videoUp_) SetInteractable(true);
  if (loadingLook_) {
    loadingLook_ = false;
    Restore(UI_To_greyout, oldColors);
    Restore(UI_To_greyout_dark, oldColors_dark);
  }
  Show(UILoadingGO, false);
  Show(UINotLoading, true);
}

void RewardPanel::VideoClosed() {
  // Both the shared OnClosed event and the show's own callback lead here; the first clears
  // videoUp_, so the second does nothing.
  if (!videoUp_) return;
  videoUp_ = false;
  if (userRewarded) {
    Trace::Log("AdClosed: user Rewarded");
    return;
  }
  Trace::Log("AdClosed: user not Rewarded");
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

// Unlike the overload with two amounts, this one does not check availability, so the panel stays
// up even when no service is installed.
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

// Does not look at _interactable, so a press still counts during a video wait; ClosePanel then
// raises the ticket and WaitForLoad ends at its next frame.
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
    waiting_ = true;
    // Called directly because a load already under way may announce no new start; a repeated call
    // does not save the colours again.
    Set_UI_Loading();
    if (OnRewardedClicked) OnRewardedClicked();
    StartCoroutine(WaitForLoad(ticket_));
    return;
  }
  // SetInteractableValue leaves the plain button usable when keepNormalAlwaysInteractable is set;
  // this locks it for the video in that case too.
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
    // Set a frame ahead of the payout, so a close arriving in between keeps the panel locked. A
    // reward that comes after the close still pays while the ticket is unchanged.
    p->userRewarded = true;
    p->StartCoroutine(p->PayNextFrame(ticket));
  };
  auto closed = [self, ticket] {
    auto* p = self.get();
    if (p && p->ticket_ == ticket && p->_callback) p->VideoClosed();
  };
  // A show that fails, now or later, is a video error: the panel unlocks and says so.
  auto failed = [self, ticket] {
    auto* p = self.get();
    if (!p || p->ticket_ != ticket || !p->_callback || p->userRewarded) return;
    p->videoUp_ = false;
    Trace::LogWarning("RewardPanel: the video could not be shown");
    p->SetInteractable(true);
    if (p->OnVideoError) p->OnVideoError();
  };
  // Set before the show, because a service may call back from inside ShowTiered and VideoClosed
  // ignores a close while this is false.
  videoUp_ = true;
  if (!RewardedVideoOffer::Get().ShowTiered(paid, closed, failed)) failed();
}

eng::Routine RewardPanel::WaitForLoad(int ticket) {
  float waited = 0;
  // A video that is already loaded skips the loop. Otherwise the frame times are summed: with 0.5
  // s frames and the 4 s limit, the wait gives up after eight frames.
  while (waited < LoadWaitSeconds && !RewardedVideoOffer::Get().IsLoaded()) {
    co_await eng::NextFrame{};
    if (ticket != ticket_) co_return;  // answered meanwhile
    waited += eng::Time::deltaTime();
  }
  const bool loaded = RewardedVideoOffer::Get().IsLoaded();
  Trace::Log(std::string("RewardPanel_Wait: ") + (loaded ? "True" : "False"));
  waiting_ = false;
  Set_UI_NotLoading();
  if (loaded) {
    // Set_UI_NotLoading can unlock the panel now that waiting_ is false, so it is locked again
    // before the video.
    SetInteractableValue(false);
    ShowVideo();
  } else {
    Trace::Log("RewardPanel_Wait: not loaded");
    SetInteractable(true);
    if (OnVideoError) OnVideoError();
  }
}

eng::Routine RewardPanel::PayNextFrame(int ticket) {
  co_await eng::NextFrame{};
  // The plain button or a new Initialize may have ended the request during that frame; a repeated
  // reward also stops here, since the first payout raised the ticket.
  if (ticket == ticket_ && _callback) ClosePanel(_myReward, true);
}

void RewardPanel::ClosePanel(int amount, bool wasRewarded) {
  ++ticket_;  // every pending video answer of this request is void from now on
  waiting_ = videoUp_ = false;
  // A grey panel needs the full return with its colours and hook, which also unlocks the buttons;
  // otherwise the lock state stays as it was.
  if (loadingLook_) {
    Set_UI_NotLoading();
  } else {
    Show(UILoadingGO, false);
    Show(UINotLoading, true);
  }
  Unsubscribe();
  // The callback is moved out and cleared before it runs, so the owner may call Initialize from
  // inside it without the new callback being wiped.
  auto callback = std::move(_callback);
  _callback = nullptr;
  if (callback) callback(amount, wasRewarded);
}
