#include "TolvanPlugins/BasicTools/UI/Template_Animation_UIPanel.h"

#include "TolvanPlugins/BasicTools/Trace/Trace.h"
#include "engine/core/reset.h"
#include "engine/screen/screen.h"

std::function<int(std::function<void()>)> UICapsuleScalerMover::SubscribeResolutionChanged;
std::function<void(int)> UICapsuleScalerMover::UnsubscribeResolutionChanged;

namespace {
[[maybe_unused]] const bool g_reset = eng::OnReset([] {
  UICapsuleScalerMover::SubscribeResolutionChanged = nullptr;
  UICapsuleScalerMover::UnsubscribeResolutionChanged = nullptr;
});
[[maybe_unused]] const bool g_behaviour = [] {
  eng::StateMachineBehaviour::Register("TemapleAnimationBehaviour",
                                       [] { return std::make_unique<TemapleAnimationBehaviour>(); });
  return true;
}();
}  // namespace

eng::Animator* Template_Animation_UIPanel::myAnimator() {
  if (!_anim) {
    auto* a = GetComponent<eng::Animator>();
    if (!a) a = GetComponentInChildren<eng::Animator>(true);
    _anim.Reset(a);
  }
  eng::Animator* a = _anim.get();
  if (!a) {
    Trace::LogError("Template_Animation_UIPanel: ANIMATOR NOT FOUND");
    return nullptr;
  }
  Hook(a);
  return a;
}

void Template_Animation_UIPanel::Hook(eng::Animator* animator) {
  if (hooked_.get() == animator) return;
  hooked_.Reset(animator);
  animator->AddEventHandler(this, "Animator_FireInEnds", [this] { Animator_FireInEnds(); });
  animator->AddEventHandler(this, "Animator_FireOutEnds", [this] { Animator_FireOutEnds(); });
  animator->AddEventHandler(this, "Animator_FireEnds", [this] { Animator_FireEnds(); });
}

float Template_Animation_UIPanel::animspeed() {
  auto* a = myAnimator();
  return a ? a->speed() : 0;
}

void Template_Animation_UIPanel::setAnimspeed(float speed) {
  if (auto* a = myAnimator()) a->SetSpeed(speed);
}

void Template_Animation_UIPanel::OnEnable() {
  myAnimator();
  if (pendingEnter_) {
    pendingEnter_ = false;
    // After this activation, so the animator's own reset on activation does not undo it.
    StartCoroutine(EnterWhenActive(true));
  }
}

void Template_Animation_UIPanel::StartEnterAnimation(Action callback) {
  if (callback) CallbackIn.push_back(std::move(callback));
  auto* a = myAnimator();
  if (!a) return;
  a->SetSpeed(AnimatorSpeed);
  if (a->gameObject()->activeInHierarchy()) {
    a->SetBool("active", true);
  } else if (gameObject()->activeInHierarchy()) {
    StartCoroutine(EnterWhenActive(false));
  } else {
    // Neither can wait: the animator sets "active" as soon as its object is shown.
    pendingEnter_ = true;
  }
}

eng::Routine Template_Animation_UIPanel::EnterWhenActive(bool afterActivation) {
  if (afterActivation) co_await eng::EndOfFrame{};
  while (true) {
    auto* a = _anim.get();
    if (!a) co_return;
    if (a->gameObject()->activeInHierarchy()) {
      a->SetBool("active", true);
      co_return;
    }
    co_await eng::NextFrame{};
  }
}

void Template_Animation_UIPanel::InstantEnter() {
  auto* a = myAnimator();
  if (!a) return;
  a->SetBool("active", true);
  a->Play("StayAnim");
}

void Template_Animation_UIPanel::StartExitAnimation(Action callback) {
  if (callback) CallbackOut.push_back(std::move(callback));
  auto* a = myAnimator();
  if (!a) return;
  a->SetSpeed(AnimatorSpeed);
  a->SetBool("active", false);
}

void Template_Animation_UIPanel::Animator_FireInEnds() {
  if (!CallbackIn.empty()) {
    auto callbacks = std::move(CallbackIn);
    CallbackIn.clear();
    for (auto& c : callbacks)
      if (c) c();
  }
  OnAnimationInEnds.Invoke();
  OnAnimationEnds.Invoke();
}

void Template_Animation_UIPanel::Animator_FireOutEnds() {
  if (!CallbackOut.empty()) {
    auto callbacks = std::move(CallbackOut);
    CallbackOut.clear();
    for (auto& c : callbacks)
      if (c) c();
  }
  OnAnimationOutEnds.Invoke();
  OnAnimationEnds.Invoke();
}

void Template_Animation_UIPanel::Animator_FireEnds() { OnAnimationEnds.Invoke(); }

void TemapleAnimationBehaviour::OnStateEnter(eng::Animator& animator, const eng::AnimatorStateInfo&, int) {
  if (animator.HasParameter("abort")) animator.SetBool("abort", false);
}

// ---- scaler mover ----

void UICapsuleScalerMover::OnEnable() {
  if (!myRectTransform) myRectTransform.Reset(dynamic_cast<eng::RectTransform*>(transform()));
  Scale();
  if (SubscribeResolutionChanged) {
    eng::Ref<UICapsuleScalerMover> self(this);
    subscription_ = SubscribeResolutionChanged([self] {
      if (auto* m = self.get()) m->Scale();
    });
  }
}

void UICapsuleScalerMover::OnDisable() {
  if (subscription_ && UnsubscribeResolutionChanged) UnsubscribeResolutionChanged(subscription_);
  subscription_ = 0;
}

void UICapsuleScalerMover::Scale() {
  auto* rt = myRectTransform.get();
  if (!rt) return;
  if (!captured_) {
    authoredMin_ = rt->offsetMin();
    authoredMax_ = rt->offsetMax();
    captured_ = true;
  }
  // Each shift starts from the authored offsets, so repeated resizes and re-enables never add up.
  rt->SetOffsetMin(authoredMin_);
  rt->SetOffsetMax(authoredMax_);
  const bool vertical = Direction == ScalerMoverDirectionEnum::Up || Direction == ScalerMoverDirectionEnum::Down;
  const float screen = static_cast<float>(vertical ? eng::Screen::height() : eng::Screen::width());
  const float reference = vertical ? OriginalResolution.y : OriginalResolution.x;
  const float s = (screen - reference) * 0.25f;
  switch (Direction) {
    case ScalerMoverDirectionEnum::Up: AddYPos(s); break;
    case ScalerMoverDirectionEnum::Down: AddYPos(-s); break;
    case ScalerMoverDirectionEnum::Left: AddXPos(-s); break;
    case ScalerMoverDirectionEnum::Right: AddXPos(s); break;
  }
}

void UICapsuleScalerMover::AddXPos(float d) {
  auto* rt = myRectTransform.get();
  if (!rt) return;
  rt->SetOffsetMin(rt->offsetMin() + eng::Vec2{d, 0});
  rt->SetOffsetMax(rt->offsetMax() + eng::Vec2{d, 0});
}

void UICapsuleScalerMover::AddYPos(float d) {
  auto* rt = myRectTransform.get();
  if (!rt) return;
  rt->SetOffsetMin(rt->offsetMin() + eng::Vec2{0, d});
  rt->SetOffsetMax(rt->offsetMax() + eng::Vec2{0, d});
}
