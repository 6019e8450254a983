#pragma once
// The button of every panel: turns pointer presses into three phases (Down, Up, Click), each with
// immediate listeners (called at once) and waited listeners (called once the press animation has
// played, or after a set delay). A press plays the animator state "pulse" and the sound "click"; a
// second press of a phase is ignored while that phase still waits; a non-interactable button swallows
// presses and may play "shake" and "noclick" instead. Waits run on real time, so a stopped game clock
// does not hold buttons up.
//
//   auto* button = obj->AddComponent<TButton>();
//   button->OnClick.AddListener([] { OpenShop(); });   // waited: runs when the pulse has played
//   button->OnClickDown_zero.AddListener([] { ... });  // immediate
//   button->SetInteractable(false);                    // look and refusal
#include <string>
#include <vector>

#include "TolvanPlugins/BasicTools/UI/ListenerList.h"
#include "engine/anim/animator.h"
#include "engine/input/event_system.h"
#include "engine/ui/graphic.h"

enum class clickType : int32_t { Click = 0, Down = 1, Up = 2 };

class TButton : public eng::UIBehaviour,
                public eng::IPointerClickHandler,
                public eng::IPointerDownHandler,
                public eng::IPointerUpHandler {
 public:
  using PointerEvent = eng::PointerEventData;
  using NoArgList = ListenerList<>;
  using DataList = ListenerList<PointerEvent&>;

  // ---- authored values ----
  float waitTime_click = 0;
  float waitTime_anim_click = 1;
  bool allow_dobleClick_click = false;
  float waitTime_down = 0;
  float waitTime_anim_down = 1;
  bool allow_dobleClick_down = false;
  float waitTime_up = 0;
  float waitTime_anim_up = 1;
  bool allow_dobleClick_up = false;
  eng::Ref<eng::Animator> _myAnimator;
  std::string animation_state_name = "pulse";
  bool Animate_OnClick = false;
  bool Animate_OnDown = true;
  bool Animate_OnUp = false;
  float animator_speed = 4;
  bool Animate_Disabled = false;
  std::string animation_state_name_disabled = "shake";
  float animator_speed_disabled = 2;
  bool use_click = false, use_down = false, use_up = false;
  std::string sound_alias = "click";
  bool Sound_OnClick = false;
  bool Sound_OnDown = true;
  bool Sound_OnUp = false;
  float sound_delay = 0;
  bool sound_disabled = false;
  std::string sound_alias_disabled = "noclick";
  float sound_delay_disabled = 0;
  eng::Ref<eng::Image> myImage;
  bool use_Advanced = false;
  eng::Color color_Enabled = eng::Color::white();
  eng::Color color_disabled = eng::Color::white();
  std::string Sprite_enabled;   // sprite key; empty leaves the sprite unchanged
  std::string Sprite_disabled;  // sprite key; empty leaves the sprite unchanged

  // ---- listeners: per phase, immediate (no argument, pointer event), waited (no argument, event) ----
  NoArgList OnClick_zero;
  DataList OnClick_zero_data;
  NoArgList OnClick;
  DataList OnClick_data;
  NoArgList OnClickDown_zero;
  DataList OnPointerDown_zero_data;
  NoArgList OnClickDown;
  DataList OnPointerDown_data;
  NoArgList OnClickUp_zero;
  DataList OnClickUp_zero_data;
  NoArgList OnClickUp;
  DataList OnClickUp_data;

  // ---- state ----
  bool launched_Click = false, launched_Down = false, launched_Up = false;
  bool destroying = false;

  // ---- operations ----
  bool Interactable() const { return _Interactable; }
  void SetInteractable(bool on);
  bool Active() const { return _Interactable; }
  void SetActive(bool on) { SetInteractable(on); }
  eng::Animator* myAnimator() const { return _myAnimator.get(); }

  bool GetLaunched(clickType type) const;
  bool GetAllowedDoubleClick(clickType type) const;
  void ResetLaunched();
  void modifyLaunched(clickType type, bool value);
  void ChangeImageProperties();

  // The steps of a press (public for the widgets built on the button).
  void LaunchAnimator(clickType type, const PointerEvent& data, bool waitedListsEmpty);
  void LaunchSound(clickType type);
  void LaunchSound_disabled(clickType type);
  void LaunchAnimator_disabled(clickType type);
  void LaunchWaited_Events(clickType type, PointerEvent& data);
  float GetAnimatorNextClipTime() const;
  void _waitfor(float seconds, std::function<void()> action);

  // Presses as the pointer delivers them.
  void OnPointerClick(PointerEvent& e) override { Press(clickType::Click, e); }
  void OnPointerDown(PointerEvent& e) override { Press(clickType::Down, e); }
  void OnPointerUp(PointerEvent& e) override { Press(clickType::Up, e); }
  void Press(clickType type, PointerEvent& e);

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  bool* Guard(clickType type);
  bool _Interactable = true;
};
