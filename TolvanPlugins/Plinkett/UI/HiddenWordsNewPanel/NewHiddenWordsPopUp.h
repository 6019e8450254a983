#pragma once
// The list of hidden words found and not yet paid, opened from the hidden-words button: a grid of
// `columns` words per row whose panel grows by `heightPerRow` for each row beyond `skipRows`. It
// opens from the button's position and takes its close request only once its opening has ended.
#include <functional>
#include <string>
#include <vector>

#include "TolvanPlugins/PopUps/AdvancedPopUp.h"
#include "engine/core/math.h"

namespace eng {
class Animator;
class RectTransform;
class Text;
class Transform;
}  // namespace eng

class HiddenWordSlate : public eng::Behaviour {
 public:
  eng::Text* myText = nullptr;
  void Initialize(const std::string& word);
};

class NewHiddenWordsPopUp : public AdvancedPopUp {
 public:
  static inline const std::string Name = "HiddenWordsPopUp";
  static inline const std::string TemplateName = "PopUpPrefabs/HiddenWordsPopUp";
  static eng::Vec3 RefHiddenPosition;

  std::vector<HiddenWordSlate*> _hiddenWordsPool;
  // Makes a row under the parent (the template).
  std::function<HiddenWordSlate*(eng::Transform* parent)> _originalHiddenWord;
  eng::Transform* _hiddenWordsParent = nullptr;
  float initialHeight = 350;
  int columns = 3;
  int skipRows = 2;
  float heightPerRow = 85;
  eng::Animator* MainAnimator = nullptr;
  eng::RectTransform* MainPanel = nullptr;
  eng::RectTransform* HiddenMoveRT = nullptr;

  virtual bool Clickable() const { return _Clickable; }
  virtual void SetClickable(bool on) { _Clickable = on; }

  void ClosePopUp() override;
  void InitializePopUp() override;
  void ANIMATOR_SetClickable() { SetClickable(true); }
  void ANIMATOR_CLOSEPOPUP();
  HiddenWordSlate* GiveMeHiddenWord();
  void DestroyThisHiddenWord(HiddenWordSlate* row);
  void DestroyAllHidden();
  // The panel height for a number of words.
  float HeightFor(int words) const;

 protected:
  void OnEnable() override { _Clickable = false; }

 private:
  bool _Clickable = false;
};
