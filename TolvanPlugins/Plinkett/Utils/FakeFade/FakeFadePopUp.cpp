#include "TolvanPlugins/Plinkett/Utils/FakeFade/FakeFadePopUp.h"

#include <algorithm>

#include "TolvanPlugins/Plinkett/Utils/FakeFade/FakeFadeCanvas.h"
#include "engine/core/engine.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"

namespace {
float Clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }
}  // namespace

void FakeFadePopUp::OnEnable() {
  SetCoverAlpha(0);
  if (FakeBackground) FakeBackground->gameObject()->SetActive(true);
}

float FakeFadePopUp::alpha() const { return FakeBackground ? FakeBackground->color().a : 0; }

void FakeFadePopUp::SetCoverAlpha(float a) {
  if (!FakeBackground) return;
  auto c = FakeBackground->color();
  c.a = a;
  FakeBackground->SetColor(c);
}

void FakeFadePopUp::SetAlpha(float value) {
  const float cover = Clamp01(1 - value);
  SetCoverAlpha(cover);
  if (FakeBackground) FakeBackground->gameObject()->SetActive(cover > 0);
}

void FakeFadePopUp::FadeTo(float from, float to, float timeToFade, bool fadeAfterCanvas, float waitTime,
                           std::function<void(float)> After) {
  if (myCG) myCG->SetAlpha(0);
  StartCoroutine(WaitThenFade(from, to, timeToFade, fadeAfterCanvas, waitTime, std::move(After)));
}

eng::Routine FakeFadePopUp::WaitThenFade(float from, float to, float time, bool fadeAfterCanvas, float wait,
                                         std::function<void(float)> After) {
  co_await eng::WaitForSeconds{wait};
  FadeTo(from, to, time, fadeAfterCanvas, std::move(After));
}

void FakeFadePopUp::FadeTo(float from, float to, float timeToFade, bool fadeAfterCanvas, std::function<void(float)> After) {
  if (myCG) myCG->SetAlpha(0);
  FakeFadeCanvas* canvas = fadeAfterCanvas ? FakeFadeCanvas::i() : nullptr;
  if (!canvas) {
    StartOwnFade(from, to, timeToFade, std::move(After));
    return;
  }
  eng::Ref<FakeFadePopUp> self(this);
  canvas->StartFade(to, from, timeToFade, [self, from, to, timeToFade, After](float) {
    if (self) self->StartOwnFade(from, to, timeToFade, After);
  });
}

void FakeFadePopUp::StartOwnFade(float from, float to, float time, std::function<void(float)> After) {
  eng::Ref<FakeFadePopUp> self(this);
  auto run = slot_.Begin(this, [self, After = std::move(After)] {
    if (After) After(self ? self->alpha() : 0);
  });
  run->routine = StartCoroutine(fadeTo(from, to, time, run));
}

eng::Routine FakeFadePopUp::fadeTo(float from, float to, float time, std::shared_ptr<FadeRun> run) {
  const float a = Clamp01(to), b = Clamp01(from);
  if (myCG) myCG->SetAlpha(1);
  SetCoverAlpha(a);
  if (FakeBackground) FakeBackground->gameObject()->SetActive(true);
  float elapsed = 0;
  if (time > 0) {
    while (elapsed < time) {
      co_await eng::NextFrame{};
      elapsed += eng::Time::deltaTime();  // this frame's game time: nothing moves while time stands still
      SetCoverAlpha(a + elapsed / time * (b - a));
    }
  }
  SetCoverAlpha(b);
  if (FakeBackground) {
    if (FadeApproximately(b, 0)) FakeBackground->gameObject()->SetActive(false);
    if (FadeApproximately(b, 1)) FakeBackground->SetRaycastTarget(true);
  }
  run->Finish();
}

void FakeFadePopUp::WaitFor(float waitTime, std::function<void()> action) { StartCoroutine(waitFor(waitTime, std::move(action))); }

eng::Routine FakeFadePopUp::waitFor(float seconds, std::function<void()> action) {
  co_await eng::WaitForSeconds{seconds};
  if (action) action();
}
