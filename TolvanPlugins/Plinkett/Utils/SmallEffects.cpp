#include "TolvanPlugins/Plinkett/Utils/SmallEffects.h"

#include "TolvanPlugins/BasicTools/UI/InterfaceSound.h"
#include "engine/core/engine.h"
#include "engine/core/math.h"

void AnimShine::OnEnable() {
  if (!animParam.ShineImage) animParam.ShineImage.Reset(GetComponent<eng::Image>());
  if (auto* image = animParam.ShineImage.get()) image->material()->SetFloat("_ShineLocation", animParam.MinShine);
  StartCoroutine(Sweep());
}

eng::Routine AnimShine::Sweep() {
  co_await eng::WaitForSeconds{CicleDelay};
  while (true) {
    float counter = 0;
    while (true) {
      counter += eng::Time::deltaTime() / std::max(animParam.Duration, 1e-6f);
      eng::Image* image = animParam.ShineImage.get();
      if (image && image->enabled()) {
        float k = eng::mathf::Clamp01(counter);
        image->material()->SetFloat("_ShineLocation", animParam.MinShine + k * (animParam.MaxShine - animParam.MinShine));
        if (animParam.AnimWith)
          image->material()->SetFloat("_ShineWidth", animParam.MinWidth + k * (animParam.MaxWidth - animParam.MinWidth));
        image->SetVerticesDirty();
      }
      if (counter >= 1) break;
      co_await eng::NextFrame{};
    }
    co_await eng::WaitForSeconds{CicleDelay};
  }
}

void Bundle_Light_Spinner::OnEnable() {
  if (spinning_ || !BackLightRT) return;
  spinning_ = true;
  BackLightCor = StartCoroutine(Spin());
}

void Bundle_Light_Spinner::OnDisable() {
  if (spinning_) StopCoroutine(BackLightCor);
  spinning_ = false;
  BackLightCor = {};
}

eng::Routine Bundle_Light_Spinner::Spin() {
  float counter = 0;
  while (true) {
    counter += eng::Time::deltaTime();
    if (counter > AnimDuration) counter -= AnimDuration;
    if (auto* rt = BackLightRT.get()) {
      eng::Vec3 e = rt->localEulerAngles();
      rt->SetLocalEulerAngles({e.x, e.y, counter / AnimDuration * 360.0f});
    }
    co_await eng::NextFrame{};
  }
}

void UIButtonNotification::SetButtonColors(std::optional<eng::Color> backColor, std::optional<eng::Color> outlineColor,
                                           std::optional<eng::Color> iconColor, bool animate) {
  if (auto* b = background.get(); b && backColor) b->SetColor(*backColor);
  if (auto* o = outline.get(); o && outlineColor) o->SetColor(*outlineColor);
  if (auto* i = icon.get(); i && iconColor) i->SetColor(*iconColor);
  if (animate) PlayShakeAnimation();
}

void UIButtonNotification::PlayShakeAnimation() {
  if (auto* a = animator.get()) a->Play("shake");
}

void UIButtonNotification::PlayReward() {
  if (auto* a = animator.get()) a->Play("HiddenCompleted");
  InterfaceSound::Play("Reward");
}

void particleTest::Burst() {
  auto* p = ps.get();
  if (!p) return;
  eng::ParticleSystem::EmitParams params;
  params.startLifetime = 1.0f;
  p->Emit(params, 5);
}
