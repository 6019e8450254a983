#include "TolvanPlugins/TimeRegionSystem/TimeSystemFailInitPopUp.h"

#include "TolvanPlugins/BasicTools/UI/Template_Animation_UIPanel.h"
#include "engine/core/reset.h"

eng::Ref<TimeSystemFailInitPopUp> TimeSystemFailInitPopUp::instance;
std::shared_ptr<TolvanInitParameters> TimeSystemFailInitPopUp::initParameters;
std::function<void(TolvanInitParameters)> TimeSystemFailInitPopUp::OnRetry;

namespace {
[[maybe_unused]] const bool g_reset = eng::OnReset([] { TimeSystemFailInitPopUp::ResetStatics(); });
}

void TimeSystemFailInitPopUp::ResetStatics() {
  instance = {};
  initParameters.reset();
  OnRetry = nullptr;
}

void TimeSystemFailInitPopUp::InitializePopUp() {
  instance = eng::Ref<TimeSystemFailInitPopUp>(this);
  if (auto* a = animator.get()) a->StartEnterAnimation();
}

void TimeSystemFailInitPopUp::Retry() {
  if (OnRetry) OnRetry(initParameters ? *initParameters : TolvanInitParameters{});
}

void TimeSystemFailInitPopUp::ClosePopUp() {
  auto close = [self = eng::Ref<TimeSystemFailInitPopUp>(this)] {
    if (auto* p = self.get()) p->gameObject()->SetActive(false);
  };
  if (auto* a = animator.get(); a && a->myAnimator()) a->StartExitAnimation(close);
  else close();
}
