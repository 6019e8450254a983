#include "TolvanPlugins/Plinkett/Utils/FadePopUp.h"

#include <algorithm>

#include "engine/core/engine.h"
#include "engine/ui/canvas.h"

namespace {
float Clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }
}  // namespace

eng::Routine CanvasGroupFade(eng::Ref<eng::CanvasGroup> group, float from, float to, float time,
                             std::shared_ptr<FadeRun> run) {
  from = Clamp01(from);
  to = Clamp01(to);
  if (group) group->SetAlpha(from);
  float elapsed = 0;
  while (elapsed < time) {
    co_await eng::NextFrame{};
    elapsed += eng::Time::deltaTime();  // this frame's game time: nothing moves while time stands still
    if (group) group->SetAlpha(from + elapsed / time * (to - from));
  }
  if (group) group->SetAlpha(to);
  run->Finish();
}

void FadePopUp::FadeTo(float from, float to, float timeToFade, std::function<void()> After) {
  auto run = slot_.Begin(this, std::move(After));
  run->routine = StartCoroutine(fadeTo(from, to, timeToFade, run));
}

void FadePopUp::FadeTo(float from, float to, float timeToFade, float waitTime, std::function<void()> After) {
  auto run = slot_.Begin(this, std::move(After));
  run->routine = StartCoroutine(WaitThenFade(from, to, timeToFade, waitTime, run));
}

eng::Routine FadePopUp::WaitThenFade(float from, float to, float time, float wait, std::shared_ptr<FadeRun> run) {
  co_await eng::WaitForSeconds{wait};
  co_await fadeTo(from, to, time, run);
}

eng::Routine FadePopUp::fadeTo(float from, float to, float time, std::shared_ptr<FadeRun> run) {
  return CanvasGroupFade(myCG, from, to, time, std::move(run));
}

void FadePopUp::WaitFor(float waitTime, std::function<void()> action) { StartCoroutine(waitFor(waitTime, std::move(action))); }

eng::Routine FadePopUp::waitFor(float seconds, std::function<void()> action) {
  co_await eng::WaitForSeconds{seconds};
  if (action) action();
}

void FadePopUp::SetAlpha(float alpha) {
  if (myCG) myCG->SetAlpha(alpha);
}
