#pragma once
// The tutorial pieces: the input blocker, the focus hole (animated and soft), the hole with four
// blockers around it, the finish button, the tap-anywhere finish, the label and the arrow.
#include <vector>

#include "TolvanPlugins/BasicTools/Tutorial/Tutorial.h"

class UIRayCastReciever;

// Catches input while the overlay enters and closes (or throughout, with Block_Through_Tutorial).
class TutorialComponentBlock : public TutorialComponent {
 public:
  bool Block_Through_Tutorial = false;
  eng::Behaviour* Blocker = nullptr;  // an invisible raycast target

  void StartComponent(Tutorial* parent, TutorialCallback report) override;
  void TutorialStartedAfterAnimations() override;
  void EndComponent(TutorialCallback report) override;
  void TutorialFinishedAfterAnimations() override;
  bool IsAnimating() const override { return false; }
  float AnimTime() const override { return 0; }
  float AnimationDelay() const override { return 0; }
};

// A hole in an overlay layer, placed and sized over the target, fading, scaling and pulsing.
class TutorialComponent_Focus : public TutorialComponent_Animated, public ITutorialComponentHasTarget {
 public:
  eng::CanvasGroup* Masked = nullptr;
  eng::RectTransform* Mask_RT = nullptr;
  eng::RectTransform* Masked_RT = nullptr;
  TutorialPosition _Target;
  eng::Vec2 Offset_Vector{0, 0};
  bool Squared = false;

  TutorialPosition& Target() override { return _Target; }
  void SetTarget(const TutorialPosition& t) override { _Target = t; }
  void StartComponent(Tutorial* parent, TutorialCallback report) override;
  void EndComponent(TutorialCallback report) override;
  void TutorialFinishedAfterAnimations() override { StandardRestore(); }
  // Moves and sizes the hole onto the target now (the start does it at the end of its frame).
  void PlaceOnTarget();

 protected:
  eng::CanvasGroup* AnimatedGroup() const override { return Masked; }
  eng::RectTransform* AnimatedRect() const override { return Mask_RT; }
  bool CanScaleOut() const override { return gameObject()->activeInHierarchy(); }
};

class TutorialComponent_Focus_Soft : public TutorialComponent_Focus {
 public:
  bool UseGiggle() const override { return false; }
  bool AnimateAlpha_Start() const override { return false; }
  bool AnimateAlpha_End() const override { return false; }
  bool AnimateScale_Start() const override { return false; }
  bool AnimateScale_End() const override { return false; }
};

// A hole fitted over the target with four blockers (right, left, top, bottom) around it, so that
// input reaches only what lies under the hole.
class TutorialComponent_RCMask : public TutorialComponent, public ITutorialComponentHasTarget {
 public:
  TutorialPosition _Target;
  eng::RectTransform* Mask = nullptr;
  std::vector<eng::RectTransform*> Blockers;

  TutorialPosition& Target() override { return _Target; }
  void SetTarget(const TutorialPosition& t) override { _Target = t; }
  void StartComponent(Tutorial* parent, TutorialCallback report) override;
  void EndComponent(TutorialCallback report) override;
  bool IsAnimating() const override { return false; }
  float AnimTime() const override { return 0.5f; }
  float AnimationDelay() const override { return 0; }
  // Places the hole and arranges the blockers now; false when there are not four blockers.
  bool Arrange();

 private:
  eng::Routine _WaitForEndOfFrame(TutorialCallback act);
};

// A button (and optionally its background) that closes the tutorial once it stands still.
class TutorialComponent_FinishButton : public TutorialComponent_Animated {
 public:
  eng::CanvasGroup* canvasGroup = nullptr;
  eng::RectTransform* Button_RT = nullptr;
  eng::RectTransform* Background_RT = nullptr;
  bool ClickOnBackFinishes = true;
  Tutorial* myTutorial = nullptr;

  void StartComponent(Tutorial* parent, TutorialCallback report) override;
  void EndComponent(TutorialCallback report) override;
  void TutorialFinishedAfterAnimations() override { StandardRestore(); }
  void FinishButton();
  void BackPanelClicked();

 protected:
  eng::CanvasGroup* AnimatedGroup() const override { return canvasGroup; }
  eng::RectTransform* AnimatedRect() const override { return Button_RT; }
};

// Closes the tutorial on the first press anywhere once the whole overlay has entered.
class TutorialComponent_NoButtonFinishButton : public TutorialComponent {
 public:
  Tutorial* myTutorial = nullptr;
  bool Started = false;

  void StartComponent(Tutorial* parent, TutorialCallback report) override;
  void TutorialStartedAfterAnimations() override { Started = true; }
  void EndComponent(TutorialCallback report) override;
  float AnimTime() const override { return 0; }
  float AnimationDelay() const override { return 0; }
  void Update() override;
  void FinishButton();
};

// An explanatory label that fades and scales in and out, its panel optionally moved onto a target.
class TutorialComponent_Label : public TutorialComponent_Animated {
 public:
  eng::CanvasGroup* Label_CG = nullptr;
  eng::RectTransform* Label_RT = nullptr;
  eng::RectTransform* backPanel_RT = nullptr;
  eng::RectTransform* target = nullptr;

  TutorialComponent_Label() { _UseGiggle = false; }
  bool UseGiggle() const override { return false; }
  void StartComponent(Tutorial* parent, TutorialCallback report) override;
  void EndComponent(TutorialCallback report) override;
  void TutorialFinishedAfterAnimations() override { StandardRestore(); }

 protected:
  eng::CanvasGroup* AnimatedGroup() const override { return Label_CG; }
  eng::RectTransform* AnimatedRect() const override { return Label_RT; }
};

// An arrow (or hand) that enters, then moves from its initial to its final position again and again.
class TutorialComponent_Arrow : public TutorialComponent {
 public:
  eng::CanvasGroup* Arrow_CG = nullptr;
  eng::RectTransform* Arrow_RT = nullptr;
  float AnimationTime = 0.5f;
  float Animation_Delay = 0;
  bool AnimateScale = true;
  bool AnimateAlpha = true;
  bool CenterPivotWhileEnterAnimation = true;
  bool _UsePointing = true;
  bool PingPong = false;
  float PingPong_BackTime = 0.25f;
  float PingPong_BackAlpha = 0.5f;
  float PointingTime = 1;
  bool AnimateAfterEnterAnimation = true;
  TutorialPosition_Animation InitialPos;
  TutorialPosition_Animation FinalPos;
  eng::Vec2 oldPivot{0.5f, 0.5f};
  float Initial_Alpha = 1;
  eng::Vec3 Initial_Scale{1, 1, 1};
  float oldAlpha = 1;

  virtual bool UsePointing() const { return _UsePointing; }
  virtual bool AnimateAlpha_Start() const { return AnimateAlpha; }
  virtual bool AnimateAlpha_End() const { return AnimateAlpha; }
  virtual bool AnimateScale_Start() const { return AnimateScale; }
  virtual bool AnimateScale_End() const { return AnimateScale; }
  float AnimTime() const override { return AnimationTime; }
  float AnimationDelay() const override { return _animDelay; }

  void StartComponent(Tutorial* parent, TutorialCallback report) override;
  void EndComponent(TutorialCallback report) override;
  void TutorialFinishedAfterAnimations() override;
  virtual void StartPointing();
  virtual void StopPointing();
  bool Pointing() const { return PointingCoroutine.isRunning(); }

 protected:
  // One frame of a leg of the pointer's travel from `from` to `to` (forward) or back: advances the
  // leg's progress `c` by the frame's game time and gives the position on the leg's curve.
  eng::Vec2 LegStep(eng::Vec2 from, eng::Vec2 to, bool forward, float& c) const;
  void CenterPivot();
  void RestorePivot();
  eng::Routine WaitForEndFrame(TutorialCallback act);
  eng::Routine Point();

  float _animDelay = 0;
  eng::RoutineHandle PointingCoroutine;
};
