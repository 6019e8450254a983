#pragma once
// The tile pop-up of the levels map: one small button per level of the open tile, showing the
// level's state as a star, one of them selected, and Play, which starts the selected level through
// the game flow.
//
// The first open level in tile order is picked first; when none is open, the level after the one
// most recently beaten on this tile (wrapping to the first). Under NextLevelForced nothing else can
// be chosen. Play starts a level once per opening, so a second press during the scene change
// starts nothing more.
#include <memory>
#include <string>
#include <vector>

#include "TolvanPlugins/BasicTools/UI/TButton.h"
#include "TolvanPlugins/BasicTools/UI/Template_Animation_UIPanel.h"
#include "TolvanPlugins/GameFlow/GameBehaviour.h"
#include "TolvanPlugins/LevelsMenu/MapStates.h"
#include "engine/anim/animator.h"
#include "engine/core/game_object.h"
#include "engine/core/routine.h"
#include "engine/core/signal.h"
#include "engine/ui/graphic.h"
#include "engine/ui/text.h"

using ClickedLevelPopUpSlateHandler = std::function<void(int index)>;

// One level's button inside the pop-up.
class LevelPopUpSlate_Template : public eng::Behaviour {
 public:
  eng::Ref<eng::GameObject> SelectedEffect;
  eng::Ref<eng::Image> ButtonImage;
  std::string StarLockedImg;
  std::string StarUnlockedImg;
  std::string StarBeatedImg;
  int IndexNumber = -1;  // the level's position in the tile

  virtual void Clicked();
  // Shows the selection and returns IndexNumber.
  virtual int Select();
  virtual void Deselect();
  // Sets the index and makes `listener` the only click listener.
  virtual void Initialize(int indexNumber, ClickedLevelPopUpSlateHandler listener, const LevelState& state);

 protected:
  ClickedLevelPopUpSlateHandler _onClick;
};

class LevelPopUpSlate : public LevelPopUpSlate_Template {
 public:
  eng::Ref<TButton> Button;
  eng::Ref<eng::Text> Number;  // the level's position, 1-based

  void Initialize(int indexNumber, ClickedLevelPopUpSlateHandler listener, const LevelState& state) override;
};

class PopUpPanel_MenuLevel_Template : public eng::Behaviour {
 public:
  eng::Ref<eng::Text> LevelNumberText;
  eng::Ref<eng::GameObject> MainPopUpPanel;  // the pop-up is open while it is active
  eng::Ref<eng::Transform> LevelsParent;
  std::string ButtonSlatePrefab;  // engine template of a level button

  int TileNumber_Current = -1;
  std::vector<int> Levels_Current;
  std::vector<eng::Ref<LevelPopUpSlate_Template>> Levels_Buttons;
  int Selected_Index = -1;
  UnlockLevelModeEnum Mode = UnlockLevelModeEnum::NextLevel;
  std::vector<bool> Selectable;

  static eng::Ref<PopUpPanel_MenuLevel_Template> _instance;
  static PopUpPanel_MenuLevel_Template* i();
  bool isActive() const;

  virtual void ActivatePopUp(int TileNumber, const std::vector<int>& levels, const LevelStateMap& states,
                             UnlockLevelModeEnum mode);
  virtual void DeactivatePopUp();
  virtual void SpawnLevels(const LevelStateMap& states);
  virtual void SelectButtonListener(int index);
  virtual void ClickedALockedButton(int index) = 0;
  virtual void Select(int index);
  virtual void Deselect_All();
  virtual void Deactivate_All();
  // Starts the selected level (once per opening).
  virtual void Play();

 protected:
  void Awake() override;
  void OnDestroy() override;
  // Closes the pop-up (deselect, hide the buttons, deactivate the panel).
  void FinishClosing();

 private:
  bool played_ = false;
};

class PopUpPanel_MenuLevel : public PopUpPanel_MenuLevel_Template {
 public:
  eng::Ref<Template_Animation_UIPanel> myAnimator;
  eng::Ref<eng::Animator> PlayButtonAnimator;  // its state "shake" nudges the player
  eng::RoutineHandle shaker;

  void ActivatePopUp(int TileNumber, const std::vector<int>& levels, const LevelStateMap& states,
                     UnlockLevelModeEnum mode) override;
  void DeactivatePopUp() override;
  void ClickedALockedButton(int) override {}

 private:
  eng::Routine Shake();
};
