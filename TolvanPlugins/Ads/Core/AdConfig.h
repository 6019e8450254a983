#pragma once
// Ad unit configuration records: one record per ad unit (alias, placement, unit ids, format
// details), the settings asset of each format that lists them, the asset "AdSettings" and the
// remote record "ADKEYS" that replaces unit ids and placements by alias.
#include <memory>
#include <string>
#include <vector>

#include "TolvanPlugins/BasicTools/Utils/IntVector.h"
#include "engine/core/math.h"
#include "engine/core/record.h"
#include "platform/ads/mediation.h"

namespace TolvanAds::Internal {

enum class Ad_Type : int32_t {
  Undefined = 0,
  Banner = 1,
  Interstitial = 2,
  Rewarded = 3,
  RewardedInterstitial = 4,
  AppOpenAd = 5,
  MRECT = 6,
};

enum class BannerType : int32_t { CurrentOrientationAdaptative = 0, PortraitAdaptative = 1, LandscapeAdaptative = 2 };

// The mediation service's banner positions, by number (top left 0 ... bottom right 8).
using AdViewPosition = platform::ads::BannerPosition;

class AdConfig {
 public:
  static inline const std::string DefaultPlacement = "PLACEMENT";
  // The text a record holds until a unit id is written in; it counts as no id.
  static inline const std::string UnitIdPlaceholder = "Add your UnirtID here";

  std::string Alias = "New Alias";
  std::string Placement = DefaultPlacement;
  std::string AdUnitID_Android = UnitIdPlaceholder;
  std::string AdUnitID_IOS;
  std::string Real_AdUnitID;
  Ad_Type AdType = Ad_Type::Undefined;
  bool NoAdsDependant = true;

  virtual ~AdConfig() = default;

  // Merges an "ADKEYS" entry of the same alias (and a compatible type) into `target`; returns target.
  static AdConfig* Merge(AdConfig* target, const AdConfig* entry);

  template <class V>
  void Fields(V& v) {
    v("Alias", Alias);
    v("Placement", Placement);
    v("AdUnitID_Android", AdUnitID_Android);
    v("AdUnitID_IOS", AdUnitID_IOS);
    v("Real_AdUnitID", Real_AdUnitID);
    v("AdType", AdType);
    v("NoAdsDependant", NoAdsDependant);
  }
};

class AdConfig_Banner : public AdConfig {
 public:
  BannerType BannerSize = BannerType::PortraitAdaptative;
  AdViewPosition BannerPosition = AdViewPosition::BottomCenter;
  IntVector CustomSize{-1, 50};
  eng::Color BannerBackColor{0, 0, 0, 1};

  // Merges only the plain record's fields.
  static AdConfig_Banner* Merge(AdConfig_Banner* target, const AdConfig* entry) {
    AdConfig::Merge(target, entry);
    return target;
  }

  template <class V>
  void Fields(V& v) {
    AdConfig::Fields(v);
    v("BannerSize", BannerSize);
    v("BannerPosition", BannerPosition);
    v("CustomSize", CustomSize);
    v("BannerBackColor", BannerBackColor);
  }
};

// "AdSettings": the service's app ids and keys. Nothing in the game reads them; the module requires
// the asset. The shipped asset holds placeholders, never real keys.
class AdSettings {
 public:
  static inline const std::string fileName = "AdSettings.asset";
  static inline const std::string folder = "Assets/TolvanPlugins/Ads/Core/Resources";
  static std::string AssetLocation() { return folder + "/" + fileName; }

  std::string appId;
  std::string appId_ios;
  std::string _iOSApiKey;
  std::string _androidApiKey;
  bool _enableDebugLog = false;
  bool _sendCrashReports = true;
  bool _enableVerboseLogging = false;
  bool _enableTestMode = false;

  template <class V>
  void Fields(V& v) {
    v("appId", appId);
    v("appId_ios", appId_ios);
    v("_iOSApiKey", _iOSApiKey);
    v("_androidApiKey", _androidApiKey);
    v("_enableDebugLog", _enableDebugLog);
    v("_sendCrashReports", _sendCrashReports);
    v("_enableVerboseLogging", _enableVerboseLogging);
    v("_enableTestMode", _enableTestMode);
  }
};

// The four format assets. The list order matters: the first record's unit is the format's default.
#define TOLVAN_AD_FORMAT_ASSET(Class, ListType, ListName, File, Folder)                          \
  class Class {                                                                                \
   public:                                                                                     \
    static inline const std::string fileName = File;                                           \
    static inline const std::string folder = Folder;                                           \
    static std::string pathFromResources() { return fileName; }                                \
    static std::string AssetLocation() { return folder + "/" + fileName + ".asset"; }         \
    std::vector<ListType> ListName;                                                            \
    std::vector<ListType>& Configs() { return ListName; }                                      \
    template <class V>                                                                         \
    void Fields(V& v) {                                                                        \
      v(#ListName, ListName);                                                                  \
    }                                                                                          \
  };

TOLVAN_AD_FORMAT_ASSET(AdSettings_Interstitial, AdConfig, InterstitialConfigs, "InterstitialConfigs",
                       "Assets/TolvanPlugins/Ads/Modules/Interstitial/Resources")
TOLVAN_AD_FORMAT_ASSET(AdSettings_Rewarded, AdConfig, RewardedConfigs, "RewardedsConfigs",
                       "Assets/TolvanPlugins/Ads/Modules/Rewardeds/Resources")
TOLVAN_AD_FORMAT_ASSET(AdSettings_Banner, AdConfig_Banner, BannerConfigs, "BannerConfigs",
                       "Assets/TolvanPlugins/Ads/Modules/Banner/Resources")
TOLVAN_AD_FORMAT_ASSET(AdSettings_AppOpen, AdConfig, AppOpenConfigs, "AppOpenConfigs",
                       "Assets/TolvanPlugins/Ads/Modules/AppOpenAds/Resources")
#undef TOLVAN_AD_FORMAT_ASSET

}  // namespace TolvanAds::Internal

// The remote record "ADKEYS": replacement records by alias.
class AdKeysRCSettings {
 public:
  static inline const std::string RC_KEY = "ADKEYS";
  std::vector<TolvanAds::Internal::AdConfig> keys;

  // The first entry of that alias (exact, case-sensitive); null when none.
  const TolvanAds::Internal::AdConfig* GetKey(const std::string& alias) const;

  template <class V>
  void Fields(V& v) {
    v("keys", keys);
  }
};

namespace TolvanAds::Internal {
using ::AdKeysRCSettings;
}  // namespace TolvanAds::Internal
