#include "TolvanPlugins/BasicTools/UI/TButton.h"

#include "TolvanPlugins/BasicTools/UI/InterfaceSound.h"
#include "engine/core/engine.h"
#include "engine/core/math.h"

namespace {

eng::Routine WaitThen(TButton* button, float seconds, std::function<void()> action) {
  co_await eng::WaitForSecondsRealtime{seconds};
  if (action && !button->destroying) action();
}

}  // namespace

void TButton::SetInteractable(bool on) {
  _Interactable = on;
  ChangeImageProperties();
}

bool* TButton::Guard(clickType type) {
  switch (type) {
    case clickType::Click: return &launched_Click;
    case clickType::Down: return &launched_Down;
    case clickType::Up: return &launched_Up;
  }
  return nullptr;
}

bool TButton::GetLaunched(clickType type) const {
  auto* self = const_cast<TButton*>(this);
  bool* g = self->Guard(type);
  return g && *g;
}

bool TButton::GetAllowedDoubleClick(clickType type) const {
  switch (type) {
    case clickType::Click: return allow_dobleClick_click;
    case clickType::Down: return allow_dobleClick_down;
    case clickType::Up: return allow_dobleClick_up;
  }
  return false;
}

void TButton::ResetLaunched() { launched_Click = launched_Down = launched_Up = false; }

void TButton::modifyLaunched(clickType type, bool value) {
  if (bool* g = Guard(type)) *g = value;
}

void TButton::ChangeImageProperties() {
  eng::Image* image = myImage.get();
  if (!image || !use_Advanced) return;
  if (_Interactable) {
    if (!Sprite_enabled.empty()) image->SetSprite(Sprite_enabled);
    image->SetColor(color_Enabled);
  } else {
    if (!Sprite_disabled.empty()) image->SetSprite(Sprite_disabled);
    image->SetColor(color_disabled);
  }
}

void TButton::OnEnable() {
  eng::UIBehaviour::OnEnable();
  if (!myImage) myImage.Reset(GetComponent<eng::Image>());
  ChangeImageProperties();
  ResetLaunched();
  destroying = false;
}

void TButton::OnDisable() {
  destroying = true;
  // Waits belong to the button: press animations stop restoring, waited listeners and delayed
  // sounds are dropped.
  StopAllCoroutines();
  ResetLaunched();
  eng::UIBehaviour::OnDisable();
}

void TButton::Press(clickType type, PointerEvent& e) {
  if (!_Interactable) {
    LaunchSound_disabled(type);
    LaunchAnimator_disabled(type);
    return;
  }
  if (!GetAllowedDoubleClick(type) && GetLaunched(type)) return;
  NoArgList* immediate = nullptr;
  DataList* immediateData = nullptr;
  NoArgList* waited = nullptr;
  DataList* waitedData = nullptr;
  switch (type) {
    case clickType::Click:
      immediate = &OnClick_zero, immediateData = &OnClick_zero_data, waited = &OnClick, waitedData = &OnClick_data;
      break;
    case clickType::Down:
      immediate = &OnClickDown_zero, immediateData = &OnPointerDown_zero_data, waited = &OnClickDown,
      waitedData = &OnPointerDown_data;
      break;
    case clickType::Up:
      immediate = &OnClickUp_zero, immediateData = &OnClickUp_zero_data, waited = &OnClickUp,
      waitedData = &OnClickUp_data;
      break;
  }
  if (!immediate) return;
  immediate->Invoke();
  immediateData->Invoke(e);
  // Every waited listener counts, whether it was bound when the screen was built or added later: the
  // screens are wired in code, so counting only built-in listeners would leave waited buttons dead.
  bool waitedEmpty = waited->empty() && waitedData->empty();
  LaunchAnimator(type, e, waitedEmpty);
  LaunchSound(type);
}

float TButton::GetAnimatorNextClipTime() const {
  eng::Animator* a = myAnimator();
  if (!a) return 0;
  auto current = a->GetCurrentAnimatorClipInfo(0);
  if (!current.empty() && current[0].clip) return current[0].clip->length;
  auto next = a->GetNextAnimatorClipInfo(0);
  if (!next.empty() && next[0].clip) return next[0].clip->length;
  if (a->layerCount() < 2) return 1;
  for (int layer = 1; layer < a->layerCount(); ++layer) {
    auto c = a->GetCurrentAnimatorClipInfo(layer);
    if (!c.empty() && c[0].clip) return c[0].clip->length;
    auto n = a->GetNextAnimatorClipInfo(layer);
    if (!n.empty() && n[0].clip) return n[0].clip->length;
  }
  return 1;
}

void TButton::_waitfor(float seconds, std::function<void()> action) {
  if (!gameObject()->activeInHierarchy()) return;
  StartCoroutine(WaitThen(this, seconds, std::move(action)));
}

void TButton::LaunchAnimator(clickType type, const PointerEvent& data, bool waitedListsEmpty) {
  float fixed = 0, factor = 1;
  switch (type) {
    case clickType::Click: fixed = waitTime_click, factor = waitTime_anim_click; break;
    case clickType::Down: fixed = waitTime_down, factor = waitTime_anim_down; break;
    case clickType::Up: fixed = waitTime_up, factor = waitTime_anim_up; break;
  }
  const bool animate = Animate_OnClick || Animate_OnDown || Animate_OnUp;
  if (!gameObject()->activeInHierarchy()) return;
  eng::Animator* animator = myAnimator();
  float rememberedSpeed = 1;
  if (animate && animator) {
    rememberedSpeed = animator->speed();
    animator->SetSpeed(animator_speed);
    animator->Play(animation_state_name);
  }
  const float animTime = animate ? GetAnimatorNextClipTime() / animator_speed : 0;
  if (animate && animator) {
    if (waitedListsEmpty) modifyLaunched(type, true);
    eng::Ref<eng::Animator> anim(animator);
    _waitfor(animTime, [this, type, waitedListsEmpty, rememberedSpeed, anim] {
      if (waitedListsEmpty) modifyLaunched(type, false);
      if (anim && !eng::mathf::Approximately(rememberedSpeed, animator_speed)) anim->SetSpeed(rememberedSpeed);
    });
  }
  if (waitedListsEmpty) return;
  modifyLaunched(type, true);
  PointerEvent copy = data;
  _waitfor(fixed + factor * animTime, [this, type, copy]() mutable {
    LaunchWaited_Events(type, copy);
    modifyLaunched(type, false);
  });
}

void TButton::LaunchWaited_Events(clickType type, PointerEvent& data) {
  switch (type) {
    case clickType::Click:
      OnClick.Invoke();
      OnClick_data.Invoke(data);
      break;
    case clickType::Down:
      OnClickDown.Invoke();
      OnPointerDown_data.Invoke(data);
      break;
    case clickType::Up:
      OnClickUp.Invoke();
      OnClickUp_data.Invoke(data);
      break;
  }
}

namespace {
bool SoundSwitch(const TButton& b, clickType type) {
  switch (type) {
    case clickType::Click: return b.Sound_OnClick;
    case clickType::Down: return b.Sound_OnDown;
    case clickType::Up: return b.Sound_OnUp;
  }
  return false;
}
bool AnimateSwitch(const TButton& b, clickType type) {
  switch (type) {
    case clickType::Click: return b.Animate_OnClick;
    case clickType::Down: return b.Animate_OnDown;
    case clickType::Up: return b.Animate_OnUp;
  }
  return false;
}
}  // namespace

void TButton::LaunchSound(clickType type) {
  if (!SoundSwitch(*this, type) || sound_alias.empty() || !InterfaceSound::Available()) return;
  if (sound_delay < eng::Time::unscaledDeltaTime()) {
    InterfaceSound::Play(sound_alias);
  } else if (gameObject()->activeInHierarchy()) {
    std::string alias = sound_alias;
    _waitfor(sound_delay, [alias] { InterfaceSound::Play(alias); });
  }
}

void TButton::LaunchSound_disabled(clickType type) {
  if (!sound_disabled || !SoundSwitch(*this, type) || sound_alias_disabled.empty() || !InterfaceSound::Available())
    return;
  if (sound_delay_disabled < eng::Time::unscaledDeltaTime()) {
    InterfaceSound::Play(sound_alias_disabled);
  } else if (gameObject()->activeInHierarchy()) {
    std::string alias = sound_alias_disabled;
    _waitfor(sound_delay_disabled, [alias] { InterfaceSound::Play(alias); });
  }
}

void TButton::LaunchAnimator_disabled(clickType type) {
  if (!Animate_Disabled || !AnimateSwitch(*this, type) || !gameObject()->activeInHierarchy()) return;
  eng::Animator* animator = myAnimator();
  if (!animator) return;
  float remembered = animator->speed();
  animator->SetSpeed(animator_speed_disabled);
  animator->Play(animation_state_name_disabled);
  float t = GetAnimatorNextClipTime() / animator_speed_disabled;
  eng::Ref<eng::Animator> anim(animator);
  float pressSpeed = animator_speed_disabled;
  _waitfor(t, [anim, remembered, pressSpeed] {
    if (anim && !eng::mathf::Approximately(remembered, pressSpeed)) anim->SetSpeed(remembered);
  });
}
