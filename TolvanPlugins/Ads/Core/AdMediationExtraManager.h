#pragma once
// The registry of creation extras: steps that must run before an ad unit of a format is created with
// the mediation service (such as asking the header-bidding service for a bid). A unit's set-up hands
// its creation to the registry as a callback; the registry runs every extra registered for the unit's
// format and calls the creation back once all of them have answered, exactly once.
//
// The wait is bounded: when the extras have not all answered within ExtraAnswerSeconds (real time),
// the registry warns, naming the unit, and creates the unit without the rest; later answers are
// ignored. The registry knows nothing of what the extras do.
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace TolvanAds {
class Ad_Video;
}

namespace TolvanAds::Extras {

class AdMediationExtraManager {
 public:
  using Callback = std::function<void()>;
  // Takes the unit being set up and a completion, which the extra calls once when it is done.
  using ExtraDelegate = std::function<void(Ad_Video* ad, Callback callback)>;

  // None until the first extra of the format is added; filled at module initialisation.
  static inline std::unique_ptr<std::vector<ExtraDelegate>> BannerCreateList;
  static inline std::unique_ptr<std::vector<ExtraDelegate>> InterstitialCreateList;
  static inline std::unique_ptr<std::vector<ExtraDelegate>> RewardedCreateList;

  // How long a unit's creation waits for its extras (seconds of real time).
  static inline float ExtraAnswerSeconds = 5;

  static void AddExtraBannerCreate(ExtraDelegate callback);
  static void AddExtraInterstitialCreate(ExtraDelegate callback);
  static void AddExtraRewardedCreate(ExtraDelegate callback);

  static void CallBannerCreateExtras(Ad_Video* ad, Callback callback);
  static void CallInterstitialCreateExtras(Ad_Video* ad, Callback callback);
  static void CallRewardedCreateExtras(Ad_Video* ad, Callback callback);
  // The units' entry: the extras of the unit's format (none for other formats: at once).
  static void CallCreateExtras(Ad_Video* ad, Callback callback);

  static void ResetStatics();

 private:
  static void Add(std::unique_ptr<std::vector<ExtraDelegate>>& list, ExtraDelegate callback);
  static void Run(const std::unique_ptr<std::vector<ExtraDelegate>>& list, Ad_Video* ad, Callback callback);
};

}  // namespace TolvanAds::Extras
