#pragma once
// The hidden-words button of the level screen: counts the hidden (bonus) words found and not yet
// paid, opens their list ("HiddenWordsPopUp"), and at the level's end sends one coin per word from
// itself to the coin counter, then announces GEvent_Game_Hiddens_FinishAnimation_Finished. The
// finished event always comes: at once when no coin can fly, and when the button goes away early.
// HiddenShake_listener shakes the button when a hidden word is entered again.
#include "TolvanPlugins/BasicTools/Utils/GEvents.h"
#include "engine/anim/curve.h"
#include "engine/core/game_object.h"
#include "engine/core/routine.h"

namespace eng {
class Animator;
class RectTransform;
class Text;
}  // namespace eng
class CurrencyUI;

class NewHiddenInGameButtonController : public eng::Behaviour {
 public:
  eng::Text* myText = nullptr;
  // Optional: drawn behind the count and shown with it.
  eng::GameObject* countBadge = nullptr;
  eng::RectTransform* AnimationTarget = nullptr;
  CurrencyUI* moneyCur = nullptr;
  float InitialWait = 1;
  float AnimTotalOffsetDuration = 1;
  eng::AnimationCurve curve_X = eng::AnimationCurve::EaseInOut(0, 0, 1, 1);
  eng::AnimationCurve curve_Y = eng::AnimationCurve::EaseInOut(0, 0, 1, 1);

  void OpenHidden();
  void UpdateText(int n);
  // The words found and not yet paid (the profile's hidden set; none without a profile).
  static int HiddenCount();

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  void OnHidden(GEvent_Data_WordIsHidden&) { UpdateText(HiddenCount()); }
  void OnFinishAnimation(GEvent_Game_Hiddens_FinishAnimation& e);
  eng::Routine PayOut(int n);
  void FireFinished();
  bool payingOut_ = false;
  bool finishedFired_ = false;
  int awaited_ = 0;
  bool counterStarted_ = false;
};

class HiddenShake_listener : public eng::Behaviour {
 public:
  eng::Animator* ShakeAnim = nullptr;

 protected:
  void OnEnable() override { GEvent_Data_WordIsHidden::RegisterListener({this, &HiddenShake_listener::OnHidden}); }
  void OnDisable() override { GEvent_Data_WordIsHidden::UnregisterListener({this, &HiddenShake_listener::OnHidden}); }

 private:
  void OnHidden(GEvent_Data_WordIsHidden& e);
};
