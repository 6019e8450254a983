#pragma once
// The canvas-group fade of one pop-up, on the game clock. A newer fade supersedes a running one
// (whose completion still runs).
#include <functional>

#include "TolvanPlugins/Plinkett/Utils/FadeRun.h"
#include "engine/core/game_object.h"

namespace eng {
class CanvasGroup;
}

class FadePopUp : public eng::Behaviour {
 public:
  eng::Ref<eng::CanvasGroup> myCG;

  void FadeTo(float from, float to, float timeToFade, std::function<void()> After = nullptr);
  void FadeTo(float from, float to, float timeToFade, float waitTime, std::function<void()> After);
  void WaitFor(float waitTime, std::function<void()> action);
  void SetAlpha(float alpha);

 protected:
  virtual eng::Routine fadeTo(float from, float to, float time, std::shared_ptr<FadeRun> run);
  virtual eng::Routine waitFor(float seconds, std::function<void()> action);

 private:
  eng::Routine WaitThenFade(float from, float to, float time, float wait, std::shared_ptr<FadeRun> run);
  FadeSlot slot_;
};

// Shared by the fades: the canvas-group fade routine's body (from and to already clamped).
eng::Routine CanvasGroupFade(eng::Ref<eng::CanvasGroup> group, float from, float to, float time,
                             std::shared_ptr<FadeRun> run);
