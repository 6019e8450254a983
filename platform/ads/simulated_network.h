#pragma once
// The simulated ad network: a mediation service that behaves like the real one on this desktop.
//
// * Script. What each unit does comes from a script: the file named by WORDGAME_ADS_SCRIPT, else
//   "ads_script.json" in the data folder, else the built-in defaults (everything fills). A script sets
//   the start-up latency, how callbacks are delivered, and per format ("interstitial", "rewarded",
//   "banner", "appOpen") and per unit id ("units") a UnitScript: fill as a sequence or a probability
//   with its own seed, load latency (below 0: never answers), the error of a failed load, expiry of a
//   loaded ad, display failures, the ad's length and when it may be closed, the reward, the revenue,
//   duplicate and stray callbacks, the banner's fill, refresh and height. A unit's entry is read over
//   its format's entry. Without a network nothing fills. A malformed script is logged and the defaults
//   apply. See docs/ads.md for an example.
// * Time. Latencies count the engine's unscaled time (a stepped clock in tests): the network advances
//   its timers in a frame hook, on the main thread.
// * Callbacks come from the network's own thread (Delivery::Worker), or wait until the test releases
//   them (Held), or run on the main thread at their time (Inline). The network's thread runs what the
//   network sent during a frame step within that step (the main thread waits for it there), so a run
//   on a stepped clock is the same every time while the callbacks still arrive on another thread.
// * Full-window ads are drawn over the game with the engine's interface (ad_overlay.h): the
//   interstitial with a close button that appears after a delay, the rewarded ad with a countdown
//   that pays only when watched to the end, the app-open ad, and the banner strip at its position.
//   While a full-window ad is up the game is unfocused and paused (and its clock stands still), as on a
//   phone, and resumed when the ad closes.
// * Every call and callback is appended to "ads.jsonl" in the data folder, one JSON object a line.
//   Units are named by their number in the start-up list, never by their id; no key is ever written.
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/random.h"
#include "platform/ads/mediation.h"

namespace platform::ads {

class AdOverlay;
class BannerStrip;

struct UnitScript {
  std::vector<bool> fill;        // answers of the loads in order, the last one repeating; empty: fillRate
  float fillRate = 1;            // chance of a fill when `fill` is empty
  float loadLatency = 0.5f;      // seconds until a load answers; below 0: it never answers
  int errorCode = error_code::NoFill;
  std::string errorMessage = "No Fill";
  float expireAfter = -1;        // seconds a loaded ad stays ready; below 0: it does not expire
  std::vector<bool> showFails;   // display failures in order of the shows, the last one repeating
  float length = 5;              // seconds the ad plays
  float closableAfter = 3;       // seconds until it may be closed
  bool reward = true;            // rewarded ads: whether watching to the end pays
  std::string rewardLabel = "coins";
  int rewardAmount = 1;
  double revenue = 0.012;
  std::string network = "SimNet";
  bool duplicateCallbacks = false;  // loaded, displayed, reward and hidden arrive twice
  bool strayCallbacks = false;      // every callback is also sent for a unit id nobody uses
  float refreshInterval = 30;       // banners: seconds between automatic reloads
  float bannerHeight = 50;          // banners: height in density-independent units

  template <class V>
  void Fields(V& v) {
    v("fill", fill);
    v("fillRate", fillRate);
    v("loadLatency", loadLatency);
    v("errorCode", errorCode);
    v("errorMessage", errorMessage);
    v("expireAfter", expireAfter);
    v("showFails", showFails);
    v("length", length);
    v("closableAfter", closableAfter);
    v("reward", reward);
    v("rewardLabel", rewardLabel);
    v("rewardAmount", rewardAmount);
    v("revenue", revenue);
    v("network", network);
    v("duplicateCallbacks", duplicateCallbacks);
    v("strayCallbacks", strayCallbacks);
    v("refreshInterval", refreshInterval);
    v("bannerHeight", bannerHeight);
  }
};

enum class Delivery { Worker, Held, Inline };

struct AdScript {
  float initLatency = 0.3f;  // seconds until the start-up finishes; below 0: never
  uint64_t seed = 1;         // seed of the fill probabilities
  Delivery delivery = Delivery::Worker;
  // Full-window ads close by themselves at the end of their length (unattended runs).
  bool autoClose = false;
  UnitScript interstitial, rewarded, banner, appOpen;
  nlohmann::json units = nlohmann::json::object();  // unit id -> UnitScript fields over the format's
  // The header-bidding stand-in's script (header_bidding.h), kept as written.
  nlohmann::json headerBidding = nlohmann::json::object();

  AdScript();
  // Reads a script's JSON text over the defaults; false (and `error`) when it cannot be read.
  static bool Parse(const std::string& text, AdScript& out, std::string* error);
  // The script of the run: WORDGAME_ADS_SCRIPT, else ads_script.json in the data folder, else defaults.
  static AdScript LoadForRun();
};

enum class AdFormat { Interstitial, Rewarded, AppOpen, Banner };

// Appends one line to the ad log (ads.jsonl). Only a regular file is written: anything else at the
// name (a FIFO would wait for a reader) is refused, with one warning per run.
void AppendLogLine(const std::string& path, const std::string& line);

class SimulatedAdNetwork : public MediationService {
 public:
  static constexpr const char* kLogFileName = "ads.jsonl";
  static constexpr const char* kScriptFileName = "ads_script.json";

  explicit SimulatedAdNetwork(AdScript script = {});
  ~SimulatedAdNetwork() override;

  std::string ServiceName() const override { return "SimulatedMediation"; }
  void InitializeSdk(const std::vector<std::string>& adUnitIds) override;
  bool IsInitialized() const override;
  void SetHasUserConsent(bool consent) override;
  void SetIsAgeRestrictedUser(bool restricted) override;
  void SetDoNotSell(bool doNotSell) override;
  void SetMetaDataProcessingOptions(const std::vector<std::string>& options, std::optional<int> country,
                                    std::optional<int> state) override;

  void LoadInterstitial(const std::string& id) override { Load(AdFormat::Interstitial, id); }
  bool IsInterstitialReady(const std::string& id) override { return IsReady(AdFormat::Interstitial, id); }
  void ShowInterstitial(const std::string& id, const std::string& placement, const std::string&) override {
    Show(AdFormat::Interstitial, id, placement);
  }
  void LoadRewardedAd(const std::string& id) override { Load(AdFormat::Rewarded, id); }
  bool IsRewardedAdReady(const std::string& id) override { return IsReady(AdFormat::Rewarded, id); }
  void ShowRewardedAd(const std::string& id, const std::string& placement, const std::string&) override {
    Show(AdFormat::Rewarded, id, placement);
  }
  void LoadAppOpenAd(const std::string& id) override { Load(AdFormat::AppOpen, id); }
  bool IsAppOpenAdReady(const std::string& id) override { return IsReady(AdFormat::AppOpen, id); }
  void ShowAppOpenAd(const std::string& id, const std::string& placement, const std::string&) override {
    Show(AdFormat::AppOpen, id, placement);
  }

  void SetLocalExtraParameter(AdKind kind, const std::string& id, const std::string& key, std::any value) override;
  // The local extra parameter of a unit (empty when none was set).
  std::any LocalExtraParameter(AdKind kind, const std::string& id, const std::string& key) const;

  void CreateBanner(const std::string& id, BannerPosition position) override;
  void SetBannerPlacement(const std::string& id, const std::string& placement) override;
  void SetBannerBackgroundColor(const std::string& id, float r, float g, float b, float a) override;
  void ShowBanner(const std::string& id) override;
  void HideBanner(const std::string& id) override;
  float GetAdaptiveBannerHeight(float width) override;
  // As the strip is drawn: one unit is 1080/411 interface units of a width-matched canvas.
  float BannerUnitsToPixels(float units) override;

  // Runs without a window (headless, autoplay): every network made afterwards closes its full-window
  // ads at their end. A process setting, not reset between engines.
  static void SetUnattended(bool unattended);
  static bool Unattended();

  // ---- control (tests, tools) ----
  AdScript& script() { return script_; }
  // Callbacks waiting to be released (Delivery::Held), and releasing them on the calling thread.
  size_t HeldCount() const;
  size_t ReleaseHeld(size_t count = SIZE_MAX);
  // Waits until the network's thread has delivered everything handed to it so far (what was sent
  // outside a frame step goes to it in the next step).
  void WaitIdle();
  // The full-window ad on screen: its unit id ("" when none) and its seconds on screen.
  std::string ShowingUnit() const;
  double ShowingSeconds() const;
  // Closes the full-window ad as the player's close button would (also before it may be closed).
  void CloseAd();
  // Whether the banner of a unit is on screen, and its strip's height in screen pixels (0 hidden).
  bool BannerVisible(const std::string& id) const;
  float BannerPixelHeight() const;
  // The engine's time as the network counts it.
  double Now() const;
  // The log file.
  std::string LogPath() const;

 private:
  struct Unit {
    AdFormat format = AdFormat::Interstitial;
    int number = 0;  // its place in the start-up list (1-based); later ids continue the count
    UnitScript script;
    bool loading = false, ready = false;
    double expiresAt = -1;
    size_t loads = 0, shows = 0;
    uint64_t generation = 0;  // a new load invalidates the timers of the previous one
    // banner
    bool created = false, bannerLoaded = false, bannerShown = false;
    BannerPosition position = BannerPosition::BottomCenter;
    float backColor[4] = {0, 0, 0, 1};
  };
  struct Timer {
    double due;
    uint64_t order;
    std::function<void()> run;
  };
  struct Showing {
    std::string id;
    AdFormat format;
    double startedAt = 0;
    bool rewarded = false;  // the reward was paid
    AdInfo info;
    float savedTimeScale = 1;
  };

  Unit& UnitFor(AdFormat format, const std::string& id);  // state lock held
  UnitScript ScriptFor(AdFormat format, const std::string& id) const;
  AdInfo InfoFor(const Unit& unit, const std::string& id, const std::string& placement) const;
  bool NextFill(Unit& unit);
  void Load(AdFormat format, const std::string& id);
  bool IsReady(AdFormat format, const std::string& id);
  void Show(AdFormat format, const std::string& id, const std::string& placement);
  void BannerLoad(const std::string& id, uint64_t generation);
  void Open(Showing showing);
  void Close(bool byPlayer);
  void Tick();
  void TickTimers();
  // Hands what was delivered since the last step to the network's thread and waits until it ran.
  void FlushToWorker();
  void EnsureHook();
  void After(double seconds, std::function<void()> run);  // state lock held
  void UpdateBanner();

  // Hands one callback over as the script's delivery says, logging it when it is delivered.
  void Deliver(AdFormat format, const std::string& id, const std::string& name, std::function<void()> raise,
               bool twice = false);
  void DeliverOne(std::function<void()> fn);
  void LogCall(const std::string& call, std::optional<AdFormat> format, const std::string& id,
               nlohmann::ordered_json extra = nlohmann::ordered_json::object());
  void WriteLine(nlohmann::ordered_json line);
  int NumberOf(const std::string& id) const;  // 0 when unknown
  void WorkerLoop();

  AdScript script_;
  eng::Random random_;
  mutable std::recursive_mutex state_mutex_;
  std::map<std::string, Unit> units_;
  std::map<std::string, int> numbers_;
  std::map<std::tuple<int, std::string, std::string>, std::any> extras_;  // (kind, unit id, key) -> value
  bool initialized_ = false, initializing_ = false;
  std::vector<Timer> timers_;
  uint64_t next_order_ = 0;
  std::optional<Showing> showing_;
  std::unique_ptr<AdOverlay> overlay_;
  std::unique_ptr<BannerStrip> strip_;
  std::string bannerShownId_;
  void* hooked_engine_ = nullptr;
  int hook_id_ = 0;

  std::mutex log_mutex_;

  mutable std::mutex held_mutex_;
  std::deque<std::function<void()>> held_;

  std::mutex worker_mutex_;
  std::condition_variable worker_cv_, idle_cv_;
  std::deque<std::function<void()>> worker_queue_;
  std::vector<std::function<void()>> outbox_;
  bool worker_busy_ = false, stopping_ = false;
  std::thread worker_;
};

}  // namespace platform::ads
