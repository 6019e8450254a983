#pragma once
// "AmazonConfig": the header-bidding service's application id and its slot ids by unit alias, one
// list per format. Slot ids and the application id are account keys: they are read from this asset
// and never logged.
#include <memory>
#include <string>
#include <vector>

#include "TolvanPlugins/BasicTools/Utils/IntVector.h"
#include "engine/core/record.h"

namespace TolvanAds::Internal {
class AdConfig;
}

namespace TolvanAds::AmazonExtra::Internal {

class AdSettings_AmazonExtras {
 public:
  static inline const std::string fileName = "AmazonConfig";
  static inline const std::string folder = "Assets/TolvanPlugins/Ads/Modules/AmazonExtras/Resources";
  static std::string AssetLocation() { return folder + "/" + fileName + ".asset"; }
  static std::string pathFromResources() { return fileName; }

  // The asset in use (set once by the header-bidding core module; null before, or without the asset).
  static inline std::shared_ptr<AdSettings_AmazonExtras> SettingsInstance;
  static void Initialize(std::shared_ptr<AdSettings_AmazonExtras> sets) { SettingsInstance = std::move(sets); }

  struct BannerIDWrapper {
    std::string Alias, UUID_Android, UUID_728_Android, UUID_IOS, UUID_728_IOS;
    BannerIDWrapper() = default;
    BannerIDWrapper(std::string alias, const std::string& defaultText)
        : Alias(std::move(alias)), UUID_Android(defaultText), UUID_728_Android(defaultText), UUID_IOS(defaultText),
          UUID_728_IOS(defaultText) {}
    const std::string& RealUUID() const { return UUID_Android; }
    const std::string& RealUUID728() const { return UUID_728_Android; }
    template <class V>
    void Fields(V& v) {
      v("Alias", Alias);
      v("UUID_Android", UUID_Android);
      v("UUID_728_Android", UUID_728_Android);
      v("UUID_IOS", UUID_IOS);
      v("UUID_728_IOS", UUID_728_IOS);
    }
  };

  struct InterstitialIDWrapper {
    std::string Alias;
    bool IsVideo = false;
    IntVector VideoSize{320, 480};
    std::string UUID_Android, UUID_IOS;
    InterstitialIDWrapper() = default;
    InterstitialIDWrapper(std::string alias, const std::string& defaultText, bool video)
        : Alias(std::move(alias)), IsVideo(video), UUID_Android(defaultText), UUID_IOS(defaultText) {}
    const std::string& RealUUID() const { return UUID_Android; }
    template <class V>
    void Fields(V& v) {
      v("Alias", Alias);
      v("IsVideo", IsVideo);
      v("VideoSize", VideoSize);
      v("UUID_Android", UUID_Android);
      v("UUID_IOS", UUID_IOS);
    }
  };

  struct RewardedIDWrapper {
    std::string Alias;
    IntVector VideoSize{320, 480};
    std::string UUID_Android, UUID_IOS;
    RewardedIDWrapper() = default;
    RewardedIDWrapper(std::string alias, const std::string& defaultText)
        : Alias(std::move(alias)), UUID_Android(defaultText), UUID_IOS(defaultText) {}
    const std::string& RealUUID() const { return UUID_Android; }
    template <class V>
    void Fields(V& v) {
      v("Alias", Alias);
      v("VideoSize", VideoSize);
      v("UUID_Android", UUID_Android);
      v("UUID_IOS", UUID_IOS);
    }
  };

  std::string AmazonAppID_Android;
  std::string AmazonAppID_IOS;
  std::vector<BannerIDWrapper> AmazonBannersUUIDs;
  std::vector<InterstitialIDWrapper> AmazonInterstitialUUIDs;
  std::vector<RewardedIDWrapper> AmazonRewardedlUUIDs;

  // The first entry of the alias; an empty entry (no ids, not video, size 0 by 0) when there is none.
  BannerIDWrapper GetBannerUUID(const std::string& alias) const;
  BannerIDWrapper GetBannerUUID(const TolvanAds::Internal::AdConfig& conf) const;
  InterstitialIDWrapper GetInterstitialUUID(const std::string& alias) const;
  InterstitialIDWrapper GetInterstitialUUID(const TolvanAds::Internal::AdConfig& conf) const;
  RewardedIDWrapper GetRewardedUUID(const std::string& alias) const;
  RewardedIDWrapper GetRewardedUUID(const TolvanAds::Internal::AdConfig& conf) const;

  template <class V>
  void Fields(V& v) {
    v("AmazonAppID_Android", AmazonAppID_Android);
    v("AmazonAppID_IOS", AmazonAppID_IOS);
    v("AmazonBannersUUIDs", AmazonBannersUUIDs);
    v("AmazonInterstitialUUIDs", AmazonInterstitialUUIDs);
    v("AmazonRewardedlUUIDs", AmazonRewardedlUUIDs);
  }
};

}  // namespace TolvanAds::AmazonExtra::Internal
