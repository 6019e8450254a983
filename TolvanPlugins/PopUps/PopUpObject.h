#pragma once
// One preset dialog copy: its panels, texts and answer handlers. The template wires the buttons to
// ButtonOK / ButtonYes / ButtonNo and the full-screen background to ButtonOutside.
//
// A dialog is free (MainPanel inactive), open (answers locked during the opening clip), closing
// (answers locked until the closing clip ends) and free again. Each show keeps its own preset and
// callback; the callback is called once, with the first answer.
#include <optional>
#include <string>

#include "TolvanPlugins/PopUps/PopUpTypes.h"
#include "engine/core/game_object.h"

namespace eng {
class Text;
class Image;
class Animator;
}  // namespace eng

class PopUpObject : public eng::Behaviour {
 public:
  bool Sound = true;
  eng::Ref<eng::GameObject> MainPanel;
  eng::Ref<eng::GameObject> BackgroundPanel;
  eng::Ref<eng::GameObject> YesNoPanel;
  eng::Ref<eng::GameObject> OkPanel;
  eng::Ref<eng::Text> _OkText, _YesText, _NoText;
  eng::Ref<eng::GameObject> _TitlePanel;
  eng::Ref<eng::Text> _TitleText;
  eng::Ref<eng::GameObject> _ContentPanel;
  eng::Ref<eng::Text> _ContentText;
  eng::Ref<eng::Image> _ContentImage;
  eng::Ref<eng::Animator> Animator;
  std::string AnimatorControlBool;
  std::string OpeningStateName;
  std::string ClosingStateName;
  bool ButtonsActive = true;
  // The preset of the current show (this dialog's own copy).
  PopUpPreset myConfig;
  float openingTime = 0, closingTime = 0;

  // The dialog is in use (open or closing).
  bool InUse() const;

  // Shows the preset; false (and nothing changes) when it has no callback.
  bool Show(PopUpPreset preset);
  void Close();
  void ButtonYes();
  void ButtonNo();
  void ButtonOK();
  void ButtonOutside();
  void OnAndroidBackPress(bool hayPopUp);
  // true: time scale 1 and fixed step 0.02 s; false: both 0.
  static void StopTime(bool resume);
  void DisableButtons() { ButtonsActive = false; }
  void EnableButtons() { ButtonsActive = true; }
  void GetTimesFromAnimator();
  void ChoseType();
  void FillTexts(bool translate);
  // Only frees the dialog (MainPanel inactive).
  void Destroy();

  void OnDestroy() override;

 private:
  void Answer(PopUpResponse response);
  void Unsubscribe();
  eng::Routine UnlockAfter(float seconds);
  eng::Routine DeactivateAfter(float seconds);
  int back_listener_ = -1;
  bool stopped_time_ = false;  // this show counts among the open time-stoppers
};
