#include "TolvanPlugins/Plinkett/Utils/FakeFade/FakeFadeCanvas.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/engine.h"
#include "engine/core/reset.h"
#include "engine/ui/graphic.h"

eng::Ref<FakeFadeCanvas> FakeFadeCanvas::_instance;

namespace {
const bool kReset = eng::OnReset([] { FakeFadeCanvas::_instance.Reset(); });
float Clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }
}  // namespace

bool FadeApproximately(float x, float y) {
  return std::fabs(x - y) <
         std::max(1e-6f * std::max(std::fabs(x), std::fabs(y)), 8 * std::numeric_limits<float>::denorm_min());
}

FakeFadeCanvas* FakeFadeCanvas::i() {
  if (!_instance && eng::Engine::Current()) {
    FakeFadeCanvas* last = nullptr;
    for (auto* c : eng::FindObjectsOfType<FakeFadeCanvas>(true))
      if (c->isSingleton) last = c;
    _instance.Reset(last);
  }
  return _instance.get();
}

void FakeFadeCanvas::Awake() {
  if (isSingleton) {
    if (!_instance) {
      _instance.Reset(this);
    } else if (_instance.get() != this) {
      eng::Destroy(gameObject());
      return;
    }
  }
  if (DoDontDestroyOnLoad) eng::DontDestroyOnLoad(gameObject());
}

void FakeFadeCanvas::OnEnable() {
  if (DoDontDestroyOnLoad) eng::DontDestroyOnLoad(gameObject());
}

float FakeFadeCanvas::alpha() const { return FakeBackground ? FakeBackground->color().a : 0; }

void FakeFadeCanvas::SetCoverAlpha(float a) {
  if (!FakeBackground) return;
  auto c = FakeBackground->color();
  c.a = a;
  FakeBackground->SetColor(c);
}

void FakeFadeCanvas::SetAlpha(float value) {
  const float cover = Clamp01(1 - value);
  SetCoverAlpha(cover);
  if (FakeBackground) FakeBackground->gameObject()->SetActive(cover > 0);
}

float FakeFadeCanvas::GetAlpha() const { return 1 - alpha(); }

void FakeFadeCanvas::SetActiveAllObjs(bool active) {
  if (!objetsToDisable) return;
  for (auto& o : *objetsToDisable)
    if (o) o->SetActive(active);
}

std::string FakeFadeCanvas::BackgroundSprite() {
  FakeFadeCanvas* c = i();
  return c && c->RealBackground ? c->RealBackground->sprite() : std::string();
}

void FakeFadeCanvas::FadeTo(float from, float to, float timeToFade, std::function<void(float)> After, bool soft) {
  if (soft) from = Clamp01(1 - alpha());
  StartFade(from, to, timeToFade, std::move(After));
}

eng::RoutineHandle FakeFadeCanvas::StartFade(float from, float to, float time, std::function<void(float)> After) {
  eng::Ref<FakeFadeCanvas> self(this);
  auto run = slot_.Begin(this, [self, After = std::move(After)] {
    if (After) After(self ? self->alpha() : 0);
  });
  run->routine = StartCoroutine(fadeTo(from, to, time, run));
  return run->routine;
}

eng::Routine FakeFadeCanvas::fadeTo(float from, float to, float time, std::shared_ptr<FadeRun> run) {
  // The cover runs between the end points exchanged: cover alpha = 1 - fade value for fades between
  // 0 and 1.
  const float a = Clamp01(to), b = Clamp01(from);
  SetCoverAlpha(a);
  float elapsed = 0;
  if (FakeBackground) FakeBackground->gameObject()->SetActive(true);
  if (!FadeApproximately(b, 1)) SetActiveAllObjs(true);
  if (time > 0) {
    while (elapsed < time) {
      co_await eng::NextFrame{};
      elapsed += eng::Time::deltaTime();  // this frame's game time: nothing moves while time stands still
      SetCoverAlpha(a + elapsed / time * (b - a));
    }
  }
  if (FadeApproximately(b, 1)) SetActiveAllObjs(false);
  if (FadeApproximately(b, 0) && FakeBackground) FakeBackground->gameObject()->SetActive(false);
  SetCoverAlpha(b);
  run->Finish();
}
