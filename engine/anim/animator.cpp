/*
 * Turns controller data into motion. Update scales the frame time and hands it to Advance, which
 * for each layer steps the current state, fires the events passed, then either moves a running
 * transition along or looks for a new one, and finally writes the property tracks and notifies the
 * state behaviours. Layer slots hold raw pointers into the shared controller, so they must be
 * cleared whenever it is replaced. Event handlers and behaviours may call back into the animator,
 * so Advance rechecks its state after running them. Two process-wide registries map names in the
 * data to behaviour factories and property setters.
 */
#include "engine/anim/animator.h"

#include <algorithm>
#include <cmath>

#include "engine/core/engine.h"
#include "engine/core/guard.h"
#include "engine/core/log.h"
#include "engine/core/resources.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"

namespace eng {
namespace {

// A function-local static is built on first use, so behaviours can be registered during static
// initialisation of other files, whatever the order.
std::map<std::string, StateMachineBehaviour::Factory>& BehaviourFactories() {
  static std::map<std::string, StateMachineBehaviour::Factory> factories;
  return factories;
}

// The built-in setters are filled in once, on first access. A setter for one axis reads the other
// axes back and writes them unchanged, so several tracks can drive different axes of one object.
std::map<std::string, Animator::PropertySetter, std::less<>>& Properties() {
  static std::map<std::string, Animator::PropertySetter, std::less<>> props = [] {
    std::map<std::string, Animator::PropertySetter, std::less<>> p;
    p["localScale"] = [](GameObject* g, float v) {
      Vec3 s = g->transform()->localScale();
      g->transform()->SetLocalScale({v, v, s.z});
    };
    p["localScale.x"] = [](GameObject* g, float v) {
      Vec3 s = g->transform()->localScale();
      g->transform()->SetLocalScale({v, s.y, s.z});
    };
    p["localScale.y"] = [](GameObject* g, float v) {
      Vec3 s = g->transform()->localScale();
      g->transform()->SetLocalScale({s.x, v, s.z});
    };
    p["localPosition.x"] = [](GameObject* g, float v) {
      Vec3 q = g->transform()->localPosition();
      g->transform()->SetLocalPosition({v, q.y, q.z});
    };
    p["localPosition.y"] = [](GameObject* g, float v) {
      Vec3 q = g->transform()->localPosition();
      g->transform()->SetLocalPosition({q.x, v, q.z});
    };
    p["localEulerAngles.z"] = [](GameObject* g, float v) {
      Vec3 e = g->transform()->localEulerAngles();
      g->transform()->SetLocalEulerAngles({e.x, e.y, v});
    };
    // The setter runs on each advance while a track plays, so SetActive is called on a change of
    // state and not for a repeated value.
    p["active"] = [](GameObject* g, float v) {
      bool on = v >= 0.5f;
      if (g->activeSelf() != on) g->SetActive(on);
    };
    // Interface looks: a canvas group's alpha (else the graphic's), and the graphic's colour.
    auto channel = [](int k) {
      // Writes one channel and keeps the other three. An object without a graphic is left alone.
      return [k](GameObject* g, float v) {
        if (auto* gr = g->GetComponent<Graphic>()) {
          Color c = gr->color();
          (k == 0 ? c.r : k == 1 ? c.g : k == 2 ? c.b : c.a) = v;
          gr->SetColor(c);
        }
      };
    };
    p["color.r"] = channel(0);
    p["color.g"] = channel(1);
    p["color.b"] = channel(2);
    p["color.a"] = channel(3);
    p["alpha"] = [channel](GameObject* g, float v) {
      // A disabled canvas group is passed over, and the value then goes to the graphic's own
      // alpha.
      if (auto* cg = g->GetComponent<CanvasGroup>(); cg && cg->enabled()) {
        cg->SetAlpha(v);
      } else {
        channel(3)(g, v);
      }
    };
    return p;
  }();
  return props;
}

// Walks down one child name at a time: "Panel/Icon" finds "Panel", restarts after the slash at
// index 6, then finds "Icon" and stops. An empty path gives the root, empty parts are skipped, so
// "a//b" equals "a/b", and a child that isn't found ends the walk with null.
GameObject* FindPath(GameObject* root, const std::string& path) {
  Transform* t = root->transform();
  size_t start = 0;
  while (t && start < path.size()) {
    size_t slash = path.find('/', start);
    std::string part = path.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
    if (!part.empty()) t = t->Find(part);
    if (slash == std::string::npos) break;
    start = slash + 1;
  }
  return t ? t->gameObject() : nullptr;
}

}  // namespace

// Linear search in which the first of two states with the same name wins. The pointer leads into
// the controller's own vector and is good for as long as the controller lives.
const AnimatorState* AnimatorLayer::Find(std::string_view state) const {
  for (auto& s : states)
    if (s.name == state) return &s;
  return nullptr;
}

std::shared_ptr<const AnimatorController> AnimatorController::Load(const std::string& name) {
  return Resources::Load<AnimatorController>("animators/" + name);
}

std::shared_ptr<const AnimatorController> AnimatorController::Parse(const std::string& json, std::string* error) {
  auto c = std::make_shared<AnimatorController>();
  if (!FromJson(json, *c, error)) return nullptr;
  return c;
}

// Registering a name again replaces its factory. Behaviours already made by the old one stay as
// they are.
void StateMachineBehaviour::Register(const std::string& name, Factory factory) {
  BehaviourFactories()[name] = std::move(factory);
}

void Animator::RegisterProperty(const std::string& property, PropertySetter set) {
  Properties()[property] = std::move(set);
}

Animator::Animator() = default;
Animator::~Animator() = default;

// The old controller may be freed by the assignment below, so the layer slots pointing into it are
// cleared before anything reads them. A null controller leaves the animator idle, with no layers
// or parameters.
void Animator::SetController(std::shared_ptr<const AnimatorController> controller) {
  controller_ = std::move(controller);
  // Behaviours made from the previous controller's data go; ones added by code stay.
  std::erase_if(behaviours_, [](const StateBehaviour& b) { return b.state.rfind("#data:", 0) == 0; });
  layers_.clear();
  params_.clear();
  if (!controller_) return;
  for (size_t l = 0; l < controller_->layers.size(); ++l)
    for (auto& s : controller_->layers[l].states)
      for (auto& name : s.behaviours) {
        auto it = BehaviourFactories().find(name);
        if (it == BehaviourFactories().end()) {
          Log::Warning("Animator: no state behaviour named '" + name + "' (state '" + s.name + "')");
          continue;
        }
        // The prefix marks behaviours that came from data: one for state "Open" is stored as
        // "#data:Open", while one added by code is stored as "Open". Notify strips the prefix
        // before comparing names.
        behaviours_.push_back({static_cast<int>(l), "#data:" + s.name, it->second()});
      }
  // Comes after the behaviours are made, so that they hear OnStateEnter for the default states.
  ResetToDefaults();
}

// Starts over without sending OnStateExit for the states being dropped. Layers are sized before
// any state is entered, because Enter indexes them and a behaviour may call Play from inside it.
void Animator::ResetToDefaults() {
  params_.clear();
  layers_.clear();
  if (!controller_) return;
  for (auto& p : controller_->parameters) {
    Parameter v{p.type};
    v.f = p.defaultFloat;
    v.i = p.defaultInt;
    v.b = p.defaultBool;
    params_[p.name] = v;
  }
  layers_.resize(controller_->layers.size());
  for (size_t l = 0; l < controller_->layers.size(); ++l) {
    const AnimatorLayer& layer = controller_->layers[l];
    const AnimatorState* s = layer.defaultState.empty() ? nullptr : layer.Find(layer.defaultState);
    // A default name that is empty or not found falls back to the first state. A layer with no
    // states keeps a null current state, which the stepping code skips.
    if (!s && !layer.states.empty()) s = &layer.states.front();
    if (s) Enter(static_cast<int>(l), s, 0, false);
  }
}

void Animator::OnEnable() {
  // The first enable only sets the flag, so parameters and states set up before it survive. Later
  // enables reset.
  if (initialised_ && !keepStateOnDisable) ResetToDefaults();
  initialised_ = true;
}

void Animator::Update() {
  if (!controller_) return;
  float dt = updateMode == AnimatorUpdateMode::UnscaledTime ? Time::unscaledDeltaTime() : Time::deltaTime();
  Advance(dt * speed_);
}

// ---- parameters ----

const Animator::Parameter* Animator::FindParam(std::string_view name, AnimatorParameterType type) const {
  auto it = params_.find(name);
  if (it == params_.end()) {
    Log::Warning("Animator: parameter '" + std::string(name) + "' does not exist" +
                 (controller_ ? " in '" + controller_->name + "'" : std::string()));
    return nullptr;
  }
  // Bool and Trigger count as one family, Float and Int as the other. SetBool therefore works on a
  // trigger, but on a float it warns and changes nothing.
  auto isBool = [](AnimatorParameterType t) { return t == AnimatorParameterType::Bool || t == AnimatorParameterType::Trigger; };
  if (isBool(type) != isBool(it->second.type)) {
    Log::Warning("Animator: parameter '" + std::string(name) + "' is of another type");
    return nullptr;
  }
  return &it->second;
}

Animator::Parameter* Animator::FindParam(std::string_view name, AnimatorParameterType type) {
  return const_cast<Parameter*>(static_cast<const Animator*>(this)->FindParam(name, type));
}

void Animator::SetBool(std::string_view name, bool value) {
  if (auto* p = FindParam(name, AnimatorParameterType::Bool)) p->b = value;
}
bool Animator::GetBool(std::string_view name) const {
  auto* p = FindParam(name, AnimatorParameterType::Bool);
  return p && p->b;
}
void Animator::SetFloat(std::string_view name, float value) {
  // Both number fields are written, so the value reads correctly whichever type was declared:
  // SetFloat with 2.7 on an Int parameter stores i = 2, and conditions then compare 2.
  if (auto* p = FindParam(name, AnimatorParameterType::Float)) p->f = value, p->i = static_cast<int>(value);
}
float Animator::GetFloat(std::string_view name) const {
  auto* p = FindParam(name, AnimatorParameterType::Float);
  return !p ? 0 : p->type == AnimatorParameterType::Int ? static_cast<float>(p->i) : p->f;
}
void Animator::SetInteger(std::string_view name, int value) {
  if (auto* p = FindParam(name, AnimatorParameterType::Int)) p->i = value, p->f = static_cast<float>(value);
}
int Animator::GetInteger(std::string_view name) const {
  auto* p = FindParam(name, AnimatorParameterType::Int);
  return !p ? 0 : p->type == AnimatorParameterType::Float ? static_cast<int>(p->f) : p->i;
}
// The trigger stays set across frames until a taken transition consumes it or ResetTrigger clears
// it.
void Animator::SetTrigger(std::string_view name) {
  if (auto* p = FindParam(name, AnimatorParameterType::Trigger)) p->b = true;
}
void Animator::ResetTrigger(std::string_view name) {
  if (auto* p = FindParam(name, AnimatorParameterType::Trigger)) p->b = false;
}
bool Animator::HasParameter(std::string_view name) const { return params_.count(name) > 0; }

// ---- states ----

int Animator::layerCount() const { return controller_ ? static_cast<int>(controller_->layers.size()) : 0; }

bool Animator::HasState(int layer, std::string_view state) const {
  return controller_ && layer >= 0 && layer < layerCount() && controller_->layers[layer].Find(state);
}

void Animator::Play(std::string_view state, int layer, float normalizedTime) {
  if (!controller_) {
    Log::Warning("Animator: Play(\"" + std::string(state) + "\") without a controller");
    return;
  }
  // If no layer has the state, the index stays negative and the lookup below ends in the warning.
  if (layer < 0) {
    for (int l = 0; l < layerCount(); ++l)
      if (controller_->layers[l].Find(state)) {
        layer = l;
        break;
      }
  }
  const AnimatorState* s = layer >= 0 && layer < layerCount() ? controller_->layers[layer].Find(state) : nullptr;
  if (!s) {
    Log::Warning("Animator: state '" + std::string(state) + "' not found in '" + controller_->name + "'");
    return;
  }
  if (layers_.size() != controller_->layers.size()) layers_.resize(controller_->layers.size());
  LayerRun& run = layers_[layer];
  // The incoming state is exited before the current one, and the transition is cleared before
  // Enter, so a behaviour entered here no longer sees the layer as in transition.
  if (run.next.state) Exit(layer, run.next);
  if (run.current.state) Exit(layer, run.current);
  run.next = {};
  run.transitionTime = run.transitionDuration = 0;
  // Negative and non-finite times start at 0. A time of 0.5 in a 2 s clip starts at 1 s: an event
  // exactly at 1 s fires on the next step, earlier ones are passed over.
  float t = std::isfinite(normalizedTime) ? std::max(0.0f, normalizedTime) : 0;
  Enter(layer, s, t * s->clip.length, false);
}

// Fills the slot before notifying, so a behaviour that queries the animator finds the new state in
// place. Clearing `started` makes the first Step include events that lie exactly on the start
// time.
void Animator::Enter(int layer, const AnimatorState* state, float time, bool asNext) {
  LayerRun& run = layers_[layer];
  Playing& p = asNext ? run.next : run.current;
  p.state = state;
  p.time = time;
  p.started = false;
  Notify(layer, p, 0);
}

// Only notifies. The caller empties or overwrites the slot afterwards.
void Animator::Exit(int layer, const Playing& p) { Notify(layer, p, 2); }

void Animator::Notify(int layer, const Playing& p, int which) {
  if (!p.state || behaviours_.empty()) return;
  // Taken once, before any callback, so each target gets the same picture even if an earlier one
  // plays another state.
  AnimatorStateInfo info = Info(p);
  // Behaviours may add behaviours or play states: walk a snapshot of the matching ones.
  std::vector<StateMachineBehaviour*> targets;
  for (auto& b : behaviours_) {
    std::string_view name = b.state;
    if (name.rfind("#data:", 0) == 0) name.remove_prefix(6);
    if (b.layer == layer && name == p.state->name) targets.push_back(b.behaviour.get());
  }
  for (auto* b : targets) {
    Guarded("a state behaviour", [&] {
      if (which == 0) b->OnStateEnter(*this, info, layer);
      else if (which == 1) b->OnStateUpdate(*this, info, layer);
      else b->OnStateExit(*this, info, layer);
    });
  }
}

AnimatorStateInfo Animator::Info(const Playing& p) const {
  AnimatorStateInfo info;
  if (!p.state) return info;
  info.name = p.state->name;
  info.length = p.state->clip.length;
  info.speed = p.state->speed;
  info.loop = p.state->clip.loop;
  // At 3 s into a 2 s clip this gives 1.5. A clip of no length counts as 0 before its first step
  // and 1 after it, which lets a transition with an exit time of up to 1 leave such a state.
  info.normalizedTime = info.length > 0 ? p.time / info.length : (p.started ? 1.0f : 0.0f);
  return info;
}

AnimatorStateInfo Animator::GetCurrentAnimatorStateInfo(int layer) const {
  if (layer < 0 || layer >= static_cast<int>(layers_.size())) return {};
  return Info(layers_[layer].current);
}

AnimatorStateInfo Animator::GetNextAnimatorStateInfo(int layer) const {
  if (layer < 0 || layer >= static_cast<int>(layers_.size())) return {};
  return Info(layers_[layer].next);
}

bool Animator::IsInTransition(int layer) const {
  return layer >= 0 && layer < static_cast<int>(layers_.size()) && layers_[layer].next.state != nullptr;
}

std::vector<AnimatorClipInfo> Animator::GetCurrentAnimatorClipInfo(int layer) const {
  if (layer < 0 || layer >= static_cast<int>(layers_.size())) return {};
  const LayerRun& run = layers_[layer];
  if (!run.current.state || run.current.state->clip.name.empty()) return {};
  // With 0.1 s of a 0.4 s transition done, the current clip weighs 0.75 and the next one 0.25.
  float w = run.next.state && run.transitionDuration > 0 ? 1 - run.transitionTime / run.transitionDuration : 1;
  return {AnimatorClipInfo{&run.current.state->clip, w}};
}

std::vector<AnimatorClipInfo> Animator::GetNextAnimatorClipInfo(int layer) const {
  if (layer < 0 || layer >= static_cast<int>(layers_.size())) return {};
  const LayerRun& run = layers_[layer];
  if (!run.next.state || run.next.state->clip.name.empty()) return {};
  float w = run.transitionDuration > 0 ? run.transitionTime / run.transitionDuration : 1;
  return {AnimatorClipInfo{&run.next.state->clip, w}};
}

// ---- running ----

bool Animator::ConditionsHold(const std::vector<AnimatorCondition>& conds) const {
  for (auto& c : conds) {
    auto it = params_.find(c.parameter);
    // An unknown parameter blocks the transition without a warning. An empty list holds.
    if (it == params_.end()) return false;
    const Parameter& p = it->second;
    float value = p.type == AnimatorParameterType::Int ? static_cast<float>(p.i) : p.f;
    switch (c.mode) {
      case ConditionMode::If: if (!p.b) return false; break;
      case ConditionMode::IfNot: if (p.b) return false; break;
      case ConditionMode::Greater: if (!(value > c.threshold)) return false; break;
      case ConditionMode::Less: if (!(value < c.threshold)) return false; break;
      case ConditionMode::Equals: if (value != c.threshold) return false; break;
      case ConditionMode::NotEqual: if (value == c.threshold) return false; break;
    }
  }
  return true;
}

// Called once all conditions have held, so a transition that fails leaves its triggers set for a
// later try. Plain bools are not touched.
void Animator::ConsumeTriggers(const std::vector<AnimatorCondition>& conds) {
  for (auto& c : conds) {
    auto it = params_.find(c.parameter);
    if (it != params_.end() && it->second.type == AnimatorParameterType::Trigger) it->second.b = false;
  }
}

// Takes at most one transition per call, in list order. Advance calls it only while none is
// running on the layer.
bool Animator::TryTransitions(int layer) {
  LayerRun& run = layers_[layer];
  const AnimatorLayer& def = controller_->layers[layer];
  auto attempt = [&](const AnimatorTransition& t, bool fromAny) {
    // A transition needs a condition or an exit time; one with neither never fires.
    if (t.conditions.empty() && !t.hasExitTime) return false;
    const AnimatorState* dest = def.Find(t.destination);
    if (!dest) return false;
    // Without this, an any-state transition on a bool that stays true would restart its own
    // destination again and again.
    if (fromAny && dest == run.current.state) return false;
    // Normalised time keeps growing over loops, so an exit time of 1 on a looping 2 s clip is met
    // from 2 s onwards and stays met.
    if (t.hasExitTime && Info(run.current).normalizedTime < t.exitTime) return false;
    if (!ConditionsHold(t.conditions)) return false;
    // Done before Enter, so a trigger set again by a behaviour in OnStateEnter is kept for the
    // next transition.
    ConsumeTriggers(t.conditions);
    // A timed transition leaves the current state running beside the next one. With no duration
    // the swap happens at once, exit before enter.
    if (t.duration > 0) {
      run.transitionTime = 0;
      run.transitionDuration = t.duration;
      Enter(layer, dest, 0, true);
    } else {
      Exit(layer, run.current);
      Enter(layer, dest, 0, false);
    }
    return true;
  };
  for (auto& t : def.anyStateTransitions)
    if (attempt(t, true)) return true;
  if (run.current.state)
    for (auto& t : run.current.state->transitions)
      if (attempt(t, false)) return true;
  return false;
}

// Moves the state's time first and collects the due events, then fires them, since a handler may
// call Play and overwrite `p`. The collected pointers lead into the controller, which Advance
// keeps alive meanwhile.
void Animator::Step(int layer, Playing& p, float dt) {
  (void)layer;
  if (!p.state) return;
  const AnimationClip& clip = p.state->clip;
  float prev = p.time;
  bool first = !p.started;
  p.started = true;
  // A negative speed runs time backwards but stops at 0.
  p.time = std::max(0.0f, p.time + dt * p.state->speed);
  float now = p.time;
  std::vector<const AnimationEvent*> due;
  float len = clip.length;
  for (const AnimationEvent& e : clip.events) {
    if (len <= 0 || !clip.loop) {
      // The first step includes its start, later ones exclude it, so an event on a boundary fires
      // once: at 0.5 it fires in the step from 0.4 to 0.5 and not in the one from 0.5 to 0.6.
      bool passed = first ? (e.time >= prev && e.time <= now) : (e.time > prev && e.time <= now);
      // A clip of no length fires all its events on the first step, whatever their times.
      if (len <= 0) passed = first;
      if (passed) due.push_back(&e);
      continue;
    }
    // Looping: the event recurs at e.time + n * len; fire each recurrence passed in this step.
    float et = std::fmod(std::max(0.0f, e.time), len);
    // For a 2 s loop with an event at 0.5, a step from 2.4 to 2.6 gives lo = 0.95 and hi = 1.05,
    // so n runs from 1 to 1 and the event fires once.
    double lo = (prev - et) / len, hi = (now - et) / len;
    long n0 = first ? static_cast<long>(std::ceil(lo)) : static_cast<long>(std::floor(lo)) + 1;
    long n1 = static_cast<long>(std::floor(hi));
    // Negative n would lie before the start of the state. The cap of 64 per event bounds the work
    // when one step spans a great many loops.
    for (long n = std::max(n0, 0L), count = 0; n <= n1 && count < 64; ++n, ++count) due.push_back(&e);
  }
  // Stable, so events at the same clip time fire in the order the clip lists them.
  std::stable_sort(due.begin(), due.end(), [](auto* a, auto* b) { return a->time < b->time; });
  for (const AnimationEvent* e : due) FireEvent(*e, clip);
}

void Animator::Advance(float seconds) {
  if (!controller_) return;
  auto keep = controller_;  // handlers may change the controller while events run
  if (layers_.size() != controller_->layers.size()) ResetToDefaults();
  for (int l = 0; l < static_cast<int>(layers_.size()); ++l) {
    if (controller_ != keep) return;
    LayerRun& run = layers_[l];
    const AnimatorState* current = run.current.state;
    Step(l, run.current, seconds);
    if (controller_ != keep || layers_.size() <= static_cast<size_t>(l)) return;
    // The rest of this layer's work is skipped, tracks included. The newly played state takes its
    // first step on the next advance.
    if (run.current.state != current) continue;  // an event played another state
    if (run.next.state) {
      Step(l, run.next, seconds);
      if (controller_ != keep) return;
      run.transitionTime += seconds;
      // The next state moves over with its time and `started` flag, so it goes on where it was: no
      // second OnStateEnter and no repeated start events.
      if (run.next.state && run.transitionTime >= run.transitionDuration) {
        Exit(l, run.current);
        run.current = run.next;
        run.next = {};
        run.transitionTime = run.transitionDuration = 0;
      }
    } else {
      // Checked after the step, so exit times see the new time. A state entered here gets its own
      // first step on the next advance.
      TryTransitions(l);
    }
    if (controller_ != keep) return;
    float w = run.next.state && run.transitionDuration > 0 ? run.transitionTime / run.transitionDuration : 0;
    // The current state writes in full, then the next state overwrites the properties it also
    // drives with blended values. Behaviours are notified afterwards, so values they set in
    // OnStateUpdate win over these tracks.
    ApplyTracks(run.current, nullptr, 1);
    if (run.next.state) ApplyTracks(run.next, &run.current, w);
    Notify(l, run.current, 1);
    if (run.next.state) Notify(l, run.next, 1);
  }
}

void Animator::ApplyTracks(const Playing& p, const Playing* from, float weight) {
  if (!p.state || p.state->clip.tracks.empty() || !gameObject()) return;
  // State time is unbounded: 5 s into a 2 s clip reads the curve at 1 s when looping and at 2 s
  // when not.
  auto clipTime = [](const Playing& q) {
    const AnimationClip& c = q.state->clip;
    if (c.length <= 0) return q.time;
    return c.loop ? std::fmod(q.time, c.length) : std::min(q.time, c.length);
  };
  for (const PropertyTrack& track : p.state->clip.tracks) {
    // Unknown properties and missing targets are skipped quietly. The path is resolved again each
    // time, so children added or renamed later are picked up.
    auto it = Properties().find(track.property);
    if (it == Properties().end()) continue;
    GameObject* target = FindPath(gameObject(), track.path);
    if (!target) continue;
    float value = track.curve.Evaluate(clipTime(p));
    // During a transition, blend from the value of the same track in the state being left.
    if (from && from->state)
      for (const PropertyTrack& other : from->state->clip.tracks)
        if (other.path == track.path && other.property == track.property)
          value = mathf::LerpUnclamped(other.curve.Evaluate(clipTime(*from)), value, weight);
    // Blending from 0 to 10 at weight 0.25 writes 2.5. A track with no counterpart in the state
    // being left is written at its full value.
    it->second(target, value);
  }
}

// ---- events ----

int Animator::AddEventHandler(Component* owner, const std::string& function, EventHandler fn) {
  int id = next_handler_++;
  // Whether an owner was given is stored separately, because a null owner and a destroyed one
  // would otherwise look alike: the first means call always, the second means skip.
  handlers_.push_back({id, Ref<Component>(owner), owner != nullptr, function, std::move(fn)});
  return id;
}

int Animator::AddEventHandler(Component* owner, const std::string& function, std::function<void()> fn) {
  return AddEventHandler(owner, function, EventHandler([fn = std::move(fn)](const AnimationEvent&) {
    // An empty function is tolerated and still counts as a receiver, so its event logs no warning.
    if (fn) fn();
  }));
}

void Animator::RemoveEventHandler(int id) {
  std::erase_if(handlers_, [id](const Handler& h) { return h.id == id; });
}

void Animator::FireEvent(const AnimationEvent& e, const AnimationClip& clip) {
  // Handlers are copied out first, so one may add or remove handlers while running. A handler
  // removed during the event still gets this call if it was already collected.
  std::vector<EventHandler> calls;
  for (auto& h : handlers_) {
    if (h.function != e.functionName) continue;
    if (h.hasOwner && !h.owner) continue;
    calls.push_back(h.fn);
  }
  // Also reached when the matching handlers all belong to destroyed owners.
  if (calls.empty()) {
    Log::Warning("Animator: AnimationEvent '" + e.functionName + "' on animation '" + clip.name + "' has no receiver");
    return;
  }
  AnimationEvent copy = e;  // the clip may go away while handlers run
  for (auto& fn : calls) Guarded("an animation event", [&] { fn(copy); });
}

// `b` must not be null, as Notify calls through it. The animator owns it and the returned pointer
// only borrows it. A behaviour added to a state that is already running gets updates and the exit,
// but no OnStateEnter for that run.
StateMachineBehaviour* Animator::AddStateBehaviour(int layer, std::string_view state, std::unique_ptr<StateMachineBehaviour> b) {
  StateMachineBehaviour* raw = b.get();
  behaviours_.push_back({layer, std::string(state), std::move(b)});
  return raw;
}

}  // namespace eng
