#pragma once
// The fade of a scene's main canvas: its canvas group's alpha (1 shown, 0 hidden), or, with
// UseFakeInstead, the fake fade canvas's cover. The graphics of `disabler` are off while the canvas
// is fully shown and on during a fade and while it is hidden, on both paths.
//
// Fades run on the game clock; a newer fade supersedes a running one (whose completion still runs).
#include <functional>

#include "TolvanPlugins/BasicTools/Utils/Singleton.h"
#include "TolvanPlugins/Plinkett/Utils/FadeRun.h"

namespace eng {
class CanvasGroup;
}
class GraphicDisabler;
class FakeFadeCanvas;

class FadeCanvas : public Singleton<FadeCanvas> {
 public:
  eng::Ref<eng::CanvasGroup> myCG;
  bool UseFakeInstead = false;
  eng::Ref<GraphicDisabler> disabler;

  void FadeTo(float from, float to, float timeToFade, std::function<void()> After = nullptr, bool soft = false);
  void WaitAndFadeTo(float from, float to, float timeToFade, float waitTime, std::function<void()> After = nullptr);
  void SetAlpha(float alpha);
  static FakeFadeCanvas* myFakeCanvas();
  bool fading() const { return slot_.running(); }

 protected:
  virtual eng::Routine fadeTo(float from, float to, float time, std::shared_ptr<FadeRun> run);
  virtual eng::Routine WaitFor(float seconds, std::function<void()> action);

 private:
  eng::Routine WaitThenFade(float from, float to, float time, float wait, bool fake, std::shared_ptr<FadeRun> run);
  // The completion: the disabler follows the fade's value v (off when fully shown), then After.
  std::function<void()> Completion(std::function<float()> value, std::function<void()> After);
  FadeSlot slot_;
};
