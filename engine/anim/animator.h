#pragma once
// Animation state machines as data.
//
// An AnimatorController lists parameters and layers; a layer has named states, each playing one
// clip (a length in seconds, looping or not, events at clip times and optional property tracks that
// move the animated object) at a speed, with transitions to other states on bool parameters or at
// an exit time. The Animator component runs a controller on its object:
//
//   auto* anim = obj->AddComponent<eng::Animator>();
//   anim->SetController(eng::AnimatorController::Load("PopUpPanel"));   // resources/animators/PopUpPanel.json
//   anim->AddEventHandler(this, "ANIMATOR_CLOSEPOPUP", [this] { ANIMATOR_CLOSEPOPUP(); });
//   anim->SetBool("active", true);     // the enter transition starts on the next update
//   anim->Play("pulse", 0, 0);         // jump to a state at once
//
// Time: every frame the animator advances by the game's frame time (or real time with
// UpdateMode::UnscaledTime) times its speed and the state's speed. An event fires once each time
// the clip's time passes it (an event at 0 fires when the state starts; looping clips fire again
// each loop). Events call the handlers registered under their function name, in registration
// order; handlers of destroyed owners are skipped, and an event with no handler logs a warning.
//
// When the object is deactivated and activated again, the animator starts over: parameters return
// to their defaults and every layer to its default state (unless keepStateOnDisable is set).
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/curve.h"
#include "engine/core/game_object.h"

namespace eng {

struct AnimationEvent {
  float time = 0;  // seconds into the clip
  std::string functionName;
  float floatParameter = 0;
  int intParameter = 0;
  std::string stringParameter;

  template <class V>
  void Fields(V& v) {
    v("time", time);
    v("functionName", functionName);
    v("floatParameter", floatParameter);
    v("intParameter", intParameter);
    v("stringParameter", stringParameter);
  }
};

// A curve (over clip seconds) written into a property of the animated object or of a descendant.
// Properties: "localScale" (x and y together), "localScale.x", "localScale.y", "localPosition.x",
// "localPosition.y", "localEulerAngles.z", "active" (on when the value is 0.5 or more), "alpha" (the
// object's enabled canvas group, else its graphic's colour alpha), "color.r", "color.g", "color.b",
// "color.a" (its graphic's colour), and those registered with Animator::RegisterProperty.
struct PropertyTrack {
  std::string path;  // "" for the animated object itself, else child names joined by "/"
  std::string property;
  AnimationCurve curve;

  template <class V>
  void Fields(V& v) {
    v("path", path);
    v("property", property);
    v("curve", curve);
  }
};

struct AnimationClip {
  std::string name;
  float length = 1;  // seconds
  bool loop = false;
  std::vector<AnimationEvent> events;
  std::vector<PropertyTrack> tracks;

  template <class V>
  void Fields(V& v) {
    v("name", name);
    v("length", length);
    v("loop", loop);
    v("events", events);
    v("tracks", tracks);
  }
};

enum class AnimatorParameterType { Float = 1, Int = 3, Bool = 4, Trigger = 9 };

struct AnimatorParameter {
  std::string name;
  AnimatorParameterType type = AnimatorParameterType::Bool;
  float defaultFloat = 0;
  int defaultInt = 0;
  bool defaultBool = false;

  template <class V>
  void Fields(V& v) {
    v("name", name);
    v("type", type);
    v("defaultFloat", defaultFloat);
    v("defaultInt", defaultInt);
    v("defaultBool", defaultBool);
  }
};

enum class ConditionMode { If = 1, IfNot = 2, Greater = 3, Less = 4, Equals = 6, NotEqual = 7 };

// If / IfNot test a bool (or a trigger, which a taken transition then resets); the others compare
// a float or int parameter with `threshold`.
struct AnimatorCondition {
  std::string parameter;
  ConditionMode mode = ConditionMode::If;
  float threshold = 0;

  template <class V>
  void Fields(V& v) {
    v("parameter", parameter);
    v("mode", mode);
    v("threshold", threshold);
  }
};

struct AnimatorTransition {
  std::string destination;  // a state of the same layer
  std::vector<AnimatorCondition> conditions;  // all must hold
  bool hasExitTime = false;
  float exitTime = 1;  // normalised time of the source state at which the transition may start
  float duration = 0;  // seconds during which the destination is the layer's next state

  template <class V>
  void Fields(V& v) {
    v("destination", destination);
    v("conditions", conditions);
    v("hasExitTime", hasExitTime);
    v("exitTime", exitTime);
    v("duration", duration);
  }
};

struct AnimatorState {
  std::string name;
  AnimationClip clip;  // an empty name means a state without a clip
  float speed = 1;
  std::vector<AnimatorTransition> transitions;
  // State behaviours made from the registry by name when the controller is set.
  std::vector<std::string> behaviours;

  template <class V>
  void Fields(V& v) {
    v("name", name);
    v("clip", clip);
    v("speed", speed);
    v("transitions", transitions);
    v("behaviours", behaviours);
  }
};

struct AnimatorLayer {
  std::string name;
  std::string defaultState;  // "" = the first state
  std::vector<AnimatorState> states;
  std::vector<AnimatorTransition> anyStateTransitions;  // checked before the current state's

  const AnimatorState* Find(std::string_view state) const;

  template <class V>
  void Fields(V& v) {
    v("name", name);
    v("defaultState", defaultState);
    v("states", states);
    v("anyStateTransitions", anyStateTransitions);
  }
};

struct AnimatorController {
  std::string name;
  std::vector<AnimatorParameter> parameters;
  std::vector<AnimatorLayer> layers;

  template <class V>
  void Fields(V& v) {
    v("name", name);
    v("parameters", parameters);
    v("layers", layers);
  }

  // resources/animators/<name>.json, read once and shared; null (logged) when missing or broken.
  static std::shared_ptr<const AnimatorController> Load(const std::string& name);
  // From JSON text; null with `error` set when it does not parse.
  static std::shared_ptr<const AnimatorController> Parse(const std::string& json, std::string* error = nullptr);
};

struct AnimatorClipInfo {
  const AnimationClip* clip = nullptr;
  float weight = 1;
};

struct AnimatorStateInfo {
  std::string name;
  float normalizedTime = 0;  // whole part: completed loops
  float length = 0;          // seconds of the clip at speed 1
  float speed = 1;
  bool loop = false;
  bool IsName(std::string_view n) const { return name == n; }
};

class Animator;

// Told when the state it is placed on is entered, updated and left.
class StateMachineBehaviour {
 public:
  virtual ~StateMachineBehaviour() = default;
  virtual void OnStateEnter(Animator& /*animator*/, const AnimatorStateInfo& /*state*/, int /*layer*/) {}
  virtual void OnStateUpdate(Animator& /*animator*/, const AnimatorStateInfo& /*state*/, int /*layer*/) {}
  virtual void OnStateExit(Animator& /*animator*/, const AnimatorStateInfo& /*state*/, int /*layer*/) {}

  using Factory = std::function<std::unique_ptr<StateMachineBehaviour>()>;
  // Names a behaviour class for controllers authored as data.
  static void Register(const std::string& name, Factory factory);
};

enum class AnimatorUpdateMode { Normal, UnscaledTime };

class Animator : public Behaviour {
 public:
  Animator();
  ~Animator() override;

  void SetController(std::shared_ptr<const AnimatorController> controller);
  const AnimatorController* controller() const { return controller_.get(); }
  bool hasController() const { return controller_ != nullptr; }

  float speed() const { return speed_; }
  void SetSpeed(float speed) { speed_ = speed; }
  AnimatorUpdateMode updateMode = AnimatorUpdateMode::Normal;
  bool keepStateOnDisable = false;

  // ---- parameters (an unknown name logs a warning and reads as false / 0) ----
  void SetBool(std::string_view name, bool value);
  bool GetBool(std::string_view name) const;
  void SetFloat(std::string_view name, float value);
  float GetFloat(std::string_view name) const;
  void SetInteger(std::string_view name, int value);
  int GetInteger(std::string_view name) const;
  void SetTrigger(std::string_view name);
  void ResetTrigger(std::string_view name);
  bool HasParameter(std::string_view name) const;

  // ---- states ----
  int layerCount() const;
  // Jumps to a state at once (layer -1: the first layer that has it), at a normalised time. An
  // unknown state logs a warning and changes nothing.
  void Play(std::string_view state, int layer = -1, float normalizedTime = 0);
  bool HasState(int layer, std::string_view state) const;
  AnimatorStateInfo GetCurrentAnimatorStateInfo(int layer) const;
  AnimatorStateInfo GetNextAnimatorStateInfo(int layer) const;
  bool IsInTransition(int layer) const;
  // The clip of the layer's current state (empty when the state has none or there is no layer).
  std::vector<AnimatorClipInfo> GetCurrentAnimatorClipInfo(int layer) const;
  // The clip of the state the layer is blending into, during a transition.
  std::vector<AnimatorClipInfo> GetNextAnimatorClipInfo(int layer) const;

  // Advances by `seconds` (already scaled), as the frame update does. Tests and tools may call it.
  void Advance(float seconds);

  // ---- events ----
  using EventHandler = std::function<void(const AnimationEvent&)>;
  // Calls `fn` for events named `function` while `owner` lives (owner may be null: always).
  int AddEventHandler(Component* owner, const std::string& function, EventHandler fn);
  int AddEventHandler(Component* owner, const std::string& function, std::function<void()> fn);
  void RemoveEventHandler(int id);

  // ---- state behaviours ----
  StateMachineBehaviour* AddStateBehaviour(int layer, std::string_view state, std::unique_ptr<StateMachineBehaviour> b);
  template <class T>
  T* AddStateBehaviour(std::string_view state, int layer = 0) {
    return static_cast<T*>(AddStateBehaviour(layer, state, std::make_unique<T>()));
  }
  template <class T>
  T* GetBehaviour() const {
    for (auto& sb : behaviours_)
      if (auto* t = dynamic_cast<T*>(sb.behaviour.get())) return t;
    return nullptr;
  }

  // Property setters for tracks: `set(target object, value)`.
  using PropertySetter = std::function<void(GameObject*, float)>;
  static void RegisterProperty(const std::string& property, PropertySetter set);

  void OnEnable() override;
  void Update() override;

 private:
  struct Parameter {
    AnimatorParameterType type;
    float f = 0;
    int i = 0;
    bool b = false;
  };
  struct Playing {
    const AnimatorState* state = nullptr;
    float time = 0;  // seconds into the state, unbounded (clip time wraps or clamps)
    bool started = false;  // events at the start were checked
  };
  struct LayerRun {
    Playing current;
    Playing next;           // state == null unless in transition
    float transitionTime = 0;
    float transitionDuration = 0;
  };
  struct Handler {
    int id;
    Ref<Component> owner;
    bool hasOwner;
    std::string function;
    EventHandler fn;
  };
  struct StateBehaviour {
    int layer;
    std::string state;
    std::unique_ptr<StateMachineBehaviour> behaviour;
  };

  void ResetToDefaults();
  void Enter(int layer, const AnimatorState* state, float time, bool asNext);
  void Exit(int layer, const Playing& p);
  void Step(int layer, Playing& p, float dt);
  bool TryTransitions(int layer);
  bool ConditionsHold(const std::vector<AnimatorCondition>& conds) const;
  void ConsumeTriggers(const std::vector<AnimatorCondition>& conds);
  void FireEvent(const AnimationEvent& e, const AnimationClip& clip);
  void ApplyTracks(const Playing& p, const Playing* from, float weight);
  AnimatorStateInfo Info(const Playing& p) const;
  const Parameter* FindParam(std::string_view name, AnimatorParameterType type) const;
  Parameter* FindParam(std::string_view name, AnimatorParameterType type);
  void Notify(int layer, const Playing& p, int which);  // 0 enter, 1 update, 2 exit

  std::shared_ptr<const AnimatorController> controller_;
  std::map<std::string, Parameter, std::less<>> params_;
  std::vector<LayerRun> layers_;
  std::vector<Handler> handlers_;
  std::vector<StateBehaviour> behaviours_;
  int next_handler_ = 1;
  float speed_ = 1;
  bool initialised_ = false;
};

}  // namespace eng
