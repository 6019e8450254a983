#include "TolvanPlugins/Plinkett/UI/HiddenWordsNewPanel/NewHiddenInGameButtonController.h"

#include <algorithm>

#include "TolvanPlugins/CurrencySystem/CurrencyUI.h"
#include "TolvanPlugins/GameFlow/LevelNeighbours.h"
#include "TolvanPlugins/GameFlow/Models/Profile.h"
#include "TolvanPlugins/ParticleSystem/ParticleManager.h"
#include "TolvanPlugins/Plinkett/UI/HiddenWordsNewPanel/NewHiddenWordsPopUp.h"
#include "engine/anim/animator.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"

int NewHiddenInGameButtonController::HiddenCount() {
  Profile* p = Profile::instance();
  return p && p->HiddenSet ? static_cast<int>(p->HiddenSet->size()) : 0;
}

void NewHiddenInGameButtonController::OnEnable() {
  GEvent_Data_WordIsHidden::RegisterListener({this, &NewHiddenInGameButtonController::OnHidden});
  GEvent_Game_Hiddens_FinishAnimation::RegisterListener({this, &NewHiddenInGameButtonController::OnFinishAnimation});
  UpdateText(HiddenCount());
}

void NewHiddenInGameButtonController::OnDisable() {
  GEvent_Data_WordIsHidden::UnregisterListener({this, &NewHiddenInGameButtonController::OnHidden});
  GEvent_Game_Hiddens_FinishAnimation::UnregisterListener({this, &NewHiddenInGameButtonController::OnFinishAnimation});
  // A pay-out cut short (the button hidden or destroyed) still lets the level end go on.
  if (payingOut_) FireFinished();
}

void NewHiddenInGameButtonController::UpdateText(int n) {
  if (!myText) return;
  const bool shown = n > 0;
  if (myText->gameObject()->activeSelf() != shown) myText->gameObject()->SetActive(shown);
  if (countBadge && countBadge->activeSelf() != shown) countBadge->SetActive(shown);
  myText->SetText(std::to_string(std::max(n, 0)));
}

void NewHiddenInGameButtonController::OpenHidden() {
  if (LevelNeighbours::AnyPopUp()) return;
  NewHiddenWordsPopUp::RefHiddenPosition = transform()->position();
  LevelNeighbours::Popup(NewHiddenWordsPopUp::Name);
}

void NewHiddenInGameButtonController::OnFinishAnimation(GEvent_Game_Hiddens_FinishAnimation& e) {
  payingOut_ = true;
  finishedFired_ = false;
  if (e.amount <= 0) {
    FireFinished();
    return;
  }
  if (!ParticleManager::GetInstance("coins") || !AnimationTarget) {
    // Nothing can fly the coins: the count goes, the balance shows, and the level end goes on at once.
    UpdateText(0);
    if (moneyCur) moneyCur->UpdateAndAnimate(AnimTotalOffsetDuration);
    FireFinished();
    return;
  }
  StartCoroutine(PayOut(e.amount));
}

void NewHiddenInGameButtonController::FireFinished() {
  payingOut_ = false;
  if (finishedFired_) return;
  finishedFired_ = true;
  GEvent_Game_Hiddens_FinishAnimation_Finished e;
  e.Description = "New Hiddens: Animation Finished";
  e.FireEvent();
}

eng::Routine NewHiddenInGameButtonController::PayOut(int n) {
  co_await eng::WaitForSeconds(InitialWait);
  int remaining = n;
  awaited_ = n;
  counterStarted_ = false;
  const float step = n > 1 ? AnimTotalOffsetDuration / static_cast<float>(n) : 0.0f;
  ParticleManager* coins = ParticleManager::GetInstance("coins");
  if (!coins || !AnimationTarget) {
    FireFinished();
    co_return;
  }
  const eng::Ref<NewHiddenInGameButtonController> self(this);
  const eng::Vec3 from = transform()->position();
  const eng::Vec3 to = AnimationTarget->position();
  while (remaining > 0) {
    --remaining;
    UpdateText(remaining);
    coins->AnimateCoins(from, to, 1, "singlecoin", nullptr, nullptr, AnimateCoinsSoundMode::Auto, 0.99f, &curve_X,
                        &curve_Y, [self] {
                          // The coins fly on after the button is gone; then it has already reported.
                          auto* b = self.get();
                          if (!b) return;
                          if (!b->counterStarted_) {
                            b->counterStarted_ = true;
                            if (b->moneyCur) b->moneyCur->UpdateAndAnimate(b->AnimTotalOffsetDuration);
                          }
                          if (--b->awaited_ <= 0) b->FireFinished();
                        });
    if (remaining > 0) co_await eng::WaitForSeconds(step);
  }
}

void HiddenShake_listener::OnHidden(GEvent_Data_WordIsHidden& e) {
  if (!e.isRepeated || !ShakeAnim) return;
  ShakeAnim->SetSpeed(2);
  ShakeAnim->Play("x2Shake");
}
