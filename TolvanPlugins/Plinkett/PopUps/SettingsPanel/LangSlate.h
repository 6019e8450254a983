#pragma once
// The settings panel's language carousel: one entry per language (`LangSlate`: a selected and an
// unselected look, wider when selected), and the scroll helper that centres an entry and fades the
// entries by their distance from the carousel's centre (`ScrollRectEnsureVisible`).
#include <functional>

#include "TolvanPlugins/BasicTools/Utils/SerializableDictionary.h"
#include "TolvanPlugins/ValkoLocalization/SystemLanguage.h"
#include "engine/anim/curve.h"
#include "engine/core/game_object.h"

namespace eng {
class CanvasGroup;
class Image;
class LayoutElement;
class RectTransform;
class ScrollRect;
}  // namespace eng

class LangSlate : public eng::Behaviour {
 public:
  static constexpr float ActiveWidth = 350;
  static constexpr float InactiveWidth = 240;

  eng::GameObject* ActiveGO = nullptr;
  eng::GameObject* InactiveGO = nullptr;
  eng::RectTransform* MainRT = nullptr;
  eng::LayoutElement* myLE = nullptr;
  eng::CanvasGroup* myCG = nullptr;
  bool active = false;
  bool ForceDeactive = false;

  void SetTo(bool isActive);
  void SetXPivot(float pivot);
  void SetScale(float scale);
  void ForceDeactivateAll(bool deactivate);
  void FixMain();
};

class ScrollRectEnsureVisible : public eng::Behaviour {
 public:
  bool _LockX = true;
  bool _LockY = false;
  eng::RectTransform* _MaskTransform = nullptr;
  float alphaMaskSize = 1;
  eng::AnimationCurve Curve = eng::AnimationCurve::Linear(0, 0, 1, 1);
  eng::ScrollRect* mScrollRect = nullptr;
  eng::RectTransform* mContent = nullptr;

  void Awake() override;
  // Moves the content so the target's centre sits at the window's centre (on the unlocked axes).
  void CenterOnItem(eng::RectTransform* target);
  // Calls back (child index, child, fade value) for every child but the first and the last.
  void CheckAlpha(const std::function<void(int, eng::Transform*, float)>& callback);

 private:
  eng::Routine StopMovementTwice();
};

using SettignsLanguageDictionary_LangSlate = SerializableDictionary<SystemLanguage, LangSlate*>;
// Language dictionaries of pictures and of canvas groups, for panels that show one per language
// (the settings panel uses only the carousel's).
using SettignsLanguageDictionary_Image = SerializableDictionary<SystemLanguage, eng::Image*>;
using SettignsLanguageDictionary_CanvasGroup = SerializableDictionary<SystemLanguage, eng::CanvasGroup*>;
