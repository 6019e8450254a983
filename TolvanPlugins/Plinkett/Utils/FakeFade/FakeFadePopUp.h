#pragma once
// The fake fade of one pop-up: its own cover image, optionally after the fake fade canvas's fade.
#include <functional>

#include "TolvanPlugins/Plinkett/Utils/FadeRun.h"
#include "engine/core/game_object.h"

namespace eng {
class CanvasGroup;
class RawImage;
}  // namespace eng

class FakeFadePopUp : public eng::Behaviour {
 public:
  eng::Ref<eng::RawImage> FakeBackground;
  eng::Ref<eng::CanvasGroup> myCG;

  void OnEnable() override;
  void FadeTo(float from, float to, float timeToFade, bool fadeAfterCanvas, float waitTime,
              std::function<void(float)> After);
  void FadeTo(float from, float to, float timeToFade, bool fadeAfterCanvas, std::function<void(float)> After = nullptr);
  void WaitFor(float waitTime, std::function<void()> action);
  void SetAlpha(float alpha);
  float alpha() const;
  void SetCoverAlpha(float a);

 protected:
  virtual eng::Routine fadeTo(float from, float to, float time, std::shared_ptr<FadeRun> run);
  virtual eng::Routine waitFor(float seconds, std::function<void()> action);

 private:
  void StartOwnFade(float from, float to, float time, std::function<void(float)> After);
  eng::Routine WaitThenFade(float from, float to, float time, bool fadeAfterCanvas, float wait,
                            std::function<void(float)> After);
  FadeSlot slot_;
};
