#pragma once
// What the reward screens ask of rewarded videos: whether videos exist in this run, whether one is
// loaded, loading one, and showing one with the answer delivered to the caller that asked. Until an
// ad service is installed the answer is "not available": the claim panels pay the plain reward, the
// prize wheel pays plainly and the free-coins offer closes itself.
#include <functional>
#include <memory>

class RewardedVideoOffer {
 public:
  virtual ~RewardedVideoOffer() = default;
  // Videos can be offered at all (the ad service is initialised).
  virtual bool IsAvailable() = 0;
  virtual bool IsOnline() { return true; }
  virtual bool IsLoaded() = 0;
  virtual void Load() = 0;
  // Shows the loaded video. `onRewarded` runs when it paid, `onClosed` when it closed (after a
  // reward or without one); both belong to this show only. False (and no callback) when it cannot
  // show.
  virtual bool Show(std::function<void()> onRewarded, std::function<void()> onClosed) = 0;
  // The same, telling the reward whether the hi-tier unit paid it (offers may pay their own amount
  // for it), and reporting a show that failed to `onFailed` (to `onClosed` when none is given).
  virtual bool ShowTiered(std::function<void(bool hiTier)> onRewarded, std::function<void()> onClosed,
                          std::function<void()> onFailed = nullptr) {
    (void)onFailed;
    std::function<void()> paid;
    if (onRewarded) paid = [onRewarded] { onRewarded(false); };
    return Show(std::move(paid), std::move(onClosed));
  }
  // The next video comes from the hi-tier unit.
  virtual bool HiTierSelected() { return false; }

  // The installed service (never null: "not available" while none is installed).
  static RewardedVideoOffer& Get();
  static void Install(std::shared_ptr<RewardedVideoOffer> service);
};

// The service of a run without ads.
class NoRewardedVideo : public RewardedVideoOffer {
 public:
  bool IsAvailable() override { return false; }
  bool IsLoaded() override { return false; }
  void Load() override {}
  bool Show(std::function<void()>, std::function<void()>) override { return false; }
};

// A scriptable service for tests and the gallery.
class ScriptedRewardedVideo : public RewardedVideoOffer {
 public:
  bool available = true, online = true, loaded = true, showFails = false;
  bool hiTier = false;  // the next video comes from the hi-tier unit
  int loads = 0, shows = 0;
  std::function<void()> pendingRewarded, pendingClosed;
  bool IsAvailable() override { return available; }
  bool IsOnline() override { return online; }
  bool IsLoaded() override { return loaded; }
  void Load() override { ++loads; }
  bool Show(std::function<void()> onRewarded, std::function<void()> onClosed) override {
    if (showFails || !loaded) return false;
    ++shows;
    pendingRewarded = std::move(onRewarded);
    pendingClosed = std::move(onClosed);
    return true;
  }
  bool HiTierSelected() override { return hiTier; }
  bool ShowTiered(std::function<void(bool)> onRewarded, std::function<void()> onClosed,
                  std::function<void()> = nullptr) override {
    std::function<void()> paid;
    if (onRewarded) paid = [onRewarded, tier = hiTier] { onRewarded(tier); };
    return Show(std::move(paid), std::move(onClosed));
  }
  // The running video pays and closes, or closes without paying.
  void Finish(bool paid) {
    auto r = std::move(pendingRewarded);
    auto c = std::move(pendingClosed);
    pendingRewarded = nullptr;
    pendingClosed = nullptr;
    if (paid && r) r();
    if (c) c();
  }
};
