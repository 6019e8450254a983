#pragma once
// Preloaders: full-screen ads are shown at moments that cannot wait for a load, so these keep units
// loaded in advance. A preloader watches a fixed set of units; it loads each as soon as the unit can
// load (initialised, not in the no-ads state, online), and loads it again `cooldown` seconds after a
// close or `failCooldown` seconds after a failure to load or to show, `extremeCooldown` seconds once
// more than `extremeThreshold` failures came in a row (a successful load resets the count).
//
// * InterstitialPreloader: "StaticInterstitial" and "Video", each only while the interstitial table
//   can still need it at the player's progress; a unit needed only later waits for that level. A unit
//   another part loads for itself (its PreloadOrigin is neither ours nor empty) is left to it.
// * InterstitialHiTierPreloader: "InterstitialHiTier".
// * AppOpenPreloader: the default app-open unit (the one the return-to-app ad shows) and
//   "InitialAppOpen" (the start ad's), only when the return-to-app ad is an app-open ad.
//
// Waits are routines of the ad manager counting real seconds; a guarded load that waits stops when
// its unit or the preloader is gone.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "TolvanPlugins/Ads/Core/Ad_Video.h"
#include "TolvanPlugins/Ads/Core/Ad_Video_AppOpen.h"
#include "TolvanPlugins/Ads/Modules/Preloaders/PlinkettPreloadSettings.h"
#include "engine/core/routine.h"

namespace TolvanAds::Internal {

class AdPreloaderBase : public std::enable_shared_from_this<AdPreloaderBase> {
 public:
  enum class PreloadLoadEvent : int32_t { AdClosed = 0, FailedToLoad = 1, FailedToShow = 2 };

  static constexpr bool Verbose = true;
  static void Log(const std::string& message);

  explicit AdPreloaderBase(PreloadRCSettings settings) : _rcSettings(std::move(settings)) {}
  virtual ~AdPreloaderBase();

  const PreloadRCSettings& RCSettings() const { return _rcSettings; }
  void SetSettings(PreloadRCSettings settings) { _rcSettings = std::move(settings); }
  bool Preload() const { return _rcSettings.Preload(); }
  int PreloadCooldown() const { return _rcSettings.Cooldown(); }
  int FailPreloadCooldown() const { return _rcSettings.FailCooldown(); }
  int ExtremeFailThreshold() const { return _rcSettings.ExtremeThreshold(); }
  int ExtremePreloadCooldown() const { return _rcSettings.ExtremeCooldown(); }

  virtual bool NoAds() const = 0;
  // The wait before a reload, then Load.
  virtual void PreloadWait(Ad_Video* unit, PreloadLoadEvent preloadEvent);
  // The guarded load: waits (polling each second) while the unit is not initialised, the no-ads
  // state is on or the device is offline, then asks the unit to load without playing.
  virtual void Load(Ad_Video* unit);

  // ---- unit listeners ----
  virtual void Loaded(Ad_Video* unit, const AdInfo& info);
  void failedLoad(Ad_Video* unit, const ErrorInfo& error);
  void closed(Ad_Video* unit, const AdInfo& info);
  void failedShow(Ad_Video* unit, const ErrorInfo& error, const AdInfo& info);

 protected:
  // Attaches the four listeners to the unit's loaded, failed-to-load, closed and failed-to-show events.
  void Watch(Ad_Video_Interstitial* unit);
  void Watch(Ad_Video_AppOpen* unit);
  // Watches and loads each unit of the aliases that exists (nothing when the format is off).
  template <class Unit>
  void WatchAndLoad(const std::vector<std::string>& aliases, Unit* (*lookup)(const std::string&)) {
    if (!Preload()) return;
    for (const auto& alias : aliases) {
      if (auto* unit = lookup(alias)) {
        Watch(unit);
        Load(unit);
      }
    }
  }
  // Runs a routine on the ad manager (nothing without one).
  static void Run(eng::Routine routine);
  std::weak_ptr<AdPreloaderBase> Weak() { return weak_from_this(); }

 private:
  static eng::Routine GuardedLoad(std::weak_ptr<AdPreloaderBase> self, eng::Ref<Ad_Video> unit);
  static eng::Routine WaitThenLoad(std::weak_ptr<AdPreloaderBase> self, eng::Ref<Ad_Video> unit, float seconds);

  PreloadRCSettings _rcSettings;
  std::vector<std::function<void()>> detach_;
};

}  // namespace TolvanAds::Internal

namespace TolvanAds::Modules {

using Internal::AdPreloaderBase;
using Internal::PreloadRCSettings;

class InterstitialPreloader : public AdPreloaderBase {
 public:
  static inline const std::string PRELOAD_ORIGIN = "PreloadInterstitials";
  static const std::string& STATIC_ALIAS();
  static const std::string& VIDEO_ALIAS();
  static int LevelID();
  // The interstitial table's values by key; none when the table is not readable.
  static const std::optional<nlohmann::json>* IntCheckDic();
  // One table value, read as the interstitial checks read it: (min, video), none when not readable.
  static std::optional<std::pair<int, int>> deserializeIntCheckItem(const std::string& key, const nlohmann::json& value);

  enum class PIState : int32_t { none = 0, Off = 1, On = 2, Delayed = 3 };
  struct PIRef {
    int minStatic = -1, maxStatic = -1, minVideo = -1, maxVideo = -1;
  };
  struct CheckPIResult {
    PIState state = PIState::none;
    PIRef piRef;
    std::string Alias;
  };

  bool CheckPIs = true;

  InterstitialPreloader(PreloadRCSettings settings, bool checkPIs, std::vector<std::string> PreloadInstances);
  // Builds the record and the aliases and creates the run's preloader (once per run).
  static void InitializePreload();
  // Attaches InitializePreload to the interstitial module's notification (once per run).
  static void AttachToModule();
  static std::shared_ptr<InterstitialPreloader> Instance();

  bool NoAds() const override;
  void PreloadWait(Ad_Video* unit, PreloadLoadEvent preloadEvent) override;
  void Loaded(Ad_Video* unit, const AdInfo& info) override;

  // Whether the table still needs the unit at the player's progress.
  CheckPIResult CheckPI(Ad_Video* unit) const;
  static PIRef GetPI();
  // The smallest (max false) or largest (max true) non-negative min and video threshold; -1 for none.
  static std::pair<int, int> GetPIminmax(bool max);
  // Waits until the player reaches the level the unit is first needed at, then loads it.
  void DelayedPIPreload(Ad_Video* unit, const CheckPIResult& results);

 private:
  void Start();
  static eng::Routine DelayedLoad(std::weak_ptr<AdPreloaderBase> self, eng::Ref<Ad_Video> unit, int level);
  std::vector<std::string> aliases_;
};

class InterstitialHiTierPreloader : public AdPreloaderBase {
 public:
  std::vector<std::string> PreloadInstances;

  InterstitialHiTierPreloader(PreloadRCSettings settings, std::vector<std::string> preloadInstances);
  static void InitializePreload();
  static void AttachToModule();
  static std::shared_ptr<InterstitialHiTierPreloader> Instance();

  bool NoAds() const override;
  void Load(Ad_Video* unit) override { AdPreloaderBase::Load(unit); }

 private:
  void Start();
};

class AppOpenPreloader : public AdPreloaderBase {
 public:
  AppOpenPreloader(PreloadRCSettings settings, std::vector<std::string> PreloadInstances);
  // Creates the run's preloader when the return-to-app ad is an app-open ad.
  static void InitializePreload();
  static void AttachToModule();
  static std::shared_ptr<AppOpenPreloader> Instance();

  bool NoAds() const override;

 private:
  void Start();
  std::vector<std::string> aliases_;
};

// Attaches the three preloaders to the format modules' notifications (the ad module's registration).
void AttachPreloaders();

}  // namespace TolvanAds::Modules
