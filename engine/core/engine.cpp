#include "engine/core/engine.h"

#include <algorithm>
#include <stdexcept>

#include "engine/core/guard.h"
#include "engine/core/log.h"
#include "engine/core/main_thread_queue.h"
#include "engine/core/reset.h"

namespace eng {
namespace {
Engine* g_current = nullptr;
constexpr const char* kPersistentSceneName = "DontDestroyOnLoad";

void CollectActive(GameObject* g, std::vector<Ref<GameObject>>& out, bool activate) {
  // Activating: every object whose own flag is on becomes active. Deactivating: every object that was.
  if (activate ? !g->activeSelf() : !g->activeInHierarchy()) return;
  out.emplace_back(g);
  for (auto& c : g->children()) CollectActive(c.get(), out, activate);
}
}  // namespace

Engine::Engine() {
  ResetAll();
  g_current = this;
}

Engine::~Engine() {
  Teardown();
  if (g_current == this) g_current = nullptr;
}

Engine* Engine::Current() { return g_current; }

Engine& Engine::Get() {
  if (!g_current) throw std::logic_error("no engine is running");
  return *g_current;
}

void Engine::Teardown() {
  tearing_down_ = true;
  while (!scenes_.empty()) UnloadScene(scenes_.back().get());
  active_scene_ = nullptr;
  persistent_ = nullptr;
}

// ---- frame ----

void Engine::Step(double dt) {
  if (dt < 0) dt = 0;
  ++frame_;
  unscaled_delta_ = dt;
  delta_time_ = dt * time_scale_;
  time_ += delta_time_;
  unscaled_time_ += dt;
  routines_.SetNow(frame_, time_, unscaled_time_);

  MainQueue().Drain();
  RunHooks(FramePhase::Input);
  RunStarts();
  RunUpdates(false);
  routines_.Run(false);
  RunUpdates(true);
  routines_.Run(true);
  RunDestroys();
  RunSceneChanges();
  RunHooks(FramePhase::Render);

  if (quit_requested_) NotifyQuit();
}

void Engine::NotifyQuit() {
  if (quitting_) return;
  quit_requested_ = true;
  quitting_ = true;
  // Quitting leaves the app as going to the background does (the window closed, the back key's
  // second press): what listens for the focus loss (time away, reminders) hears it first.
  if (focused_) SetFocused(false);
  ApplicationNotify([](Behaviour* b) { b->OnApplicationQuit(); });
}

void Engine::RunStarts() {
  auto queue = std::move(start_queue_);
  start_queue_.clear();
  for (auto& ref : queue) {
    Behaviour* b = ref.get();
    if (!b) continue;
    b->start_queued_ = false;
    if (b->started_ || !b->on_) continue;  // a disabled one is queued again when enabled
    b->started_ = true;
    Guarded("Start", [b] { b->Start(); });
  }
}

void Engine::RunUpdates(bool late) {
  for (size_t i = 0; i < updating_.size(); ++i) {
    Behaviour* b = updating_[i];
    if (!b || !b->started_) continue;
    if (late) {
      Guarded("LateUpdate", [b] { b->LateUpdate(); });
    } else {
      Guarded("Update", [b] { b->Update(); });
    }
  }
  if (updating_holes_) {
    size_t w = 0;
    for (size_t r = 0; r < updating_.size(); ++r) {
      if (Behaviour* b = updating_[r]) {
        b->update_slot_ = static_cast<int>(w);
        updating_[w++] = b;
      }
    }
    updating_.resize(w);
    updating_holes_ = false;
  }
}

size_t Engine::updatingCount() const {
  return static_cast<size_t>(std::count_if(updating_.begin(), updating_.end(), [](Behaviour* b) { return b; }));
}

void Engine::RunHooks(FramePhase phase) {
  auto hooks = hooks_;
  for (auto& h : hooks)
    if (h.phase == phase) Guarded("frame hook", h.fn);
}

int Engine::AddFrameHook(FramePhase phase, std::function<void()> hook) {
  int id = next_hook_id_++;
  hooks_.push_back({id, phase, std::move(hook)});
  return id;
}

void Engine::RemoveFrameHook(int id) {
  std::erase_if(hooks_, [id](const Hook& h) { return h.id == id; });
}

// ---- application ----

void Engine::ApplicationNotify(const std::function<void(Behaviour*)>& fn) {
  std::vector<Ref<Behaviour>> targets(updating_.begin(), updating_.end());
  for (auto& r : targets)
    if (Behaviour* b = r.get()) Guarded("application notification", [&] { fn(b); });
}

void Engine::SetPaused(bool paused) {
  paused_ = paused;
  ApplicationNotify([paused](Behaviour* b) { b->OnApplicationPause(paused); });
}

void Engine::SetFocused(bool focused) {
  focused_ = focused;
  ApplicationNotify([focused](Behaviour* b) { b->OnApplicationFocus(focused); });
}

void Engine::Quit() { quit_requested_ = true; }

// ---- lifecycle ----

void Engine::ComponentAdded(GameObject* owner, Component* c) {
  if (construction_depth_ > 0) {
    constructed_.emplace_back(owner);
    return;
  }
  if (!owner->activeInHierarchy()) return;
  if (!c->awoken_) {
    c->awoken_ = true;
    Guarded("Awake", [c] { c->Awake(); });
  }
  if (auto* b = dynamic_cast<Behaviour*>(c); b && b->enabled_ && owner->activeInHierarchy()) EnableBehaviour(b);
}

void Engine::ActivateComponents(GameObject* g) {
  for (size_t i = 0; i < g->components_.size(); ++i) {
    if (!g->active_in_hierarchy_) return;  // a callback turned it off again
    Component* c = g->components_[i].get();
    if (c->destroyPending()) continue;
    if (!c->awoken_) {
      c->awoken_ = true;
      Guarded("Awake", [c] { c->Awake(); });
    }
    if (auto* b = dynamic_cast<Behaviour*>(c); b && b->enabled_ && !b->on_ && g->active_in_hierarchy_) EnableBehaviour(b);
  }
}

void Engine::ObjectActivated(GameObject* root) {
  std::vector<Ref<GameObject>> list;
  CollectActive(root, list, true);
  for (auto& r : list) r->active_in_hierarchy_ = true;
  if (construction_depth_ > 0) {
    constructed_.insert(constructed_.end(), list.begin(), list.end());
    return;
  }
  for (auto& r : list)
    if (GameObject* g = r.get(); g && g->active_in_hierarchy_) ActivateComponents(g);
}

void Engine::ObjectDeactivated(GameObject* root) {
  std::vector<Ref<GameObject>> list;
  CollectActive(root, list, false);
  for (auto& r : list) r->active_in_hierarchy_ = false;
  for (auto& r : list) {
    GameObject* g = r.get();
    if (!g) continue;
    for (size_t i = 0; i < g->components_.size(); ++i) {
      if (auto* b = dynamic_cast<Behaviour*>(g->components_[i].get())) {
        DisableBehaviour(b);
        routines_.StopAll(b);
      }
    }
  }
}

void Engine::EnableBehaviour(Behaviour* b) {
  if (b->on_) return;
  b->on_ = true;
  b->update_slot_ = static_cast<int>(updating_.size());
  updating_.push_back(b);
  if (!b->started_ && !b->start_queued_) {
    b->start_queued_ = true;
    start_queue_.emplace_back(b);
  }
  Guarded("OnEnable", [b] { b->OnEnable(); });
}

void Engine::DisableBehaviour(Behaviour* b) {
  if (!b->on_) return;
  b->on_ = false;
  if (b->update_slot_ >= 0 && b->update_slot_ < static_cast<int>(updating_.size()) && updating_[b->update_slot_] == b) {
    updating_[b->update_slot_] = nullptr;
    updating_holes_ = true;
  }
  b->update_slot_ = -1;
  Guarded("OnDisable", [b] { b->OnDisable(); });
}

void Engine::ForgetBehaviour(Behaviour* b) {
  if (b->update_slot_ >= 0 && b->update_slot_ < static_cast<int>(updating_.size()) && updating_[b->update_slot_] == b) {
    updating_[b->update_slot_] = nullptr;
    updating_holes_ = true;
  }
  b->update_slot_ = -1;
  b->on_ = false;
  routines_.StopAll(b);
}

void Engine::BeginConstruction() { ++construction_depth_; }

void Engine::EndConstruction() {
  if (construction_depth_ == 0 || --construction_depth_ > 0) return;
  auto list = std::move(constructed_);
  constructed_.clear();
  for (auto& r : list)
    if (GameObject* g = r.get(); g && g->active_in_hierarchy_) ActivateComponents(g);
}

// ---- destroy ----

void Engine::QueueDestroy(Object* o) {
  if (o->destroy_pending_) return;
  o->destroy_pending_ = true;
  destroy_queue_.emplace_back(o);
}

void Engine::RunDestroys() {
  // OnDestroy may destroy more; those go in the same phase, a bounded number of rounds.
  for (int round = 0; round < 16 && !destroy_queue_.empty(); ++round) {
    auto queue = std::move(destroy_queue_);
    destroy_queue_.clear();
    for (auto& r : queue)
      if (Object* o = r.get()) DestroyNow(o);
  }
}

void Engine::DestroyNow(Object* o) {
  if (auto* g = dynamic_cast<GameObject*>(o)) {
    DestroyGameObjectNow(g);
    return;
  }
  auto* c = dynamic_cast<Component*>(o);
  if (!c || !c->game_object_) return;
  GameObject* g = c->game_object_;
  if (c == g->transform_) {
    Log::Error("Can't destroy Transform component of '" + g->name() + "'; destroy the GameObject instead");
    c->destroy_pending_ = false;
    return;
  }
  c->destroy_pending_ = true;
  if (auto* b = dynamic_cast<Behaviour*>(c)) {
    DisableBehaviour(b);
    routines_.StopAll(b);
  }
  if (c->awoken_) Guarded("OnDestroy", [c] { c->OnDestroy(); });
  auto& comps = g->components_;
  auto it = std::find_if(comps.begin(), comps.end(), [c](auto& p) { return p.get() == c; });
  if (it != comps.end()) {
    auto owned = std::move(*it);
    comps.erase(it);
  }
}

void Engine::CallDestroyTree(GameObject* g) {
  g->destroy_pending_ = true;
  for (size_t i = 0; i < g->components_.size(); ++i) {
    Component* c = g->components_[i].get();
    c->destroy_pending_ = true;
    if (auto* b = dynamic_cast<Behaviour*>(c)) routines_.StopAll(b);
    if (c->awoken_ && c != g->transform_) Guarded("OnDestroy", [c] { c->OnDestroy(); });
  }
  for (size_t i = 0; i < g->children_.size(); ++i) CallDestroyTree(g->children_[i].get());
}

void Engine::DestroyGameObjectNow(GameObject* g) {
  Ref<GameObject> ref(g);
  if (g->active_in_hierarchy_) ObjectDeactivated(g);
  if (!ref) return;
  CallDestroyTree(g);
  if (!ref) return;
  std::vector<std::unique_ptr<GameObject>>* list = nullptr;
  if (g->parent_) {
    list = &g->parent_->children_;
  } else if (g->scene_) {
    list = &g->scene_->roots_;
  }
  if (!list) return;
  auto it = std::find_if(list->begin(), list->end(), [g](auto& p) { return p.get() == g; });
  if (it != list->end()) {
    auto owned = std::move(*it);
    list->erase(it);
    // `owned` goes out of scope here: the object, its children and components are freed.
  }
}

// ---- scenes ----

Scene* Engine::persistentScene() {
  if (!persistent_) {
    scenes_.push_back(std::make_unique<Scene>(kPersistentSceneName));
    persistent_ = scenes_.back().get();
  }
  return persistent_;
}

void Engine::MoveRootToScene(GameObject* root, Scene* scene) {
  if (!root || !scene || root->parent_ || root->scene_ == scene) return;
  auto& from = root->scene_->roots_;
  auto it = std::find_if(from.begin(), from.end(), [root](auto& p) { return p.get() == root; });
  if (it == from.end()) return;
  auto owned = std::move(*it);
  from.erase(it);
  scene->roots_.push_back(std::move(owned));
  std::vector<GameObject*> stack{root};
  while (!stack.empty()) {
    GameObject* x = stack.back();
    stack.pop_back();
    x->scene_ = scene;
    for (auto& c : x->children_) stack.push_back(c.get());
  }
}

Scene* Engine::TargetSceneForNewObjects() {
  if (building_) return building_;
  if (active_scene_) return active_scene_;
  scenes_.push_back(std::make_unique<Scene>("Untitled"));
  active_scene_ = scenes_.back().get();
  return active_scene_;
}

void Engine::RegisterScene(const std::string& name, SceneBuilder builder) {
  for (auto& [n, b] : scene_builders_) {
    if (n == name) {
      b = std::move(builder);
      return;
    }
  }
  scene_builders_.emplace_back(name, std::move(builder));
}

bool Engine::IsSceneRegistered(const std::string& name) const { return BuildIndexOf(name) >= 0; }

int Engine::BuildIndexOf(const std::string& name) const {
  for (size_t i = 0; i < scene_builders_.size(); ++i)
    if (scene_builders_[i].first == name) return static_cast<int>(i);
  return -1;
}

std::string Engine::NameOfBuildIndex(int index) const {
  if (index < 0 || index >= static_cast<int>(scene_builders_.size())) return {};
  return scene_builders_[index].first;
}

void Engine::LoadScene(const std::string& name, LoadSceneMode mode) {
  if (!IsSceneRegistered(name)) {
    Log::Error("Scene '" + name + "' couldn't be loaded because it has not been registered");
    return;
  }
  pending_loads_.push_back({name, mode, nullptr, 0, false});
}

AsyncOperationPtr Engine::LoadSceneAsync(const std::string& name, LoadSceneMode mode) {
  if (!IsSceneRegistered(name)) {
    Log::Error("Scene '" + name + "' couldn't be loaded because it has not been registered");
    return nullptr;
  }
  auto op = std::make_shared<AsyncOperation>();
  pending_loads_.push_back({name, mode, op, 0, false});
  return op;
}

AsyncOperationPtr Engine::UnloadSceneAsync(const std::string& name) {
  if (!GetSceneByName(name)) {
    Log::Error("Scene to unload is invalid: " + name);
    return nullptr;
  }
  auto op = std::make_shared<AsyncOperation>();
  pending_loads_.push_back({name, LoadSceneMode::Single, op, 0, true});
  return op;
}

void Engine::RunSceneChanges() {
  if (pending_loads_.empty()) return;
  auto loads = std::move(pending_loads_);
  pending_loads_.clear();
  std::vector<PendingLoad> waiting;
  for (auto& load : loads) {
    if (load.unload) {
      if (Scene* s = GetSceneByName(load.name)) UnloadScene(s);
      load.op->Complete();
      continue;
    }
    if (load.op) {
      // Loading takes a few frames; activation waits at 0.9 until it is allowed.
      load.frames_loading++;
      load.op->SetProgress(std::min(0.9f, 0.3f * static_cast<float>(load.frames_loading)));
      if (load.op->progress() < 0.9f || !load.op->allowSceneActivation()) {
        waiting.push_back(std::move(load));
        continue;
      }
    }
    ApplyLoad(load.name, load.mode);
    if (load.op) load.op->Complete();
  }
  // Loads requested while these ran come after the ones still waiting.
  waiting.insert(waiting.end(), std::make_move_iterator(pending_loads_.begin()),
                 std::make_move_iterator(pending_loads_.end()));
  pending_loads_ = std::move(waiting);
}

void Engine::ApplyLoad(const std::string& name, LoadSceneMode mode) {
  Scene* previous = active_scene_;
  if (mode == LoadSceneMode::Single) {
    std::vector<Scene*> old;
    for (auto& s : scenes_)
      if (s.get() != persistent_) old.push_back(s.get());
    for (Scene* s : old) UnloadScene(s);
    previous = nullptr;
  }
  Scene* scene = BuildScene(name, mode == LoadSceneMode::Single || !active_scene_);
  if (!scene) return;
  if (active_scene_ == scene) activeSceneChanged.Invoke(previous, scene);
  sceneLoaded.Invoke(scene, mode);
}

Scene* Engine::BuildScene(const std::string& name, bool makeActive) {
  int index = BuildIndexOf(name);
  if (index < 0) return nullptr;
  scenes_.push_back(std::make_unique<Scene>(name, index));
  Scene* scene = scenes_.back().get();
  if (makeActive) active_scene_ = scene;
  Scene* outer = building_;
  building_ = scene;
  BeginConstruction();
  auto builder = scene_builders_[index].second;
  Guarded("scene builder", [&] { builder(*scene); });
  EndConstruction();
  building_ = outer;
  return scene;
}

void Engine::UnloadScene(Scene* scene) {
  std::string name = scene->name();
  scene->loaded_ = false;
  while (!scene->roots_.empty()) {
    GameObject* root = scene->roots_.back().get();
    DestroyGameObjectNow(root);
    // A root that refused to go (should not happen) must not loop forever.
    if (!scene->roots_.empty() && scene->roots_.back().get() == root) scene->roots_.pop_back();
  }
  if (active_scene_ == scene) active_scene_ = nullptr;
  if (persistent_ == scene) persistent_ = nullptr;
  std::erase_if(scenes_, [scene](auto& s) { return s.get() == scene; });
  if (!tearing_down_) sceneUnloaded.Invoke(name);
}

bool Engine::SetActiveScene(Scene* scene) {
  if (!scene || scene == persistent_ || !scene->isLoaded()) return false;
  Scene* previous = active_scene_;
  if (previous == scene) return true;
  active_scene_ = scene;
  activeSceneChanged.Invoke(previous, scene);
  return true;
}

Scene* Engine::GetSceneByName(const std::string& name) const {
  for (auto& s : scenes_)
    if (s->name() == name) return s.get();
  return nullptr;
}

// ---- templates ----

void Engine::RegisterTemplate(const std::string& name, TemplateBuilder builder) { templates_[name] = std::move(builder); }

bool Engine::IsTemplateRegistered(const std::string& name) const { return templates_.count(name) > 0; }

GameObject* Engine::Instantiate(const std::string& name, Transform* parent, bool active) {
  auto it = templates_.find(name);
  if (it == templates_.end()) {
    Log::Error("Template not found: " + name);
    return nullptr;
  }
  auto builder = it->second;
  GameObject* made = nullptr;
  BeginConstruction();
  Guarded("template builder", [&] { made = builder(parent); });
  if (made && !active) made->SetActive(false);
  EndConstruction();
  return made;
}

// ---- SceneManager facade ----

void SceneManager::Register(const std::string& name, SceneBuilder builder) { Engine::Get().RegisterScene(name, std::move(builder)); }
bool SceneManager::IsRegistered(const std::string& name) { return Engine::Get().IsSceneRegistered(name); }
int SceneManager::BuildIndexOf(const std::string& name) { return Engine::Get().BuildIndexOf(name); }
std::string SceneManager::NameOfBuildIndex(int index) { return Engine::Get().NameOfBuildIndex(index); }
void SceneManager::LoadScene(const std::string& name, LoadSceneMode mode) { Engine::Get().LoadScene(name, mode); }
AsyncOperationPtr SceneManager::LoadSceneAsync(const std::string& name, LoadSceneMode mode) {
  return Engine::Get().LoadSceneAsync(name, mode);
}
AsyncOperationPtr SceneManager::UnloadSceneAsync(const std::string& name) { return Engine::Get().UnloadSceneAsync(name); }
Scene* SceneManager::GetActiveScene() { return Engine::Get().activeScene(); }
bool SceneManager::SetActiveScene(Scene* scene) { return Engine::Get().SetActiveScene(scene); }
Scene* SceneManager::GetSceneByName(const std::string& name) { return Engine::Get().GetSceneByName(name); }
int SceneManager::sceneCount() {
  auto& e = Engine::Get();
  int n = 0;
  for (auto& s : e.scenes()) n += s->name() != kPersistentSceneName;
  return n;
}
Scene* SceneManager::GetSceneAt(int index) {
  auto& e = Engine::Get();
  int n = 0;
  for (auto& s : e.scenes()) {
    if (s->name() == kPersistentSceneName) continue;
    if (n++ == index) return s.get();
  }
  return nullptr;
}
Signal<Scene*, Scene*>& SceneManager::activeSceneChanged() { return Engine::Get().activeSceneChanged; }
Signal<Scene*, LoadSceneMode>& SceneManager::sceneLoaded() { return Engine::Get().sceneLoaded; }
Signal<const std::string&>& SceneManager::sceneUnloaded() { return Engine::Get().sceneUnloaded; }

}  // namespace eng
