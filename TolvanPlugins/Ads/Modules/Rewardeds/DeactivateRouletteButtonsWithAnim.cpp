/*
 * Each call starts one delayed coroutine per animator, and the button order comes from which
 * animator gets the half wait.
 */
#include "TolvanPlugins/Ads/Modules/Rewardeds/DeactivateRouletteButtonsWithAnim.h"

#include "TolvanPlugins/BasicTools/Trace/Trace.h"
#include "engine/anim/animator.h"

void DeactivateRouletteButtonsWithAnim::SetActive(bool flag) {
  Trace::Log(std::string("RewardPanel Wait: SetActive => ") + (flag ? "True" : "False"));
  eng::Animator* first = flag ? RewardedAnimator : NormalAnimator;
  eng::Animator* second = flag ? NormalAnimator : RewardedAnimator;
  StartCoroutine(SetAfter(first, wait * 0.5f, flag));
  StartCoroutine(SetAfter(second, wait, flag));
}

eng::Routine DeactivateRouletteButtonsWithAnim::SetAfter(eng::Animator* animator, float seconds, bool flag) {
  // The weak reference lets an animator destroyed during the wait be skipped instead of
  // dereferenced.
  eng::Ref<eng::Animator> ref(animator);
  co_await eng::WaitForSeconds{seconds};
  if (auto* a = ref.get()) a->SetBool(animationBool, flag);
}
