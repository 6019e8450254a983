#pragma once
// The remote record "PRELOAD_ADS_CONFIG": the preloaders' timing, one entry per format. An entry the
// record lacks falls back (interstitials and app-open to the default entry, hi-tier to the
// interstitial one); without any value every format runs with the built-in defaults.
#include <memory>
#include <string>

#include "engine/core/record.h"

namespace TolvanAds::Internal {

class PreloadRCSettings {
 public:
  bool preload = true;         // the preloader runs for this format
  int cooldown = 1;            // seconds before reloading after the ad was closed
  int failCooldown = 30;       // seconds before reloading after a failure to load or to show
  int extremeThreshold = 5;    // failures in a row beyond which extremeCooldown applies
  int extremeCooldown = 300;   // seconds

  bool Preload() const { return preload; }
  int Cooldown() const { return cooldown; }
  int FailCooldown() const { return failCooldown; }
  int ExtremeThreshold() const { return extremeThreshold; }
  int ExtremeCooldown() const { return extremeCooldown; }

  template <class V>
  void Fields(V& v) {
    v("preload", preload);
    v("cooldown", cooldown);
    v("failCooldown", failCooldown);
    v("extremeThreshold", extremeThreshold);
    v("extremeCooldown", extremeCooldown);
  }
};

}  // namespace TolvanAds::Internal

class PlinkettPreloadSettings {
 public:
  using PreloadRCSettings = TolvanAds::Internal::PreloadRCSettings;
  static inline const std::string RC_KEY = "PRELOAD_ADS_CONFIG";

  std::shared_ptr<PreloadRCSettings> defaultPreloads;
  std::shared_ptr<PreloadRCSettings> interstitialPreloads;
  std::shared_ptr<PreloadRCSettings> hiTierInterstitialsPreloads;
  std::shared_ptr<PreloadRCSettings> appOpenPreloads;

  // Each resolves its fallback on first read and keeps it, so later reads give the same entry.
  const PreloadRCSettings& DefaultPreloads();
  const PreloadRCSettings& InterstitialPreloads();
  const PreloadRCSettings& HiTierInterstitialsPreloads();
  const PreloadRCSettings& AppOpenPreloads();

  // The record of the run (parsed once); a record without entries when the remote value is empty.
  static std::shared_ptr<PlinkettPreloadSettings> Current();

  template <class V>
  void Fields(V& v) {
    v("defaultPreloads", defaultPreloads);
    v("interstitialPreloads", interstitialPreloads);
    v("hiTierInterstitialsPreloads", hiTierInterstitialsPreloads);
    v("appOpenPreloads", appOpenPreloads);
  }
};
