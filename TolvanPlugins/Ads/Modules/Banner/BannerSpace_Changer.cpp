#include "TolvanPlugins/Ads/Modules/Banner/BannerSpace_Changer.h"

#include <algorithm>

#include "TolvanPlugins/Ads/Core/AdManager_Template.h"
#include "TolvanPlugins/BasicTools/Trace/Trace.h"
#include "TolvanPlugins/GameFlow/Models/Profile.h"
#include "engine/core/reset.h"
#include "engine/screen/screen.h"
#include "engine/ui/canvas.h"
#include "engine/ui/layout.h"
#include "engine/ui/rect_transform.h"

namespace {
const bool kReset = eng::OnReset([] {
  BannerSpace_Changer::currentBannerHeight = 60;
  BannerSpace_Changer::bannerLoadedFirstTime = false;
});
using Ads = TolvanAds::Internal::AdManager_Template;
}  // namespace

void BannerSpace_Changer::OnEnable() {
  profile = Profile::instance();
  if (resizeWithBanner)
    loadedId_ = Ads::OnBannerLoaded.Add([this](TolvanAds::Ad_Banner*, const TolvanAds::AdInfo&) { BannerLoaded(); });
  showId_ = Ads::OnBannerShowCalled.Add([this](TolvanAds::Ad_Banner*) { SetCG(true); });
  hideId_ = Ads::OnBannerHideCalled.Add([this](TolvanAds::Ad_Banner*) { SetCG(false); });
  failedId_ = Ads::OnBannerFailedToLoad.Add([this](TolvanAds::Ad_Banner*, const TolvanAds::ErrorInfo&) { SetCG(false); });
  // A banner that loaded before any screen listened (while the game started) still sets the room
  // and the backdrop, instead of the default height until its next refresh.
  if (resizeWithBanner && !bannerLoadedFirstTime && Ads::Banner_isLoaded()) TakeBannerHeight();
  SetCG(Ads::Banner_Shown());
  UpdateBanner();
  StartCoroutine(Updater());
}

void BannerSpace_Changer::OnDisable() {
  StopAllCoroutines();
  Ads::OnBannerLoaded.Remove(loadedId_);
  Ads::OnBannerShowCalled.Remove(showId_);
  Ads::OnBannerHideCalled.Remove(hideId_);
  Ads::OnBannerFailedToLoad.Remove(failedId_);
  loadedId_ = showId_ = hideId_ = failedId_ = -1;
}

eng::Routine BannerSpace_Changer::Updater() {
  co_await eng::WaitUntil([this] { return profile != nullptr; });
  while (true) {
    UpdateBanner();
    co_await eng::NextFrame{};
  }
}

bool BannerSpace_Changer::NoAdsNow() const {
  // The game flow's profile of now: the one taken at enable may have been replaced since.
  if (!profile) return false;
  auto* p = Profile::instance();
  return p && p->NoAds();
}

void BannerSpace_Changer::UpdateBanner() {
  // The room is kept only while a banner is due here: a player without ads, a screen where the banner
  // never shows (the menu) and the levels before THRLVL_BANNER get the whole screen.
  SetActiveGOs(deactivateWhenNoAds ? !NoAdsNow() && Ads::Banner_Due() : true);
  // Never more than the room a banner may take: a taller one is not shown (Banner_Show).
  if (resizeWithBanner)
    SetLEHeight(ScreenPixelsToCanvas(std::min(currentBannerHeight, Ads::BannerMaxPixels()) + ExtraHeight));
}

void BannerSpace_Changer::SetActiveGOs(bool flag) {
  for (auto& ref : BannersGO)
    if (auto* g = ref.get(); g && g->activeSelf() != flag) g->SetActive(flag);
}

void BannerSpace_Changer::SetCG(bool flag) {
  if (!alphaCG) return;
  alphaCG->SetAlpha(flag && bannerLoadedFirstTime ? 1.0f : 0.0f);
}

void BannerSpace_Changer::SetLEHeight(float height) {
  if (currentHeight && *currentHeight == height) return;
  for (auto& ref : BannersLE)
    if (auto* le = ref.get()) {
      le->SetPreferredHeight(height);
      le->SetMinHeight(height);
    }
  currentHeight = height;
}

float BannerSpace_Changer::ScreenPixelsToCanvas(float pixels) const {
  const float screen = static_cast<float>(eng::Screen::height());
  const float canvas = CanvasRT ? CanvasRT->rect().height : 0.0f;
  if (canvas <= 0 || screen <= 0) return pixels;  // not laid out yet
  return canvas * pixels / screen;
}

void BannerSpace_Changer::TakeBannerHeight() {
  // The service gives the height in its own units; the space is kept in screen pixels. A height that
  // is no number of at least 0 keeps the one known before.
  if (const auto pixels = Ads::Banner_HeightPixels()) {
    currentBannerHeight = *pixels;
  } else {
    Trace::LogWarning("BannerSpace: the banner reports no usable height; the room stays " +
                      Trace::ToText(currentBannerHeight) + " px");
  }
  bannerLoadedFirstTime = true;
}

void BannerSpace_Changer::BannerLoaded() {
  try {
    TakeBannerHeight();
    // A load (every refresh) does not show the banner: the backdrop follows whether one is shown.
    SetCG(Ads::Banner_Shown());
  } catch (const std::exception& e) {
    Trace::Log(std::string("BannerSpace: ") + e.what());
  }
}
