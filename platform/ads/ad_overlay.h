#pragma once
// What the simulated network draws in the game's window: the full-window ad (interstitial, rewarded
// or app-open) over everything, and the banner strip at its position. Both are interface objects of
// the current engine, kept across scene changes, and removed when their owner goes.
#include <functional>
#include <string>

#include "engine/core/math.h"
#include "engine/core/object.h"
#include "platform/ads/mediation.h"

namespace eng {
class GameObject;
class Text;
class Image;
}  // namespace eng

namespace platform::ads {

enum class AdFormat;

// The canvases' object names. What they show is the ad network's own content (a stand-in for an
// advertiser's creative), not the game's texts.
inline constexpr const char* kAdCanvasName = "SimulatedAd";
inline constexpr const char* kBannerCanvasName = "SimulatedBanner";

class AdOverlay {
 public:
  struct Look {
    AdFormat format;
    std::string network;
    float length = 5;
    float closableAfter = 3;
    bool pays = false;        // a rewarded ad that pays when watched to the end
    std::string rewardText;   // "1 coins"
  };
  // `onClose` runs on the main thread when the player presses the close button, or the back key
  // once the close button shows; `onClick` when the player presses the ad's action. While the ad
  // is up it owns the back key, as on a phone: the game beneath never sees it.
  AdOverlay(const Look& look, std::function<void()> onClose, std::function<void()> onClick = nullptr);
  ~AdOverlay();
  AdOverlay(const AdOverlay&) = delete;
  AdOverlay& operator=(const AdOverlay&) = delete;

  // Seconds since the ad appeared: countdown, progress and close button.
  void Update(double seconds);

 private:
  Look look_;
  eng::Ref<eng::GameObject> root_, close_, closeLabelObject_;
  eng::Ref<eng::Text> status_, closeLabel_, hint_;
  eng::Ref<eng::Image> progress_, closeIcon_;
  std::function<void()> onClose_;
  int backCapture_ = 0;
  void CloseIfClosable();
};

class BannerStrip {
 public:
  struct Look {
    BannerPosition position = BannerPosition::BottomCenter;
    float heightDp = 50;
    eng::Color back{0, 0, 0, 1};
    std::string network;
  };
  BannerStrip(const Look& look, std::function<void()> onClick);
  ~BannerStrip();
  BannerStrip(const BannerStrip&) = delete;
  BannerStrip& operator=(const BannerStrip&) = delete;

  // The strip's height in screen pixels.
  float PixelHeight() const { return pixelHeight_; }
  // Interface units per density-independent unit: the game's 1080-unit width over a phone's 411.
  static constexpr float kUnitsPerDp = 1080.0f / 411.0f;

 private:
  eng::Ref<eng::GameObject> root_;
  float pixelHeight_ = 0;
};

}  // namespace platform::ads
