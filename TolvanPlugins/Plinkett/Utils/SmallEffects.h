#pragma once
// Small effects that give interface elements life: a shine sweeping across an image (through the
// material floats "_ShineLocation" and "_ShineWidth"), a back-light spinning behind a reward, the
// notification look of in-game buttons, a particle burst and a layout-group marker.
#include <optional>
#include <string>

#include "engine/anim/animator.h"
#include "engine/core/game_object.h"
#include "engine/fx/particle_system.h"
#include "engine/ui/graphic.h"
#include "engine/ui/layout.h"

struct ShineAnimation {
  eng::Ref<eng::Image> ShineImage;
  float MinShine = 0;
  float MaxShine = 1;
  float Duration = 1;
  bool AnimWith = false;
  float MinWidth = 0;
  float MaxWidth = 0;
};

class AnimShine : public eng::Behaviour {
 public:
  float CicleDelay = 0;
  ShineAnimation animParam;

 protected:
  void OnEnable() override;
  void OnDisable() override { StopAllCoroutines(); }

 private:
  eng::Routine Sweep();
};

class Bundle_Light_Spinner : public eng::Behaviour {
 public:
  eng::Ref<eng::RectTransform> BackLightRT;
  float AnimDuration = 3;
  eng::RoutineHandle BackLightCor;

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  eng::Routine Spin();
  bool spinning_ = false;
};

class UIButtonNotification : public eng::Behaviour {
 public:
  eng::Ref<eng::Image> background, outline, icon;
  eng::Ref<eng::Animator> animator;

  void SetButtonColors(std::optional<eng::Color> backColor, std::optional<eng::Color> outlineColor,
                       std::optional<eng::Color> iconColor, bool animate);
  void PlayShakeAnimation();
  void PlayReward();
};

class particleTest : public eng::Behaviour {
 public:
  eng::Ref<eng::ParticleSystem> ps;
  void Burst();
};

// Marks a horizontal layout group that grows to the left; it has no behaviour of its own.
class HorizontalLayoutGroup_GrowToLeft : public eng::Behaviour {};
