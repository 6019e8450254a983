#pragma once
// The smart rewarded video: the one way the game's reward offers (claim panels, the free-help offer,
// the video coins button) reach a video. It owns three units and picks, each time it is asked, the
// one that serves the next reward:
// - EaseIn: during the player's first rewarded views the "Video" interstitial is shown, and its close
//   counts as the reward;
// - HiTier: the rewarded unit "RewardedHiTier" whenever it has an ad loaded (also inside the ease-in
//   period while the remote record says it has priority); offers may pay their own amount for it;
// - Normal: the ad manager's default rewarded unit otherwise.
// It keeps the units loaded with per-type cool-downs, turns their events into six notifications keyed
// by type, and counts the rewarded views in the profile. Tuning: remote record "SMART_REWARDED_VIDEO".
//
// A show locks the chosen type until that ad has closed or failed: its reward and close are reported
// with the type that showed it, and a unit that finishes loading meanwhile changes nothing until then.
// A show that cannot go out, or an ad that goes away without a close, is reported as a failed show.
//
// Everything runs on the main thread. Started by the rewarded-ads module once its units exist; from
// then on it is what TolvanAds::RewardedVideo::Current() answers.
#include <functional>
#include <optional>
#include <string>

#include "TolvanPlugins/Ads/Core/Ad_Video.h"
#include "platform/ads/ad_event.h"

// The remote record "SMART_REWARDED_VIDEO". A field missing from the JSON keeps its value here.
class SmartRewardedVideoRCSettings {
 public:
  static inline const std::string RC_KEY = "SMART_REWARDED_VIDEO";

  bool hiTierHasPriorityOverEaseIn = true;
  bool preload = true;
  int easeInPeriodRewardedAmount = 10;
  int hiTierFailCooldown = 30;
  int easeInFailCooldown = 30;
  int normalFailCooldown = 30;
  int normalCooldown = 1;
  int easeInCooldown = 1;
  int hiTierCooldown = 1;

  bool HiTierHasPriorityOverEaseIn() const { return hiTierHasPriorityOverEaseIn; }
  bool Preload() const { return preload; }
  int EaseInPeriodRewardedAmount() const { return easeInPeriodRewardedAmount; }
  int HiTierFailCooldown() const { return hiTierFailCooldown; }
  int EaseInFailCooldown() const { return easeInFailCooldown; }
  int NormalFailCooldown() const { return normalFailCooldown; }
  int NormalCooldown() const { return normalCooldown; }
  int EaseInCooldown() const { return easeInCooldown; }
  int HiTierCooldown() const { return hiTierCooldown; }

  template <class V>
  void Fields(V& v) {
    v("hiTierHasPriorityOverEaseIn", hiTierHasPriorityOverEaseIn);
    v("preload", preload);
    v("easeInPeriodRewardedAmount", easeInPeriodRewardedAmount);
    v("hiTierFailCooldown", hiTierFailCooldown);
    v("easeInFailCooldown", easeInFailCooldown);
    v("normalFailCooldown", normalFailCooldown);
    v("normalCooldown", normalCooldown);
    v("easeInCooldown", easeInCooldown);
    v("hiTierCooldown", hiTierCooldown);
  }
};

namespace TolvanAds::Modules {
using ::SmartRewardedVideoRCSettings;
}  // namespace TolvanAds::Modules

namespace TolvanAds {

// Where the smart rewarded video reads its environment: its units, the view count and the record.
class SmartRewardedVideoConfig {
 public:
  static Ad_Video_Interstitial* GetEaseInInterstitialInstance();
  static Ad_Video_Rewarded* GetNormalRewarded();
  static Ad_Video_Rewarded* GetHiTierRewarded();
  // The profile's rewarded-view count (a count for the run when there is no profile).
  static int AmountOfRewardedsSeen();
  static void SetAmountOfRewardedsSeen(int value);
  // The parsed record, or its defaults when the remote value is missing.
  static const SmartRewardedVideoRCSettings& RCSettings();

  static bool HiTierHasPriorityOverEaseIn() { return RCSettings().hiTierHasPriorityOverEaseIn; }
  static bool Preload() { return RCSettings().preload; }
  static int EaseInPeriodRewardedAmount() { return RCSettings().easeInPeriodRewardedAmount; }
  // The cool-downs read 0 while preloading is off.
  static int HiTierFailCooldown() { return Preload() ? RCSettings().hiTierFailCooldown : 0; }
  static int EaseInFailCooldown() { return Preload() ? RCSettings().easeInFailCooldown : 0; }
  static int NormalFailCooldown() { return Preload() ? RCSettings().normalFailCooldown : 0; }
  static int NormalCooldown() { return Preload() ? RCSettings().normalCooldown : 0; }
  static int EaseInCooldown() { return Preload() ? RCSettings().easeInCooldown : 0; }
  static int HiTierCooldown() { return Preload() ? RCSettings().hiTierCooldown : 0; }
  static bool IsEasyIn() { return AmountOfRewardedsSeen() < EaseInPeriodRewardedAmount(); }

  static inline const std::string PRELOAD_ORIGIN = "SmartVideoRewarded";
};

class SmartRewardedVideo {
 public:
  enum class RewardType { EaseIn = 0, Normal = 1, HiTier = 2 };

  // ---- state for the run ----
  static inline RewardType selectedType = RewardType::Normal;
  static inline bool IsHiTier = false;
  static inline bool Locked = false;
  static inline bool SubbedToEaseIn = false;
  static inline Ad_Video_Rewarded* NormalRewarded = nullptr;
  static inline Ad_Video_Rewarded* HiTierRewarded = nullptr;
  static inline Ad_Video_Interstitial* EaseInRewarded = nullptr;

  // How long the start-up waits for a unit to be initialised before it leaves the loading to the
  // offers (real seconds).
  static inline float InitWaitSeconds = 30;
  // How long a shown ad may be gone without a close before the show counts as failed (real seconds).
  static inline float VanishedShowSeconds = 1;

  // ---- notifications ----
  static inline platform::ads::AdEvent<> OnHiTierLoaded;
  static inline platform::ads::AdEvent<RewardType> OnStartedLoading;
  static inline platform::ads::AdEvent<bool, RewardType> OnStoppedLoading;
  static inline platform::ads::AdEvent<RewardType> OnFailedToShow;
  static inline platform::ads::AdEvent<RewardType> OnClosed;
  static inline platform::ads::AdEvent<RewardType> OnRewarded;

  static RewardType SelectedType() { return selectedType; }
  static bool IsEaseIn() { return SmartRewardedVideoConfig::IsEasyIn(); }
  static void LockType() { Locked = true; }
  static void UnlockType() { Locked = false; }
  // The type of the ad on screen, while one shown here is up.
  static std::optional<RewardType> ShowingType();
  static bool Initialized();

  static bool isLoaded();
  static void LoadAd();
  // Shows the selected type's ad; true when a show went out. A loaded ad that cannot be shown is
  // reported as a failed show (OnFailedToShow, then OnClosed).
  static bool Show();
  static void LoadHiTierRewarded();
  static void LoadNormalRewarded();
  static void LoadEaseInRewarded();

  // Before the first scene: start when the rewarded-ads module has set up its units.
  static void AttachToModule();
  static void Initialize();
  // Calls `action` one second after the ad manager reports itself initialised.
  static void WaitUntilInitialized(std::function<void()> action);

  static RewardType CalculateCurrentType();
  static void ResolveSelectedType();
  static void ResolveInstances();
  static std::string TypeName(RewardType type);

  static void ResetStatics();
};

}  // namespace TolvanAds
