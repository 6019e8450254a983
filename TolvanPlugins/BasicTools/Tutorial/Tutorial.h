#pragma once
// Tutorial overlays. A `Tutorial` owns one overlay (its main panel) and an ordered list of
// components (arrows, focus masks, blockers, labels, finish buttons, the swipe hand) that enter
// together, stay while the player reads or acts, and leave together. Tutorials register under their
// alias while enabled; other code asks the registry whether one is showing. Finishing records the
// alias in the profile's completed list (with `AutoMarkCompleted`).
//
// Component contract: `StartComponent` and `EndComponent` report once through their callback, at
// once or from a routine later (the swipe hand never reports its start). Fades and scales run on the
// game clock; a routine cut short (its object deactivated) still clears the component's animating
// state, so a later press or finish is not refused forever.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/anim/curve.h"
#include "engine/core/game_object.h"
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/core/routine.h"

namespace eng {
class CanvasGroup;
class Graphic;
class RectTransform;
class Canvas;
}  // namespace eng

using TutorialCallback = std::function<void()>;
using TutorialCallbackList = std::vector<TutorialCallback>;
using TutorialHandler = std::function<void()>;

// A handler list where a handler added twice is subscribed once (handlers are told apart by key).
class TutorialEvent {
 public:
  void Add(const void* key, TutorialHandler h);
  void Remove(const void* key);
  void Fire() const;
  size_t size() const { return handlers_.size(); }

 private:
  std::vector<std::pair<const void*, TutorialHandler>> handlers_;
};

class Tutorial;
class TutorialComponent;

enum class AnimPositionType : int { UI_Element = 0, World_Element = 1 };

// Where a component points: an interface element or a world element.
struct TutorialPosition {
  AnimPositionType Type = AnimPositionType::UI_Element;
  eng::Ref<eng::RectTransform> UIElement;
  eng::Ref<eng::Transform> WorldElement;

  eng::Transform* Reference() const;
  bool ImSet() const { return Reference() != nullptr; }
  // A screen-space point of the target ((0, 0) with an error when the reference is missing).
  eng::Vec2 GetPos() const;
};

struct TutorialPosition_Animation : TutorialPosition {
  eng::AnimationCurve Curve = eng::AnimationCurve::EaseInOut(0, 0, 1, 1);
};

class ITutorialComponentHasTarget {
 public:
  virtual ~ITutorialComponentHasTarget() = default;
  virtual TutorialPosition& Target() = 0;
  virtual void SetTarget(const TutorialPosition& t) = 0;
};

// ---- the component base ----
class TutorialComponent : public eng::Behaviour {
 public:
  TutorialCallbackList ComponentStartedEvent;
  TutorialCallbackList ComponentEndedEvent;
  std::vector<eng::Graphic*> GraphicsBeingAnimated;
  std::vector<eng::CanvasGroup*> CGBeingAnimated;
  std::vector<eng::RectTransform*> RTBeingAnimated;

  TutorialEvent OnComponentStarted;
  TutorialEvent OnComponentEnded;

  // Routines end before the animating lists they clear go away.
  ~TutorialComponent() override { StopAllCoroutines(); }

  virtual void StartComponent(Tutorial* parentTutorial, TutorialCallback afterAnimationCallback) = 0;
  virtual void TutorialStartedAfterAnimations() {}
  virtual void TutorialFinishedAfterAnimations() {}
  virtual void EndComponent(TutorialCallback afterAnimationCallback) = 0;
  virtual bool IsAnimating() const;
  virtual float AnimTime() const = 0;
  virtual float AnimationDelay() const = 0;

  eng::Routine LerpAlphaColor(eng::Graphic* target, float initial, float destination, TutorialCallback OnFinish);
  eng::Routine LerpAlphaColor(eng::CanvasGroup* target, float initial, float destination, TutorialCallback OnFinish);
  eng::Routine LerpScale(eng::RectTransform* target, eng::Vec2 initial, eng::Vec2 destination, TutorialCallback OnFinish);

  eng::Canvas* GetRootCanvas() const;
  static eng::Canvas* GetRootCanvasOf(const eng::GameObject* g);
  // A point at which this component's object sits over `tut`.
  eng::Vec3 GiveMeCorrectPosition(const TutorialPosition& tut) const;

 protected:
  void FireStarted(const TutorialCallback& report);
  void FireEnded(const TutorialCallback& report);
};

// The fade-and-scale members share this: an enter and an exit on one canvas group and one rect
// transform, switches read through virtual getters, and the optional giggle after entering.
class TutorialComponent_Animated : public TutorialComponent {
 public:
  float AnimationTime = 0.5f;
  float Animation_Delay = 0;
  bool AnimateScale = true;
  bool AnimateAlpha = true;
  bool _UseGiggle = true;
  float GiggleDelta = 0.1f;
  float GiggleTime = 0.5f;
  float Initial_Alpha = 1;
  eng::Vec3 Initial_Scale{1, 1, 1};

  virtual bool UseGiggle() const { return _UseGiggle; }
  virtual bool AnimateAlpha_Start() const { return AnimateAlpha; }
  virtual bool AnimateAlpha_End() const { return AnimateAlpha; }
  virtual bool AnimateScale_Start() const { return AnimateScale; }
  virtual bool AnimateScale_End() const { return AnimateScale; }
  float AnimTime() const override { return AnimationTime; }
  float AnimationDelay() const override { return _animDelay; }

  void StartGiggle();
  void StopGiggle();
  bool Giggling() const { return GiggleCoroutine.isRunning(); }

 protected:
  virtual eng::CanvasGroup* AnimatedGroup() const = 0;
  virtual eng::RectTransform* AnimatedRect() const = 0;
  // Whether the scale-out may run (the focus skips it on an object that is not active).
  virtual bool CanScaleOut() const { return true; }
  void StandardEnter(TutorialCallback report);
  void StandardExit(TutorialCallback report);
  void StandardRestore();
  eng::Routine Giggle(eng::RectTransform* rt);

  float _animDelay = 0;
  eng::RoutineHandle GiggleCoroutine;
};

// ---- the tutorial ----
class TutorialCommon : public eng::Behaviour {
 public:
  virtual std::string GetAlias() const = 0;
  virtual void SetTarget_UIElement(eng::RectTransform* Target) = 0;
  virtual void SetTarget_WorldElement(eng::Transform* Target) = 0;
  virtual void StartTutorial(TutorialCallback AfterAnimationsCallback, TutorialCallback WhenTutorialFinishesCallback) = 0;
  virtual void FinishTutorial(TutorialCallback afterAnimationsCallback) = 0;
};

class Tutorial : public TutorialCommon {
 public:
  enum class RegisterTutorialResolutionEnum : int { TutorialIsNull = 0, TutorialNameRepeated = 1, Sucess = 2 };
  enum class UnRegisterTutorialResolutionEnum : int { TutorialIsNull = 0, TutorialDidntExitsAlready = 1, Sucess = 2 };
  using TutRegisterDelegate = std::function<void(Tutorial*)>;

  std::string Alias;
  bool AutoMarkCompleted = true;
  eng::GameObject* MainPanel = nullptr;
  std::vector<TutorialComponent*> Components;
  TutorialCallbackList StartedTutorialEvent;
  TutorialCallbackList FinishedTutorialEvent;
  TutorialEvent OnTutorialStart;
  TutorialEvent OnFinishTutorial;
  bool SetToFinish = false;
  // Asked by the level's check before it launches this tutorial: false skips it (it stays
  // uncompleted, and later levels' checks ask again until it can show). Unset: always shown, on
  // its own level only.
  std::function<bool()> CanShow;

  // ---- the registry ----
  static const std::map<std::string, eng::Ref<Tutorial>>& i();
  static RegisterTutorialResolutionEnum _RegisterTutorial(Tutorial* tut);
  static UnRegisterTutorialResolutionEnum _UnregisterTutorial(Tutorial* tut);
  static UnRegisterTutorialResolutionEnum _UnregisterTutorial(const std::string& alias);
  static Tutorial* GetTutorial(const std::string& alias);
  static bool IsTutorial(const std::string& alias);
  static bool IsAnyTutorialActive();
  static std::vector<Tutorial*> ActiveTutorials();
  static std::vector<Tutorial*> AllTutorials();
  static void AddOnTutorialRegistered(const void* key, TutRegisterDelegate d);
  static void RemoveOnTutorialRegistered(const void* key);
  static void AddOnTutorialUnRegistered(const void* key, TutRegisterDelegate d);
  static void RemoveOnTutorialUnRegistered(const void* key);

  // ---- one tutorial ----
  bool isActive() const;
  bool isAnimating() const;
  std::string GetAlias() const override { return Alias; }
  void SetTarget_UIElement(eng::RectTransform* Target) override;
  void SetTarget_WorldElement(eng::Transform* Target) override;
  void StartTutorial(TutorialCallback AfterAnimationsCallback, TutorialCallback WhenTutorialFinishesCallback) override;
  void FinishTutorial(TutorialCallback afterAnimationsCallback = nullptr) override;
  void CancelTutorial(bool fireEvents);
  void MarkTutorialAsCompleted();
  // Run once when this showing ends, by a finish or by a cancel (with or without events).
  void WhenClosedOrCancelled(TutorialCallback cb);
  // Every component has entered (the after-animations callbacks have run).
  bool Entered() const { return entered_; }

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  void StartReport(const std::shared_ptr<int>& counter);
  void EndReport(const std::shared_ptr<int>& counter);
  void CloseNow();
  void _fireStartTutorialEvents();
  void _fireFinishTutorialEvents();
  void RunClosed();
  eng::Routine FinishWhenStill();

  TutorialCallbackList _WhenTutorialFinishesCallback;
  TutorialCallbackList _AfterAnimationsCallback;
  TutorialCallbackList closedOrCancelled_;
  bool entered_ = false;
};
