#include "TolvanPlugins/Ads/Modules/Rewardeds/SmartRewardedVideo.h"

#include <memory>

#include "TolvanPlugins/Ads/Core/AdManager.h"
#include "TolvanPlugins/Ads/Core/RewardedVideo.h"
#include "TolvanPlugins/Ads/Modules/FormatModules.h"
#include "TolvanPlugins/Analytics/Analytics.h"
#include "TolvanPlugins/BasicTools/Trace/Trace.h"
#include "TolvanPlugins/GameFlow/Models/Profile.h"
#include "TolvanPlugins/RemoteConfig/RemoteConfigManager.h"
#include "engine/core/engine.h"
#include "engine/core/reset.h"
#include "engine/core/routine.h"

namespace TolvanAds {

namespace {

using Internal::AdManager_Template;
using RT = SmartRewardedVideo::RewardType;
using Self = SmartRewardedVideo;
using Config = SmartRewardedVideoConfig;

const std::string kEaseInAlias = "Video";
const std::string kHiTierAlias = "RewardedHiTier";

// ---- run state that the header does not show ----
int g_runCount = 0;            // the rewarded-view count when there is no profile
bool g_initialized = false;
std::optional<RT> g_showing;    // the type of the ad shown here, while it is up
eng::Ref<Ad_Video> g_shownUnit;
int g_showTicket = 0;           // one per show; a watch of an ended show stops
bool g_easeInMissing = false, g_hiTierMissing = false;  // the alias was looked for once the format existed
struct EaseInIds {
  int loaded = 0, failed = 0, showFailed = 0, closed = 0;
} g_easeInIds;
eng::Ref<Ad_Video_Rewarded> g_listenedNormal, g_listenedHiTier;
// Rewarded units whose current video has paid: a network that repeats the reward callback of one
// video (also after its close) must not count it twice. A unit leaves the list when it has loaded
// its next video, or shows one from here.
std::vector<eng::Ref<Ad_Video>> g_paidUnits;
int g_attachId = 0;  // the module subscription; dropped on reset, replaced on a new attach

void Log(const std::string& text) { Trace::Log("SmartVideo: " + text); }

AdManager* Manager() { return AdManager_Template::i(); }

void Start(eng::Routine routine) {
  if (auto* m = Manager()) m->StartCoroutine(std::move(routine));
}

double Now() { return eng::Engine::Get().unscaledTime(); }

Ad_Video* UnitOf(RT type) {
  switch (type) {
    case RT::EaseIn: return Self::EaseInRewarded;
    case RT::HiTier: return Self::HiTierRewarded;
    case RT::Normal: return Self::NormalRewarded;
  }
  return nullptr;
}

// The ease-in period serves rewards through the video interstitial only while that unit exists and
// can show: a player in the no-ads state gets rewarded videos instead.
bool EaseInUsable() { return Self::IsEaseIn() && Self::EaseInRewarded && !Self::EaseInRewarded->GetNoAds(); }

bool Ours(const Ad_Video* unit, RT type) { return g_showing == type && g_shownUnit.get() == unit; }
// A unit's event is reported for a type when it belongs to the show made here, or, with no show of
// ours up, when that type is the selected one.
bool Reported(const Ad_Video* unit, RT type) {
  return Ours(unit, type) || (!g_showing && Self::selectedType == type);
}

void CountView() { Config::SetAmountOfRewardedsSeen(Config::AmountOfRewardedsSeen() + 1); }

bool AlreadyPaid(const Ad_Video* unit) {
  for (auto& paid : g_paidUnits)
    if (paid.get() == unit) return true;
  return false;
}

// Marks the unit's video as paid; false when it already was.
bool MarkPaid(Ad_Video* unit) {
  if (AlreadyPaid(unit)) return false;
  std::erase_if(g_paidUnits, [](const eng::Ref<Ad_Video>& paid) { return !paid.get(); });
  g_paidUnits.emplace_back(unit);
  return true;
}

void NextVideo(const Ad_Video* unit) {
  std::erase_if(g_paidUnits, [unit](const eng::Ref<Ad_Video>& paid) { return !paid.get() || paid.get() == unit; });
}

eng::Routine DelayThen(float seconds, void (*load)()) {
  co_await eng::WaitForSecondsRealtime{seconds};
  load();
}

void Reload(int seconds, void (*load)()) {
  if (seconds > 0) Start(DelayThen(static_cast<float>(seconds), load));
}

void ReloadAfterFailure(RT type) {
  switch (type) {
    case RT::HiTier: Reload(Config::HiTierFailCooldown(), &Self::LoadHiTierRewarded); break;
    case RT::Normal: Reload(Config::NormalFailCooldown(), &Self::LoadNormalRewarded); break;
    case RT::EaseIn:
      if (Self::IsEaseIn()) Reload(Config::EaseInFailCooldown(), &Self::LoadEaseInRewarded);
      break;
  }
}

void DetachEaseInClosed() {
  if (g_easeInIds.closed && Self::EaseInRewarded) Self::EaseInRewarded->OnInterstitialClosed.Remove(g_easeInIds.closed);
  g_easeInIds.closed = 0;
}

void EndShow() {
  g_showing.reset();
  g_shownUnit.Reset();
  ++g_showTicket;
  Self::UnlockType();
}

// The show made here ended without the ad: a failed show for the type that showed.
void ShowFailed(RT type) {
  if (type == RT::HiTier) Self::IsHiTier = false;
  if (type == RT::EaseIn) DetachEaseInClosed();
  ReloadAfterFailure(type);
  EndShow();
  Log("Failed to show " + Self::TypeName(type));
  Self::OnFailedToShow.Invoke(type);
  Self::OnClosed.Invoke(type);
  Self::ResolveSelectedType();
}

// A show that went out is followed until its ad closes or fails. An ad that is gone without either
// (the ad manager gave up on it, or the unit went away) ends the show as failed, so the type is
// never left locked.
eng::Routine WatchShow(int ticket) {
  double gone = 0;
  while (ticket == g_showTicket && g_showing) {
    co_await eng::NextFrame{};
    if (ticket != g_showTicket || !g_showing) co_return;
    auto* unit = g_shownUnit.get();
    if (unit && unit->isShowing()) {
      gone = 0;
      continue;
    }
    gone += eng::Engine::Get().unscaledDeltaTime();
    if (!unit || gone >= Self::VanishedShowSeconds) {
      Trace::LogWarning("SmartVideo: the " + Self::TypeName(*g_showing) +
                        " video went away without closing; counted as a failed show");
      ShowFailed(*g_showing);
      co_return;
    }
  }
}

// ---- one load attempt ----

void LoadAttempt(Ad_Video* unit, RT type) {
  if (!unit) {
    Log("no unit to load for " + Self::TypeName(type));
    return;
  }
  const LoadAdResponse response = unit->LoadAd(false);
  switch (response) {
    case LoadAdResponse::NotInialziedError:
    case LoadAdResponse::Error:
      Log("load of " + Self::TypeName(type) + " refused");
      ReloadAfterFailure(type);
      break;
    case LoadAdResponse::Started:
      if (type == RT::EaseIn) {
        // The interstitial preloader leaves this unit to its owner while the label is set: the
        // label goes with the last ease-in view, so the preloader takes over from there.
        unit->PreloadOrigin = Config::AmountOfRewardedsSeen() < Config::EaseInPeriodRewardedAmount() - 1
                                  ? Config::PRELOAD_ORIGIN
                                  : std::string();
      }
      Log("loading " + Self::TypeName(type));
      Self::OnStartedLoading.Invoke(type);
      break;
    default:
      Log("load of " + Self::TypeName(type) + ": nothing to do");
      break;
  }
}

// ---- unit listeners ----

void HiTierLoaded() {
  Self::ResolveInstances();
  // A load in the background never unlocks the type of an ad that is up.
  if (!g_showing) Self::UnlockType();
  Self::IsHiTier = true;
  Self::ResolveSelectedType();
  Log("HiTier loaded");
  Self::OnHiTierLoaded.Invoke();
  Self::ResolveSelectedType();
  if (Self::selectedType == RT::HiTier) Self::OnStoppedLoading.Invoke(true, RT::HiTier);
}

void Loaded(RT type) {
  Self::ResolveInstances();
  Self::ResolveSelectedType();
  if (Self::selectedType == type) {
    Self::OnStoppedLoading.Invoke(true, type);
  } else {
    Log(Self::TypeName(type) + " loaded in background");
  }
}

void FailedToLoad(RT type) {
  Self::ResolveInstances();
  if (type == RT::HiTier) Self::IsHiTier = false;
  ReloadAfterFailure(type);
  Log(Self::TypeName(type) + " failed to load");
  if (Self::selectedType == type) Self::OnStoppedLoading.Invoke(false, type);
  Self::ResolveSelectedType();
}

void FailedToShow(const Ad_Video* unit, RT type) {
  Self::ResolveInstances();
  if (Ours(unit, type)) {
    ShowFailed(type);
    return;
  }
  // A show made elsewhere.
  if (type == RT::HiTier) Self::IsHiTier = false;
  ReloadAfterFailure(type);
  if (Reported(unit, type)) {
    Self::OnFailedToShow.Invoke(type);
    Self::OnClosed.Invoke(type);
  }
  Self::ResolveSelectedType();
}

void Earned(Ad_Video* unit, RT type) {
  Self::ResolveInstances();
  if (!MarkPaid(unit)) {
    Log("a second reward of one " + Self::TypeName(type) + " video is ignored");
    return;
  }
  CountView();
  const bool report = Reported(unit, type);
  if (type == RT::HiTier) Self::IsHiTier = false;
  Log("Rewarded " + Self::TypeName(type));
  if (report) Self::OnRewarded.Invoke(type);
  Self::ResolveSelectedType();
}

void RewardedClosed(const Ad_Video* unit, RT type) {
  Self::ResolveInstances();
  Reload(type == RT::HiTier ? Config::HiTierCooldown() : Config::NormalCooldown(),
         type == RT::HiTier ? &Self::LoadHiTierRewarded : &Self::LoadNormalRewarded);
  const bool report = Reported(unit, type);
  if (Ours(unit, type)) EndShow();
  Log("Closed " + Self::TypeName(type));
  if (report) Self::OnClosed.Invoke(type);
  if (type == RT::HiTier) Self::IsHiTier = false;
  if (!g_showing) Self::UnlockType();
  Self::ResolveSelectedType();
}

// The video interstitial closed after a show made here: the close is the reward.
void EaseInClosed(const Ad_Video* unit) {
  DetachEaseInClosed();
  CountView();
  if (Self::IsEaseIn()) Reload(Config::EaseInCooldown(), &Self::LoadEaseInRewarded);
  const bool report = Reported(unit, RT::EaseIn);
  if (Ours(unit, RT::EaseIn)) EndShow();
  Log("Closed EaseIn (counts as rewarded)");
  if (report) {
    Self::OnRewarded.Invoke(RT::EaseIn);
    Self::OnClosed.Invoke(RT::EaseIn);
  }
  if (!g_showing) Self::UnlockType();
  Self::ResolveInstances();
  Self::ResolveSelectedType();
}

void ListenToRewarded(Ad_Video_Rewarded* unit, RT type) {
  unit->OnRewardedLoaded.Add([type](Ad_Video_Rewarded* u, const AdInfo&) {
    NextVideo(u);
    if (type == RT::HiTier) {
      HiTierLoaded();
    } else {
      Loaded(type);
    }
  });
  unit->OnRewardedFailedToLoad.Add([type](Ad_Video_Rewarded*, const ErrorInfo&) { FailedToLoad(type); });
  unit->OnRewardedUserEarnedReward.Add(
      [type](Ad_Video_Rewarded* u, const Reward&, const AdInfo&) { Earned(u, type); });
  unit->OnRewardedClosed.Add([type](Ad_Video_Rewarded* u, const AdInfo&) { RewardedClosed(u, type); });
  unit->OnRewardedFailedToShow.Add(
      [type](Ad_Video_Rewarded* u, const ErrorInfo&, const AdInfo&) { FailedToShow(u, type); });
}

void SubToEaseIn() {
  auto* unit = Self::EaseInRewarded;
  if (!unit || g_easeInIds.loaded) return;
  g_easeInIds.loaded = unit->OnInterstitialLoaded.Add([](Ad_Video_Interstitial*, const AdInfo&) { Loaded(RT::EaseIn); });
  g_easeInIds.failed =
      unit->OnInterstitialFailedToLoad.Add([](Ad_Video_Interstitial*, const ErrorInfo&) { FailedToLoad(RT::EaseIn); });
  g_easeInIds.showFailed = unit->OnInterstitialFailedToShow.Add(
      [](Ad_Video_Interstitial* u, const ErrorInfo&, const AdInfo&) { FailedToShow(u, RT::EaseIn); });
}

void UnSubFromEaseIn() {
  if (auto* unit = Self::EaseInRewarded) {
    unit->OnInterstitialLoaded.Remove(g_easeInIds.loaded);
    unit->OnInterstitialFailedToLoad.Remove(g_easeInIds.failed);
    unit->OnInterstitialFailedToShow.Remove(g_easeInIds.showFailed);
  }
  g_easeInIds.loaded = g_easeInIds.failed = g_easeInIds.showFailed = 0;
  Self::SubbedToEaseIn = false;
}

// ---- start-up waits ----

// Waits for the type's unit to exist and be initialised, then loads it. Bounded: after
// InitWaitSeconds the loading is left to the offers' own requests.
eng::Routine LoadWhenInitialized(RT type, void (*load)()) {
  const double start = Now();
  while (true) {
    Self::ResolveInstances();
    auto* unit = UnitOf(type);
    if (unit && unit->Initialized()) break;
    if (Now() - start >= Self::InitWaitSeconds) {
      Trace::LogWarning("SmartVideo: the " + Self::TypeName(type) + " unit was not ready within " +
                        Trace::ToText(Self::InitWaitSeconds) + " s; it loads when an offer asks");
      co_return;
    }
    co_await eng::WaitForSecondsRealtime{0.1f};
  }
  load();
}

eng::Routine CallWhenManagerInitialized(std::function<void()> action) {
  const double start = Now();
  while (!AdManager_Template::Initialized) {
    if (Now() - start >= Self::InitWaitSeconds) {
      Trace::LogWarning("SmartVideo: the ad manager did not start within " + Trace::ToText(Self::InitWaitSeconds) +
                        " s; waiting for it is given up");
      co_return;
    }
    co_await eng::WaitForSecondsRealtime{0.1f};
  }
  co_await eng::WaitForSecondsRealtime{1.0f};
  if (action) action();
}

// ---- what the offers call: TolvanAds::RewardedVideo ----

struct Watching {
  RewardedVideo::TieredDone done;
  RT type = RT::Normal;
  bool shown = false, earned = false, closed = false, answered = false;
  double sinceClose = 0;
  int rewardedId = 0, closedId = 0, failedId = 0;

  void Answer(RewardedVideo::Result result) {
    if (answered) return;
    answered = true;
    Self::OnRewarded.Remove(rewardedId);
    Self::OnClosed.Remove(closedId);
    Self::OnFailedToShow.Remove(failedId);
    auto d = std::move(done);
    done = nullptr;
    if (d) d(result, shown && type == RT::HiTier);
  }
  bool Mine(RT t) const { return shown && !answered && t == type; }
};

class SmartVideoOffer : public RewardedVideo {
 public:
  bool IsAvailable() override {
    if (!g_initialized || !AdManager_Template::Initialized) return false;
    Self::ResolveInstances();
    auto usable = [](Ad_Video* u) { return u && !u->GetNoAds(); };
    return usable(Self::NormalRewarded) || usable(Self::HiTierRewarded) || EaseInUsable();
  }
  bool IsLoaded() override { return IsAvailable() && Self::isLoaded(); }
  void Load() override {
    if (IsAvailable()) Self::LoadAd();
  }
  bool HiTierSelected() override { return Self::selectedType == RT::HiTier; }

  void Watch(const std::string& origin, Done done) override {
    WatchTiered(origin, [done](Result r, bool) {
      if (done) done(r);
    });
  }

  void WatchTiered(const std::string& origin, TieredDone done) override {
    if (!IsAvailable() || !Manager()) {
      if (done) done(Result::NotAvailable, false);
      return;
    }
    auto w = std::make_shared<Watching>();
    w->done = std::move(done);
    // Subscribed before the show: a show that fails at once still reaches this watch.
    w->rewardedId = Self::OnRewarded.Add([w](RT t) {
      if (w->Mine(t)) w->earned = true;
    });
    w->closedId = Self::OnClosed.Add([w](RT t) {
      if (!w->Mine(t)) return;
      w->closed = true;
      if (w->earned) w->Answer(Result::Rewarded);
    });
    w->failedId = Self::OnFailedToShow.Add([w](RT t) {
      if (w->Mine(t)) w->Answer(Result::Failed);
    });
    Log("watch for " + origin);
    if (Self::isLoaded()) {
      ShowFor(w);
    } else {
      Self::LoadAd();
      Start(AwaitLoad(w, origin));
    }
  }

 private:
  static void ShowFor(const std::shared_ptr<Watching>& w) {
    w->type = Self::SelectedType();
    w->shown = true;
    if (!Self::Show()) {
      w->Answer(Result::Failed);
      return;
    }
    if (!w->answered) Start(Follow(w));
  }

  // A video not loaded yet is awaited for at most StartLimitSeconds of real time.
  static eng::Routine AwaitLoad(std::shared_ptr<Watching> w, std::string origin) {
    const double start = Now();
    while (!w->answered) {
      co_await eng::NextFrame{};
      if (w->answered) co_return;
      if (Self::isLoaded()) {
        ShowFor(w);
        co_return;
      }
      if (Now() - start >= StartLimitSeconds) {
        Trace::LogWarning("SmartVideo: no video for " + origin + " loaded within " + Trace::ToText(StartLimitSeconds) +
                          " s");
        w->Answer(Result::Failed);
      }
    }
  }

  // After a close without a reward, a late reward is still awaited briefly.
  static eng::Routine Follow(std::shared_ptr<Watching> w) {
    while (!w->answered) {
      co_await eng::NextFrame{};
      if (w->answered || !w->closed) continue;
      w->sinceClose += eng::Engine::Get().unscaledDeltaTime();
      if (w->earned) {
        w->Answer(Result::Rewarded);
      } else if (w->sinceClose >= LateRewardSeconds) {
        w->Answer(Result::Closed);
      }
    }
  }
};

// The analytics count every reward served here and every hi-tier load.
void SubscribeAnalytics() {
  Self::OnRewarded.Add([](RT type) {
    if (auto* a = Analytics::i()) a->SmartRewarded_Listener(static_cast<Analytics::RewardType>(static_cast<int>(type)));
  });
  Self::OnHiTierLoaded.Add([] {
    if (auto* a = Analytics::i()) a->SmartHiTierLoaded_Listener();
  });
}

[[maybe_unused]] const bool g_reset = eng::OnReset([] { SmartRewardedVideo::ResetStatics(); });

}  // namespace

// ---- config ----

Ad_Video_Interstitial* SmartRewardedVideoConfig::GetEaseInInterstitialInstance() {
  // Quiet until the interstitials are set up (the format modules finish in any order).
  if (!AdManager_Template::dic_interstitial) return nullptr;
  return AdManager_Template::GetInterstitial(kEaseInAlias);
}

Ad_Video_Rewarded* SmartRewardedVideoConfig::GetNormalRewarded() { return AdManager_Template::default_rewarded; }

Ad_Video_Rewarded* SmartRewardedVideoConfig::GetHiTierRewarded() {
  if (!AdManager_Template::dic_rewarded) return nullptr;
  return AdManager_Template::GetRewarded(kHiTierAlias);
}

int SmartRewardedVideoConfig::AmountOfRewardedsSeen() {
  if (auto* p = Profile::instance()) return p->amountOfRewardedsSeen;
  return g_runCount;
}

void SmartRewardedVideoConfig::SetAmountOfRewardedsSeen(int value) {
  if (auto* p = Profile::instance()) {
    p->amountOfRewardedsSeen = value;
  } else {
    g_runCount = value;
  }
}

const SmartRewardedVideoRCSettings& SmartRewardedVideoConfig::RCSettings() {
  static const SmartRewardedVideoRCSettings defaults;
  auto record = RemoteConfigManager::SmartRewardedVideoSettings<SmartRewardedVideoRCSettings>();
  return record ? *record : defaults;
}

// ---- facade ----

std::optional<SmartRewardedVideo::RewardType> SmartRewardedVideo::ShowingType() { return g_showing; }
bool SmartRewardedVideo::Initialized() { return g_initialized; }

std::string SmartRewardedVideo::TypeName(RewardType type) {
  switch (type) {
    case RewardType::EaseIn: return "EaseIn";
    case RewardType::Normal: return "Normal";
    case RewardType::HiTier: return "HiTier";
  }
  return "Normal";
}

SmartRewardedVideo::RewardType SmartRewardedVideo::CalculateCurrentType() {
  if (Locked) return selectedType;
  const bool hiTier = IsHiTier && HiTierRewarded;
  if (hiTier && Config::HiTierHasPriorityOverEaseIn()) return RewardType::HiTier;
  if (EaseInUsable()) return RewardType::EaseIn;
  if (hiTier) return RewardType::HiTier;
  return RewardType::Normal;
}

void SmartRewardedVideo::ResolveSelectedType() {
  const RewardType type = CalculateCurrentType();
  if (type == selectedType) return;
  Log("Selected Type now is: " + TypeName(type));
  selectedType = type;
}

void SmartRewardedVideo::ResolveInstances() {
  if (!g_initialized) return;
  if (!EaseInRewarded && !g_easeInMissing) {
    EaseInRewarded = Config::GetEaseInInterstitialInstance();
    g_easeInMissing = !EaseInRewarded && AdManager_Template::dic_interstitial;
  }
  if (!NormalRewarded) NormalRewarded = Config::GetNormalRewarded();
  if (!HiTierRewarded && !g_hiTierMissing) {
    HiTierRewarded = Config::GetHiTierRewarded();
    g_hiTierMissing = !HiTierRewarded && AdManager_Template::dic_rewarded;
  }
  if (NormalRewarded && g_listenedNormal.get() != NormalRewarded) {
    g_listenedNormal.Reset(NormalRewarded);
    ListenToRewarded(NormalRewarded, RewardType::Normal);
  }
  if (HiTierRewarded && g_listenedHiTier.get() != HiTierRewarded && HiTierRewarded != NormalRewarded) {
    g_listenedHiTier.Reset(HiTierRewarded);
    ListenToRewarded(HiTierRewarded, RewardType::HiTier);
  }
  if (SubbedToEaseIn) SubToEaseIn();
  if (SubbedToEaseIn && !IsEaseIn()) {
    // The ease-in period has just ended: the rewarded units take over the preloading.
    UnSubFromEaseIn();
    Log("ease-in period over");
    if (Config::Preload()) {
      if (!Config::HiTierHasPriorityOverEaseIn()) LoadHiTierRewarded();
      LoadNormalRewarded();
    }
  }
}

bool SmartRewardedVideo::isLoaded() {
  ResolveInstances();
  ResolveSelectedType();
  auto* unit = UnitOf(selectedType);
  return unit && unit->isLoaded();
}

void SmartRewardedVideo::LoadAd() {
  ResolveInstances();
  switch (selectedType) {
    case RewardType::Normal: LoadNormalRewarded(); break;
    case RewardType::EaseIn: LoadEaseInRewarded(); break;
    case RewardType::HiTier: break;  // the hi-tier unit reloads itself
  }
}

bool SmartRewardedVideo::Show() {
  ResolveInstances();
  if (g_showing) {
    Log("a video is already up");
    return false;
  }
  const RewardType type = selectedType;
  Ad_Video* unit = UnitOf(type);
  if (!unit || !unit->isLoaded()) {
    Log("nothing loaded to show for " + TypeName(type));
    return false;
  }
  // The type stays locked until this ad has closed or failed.
  LockType();
  g_showing = type;
  g_shownUnit.Reset(unit);
  NextVideo(unit);
  const int ticket = ++g_showTicket;
  if (type == RewardType::EaseIn) {
    DetachEaseInClosed();
    g_easeInIds.closed = EaseInRewarded->OnInterstitialClosed.Add([](Ad_Video_Interstitial* u, const AdInfo&) { EaseInClosed(u); });
  }
  Log("Show " + TypeName(type));
  if (!unit->Show()) {
    ShowFailed(type);
    return false;
  }
  Start(WatchShow(ticket));
  return true;
}

void SmartRewardedVideo::LoadHiTierRewarded() {
  ResolveInstances();
  LoadAttempt(HiTierRewarded, RewardType::HiTier);
}

void SmartRewardedVideo::LoadNormalRewarded() {
  ResolveInstances();
  LoadAttempt(NormalRewarded, RewardType::Normal);
}

void SmartRewardedVideo::LoadEaseInRewarded() {
  ResolveInstances();
  LoadAttempt(EaseInRewarded, RewardType::EaseIn);
}

void SmartRewardedVideo::AttachToModule() {
  if (g_attachId) Modules::OnRewardedModuleFinished.Remove(g_attachId);
  g_attachId = Modules::OnRewardedModuleFinished.Add([] { Initialize(); });
}

void SmartRewardedVideo::Initialize() {
  if (g_initialized) return;
  g_initialized = true;
  SubbedToEaseIn = IsEaseIn();
  IsHiTier = false;
  ResolveInstances();
  ResolveSelectedType();
  RewardedVideo::SetCurrent(std::make_shared<SmartVideoOffer>());
  SubscribeAnalytics();
  Log("initialized");
  if (!Config::Preload()) return;
  if (Config::HiTierHasPriorityOverEaseIn() || !IsEaseIn())
    Start(LoadWhenInitialized(RewardType::HiTier, &LoadHiTierRewarded));
  if (IsEaseIn()) {
    Start(LoadWhenInitialized(RewardType::EaseIn, &LoadEaseInRewarded));
  } else {
    Start(LoadWhenInitialized(RewardType::Normal, &LoadNormalRewarded));
  }
}

void SmartRewardedVideo::WaitUntilInitialized(std::function<void()> action) {
  Start(CallWhenManagerInitialized(std::move(action)));
}

void SmartRewardedVideo::ResetStatics() {
  selectedType = RewardType::Normal;
  IsHiTier = Locked = SubbedToEaseIn = false;
  NormalRewarded = HiTierRewarded = nullptr;
  EaseInRewarded = nullptr;
  InitWaitSeconds = 30;
  VanishedShowSeconds = 1;
  OnHiTierLoaded.Clear();
  OnStartedLoading.Clear();
  OnStoppedLoading.Clear();
  OnFailedToShow.Clear();
  OnClosed.Clear();
  OnRewarded.Clear();
  g_runCount = 0;
  g_initialized = false;
  g_showing.reset();
  g_shownUnit.Reset();
  ++g_showTicket;
  g_easeInMissing = g_hiTierMissing = false;
  g_easeInIds = {};
  g_listenedNormal.Reset();
  g_listenedHiTier.Reset();
  g_paidUnits.clear();
  // A run that ends leaves the rewarded module's notification: the next run attaches again.
  if (g_attachId) Modules::OnRewardedModuleFinished.Remove(g_attachId);
  g_attachId = 0;
}

}  // namespace TolvanAds
