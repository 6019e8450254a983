#include "TolvanPlugins/Plinkett/Utils/FadeCanvas.h"

#include "TolvanPlugins/Plinkett/Utils/FadePopUp.h"
#include "TolvanPlugins/Plinkett/Utils/FakeFade/FakeFadeCanvas.h"
#include "TolvanPlugins/Plinkett/Utils/GraphicDisabler.h"
#include "engine/core/engine.h"
#include "engine/ui/canvas.h"

namespace {
// The fade value shown through the fake fade canvas: the complement of its cover.
float FakeValue() {
  FakeFadeCanvas* fake = FakeFadeCanvas::i();
  return fake ? fake->GetAlpha() : 1.0f;
}
}  // namespace

FakeFadeCanvas* FadeCanvas::myFakeCanvas() { return FakeFadeCanvas::i(); }

std::function<void()> FadeCanvas::Completion(std::function<float()> value, std::function<void()> After) {
  eng::Ref<FadeCanvas> self(this);
  return [self, value = std::move(value), After = std::move(After)] {
    const float v = value();
    if (self && self->disabler) self->disabler->SetGraphics(v < 1);
    if (After) After();
  };
}

void FadeCanvas::FadeTo(float from, float to, float timeToFade, std::function<void()> After, bool soft) {
  if (disabler) disabler->SetGraphics(true);
  FakeFadeCanvas* fake = UseFakeInstead ? FakeFadeCanvas::i() : nullptr;
  if (fake) {
    auto run = slot_.Begin(this, Completion(FakeValue, std::move(After)));
    fake->FadeTo(from, to, timeToFade, [run](float) { run->Finish(); }, soft);
    return;
  }
  if (soft && myCG) from = myCG->alpha();
  eng::Ref<eng::CanvasGroup> group = myCG;
  auto run = slot_.Begin(this, Completion([group] { return group ? group->alpha() : 1.0f; }, std::move(After)));
  run->routine = StartCoroutine(fadeTo(from, to, timeToFade, run));
}

void FadeCanvas::WaitAndFadeTo(float from, float to, float timeToFade, float waitTime, std::function<void()> After) {
  if (to >= 1 && disabler) disabler->SetGraphics(true);
  const bool fake = UseFakeInstead && FakeFadeCanvas::i();
  eng::Ref<eng::CanvasGroup> group = myCG;
  std::function<float()> value = fake ? std::function<float()>(FakeValue)
                                      : std::function<float()>([group] { return group ? group->alpha() : 1.0f; });
  auto run = slot_.Begin(this, Completion(std::move(value), std::move(After)));
  run->routine = StartCoroutine(WaitThenFade(from, to, timeToFade, waitTime, fake, run));
}

eng::Routine FadeCanvas::WaitThenFade(float from, float to, float time, float wait, bool fake,
                                      std::shared_ptr<FadeRun> run) {
  co_await eng::WaitForSeconds{wait};
  if (!fake) {
    co_await fadeTo(from, to, time, run);
    co_return;
  }
  if (FakeFadeCanvas* canvas = FakeFadeCanvas::i()) {
    canvas->StartFade(from, to, time, [run](float) { run->Finish(); });
  } else {
    run->Finish();
  }
}

eng::Routine FadeCanvas::fadeTo(float from, float to, float time, std::shared_ptr<FadeRun> run) {
  return CanvasGroupFade(myCG, from, to, time, std::move(run));
}

eng::Routine FadeCanvas::WaitFor(float seconds, std::function<void()> action) {
  co_await eng::WaitForSeconds{seconds};
  if (action) action();
}

void FadeCanvas::SetAlpha(float alpha) {
  if (UseFakeInstead) {
    if (FakeFadeCanvas* fake = FakeFadeCanvas::i()) {
      fake->SetAlpha(alpha);
      return;
    }
  }
  if (myCG) myCG->SetAlpha(alpha);
}
