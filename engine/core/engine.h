#pragma once
// The engine: owns the scenes, runs the frame, keeps time and the application state.
//
// Frame order of Step(dt): drain the main-thread queue, input hooks, pending Starts, Update, routines,
// LateUpdate, end-of-frame routines, deferred destroys, scene changes, render hooks.
// One Engine is current at a time (tests make one each); the static facades below use it.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/routine.h"
#include "engine/core/scene.h"

namespace eng {

using TemplateBuilder = std::function<GameObject*(Transform* parent)>;

enum class FramePhase { Input, Render };

class Engine {
 public:
  Engine();
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  static Engine* Current();
  static Engine& Get();

  // Runs one frame of `dt` unscaled seconds.
  void Step(double dt);

  // ---- time ----
  double deltaTime() const { return delta_time_; }
  double unscaledDeltaTime() const { return unscaled_delta_; }
  double time() const { return time_; }
  double unscaledTime() const { return unscaled_time_; }
  double realtimeSinceStartup() const { return unscaled_time_; }
  float timeScale() const { return time_scale_; }
  void SetTimeScale(float scale) { time_scale_ = scale < 0 ? 0 : scale; }
  double fixedDeltaTime() const { return fixed_delta_; }
  void SetFixedDeltaTime(double dt) { fixed_delta_ = dt; }
  int64_t frameCount() const { return frame_; }
  int targetFrameRate() const { return target_frame_rate_; }
  void SetTargetFrameRate(int fps) { target_frame_rate_ = fps; }

  // ---- application ----
  void SetPaused(bool paused);    // OnApplicationPause to every active behaviour
  void SetFocused(bool focused);  // OnApplicationFocus
  bool paused() const { return paused_; }
  bool focused() const { return focused_; }
  // Asks the loop to stop; OnApplicationQuit runs once, at the end of the current frame.
  void Quit();
  // Runs OnApplicationQuit now, once (the loop's own end, when it stops without a Quit request).
  void NotifyQuit();
  bool quitRequested() const { return quit_requested_; }
  bool isQuitting() const { return quitting_; }

  // ---- scenes ----
  void RegisterScene(const std::string& name, SceneBuilder builder);
  bool IsSceneRegistered(const std::string& name) const;
  int BuildIndexOf(const std::string& name) const;
  std::string NameOfBuildIndex(int index) const;
  void LoadScene(const std::string& name, LoadSceneMode mode);
  AsyncOperationPtr LoadSceneAsync(const std::string& name, LoadSceneMode mode);
  AsyncOperationPtr UnloadSceneAsync(const std::string& name);
  Scene* activeScene() const { return active_scene_; }
  bool SetActiveScene(Scene* scene);
  Scene* GetSceneByName(const std::string& name) const;
  const std::vector<std::unique_ptr<Scene>>& scenes() const { return scenes_; }
  Scene* persistentScene();
  // Moves a root object (and its subtree) to another loaded scene.
  void MoveRootToScene(GameObject* root, Scene* scene);
  Signal<Scene*, Scene*> activeSceneChanged;
  Signal<Scene*, LoadSceneMode> sceneLoaded;
  Signal<const std::string&> sceneUnloaded;

  // ---- templates ----
  void RegisterTemplate(const std::string& name, TemplateBuilder builder);
  bool IsTemplateRegistered(const std::string& name) const;
  // Builds a template under `parent`; Awake/OnEnable run after it is whole (as for scene objects).
  GameObject* Instantiate(const std::string& name, Transform* parent = nullptr, bool active = true);

  // ---- objects ----
  template <class T> T* FindObjectOfType(bool includeInactive = false) const;
  template <class T> std::vector<T*> FindObjectsOfType(bool includeInactive = false) const;
  // While a construction is open, new objects and components wait for their Awake/OnEnable until it
  // closes, so builders can set a component's values before it wakes.
  void BeginConstruction();
  void EndConstruction();

  // ---- engine subsystems ----
  int AddFrameHook(FramePhase phase, std::function<void()> hook);
  void RemoveFrameHook(int id);
  RoutineScheduler& routines() { return routines_; }

  // Number of behaviours that receive Update (benchmarks, diagnostics).
  size_t updatingCount() const;

  // Internal: used by GameObject, Behaviour and Destroy.
  void ObjectActivated(GameObject* root);
  void ObjectDeactivated(GameObject* root);
  void ComponentAdded(GameObject* owner, Component* c);
  void EnableBehaviour(Behaviour* b);
  void DisableBehaviour(Behaviour* b);
  void ForgetBehaviour(Behaviour* b);
  void QueueDestroy(Object* o);
  void DestroyNow(Object* o);
  Scene* TargetSceneForNewObjects();

 private:
  struct PendingLoad {
    std::string name;
    LoadSceneMode mode;
    AsyncOperationPtr op;  // null for a synchronous load
    int frames_loading = 0;
    bool unload = false;
  };
  struct Hook {
    int id;
    FramePhase phase;
    std::function<void()> fn;
  };

  void RunStarts();
  void RunUpdates(bool late);
  void RunDestroys();
  void RunSceneChanges();
  void RunHooks(FramePhase phase);
  void ActivateComponents(GameObject* g);
  void DeactivateTree(GameObject* root);
  void DestroyGameObjectNow(GameObject* g);
  void CallDestroyTree(GameObject* g);
  void UnloadScene(Scene* scene);
  Scene* BuildScene(const std::string& name, bool makeActive);
  void ApplyLoad(const std::string& name, LoadSceneMode mode);
  void ApplicationNotify(const std::function<void(Behaviour*)>& fn);
  void Teardown();

  RoutineScheduler routines_;
  std::vector<std::unique_ptr<Scene>> scenes_;  // loaded scenes; the persistent one among them
  Scene* active_scene_ = nullptr;
  Scene* persistent_ = nullptr;
  Scene* building_ = nullptr;
  std::vector<std::pair<std::string, SceneBuilder>> scene_builders_;
  std::map<std::string, TemplateBuilder> templates_;
  std::vector<PendingLoad> pending_loads_;

  std::vector<Behaviour*> updating_;
  bool updating_holes_ = false;
  std::vector<Ref<Behaviour>> start_queue_;
  std::vector<Ref<Object>> destroy_queue_;
  int construction_depth_ = 0;
  std::vector<Ref<GameObject>> constructed_;

  std::vector<Hook> hooks_;
  int next_hook_id_ = 1;

  double delta_time_ = 0, unscaled_delta_ = 0, time_ = 0, unscaled_time_ = 0;
  float time_scale_ = 1;
  double fixed_delta_ = 0.02;
  int64_t frame_ = 0;
  int target_frame_rate_ = -1;
  bool paused_ = false, focused_ = true, quit_requested_ = false, quitting_ = false;
  bool tearing_down_ = false;
};

// Static facades over the current engine, named as game code expects them.
struct Time {
  static float deltaTime() { return static_cast<float>(Engine::Get().deltaTime()); }
  static float unscaledDeltaTime() { return static_cast<float>(Engine::Get().unscaledDeltaTime()); }
  static float time() { return static_cast<float>(Engine::Get().time()); }
  static float unscaledTime() { return static_cast<float>(Engine::Get().unscaledTime()); }
  static float realtimeSinceStartup() { return static_cast<float>(Engine::Get().realtimeSinceStartup()); }
  static float timeScale() { return Engine::Get().timeScale(); }
  static void SetTimeScale(float s) { Engine::Get().SetTimeScale(s); }
  static float fixedDeltaTime() { return static_cast<float>(Engine::Get().fixedDeltaTime()); }
  static void SetFixedDeltaTime(float dt) { Engine::Get().SetFixedDeltaTime(dt); }
  static int64_t frameCount() { return Engine::Get().frameCount(); }
};

struct Application {
  static bool isPlaying() { return Engine::Current() != nullptr; }
  static int targetFrameRate() { return Engine::Get().targetFrameRate(); }
  static void SetTargetFrameRate(int fps) { Engine::Get().SetTargetFrameRate(fps); }
  static void Quit() { Engine::Get().Quit(); }
  static bool isFocused() { return Engine::Get().focused(); }
  // "Android" on a phone; this desktop build reports itself as the editor-like desktop player.
  static const char* platform() { return "LinuxPlayer"; }
  static bool isMobilePlatform() { return false; }
};

template <class T>
T* FindObjectOfType(bool includeInactive = false) {
  return Engine::Get().FindObjectOfType<T>(includeInactive);
}
template <class T>
std::vector<T*> FindObjectsOfType(bool includeInactive = false) {
  return Engine::Get().FindObjectsOfType<T>(includeInactive);
}

template <class T>
T* Engine::FindObjectOfType(bool includeInactive) const {
  for (auto& scene : scenes_)
    for (auto& root : scene->roots_)
      if (auto* t = root->GetComponentInChildren<T>(includeInactive)) return t;
  return nullptr;
}

template <class T>
std::vector<T*> Engine::FindObjectsOfType(bool includeInactive) const {
  std::vector<T*> out;
  for (auto& scene : scenes_)
    for (auto& root : scene->roots_) {
      auto found = root->GetComponentsInChildren<T>(includeInactive);
      out.insert(out.end(), found.begin(), found.end());
    }
  return out;
}

// RAII form of Begin/EndConstruction.
class ConstructionScope {
 public:
  ConstructionScope() { Engine::Get().BeginConstruction(); }
  ~ConstructionScope() { Engine::Get().EndConstruction(); }
  ConstructionScope(const ConstructionScope&) = delete;
  ConstructionScope& operator=(const ConstructionScope&) = delete;
};

}  // namespace eng
