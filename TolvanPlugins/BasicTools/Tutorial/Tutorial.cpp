/*
 * Runs tutorial overlays from opening to closing and keeps a registry of them by alias.
 * StartTutorial shows the panel and starts the components; each reports back through a shared
 * counter, and the last report fires the start events and callbacks. FinishTutorial does the same
 * in reverse, with the panel hidden before the finish callbacks run. A finish asked for during the
 * entry is held in SetToFinish and carried out when the entry completes or the components stand
 * still. Components animate alpha and scale with coroutines that list their targets while they
 * run, and those lists decide what counts as animating.
 */
#include "TolvanPlugins/BasicTools/Tutorial/Tutorial.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "TolvanPlugins/BasicTools/Trace/Trace.h"
#include "TolvanPlugins/GameFlow/GameFlow_Template.h"
#include "TolvanPlugins/GameFlow/Models/Profile.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/reset.h"
#include "engine/screen/camera.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"

namespace {

// A function-local static is built on first use, so the registry is ready even for code that runs
// during static initialisation. The two listener lists below work the same way.
std::map<std::string, eng::Ref<Tutorial>>& Registry() {
  static std::map<std::string, eng::Ref<Tutorial>> registry;
  return registry;
}
std::vector<std::pair<const void*, Tutorial::TutRegisterDelegate>>& Registered() {
  static std::vector<std::pair<const void*, Tutorial::TutRegisterDelegate>> list;
  return list;
}
std::vector<std::pair<const void*, Tutorial::TutRegisterDelegate>>& UnRegistered() {
  static std::vector<std::pair<const void*, Tutorial::TutRegisterDelegate>> list;
  return list;
}
const bool kReset = eng::OnReset([] {
  Registry().clear();
  Registered().clear();
  UnRegistered().clear();
});

// The first delegate stored under a key stays; adding another with the same key is ignored until
// the key is removed.
void AddKeyed(std::vector<std::pair<const void*, Tutorial::TutRegisterDelegate>>& list, const void* key,
              Tutorial::TutRegisterDelegate d) {
  if (!d) return;
  for (auto& [k, _] : list)
    if (k == key) return;
  list.emplace_back(key, std::move(d));
}
void RemoveKeyed(std::vector<std::pair<const void*, Tutorial::TutRegisterDelegate>>& list, const void* key) {
  std::erase_if(list, [key](const auto& e) { return e.first == key; });
}

// The list is emptied before its callbacks run, so each runs once, and a callback that queues
// another one adds it to the fresh list without disturbing this loop.
void RunList(TutorialCallbackList& list) {
  auto run = std::move(list);
  list.clear();
  for (auto& cb : run)
    if (cb) cb();
}

// Lets progress that falls short of 1 only by rounding, such as 0.9999995, count as finished
// instead of costing another frame.
bool Approximately1(float c) {
  return std::fabs(1 - c) < std::max(0.000001f * std::max(std::fabs(c), 1.0f), 8 * std::numeric_limits<float>::min());
}

// Removes a target from a component's animating list when its routine ends, however it ends.
template <class T>
struct AnimatingEntry {
  eng::Ref<TutorialComponent> owner;
  std::vector<T*>* list;
  T* target;
  // The list is a member of the component, so the owner is tested before the pointer is used: once
  // the component is gone, so is the list.
  ~AnimatingEntry() {
    if (owner) std::erase(*list, target);
  }
};

}  // namespace

// ---- TutorialEvent ----
void TutorialEvent::Add(const void* key, TutorialHandler h) {
  if (!h) return;
  for (auto& [k, _] : handlers_)
    if (k == key) return;
  handlers_.emplace_back(key, std::move(h));
}
void TutorialEvent::Remove(const void* key) {
  std::erase_if(handlers_, [key](const auto& e) { return e.first == key; });
}
// Works on a copy, so a handler may add or remove handlers while the event fires. One removed
// during the round is still called in it.
void TutorialEvent::Fire() const {
  auto copy = handlers_;
  for (auto& [_, h] : copy) h();
}

// ---- TutorialPosition ----
eng::Transform* TutorialPosition::Reference() const {
  return Type == AnimPositionType::UI_Element ? static_cast<eng::Transform*>(UIElement.get()) : WorldElement.get();
}

// A world element is projected to screen pixels through the main camera, while a UI element's
// position is returned as it is. Without a main camera the world position comes back unprojected.
eng::Vec2 TutorialPosition::GetPos() const {
  auto* ref = Reference();
  if (!ref) {
    Trace::LogError("TutorialPositionSetting: Se configuró una posición sin referencia!, vamos a 0,0");
    return {0, 0};
  }
  const eng::Vec3 p = ref->position();
  if (Type == AnimPositionType::World_Element) {
    if (auto* cam = eng::Camera::main()) {
      const eng::Vec3 s = cam->WorldToScreenPoint(p);
      return {s.x, s.y};
    }
  }
  return {p.x, p.y};
}

// ---- TutorialComponent ----
bool TutorialComponent::IsAnimating() const {
  return !RTBeingAnimated.empty() || !GraphicsBeingAnimated.empty() || !CGBeingAnimated.empty();
}

// The report comes last because it may be the one that completes the whole tutorial's start, and
// listeners of this component should have heard of its own start by then.
void TutorialComponent::FireStarted(const TutorialCallback& report) {
  OnComponentStarted.Fire();
  for (auto& cb : ComponentStartedEvent)
    if (cb) cb();
  if (report) report();
}

void TutorialComponent::FireEnded(const TutorialCallback& report) {
  OnComponentEnded.Fire();
  for (auto& cb : ComponentEndedEvent)
    if (cb) cb();
  if (report) report();
}

eng::Routine TutorialComponent::LerpAlphaColor(eng::CanvasGroup* target, float initial, float destination,
                                               TutorialCallback OnFinish) {
  // A missing or already animating target reports its finish at once, so a caller counting
  // finishes is not left waiting. The animation already running on that target is not disturbed.
  if (!target || std::find(CGBeingAnimated.begin(), CGBeingAnimated.end(), target) != CGBeingAnimated.end()) {
    if (OnFinish) OnFinish();
    co_return;
  }
  CGBeingAnimated.push_back(target);
  AnimatingEntry<eng::CanvasGroup> entry{eng::Ref<TutorialComponent>(this), &CGBeingAnimated, target};
  // The initial value is applied before the delay, so a group fading in from 0 stays invisible
  // while it waits.
  target->SetAlpha(initial);
  float c = 0;
  if (const float delay = AnimationDelay(); delay > 0) co_await eng::WaitForSeconds{delay};
  while (c < 1 && !Approximately1(c)) {
    target->SetAlpha(initial + (destination - initial) * std::clamp(c, 0.0f, 1.0f));
    // Progress is the share of AnimTime() that has passed: at 0.5 with frames of 0.1 s, c goes 0,
    // 0.2, 0.4, 0.6, 0.8 and then leaves the loop. The lower bound avoids a division by zero when
    // the duration is 0.
    c += eng::Time::deltaTime() / std::max(AnimTime(), 1e-6f);
    co_await eng::NextFrame{};
  }
  // The loop ends without writing its last step, so the exact destination is set here.
  target->SetAlpha(destination);
  std::erase(CGBeingAnimated, target);
  if (OnFinish) OnFinish();
}

eng::Routine TutorialComponent::LerpAlphaColor(eng::Graphic* target, float initial, float destination,
                                               TutorialCallback OnFinish) {
  if (!target ||
      std::find(GraphicsBeingAnimated.begin(), GraphicsBeingAnimated.end(), target) != GraphicsBeingAnimated.end()) {
    if (OnFinish) OnFinish();
    co_return;
  }
  GraphicsBeingAnimated.push_back(target);
  AnimatingEntry<eng::Graphic> entry{eng::Ref<TutorialComponent>(this), &GraphicsBeingAnimated, target};
  // The colour is read once and only its alpha changes afterwards, so a colour set by other code
  // during the fade is overwritten on the next frame.
  eng::Color color = target->color();
  color.a = initial;
  target->SetColor(color);
  float c = 0;
  if (const float delay = AnimationDelay(); delay > 0) co_await eng::WaitForSeconds{delay};
  while (c < 1 && !Approximately1(c)) {
    color.a = initial + (destination - initial) * std::clamp(c, 0.0f, 1.0f);
    target->SetColor(color);
    c += eng::Time::deltaTime() / std::max(AnimTime(), 1e-6f);
    co_await eng::NextFrame{};
  }
  color.a = destination;
  target->SetColor(color);
  // Removed before OnFinish, because that callback can lead into FinishTutorial, which passes over
  // components that are still animating.
  std::erase(GraphicsBeingAnimated, target);
  if (OnFinish) OnFinish();
}

eng::Routine TutorialComponent::LerpScale(eng::RectTransform* target, eng::Vec2 initial, eng::Vec2 destination,
                                          TutorialCallback OnFinish) {
  if (!target || std::find(RTBeingAnimated.begin(), RTBeingAnimated.end(), target) != RTBeingAnimated.end()) {
    if (OnFinish) OnFinish();
    co_return;
  }
  RTBeingAnimated.push_back(target);
  AnimatingEntry<eng::RectTransform> entry{eng::Ref<TutorialComponent>(this), &RTBeingAnimated, target};
  // Only x and y are animated; z is set to 1 whatever it was before.
  target->SetLocalScale({initial.x, initial.y, 1});
  float c = 0;
  if (const float delay = AnimationDelay(); delay > 0) co_await eng::WaitForSeconds{delay};
  while (c < 1 && !Approximately1(c)) {
    const float f = std::clamp(c, 0.0f, 1.0f);
    target->SetLocalScale({initial.x + (destination.x - initial.x) * f, initial.y + (destination.y - initial.y) * f, 1});
    c += eng::Time::deltaTime() / std::max(AnimTime(), 1e-6f);
    co_await eng::NextFrame{};
  }
  target->SetLocalScale({destination.x, destination.y, 1});
  std::erase(RTBeingAnimated, target);
  if (OnFinish) OnFinish();
}

// Climbs from the object itself through its parents. Nested canvases that are not root are passed
// over, and null means the object is under no root canvas.
eng::Canvas* TutorialComponent::GetRootCanvasOf(const eng::GameObject* g) {
  for (auto* o = g; o; o = o->parentObject())
    for (auto* c : o->GetComponents<eng::Canvas>())
      if (c->isRootCanvas()) return c;
  return nullptr;
}

eng::Canvas* TutorialComponent::GetRootCanvas() const { return GetRootCanvasOf(gameObject()); }

namespace {
// Tells whether positions under this canvas are world units or screen pixels. No canvas means an
// ordinary scene object, hence world units; a camera canvas with no camera assigned is treated
// like an overlay.
bool InWorldUnits(const eng::Canvas* c) {
  if (!c) return true;
  if (c->renderMode() == eng::RenderMode::ScreenSpaceOverlay) return false;
  if (c->renderMode() == eng::RenderMode::ScreenSpaceCamera && !c->worldCamera()) return false;
  return true;
}
}  // namespace

// Expresses the target's position in the units this component is laid out in. A conversion happens
// only when the two sides differ: a component on an overlay canvas following a world object gets
// WorldToScreenPoint, the opposite case ScreenToWorldPoint. With no reference the component's own
// position is returned, so it stays where it is.
eng::Vec3 TutorialComponent::GiveMeCorrectPosition(const TutorialPosition& tut) const {
  auto* ref = tut.Reference();
  if (!ref) return transform()->position();
  const eng::Vec3 p = ref->position();
  auto* R = GetRootCanvas();
  const bool mineWorld = InWorldUnits(R);
  bool targetWorld = true;
  if (tut.Type == AnimPositionType::UI_Element) {
    auto* C = GetRootCanvasOf(ref->gameObject());
    if (C == R) return p;
    targetWorld = InWorldUnits(C);
  }
  if (mineWorld == targetWorld) return p;
  auto* cam = eng::Camera::main();
  if (!cam) return p;
  const eng::Vec3 q = mineWorld ? cam->ScreenToWorldPoint(p) : cam->WorldToScreenPoint(p);
  // Keeps the component's own depth, so a converted position moves it only in x and y.
  return {q.x, q.y, transform()->position().z};
}

// ---- the standard enter, exit, restore and giggle ----
void TutorialComponent_Animated::StandardEnter(TutorialCallback report) {
  auto* cg = AnimatedGroup();
  auto* rt = AnimatedRect();
  // Alpha and scale are read before the coroutines start, since those set them to 0 straight away.
  // StandardRestore later puts these saved values back.
  Initial_Alpha = cg ? cg->alpha() : 1;
  _animDelay = Animation_Delay;
  Initial_Scale = rt ? rt->localScale() : eng::Vec3{1, 1, 1};
  auto halves = std::make_shared<int>(2);
  eng::Ref<TutorialComponent_Animated> self(this);
  auto half = [self, halves, report] {
    if (--*halves != 0 || !self) return;
    self->FireStarted(report);
    // Starts only after both halves, because the giggle writes the same scale as the entry and
    // takes the scale it finds as its centre.
    if (self->UseGiggle()) self->StartGiggle();
  };
  if (AnimateAlpha_Start() && cg) StartCoroutine(LerpAlphaColor(cg, 0, Initial_Alpha, half));
  else half();
  if (AnimateScale_Start() && rt) StartCoroutine(LerpScale(rt, {0, 0}, {Initial_Scale.x, Initial_Scale.y}, half));
  else half();
}

// Mirrors the enter with the same two-part counter, but starts from the current alpha and scale,
// so there is no jump when the giggle has left the scale off centre.
void TutorialComponent_Animated::StandardExit(TutorialCallback report) {
  auto* cg = AnimatedGroup();
  auto* rt = AnimatedRect();
  _animDelay = 0;
  auto halves = std::make_shared<int>(2);
  eng::Ref<TutorialComponent_Animated> self(this);
  auto half = [self, halves, report] {
    if (--*halves == 0 && self) self->FireEnded(report);
  };
  const bool active = gameObject()->activeInHierarchy();
  if (AnimateAlpha_End() && cg && active) StartCoroutine(LerpAlphaColor(cg, cg->alpha(), 0, half));
  else half();
  // A half that cannot run (no object in the hierarchy to animate on) counts as done, so the
  // tutorial still closes.
  if (AnimateScale_End() && rt && active && CanScaleOut()) {
    const eng::Vec3 s = rt->localScale();
    StartCoroutine(LerpScale(rt, {s.x, s.y}, {0, 0}, half));
  } else {
    half();
  }
  // Stopped within the same call, so the giggle does not go on writing the scale while the exit
  // shrinks it.
  if (UseGiggle()) StopGiggle();
}

void TutorialComponent_Animated::StandardRestore() {
  if (auto* cg = AnimatedGroup()) cg->SetAlpha(Initial_Alpha);
  if (auto* rt = AnimatedRect()) rt->SetLocalScale(Initial_Scale);
}

void TutorialComponent_Animated::StartGiggle() {
  // A second giggle on the same rect would take a mid-swing scale as its centre and compete with
  // the first for the scale.
  if (GiggleCoroutine.isRunning() || !AnimatedRect() || !gameObject()->activeInHierarchy()) return;
  GiggleCoroutine = StartCoroutine(Giggle(AnimatedRect()));
}

void TutorialComponent_Animated::StopGiggle() {
  if (GiggleCoroutine.isRunning()) StopCoroutine(GiggleCoroutine);
  GiggleCoroutine = {};
}

// Swings the scale between GiggleDelta below and above the starting scale until the coroutine is
// stopped. The centre is read once, so the swings do not drift.
eng::Routine TutorialComponent_Animated::Giggle(eng::RectTransform* rt) {
  const eng::Vec3 s = rt->localScale();
  const float d = GiggleDelta;
  const float xMax = s.x + d, xMin = s.x - d, yMax = s.y + d, yMin = s.y - d;
  float cx = 0.5f, cy = 0.5f;
  bool upX = true, upY = true;
  // Moves a phase back and forth between 0 and 1, one sweep taking GiggleTime. A step past either
  // end is cut to that end and turns the direction.
  auto stepPhase = [](float& c, bool& up, float step) {
    if (up) {
      c += step;
      if (c >= 1) { c = 1; up = false; }
    } else {
      c -= step;
      if (c <= 0) { c = 0; up = true; }
    }
  };
  while (true) {
    const float step = eng::Time::deltaTime() / std::max(GiggleTime, 1e-6f);
    stepPhase(cx, upX, step);
    stepPhase(cy, upY, step);
    // The phase is applied twice, here and again in the next statement, which slows the swing near
    // its maximum. With scale 1, delta 0.1 and phase 0.5, ax is 1.0 and the result 1.05; phases 0
    // and 1 give 0.9 and 1.1.
    const float ax = xMin + 2 * d * cx, ay = yMin + 2 * d * cy;
    rt->SetLocalScale({ax + (xMax - ax) * std::clamp(cx, 0.0f, 1.0f), ay + (yMax - ay) * std::clamp(cy, 0.0f, 1.0f), 1});
    co_await eng::NextFrame{};
  }
}

// ---- the registry ----
const std::map<std::string, eng::Ref<Tutorial>>& Tutorial::i() { return Registry(); }

Tutorial::RegisterTutorialResolutionEnum Tutorial::_RegisterTutorial(Tutorial* tut) {
  if (!tut) return RegisterTutorialResolutionEnum::TutorialIsNull;
  auto& reg = Registry();
  auto it = reg.find(tut->Alias);
  // Only a live holder blocks the alias. An entry whose tutorial is gone is replaced by the new
  // one.
  if (it != reg.end() && it->second) return RegisterTutorialResolutionEnum::TutorialNameRepeated;
  reg[tut->Alias] = eng::Ref<Tutorial>(tut);
  auto handlers = Registered();
  for (auto& [_, h] : handlers) h(tut);
  return RegisterTutorialResolutionEnum::Sucess;
}

Tutorial::UnRegisterTutorialResolutionEnum Tutorial::_UnregisterTutorial(Tutorial* tut) {
  if (!tut) return UnRegisterTutorialResolutionEnum::TutorialIsNull;
  return _UnregisterTutorial(tut->Alias);
}

Tutorial::UnRegisterTutorialResolutionEnum Tutorial::_UnregisterTutorial(const std::string& alias) {
  auto& reg = Registry();
  auto it = reg.find(alias);
  if (it == reg.end()) return UnRegisterTutorialResolutionEnum::TutorialDidntExitsAlready;
  // The pointer is taken before the erase, so listeners get the tutorial while the registry no
  // longer lists it. If it is already gone, the entry is erased without telling them.
  Tutorial* removed = it->second.get();
  reg.erase(it);
  if (removed) {
    auto handlers = UnRegistered();
    for (auto& [_, h] : handlers) h(removed);
  }
  return UnRegisterTutorialResolutionEnum::Sucess;
}

// Null covers both an unknown alias and an entry whose tutorial no longer exists.
Tutorial* Tutorial::GetTutorial(const std::string& alias) {
  auto it = Registry().find(alias);
  return it == Registry().end() ? nullptr : it->second.get();
}

bool Tutorial::IsTutorial(const std::string& alias) { return GetTutorial(alias) != nullptr; }

// Asked every frame (the level's shuffle button follows it), so it builds no list.
bool Tutorial::IsAnyTutorialActive() {
  for (auto& [_, t] : Registry())
    if (t && t->isActive()) return true;
  return false;
}

std::vector<Tutorial*> Tutorial::ActiveTutorials() {
  std::vector<Tutorial*> out;
  for (auto& [_, t] : Registry())
    if (t && t->isActive()) out.push_back(t.get());
  return out;
}

std::vector<Tutorial*> Tutorial::AllTutorials() {
  std::vector<Tutorial*> out;
  for (auto& [_, t] : Registry())
    if (t) out.push_back(t.get());
  return out;
}

void Tutorial::AddOnTutorialRegistered(const void* key, TutRegisterDelegate d) { AddKeyed(Registered(), key, std::move(d)); }
void Tutorial::RemoveOnTutorialRegistered(const void* key) { RemoveKeyed(Registered(), key); }
void Tutorial::AddOnTutorialUnRegistered(const void* key, TutRegisterDelegate d) { AddKeyed(UnRegistered(), key, std::move(d)); }
void Tutorial::RemoveOnTutorialUnRegistered(const void* key) { RemoveKeyed(UnRegistered(), key); }

// ---- one tutorial ----
void Tutorial::Awake() {
  // The panel's active flag is what isActive() reads, so a panel left visible in the scene would
  // make the first StartTutorial believe the tutorial is already showing.
  if (MainPanel && MainPanel->activeSelf()) MainPanel->SetActive(false);
}

void Tutorial::OnEnable() {
  switch (_RegisterTutorial(this)) {
    case RegisterTutorialResolutionEnum::TutorialNameRepeated: Trace::LogWarning("Tutorial: Tutorial Already Existing"); break;
    case RegisterTutorialResolutionEnum::TutorialIsNull: Trace::LogError("Tutorial: Register Failed-> Is null"); break;
    default: break;
  }
}

void Tutorial::OnDisable() {
  switch (_UnregisterTutorial(this)) {
    case UnRegisterTutorialResolutionEnum::TutorialIsNull: Trace::LogError("Tutorial: Un-Register Failed-> Is null"); break;
    case UnRegisterTutorialResolutionEnum::TutorialDidntExitsAlready: Trace::Log("Tutorial: Tutorial didnt Exist"); break;
    default: break;
  }
}

bool Tutorial::isActive() const { return MainPanel && MainPanel->activeSelf(); }

bool Tutorial::isAnimating() const {
  return std::any_of(Components.begin(), Components.end(), [](const TutorialComponent* c) { return c && c->IsAnimating(); });
}

// Components without a target are skipped. The type is set together with the reference, because
// TutorialPosition reads only the reference that its type selects.
void Tutorial::SetTarget_UIElement(eng::RectTransform* Target) {
  for (auto* c : Components)
    if (auto* t = dynamic_cast<ITutorialComponentHasTarget*>(c)) {
      t->Target().Type = AnimPositionType::UI_Element;
      t->Target().UIElement = eng::Ref<eng::RectTransform>(Target);
    }
}

void Tutorial::SetTarget_WorldElement(eng::Transform* Target) {
  for (auto* c : Components)
    if (auto* t = dynamic_cast<ITutorialComponentHasTarget*>(c)) {
      t->Target().Type = AnimPositionType::World_Element;
      t->Target().WorldElement = eng::Ref<eng::Transform>(Target);
    }
}

// The callback runs once, at the next close or cancel, and also when a cancel asks for no events.
void Tutorial::WhenClosedOrCancelled(TutorialCallback cb) {
  if (cb) closedOrCancelled_.push_back(std::move(cb));
}

void Tutorial::RunClosed() { RunList(closedOrCancelled_); }

void Tutorial::StartTutorial(TutorialCallback AfterAnimationsCallback, TutorialCallback WhenTutorialFinishesCallback) {
  if (isActive()) {
    Trace::LogWarning("Tutorial '" + Alias + "': Ha sido llamado. Pero ya estaba activo!.");
    // The second caller still hears of this showing: its finish callback joins the pending ones,
    // and its after-animations callback runs now when the overlay has already entered.
    if (WhenTutorialFinishesCallback) _WhenTutorialFinishesCallback.push_back(std::move(WhenTutorialFinishesCallback));
    if (AfterAnimationsCallback) {
      if (entered_) AfterAnimationsCallback();
      else _AfterAnimationsCallback.push_back(std::move(AfterAnimationsCallback));
    }
    return;
  }
  entered_ = false;
  const bool addedAfter = static_cast<bool>(AfterAnimationsCallback);
  if (addedAfter) _AfterAnimationsCallback.push_back(AfterAnimationsCallback);
  if (WhenTutorialFinishesCallback) _WhenTutorialFinishesCallback.push_back(std::move(WhenTutorialFinishesCallback));
  Trace::Log("Tutorial '" + Alias + "': Ha sido llamado. Llamando a todos los componentes.");
  // Makes isActive() true before any component starts, so a repeated start from inside a callback
  // takes the branch above instead of starting everything twice.
  if (MainPanel) MainPanel->SetActive(true);
  auto counter = std::make_shared<int>(static_cast<int>(Components.size()));
  if (Components.empty()) {
    Trace::LogError("Tutorial '" + Alias + "': No hay componentes!. Abortando Tutorial");
    // With no components there is no entry to wait for, so the callback is taken back out of the
    // queue and passed on as a finish callback instead.
    if (addedAfter) _AfterAnimationsCallback.pop_back();
    FinishTutorial(AfterAnimationsCallback);
    return;
  }
  eng::Ref<Tutorial> self(this);
  // A component may report before StartComponent returns, and the callbacks that follow could
  // change Components, so the loop walks a copy.
  auto components = Components;
  for (auto* c : components) {
    if (!c) {
      // Null entries were included in the counter, so they are reported here; otherwise it would
      // not reach zero.
      StartReport(counter);
      continue;
    }
    c->StartComponent(this, [self, counter] {
      if (self) self->StartReport(counter);
    });
  }
}

void Tutorial::StartReport(const std::shared_ptr<int>& counter) {
  if (--*counter > 0) return;
  if (*counter < 0) return;  // reports past zero belong to a start already completed
  // Set before the events and callbacks, so a StartTutorial call made from one of them runs its
  // after-animations callback immediately.
  entered_ = true;
  for (auto* c : Components)
    if (c) c->TutorialStartedAfterAnimations();
  _fireStartTutorialEvents();
  RunList(_AfterAnimationsCallback);
  if (SetToFinish) {
    Trace::Log("Tutorial '" + Alias + "': La animación de todos los componentes ha terminado. FinishTutorial Fue llamado");
    FinishTutorial(nullptr);
  } else {
    Trace::Log("Tutorial '" + Alias + "': La animación de todos los componentes ha terminado. Esperando..");
  }
}

void Tutorial::FinishTutorial(TutorialCallback afterAnimationsCallback) {
  eng::Log::Info("Finishing Tutorial");
  // The first request during an animation is only noted. A call that finds SetToFinish already set
  // goes on to the closing below, which is how StartReport and FinishWhenStill carry the request
  // out.
  if (isAnimating() && !SetToFinish) {
    SetToFinish = true;
    if (afterAnimationsCallback) _WhenTutorialFinishesCallback.push_back(std::move(afterAnimationsCallback));
    // The start report carries the finish out; a tutorial whose start never completes (the swipe
    // hand makes no start report) is finished once its components stand still instead.
    if (gameObject()->activeInHierarchy()) StartCoroutine(FinishWhenStill());
    return;
  }
  SetToFinish = false;
  if (AutoMarkCompleted) MarkTutorialAsCompleted();
  if (afterAnimationsCallback) _WhenTutorialFinishesCallback.push_back(std::move(afterAnimationsCallback));
  if (Components.empty()) {
    Trace::Log("Tutorial '" + Alias + "': Ha sido llamado para terminar. No hay componentes.");
    CloseNow();
    return;
  }
  Trace::Log("Tutorial '" + Alias + "': Ha sido llamado para terminar. Finalizando todos los componentes.");
  // Only the components that are actually ended report back, so only they are counted.
  std::vector<TutorialComponent*> ending;
  for (auto* c : Components)
    if (c && !c->IsAnimating()) ending.push_back(c);
  if (ending.empty()) {
    CloseNow();
    return;
  }
  // The full count is fixed before any component is ended, since one that reports immediately
  // could otherwise bring it to zero while others are still to be ended.
  auto counter = std::make_shared<int>(static_cast<int>(ending.size()));
  eng::Ref<Tutorial> self(this);
  for (auto* c : ending)
    c->EndComponent([self, counter] {
      if (self) self->EndReport(counter);
    });
}

eng::Routine Tutorial::FinishWhenStill() {
  co_await eng::WaitWhile([this] { return isAnimating(); });
  // The state is checked again after the wait, because the start report may have finished the
  // tutorial meanwhile, or it may have been closed.
  if (SetToFinish && isActive() && !entered_) FinishTutorial(nullptr);
}

void Tutorial::EndReport(const std::shared_ptr<int>& counter) {
  // Only the report that brings the counter to exactly zero closes the tutorial; extra reports
  // take it below zero and are ignored.
  if (--*counter != 0) return;
  for (auto* c : Components)
    if (c) c->TutorialFinishedAfterAnimations();
  // Hidden before the events and callbacks, so a callback that asks isActive() or starts the
  // tutorial again finds it closed.
  if (MainPanel) MainPanel->SetActive(false);
  entered_ = false;
  _fireFinishTutorialEvents();
  RunList(_WhenTutorialFinishesCallback);
  RunClosed();
  Trace::Log("Tutorial '" + Alias + "': La animación de cierre de todos los componentes ha terminado. Tutorial Finalizado.");
}

// Closes in the same order as EndReport but without waiting, for a finish where there is no
// component to end or every one is still animating.
void Tutorial::CloseNow() {
  for (auto* c : Components)
    if (c) c->TutorialFinishedAfterAnimations();
  if (MainPanel) MainPanel->SetActive(false);
  entered_ = false;
  _fireFinishTutorialEvents();
  RunList(_WhenTutorialFinishesCallback);
  RunClosed();
}

// Closes at once without exit animations and does not mark the tutorial as completed. fireEvents
// governs the finish events and finish callbacks; the closed-or-cancelled callbacks run either
// way.
void Tutorial::CancelTutorial(bool fireEvents) {
  for (auto* c : Components)
    if (c) c->TutorialFinishedAfterAnimations();
  if (MainPanel) MainPanel->SetActive(false);
  entered_ = false;
  if (fireEvents) {
    _fireFinishTutorialEvents();
    eng::Log::Info("Canceling Tutorial");
    RunList(_WhenTutorialFinishesCallback);
  }
  RunClosed();
  Trace::Log("Tutorial '" + Alias + "': TUTORIAL CANCELADO. Tutorial Finalizado.");
}

void Tutorial::MarkTutorialAsCompleted() {
  // Checked before i() is called; with no game flow or no profile, the completion is not recorded
  // and no error is raised.
  if (GameFlow_Template::isInstanceNull()) return;
  auto* flow = GameFlow_Template::i();
  if (flow && flow->Profile()) flow->Profile()->CompleteTutorial(Alias);
}

void Tutorial::_fireStartTutorialEvents() {
  OnTutorialStart.Fire();
  for (auto& cb : StartedTutorialEvent)
    if (cb) cb();
}

void Tutorial::_fireFinishTutorialEvents() {
  OnFinishTutorial.Fire();
  for (auto& cb : FinishedTutorialEvent)
    if (cb) cb();
}
