#include "TolvanPlugins/Plinkett/UI/PausePanel.h"

#include "TolvanPlugins/BasicTools/Trace/Trace.h"
#include "TolvanPlugins/GameFlow/GameController.h"
#include "TolvanPlugins/GameFlow/Models/LevelSession.h"
#include "TolvanPlugins/GameFlow/Models/Profile.h"
#include "TolvanPlugins/GameFlow/LevelNeighbours.h"
#include "engine/core/engine.h"
#include "engine/core/reset.h"
#include "engine/ui/text.h"

eng::Ref<PausePanel> PausePanel::i;

namespace {
const bool kReset = eng::OnReset([] {
  PausePanel::i.Reset();
  PausePanel::AdWaitLimit = 45.0f;
  PausePanel::AdLoadLimit = 0.5f;
});

constexpr CheckStepParameters kPauseSteps = CheckStepParameters::Point | CheckStepParameters::NoAds |
                                            CheckStepParameters::Load | CheckStepParameters::Time |
                                            CheckStepParameters::HiTier;

const char* TrueFalse(bool b) { return b ? "True" : "False"; }
}  // namespace

bool PausePanel::isAppOpen() { return LevelNeighbours::Ask(LevelNeighbours::IsAppMaximizedAppOpen); }

void PausePanel::Awake() { i.Reset(this); }

void PausePanel::OnDestroy() {
  if (i.get() == this) i.Reset();
}

void PausePanel::OnApplicationFocus(bool focus) {
  outOfApp = !focus;
  if (!LevelNeighbours::Ask(LevelNeighbours::MinimizingTriggersNormalPause, true)) return;
  if (LevelNeighbours::Ask(LevelNeighbours::OutForReview)) return;
  if (LevelNeighbours::Ask(LevelNeighbours::MinimizedForAd)) return;
  if (LevelNeighbours::AnyPopUp()) return;
  auto* controller = GameController::i();
  auto* session = controller ? controller->currentSession() : nullptr;
  if (!session || session->NewSession || session->FinishedSession) return;
  if (!focus) {
    if (LevelNeighbours::FireTimersReset) LevelNeighbours::FireTimersReset();
    Pause();
    return;
  }
  auto r = LevelNeighbours::CustomCheck("PAUSE", "GAMEPLAY", kPauseSteps);
  if (r.Check && isAppOpen() && LevelNeighbours::AppOpen_LoadAd) LevelNeighbours::AppOpen_LoadAd(false);
}

void PausePanel::Pause() {
  LevelNeighbours::BannerHide();
  UpdateUI();
  if (MainPausePanel) MainPausePanel->SetActive(true);
  if (OnPause) OnPause(true);
}

void PausePanel::UpdateUI() {
  if (originalLevelText && levelText) levelText->SetText(originalLevelText->text());
  if (!wordsText) return;
  auto* controller = GameController::i();
  auto* session = controller ? controller->currentSession() : nullptr;
  const int total = session ? static_cast<int>(session->Words().size()) : 0;
  const int remaining = session ? std::max(0, session->WordsRemaining()) : 0;
  wordsText->SetText(std::to_string(total - remaining) + "/" + std::to_string(total));
}

void PausePanel::Continue() {
  LevelNeighbours::BannerShow(false);
  if (MainPausePanel) MainPausePanel->SetActive(false);
  if (OnPause) OnPause(false);
}

void PausePanel::UnPause() {
  if (wait_.isRunning()) return;  // already continuing
  auto r = LevelNeighbours::CustomCheck("PAUSE", "GAMEPLAY", kPauseSteps);
  Trace::Log(std::string("Unpause: ad is ") + TrueFalse(r.Check) + " & isAppOpen is: " + TrueFalse(isAppOpen()));
  if (!r.Check) {
    Continue();
    return;
  }
  if (isAppOpen()) {
    wait_ = StartCoroutine(_adWait(LevelNeighbours::AppOpen_isLoaded, LevelNeighbours::AppOpen_Show, "appopen"));
    return;
  }
  if (!r.VideoIsLoaded || !r.VideoShow) {
    Continue();
    return;
  }
  wait_ = StartCoroutine(_adWait(r.VideoIsLoaded, r.VideoShow, "interstitial"));
}

eng::Routine PausePanel::_adWait(std::function<bool()> isLoaded, std::function<void()> show, std::string what) {
  float counter = 0;
  co_await eng::NextFrame{};
  auto loaded = [&isLoaded] { return isLoaded && isLoaded(); };
  while (!loaded() && counter < AdLoadLimit) {
    counter += eng::Time::unscaledDeltaTime();
    co_await eng::NextFrame{};
  }
  const bool early = counter < AdLoadLimit;
  Trace::Log("Pause: Waiting " + what + (early ? " aborted early" : " timeout"));
  if (!loaded() || !show) {
    Continue();
    co_return;
  }
  bool closed = false;
  // Removed however the wait ends (also when the panel goes away mid-wait).
  struct Subscription {
    int id;
    ~Subscription() { LevelNeighbours::FullScreenAdClosed.Remove(id); }
  } subscription{LevelNeighbours::FullScreenAdClosed.Add([&closed] { closed = true; })};
  show();
  outOfApp = true;
  const float until = eng::Time::realtimeSinceStartup() + AdWaitLimit;
  // Ends when the ad reports its close or failure, when the app has its focus back, or at the limit.
  co_await eng::WaitUntil(
      [this, &closed, until] { return closed || !outOfApp || eng::Time::realtimeSinceStartup() >= until; });
  if (!closed && outOfApp) Trace::LogWarning("Pause: the " + what + " did not report its close; play resumes");
  Continue();
}
