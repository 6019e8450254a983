#pragma once
// Keeps room free for the banner ad at the bottom of a screen. Every frame the spacer objects
// (BannersGO) are shown while a banner is due there (with deactivateWhenNoAds: not for a player
// without ads, nor where the banner never shows: the menu, the levels before THRLVL_BANNER), and the
// spacer layout elements (BannersLE) take the banner's height, at most the room a banner may take
// (AdManager_Template::BannerMaxScreenFraction of the screen), plus ExtraHeight screen pixels, in
// canvas units, written only when it changes. The backdrop (alphaCG) is visible only while a banner is shown, once a banner has loaded in
// this run; a load alone (a banner below its level, or hidden under a pop-up) leaves it invisible, and
// a hide or a failed load makes it invisible and keeps the space.
//
// The banner's height is shared by every instance for the run, so a screen opened after the first
// banner load reserves the right height at once; before it, 60 screen pixels are kept.
#include <optional>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/routine.h"

namespace eng {
class CanvasGroup;
class LayoutElement;
class RectTransform;
}  // namespace eng
class Profile;

class BannerSpace_Changer : public eng::Behaviour {
 public:
  // ---- authored ----
  bool deactivateWhenNoAds = false;
  bool resizeWithBanner = false;
  std::vector<eng::Ref<eng::GameObject>> BannersGO;
  std::vector<eng::Ref<eng::LayoutElement>> BannersLE;
  eng::RectTransform* CanvasRT = nullptr;
  float ExtraHeight = 15;  // screen pixels
  eng::CanvasGroup* alphaCG = nullptr;

  // ---- state ----
  Profile* profile = nullptr;  // taken when enabled
  static inline float currentBannerHeight = 60;  // screen pixels
  static inline bool bannerLoadedFirstTime = false;
  std::optional<float> currentHeight;  // canvas units last written

  void OnEnable() override;
  void OnDisable() override;

  void UpdateBanner();
  void SetActiveGOs(bool flag);
  void SetCG(bool flag);
  void SetLEHeight(float height);
  // Canvas units of a height in screen pixels.
  float ScreenPixelsToCanvas(float pixels) const;
  // What the banner loaded notification does: the new height, the backdrop as the banner is shown or not.
  void BannerLoaded();

 private:
  eng::Routine Updater();
  void TakeBannerHeight();
  bool NoAdsNow() const;
  int loadedId_ = -1, showId_ = -1, hideId_ = -1, failedId_ = -1;
};
