#pragma once
// What a reward offer (a claim panel, a "watch for coins" button) asks of the ads: whether a video can
// be offered now, and watching one, which ends in exactly one answer. The answer says Rewarded only
// when the service paid the video (watched to the end); a closed, failed or missing video gives none.
//
// RewardedVideo::Current() is the default rewarded unit of the ad manager until the smart rewarded
// video (Modules/Rewardeds/SmartRewardedVideo.h) takes its place with SetCurrent once the rewarded
// units exist. Tests put a fake there.
#include <functional>
#include <memory>
#include <string>

namespace TolvanAds {

class RewardedVideo {
 public:
  enum class Result { Rewarded, Closed, Failed, NotAvailable };
  using Done = std::function<void(Result)>;

  virtual ~RewardedVideo() = default;
  // A video can be offered: the ads have started and the no-ads state does not hide it.
  virtual bool IsAvailable() = 0;
  // Shows a video (loading it first when needed) and answers once, on the main thread.
  // `origin` names the offer (for the logs).
  virtual void Watch(const std::string& origin, Done done) = 0;

  // The same, also telling whether the video that answered came from the hi-tier unit (offers may
  // pay their own amount for it). The answer belongs to the video shown for this call.
  using TieredDone = std::function<void(Result, bool hiTier)>;
  virtual void WatchTiered(const std::string& origin, TieredDone done) {
    Watch(origin, [done](Result r) {
      if (done) done(r, false);
    });
  }
  // A video is loaded and shows at once (a video that loads itself on Watch counts as loaded).
  virtual bool IsLoaded() { return IsAvailable(); }
  // Starts loading the next video (nothing for one that loads itself).
  virtual void Load() {}
  // The next video comes from the hi-tier unit (offers may switch to their hi-tier look).
  virtual bool HiTierSelected() { return false; }

  static RewardedVideo& Current();
  static void SetCurrent(std::shared_ptr<RewardedVideo> video);

  // How long a video may take to come on screen before the offer gives up (real seconds).
  static inline float StartLimitSeconds = 10;
  // How long after the close a late reward still counts (real seconds).
  static inline float LateRewardSeconds = 0.5f;
};

}  // namespace TolvanAds
