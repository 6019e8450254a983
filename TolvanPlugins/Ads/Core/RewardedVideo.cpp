#include "TolvanPlugins/Ads/Core/RewardedVideo.h"

#include "TolvanPlugins/Ads/Core/AdManager.h"
#include "TolvanPlugins/BasicTools/Trace/Trace.h"
#include "engine/core/engine.h"
#include "engine/core/reset.h"
#include "engine/core/routine.h"

namespace TolvanAds {

namespace {

using Internal::AdManager_Template;

// One watch: listens to the unit until it has its answer, then lets go.
struct Watching {
  std::string origin;
  RewardedVideo::Done done;
  eng::Ref<Ad_Video_Rewarded> unit;
  bool opened = false, earned = false, closed = false, answered = false;
  double waited = 0, sinceClose = 0;
  int earnedId = 0, closedId = 0, showFailedId = 0, loadFailedId = 0, openedId = 0;

  void Answer(RewardedVideo::Result result) {
    if (answered) return;
    answered = true;
    if (auto* u = unit.get()) {
      u->OnRewardedUserEarnedReward.Remove(earnedId);
      u->OnRewardedClosed.Remove(closedId);
      u->OnRewardedFailedToShow.Remove(showFailedId);
      u->OnRewardedFailedToLoad.Remove(loadFailedId);
      u->OnRewardedOpening.Remove(openedId);
    }
    auto d = std::move(done);
    done = nullptr;
    if (d) d(result);
  }
};

class DefaultRewardedVideo : public RewardedVideo {
 public:
  bool IsAvailable() override {
    auto* unit = AdManager_Template::default_rewarded;
    return unit && unit->Initialized() && !unit->GetNoAds();
  }

  void Watch(const std::string& origin, Done done) override {
    auto* unit = AdManager_Template::default_rewarded;
    auto* manager = AdManager_Template::i();
    if (!unit || !manager || !IsAvailable()) {
      if (done) done(Result::NotAvailable);
      return;
    }
    auto w = std::make_shared<Watching>();
    w->origin = origin;
    w->done = std::move(done);
    w->unit.Reset(unit);
    w->earnedId = unit->OnRewardedUserEarnedReward.Add([w](auto*, const Reward&, const AdInfo&) { w->earned = true; });
    w->closedId = unit->OnRewardedClosed.Add([w](auto*, const AdInfo&) { w->closed = true; });
    w->openedId = unit->OnRewardedOpening.Add([w](auto*, const AdInfo&) { w->opened = true; });
    w->showFailedId = unit->OnRewardedFailedToShow.Add([w](auto*, const ErrorInfo&, const AdInfo&) { w->Answer(Result::Failed); });
    w->loadFailedId = unit->OnRewardedFailedToLoad.Add([w](auto*, const ErrorInfo&) {
      if (!w->opened) w->Answer(Result::Failed);
    });
    unit->Show();
    manager->StartCoroutine(Follow(w));
  }

 private:
  // Every wait of a watch ends: the video must come up within its limit, and a late reward is
  // awaited only briefly after the close.
  static eng::Routine Follow(std::shared_ptr<Watching> w) {
    while (!w->answered) {
      co_await eng::NextFrame{};
      if (w->answered) break;
      double dt = eng::Engine::Get().unscaledDeltaTime();
      if (!w->unit) {
        w->Answer(Result::Failed);
      } else if (w->closed) {
        w->sinceClose += dt;
        if (w->earned) {
          w->Answer(Result::Rewarded);
        } else if (w->sinceClose >= LateRewardSeconds) {
          w->Answer(Result::Closed);
        }
      } else if (!w->opened && !AdManager_Template::MinimizedForAd && !eng::Engine::Get().paused()) {
        w->waited += dt;
        if (w->waited >= StartLimitSeconds) {
          Trace::LogWarning("Ads: the rewarded video of " + w->origin + " did not start within " +
                            Trace::ToText(StartLimitSeconds) + " s");
          w->Answer(Result::Failed);
        }
      }
    }
  }
};

std::shared_ptr<RewardedVideo> g_current;

[[maybe_unused]] const bool g_reset = eng::OnReset([] { g_current.reset(); });

}  // namespace

RewardedVideo& RewardedVideo::Current() {
  if (!g_current) g_current = std::make_shared<DefaultRewardedVideo>();
  return *g_current;
}

void RewardedVideo::SetCurrent(std::shared_ptr<RewardedVideo> video) { g_current = std::move(video); }

}  // namespace TolvanAds
