#pragma once
// One pooled toast: a message row near the bottom of the screen that hides itself after
// MaxDuration seconds of real time (so it also runs while game time stands still). Renew restarts
// the timer and lays out a changed text.
#include <functional>
#include <string>
#include <vector>

#include "engine/core/game_object.h"

namespace eng {
class Text;
class HorizontalLayoutGroup;
class Animator;
class CanvasScaler;
class RectTransform;
}  // namespace eng

class ToastObject : public eng::Behaviour {
 public:
  eng::Ref<eng::GameObject> MainPanel;
  eng::Ref<eng::Text> MainText;
  eng::Ref<eng::HorizontalLayoutGroup> HorizontalLayout;
  float MaxDuration = 3;
  eng::Ref<eng::Animator> animator;
  std::string AnimControlBool;
  std::string AnimShownState;
  bool OldCalculations = false;
  std::function<void()> OnFinished;
  eng::Ref<eng::CanvasScaler> scaler;
  float screenWidth = 0;
  std::string oldText;
  std::vector<std::string> Divided;
  bool first = true;
  std::string lastWord;
  eng::Ref<eng::RectTransform> rt;
  float _timer = 0;
  bool _waiting = false;

  bool InUse() const;
  void Show(const std::string& text);
  void Renew(const std::string& text);
  void Skip();
  void CloseToast();
  void AnimationFinished() { CloseToast(); }

  // The text with line breaks where it overflows `lineWidth` at the label's font and size.
  std::string BreakByGlyphWidths(const std::string& text, float lineWidth) const;
  // The line width for glyph-width wrapping: the reference (or screen) width less the row's padding
  // and a margin of 100.
  float LineWidth();

 private:
  void StartTimer();
  eng::Routine Timer();
  void LayOut(const std::string& text);
  std::string BreakWordByWord(const std::string& text);
  eng::RoutineHandle timer_;
};
