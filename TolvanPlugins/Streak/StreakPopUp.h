#pragma once
// The streak pop-up ("StreakPopUp"): the streak's row of step slates, as in the win pop-up, over a
// full screen, with a play button that grants the rewards of the step in force (its bees become free
// bees of the level in play) and advances the saved step. It can be opened by name; OnPopUpClosed
// runs once when it has closed.
#include <functional>
#include <string>

#include "TolvanPlugins/PopUps/AdvancedPopUp.h"
#include "engine/core/routine.h"

class StreakMarkerPanel;
class Template_Animation_UIPanel;

class StreakPopUp : public AdvancedPopUp {
 public:
  static inline const std::string TemplateName = "PopUpPrefabs/StreakPopUp";

  // ---- authored ----
  StreakMarkerPanel* Row = nullptr;  // the slates and the marker
  Template_Animation_UIPanel* UIAnimPanel = nullptr;
  Template_Animation_UIPanel* ButtonAnimPanel = nullptr;

  bool clickable = false;
  // Runs once when the pop-up has closed, then is cleared.
  static std::function<void()> OnPopUpClosed;

  void InitializePopUp() override;
  void ClosePopUp() override;
  void PlayClicked();

 private:
  eng::Routine afterEnter(float wait, int opening);
  int opening_ = 0;
  bool closing_ = false;
};
