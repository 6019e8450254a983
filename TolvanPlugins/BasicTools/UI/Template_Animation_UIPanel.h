#pragma once
// Panels that open and close through an animator with a bool parameter "active": true plays the
// enter animation, false the exit animation. Animation events at the ends of those animations
// (ANIMATOR_FireInEnds / ANIMATOR_FireOutEnds / ANIMATOR_FireEnds in the data) become one-shot
// callbacks and notifications.
//
//   panel->StartEnterAnimation([] { /* shown */ });
//   panel->StartExitAnimation([this] { gameObject()->SetActive(false); });
#include <functional>
#include <vector>

#include "engine/anim/animator.h"
#include "engine/core/game_object.h"
#include "engine/core/signal.h"
#include "engine/ui/rect_transform.h"

class Template_Animation_UIPanel : public eng::Behaviour {
 public:
  using Action = std::function<void()>;

  eng::Ref<eng::Animator> _anim;
  float AnimatorSpeed = 1;
  eng::Signal<> OnAnimationInEnds;
  eng::Signal<> OnAnimationOutEnds;
  eng::Signal<> OnAnimationEnds;
  std::vector<Action> CallbackIn;
  std::vector<Action> CallbackOut;

  // The panel's animator (on its object, else the first among its descendants); null, logged, when
  // there is none.
  eng::Animator* myAnimator();
  float animspeed();
  void setAnimspeed(float speed);

  void StartEnterAnimation(Action callback = nullptr);
  void InstantEnter();
  void StartExitAnimation(Action callback = nullptr);
  void Animator_FireInEnds();
  void Animator_FireOutEnds();
  void Animator_FireEnds();

 protected:
  void OnEnable() override;

 private:
  void Hook(eng::Animator* animator);
  eng::Routine EnterWhenActive(bool afterActivation);
  eng::Ref<eng::Animator> hooked_;
  bool pendingEnter_ = false;
};

// Clears the bool "abort" of its animator whenever the state it is placed on is entered.
class TemapleAnimationBehaviour : public eng::StateMachineBehaviour {
 public:
  void OnStateEnter(eng::Animator& animator, const eng::AnimatorStateInfo& state, int layer) override;
};

enum class ScalerMoverDirectionEnum : int32_t { Up = 0, Down = 1, Left = 2, Right = 3 };

// Shifts an element by a quarter of the difference between the screen size and a reference size,
// again on every resolution change the screen watcher reports.
class UICapsuleScalerMover : public eng::Behaviour {
 public:
  eng::Ref<eng::RectTransform> myRectTransform;
  ScalerMoverDirectionEnum Direction = ScalerMoverDirectionEnum::Up;
  eng::Vec2 OriginalResolution{1080, 1920};

  // The screen watcher's resolution-changed notification (set while a watcher exists; null: none).
  static std::function<int(std::function<void()>)> SubscribeResolutionChanged;
  static std::function<void(int)> UnsubscribeResolutionChanged;

  void Scale();
  void AddXPos(float d);
  void AddYPos(float d);

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  // The offsets as authored: every Scale starts from them, so resizes and re-enables never drift.
  bool captured_ = false;
  eng::Vec2 authoredMin_, authoredMax_;
  int subscription_ = 0;
};
