#pragma once
// Game objects, components, transforms and behaviours.
//
// Ownership: a Scene owns its root GameObjects; a GameObject owns its components and its children.
// Destroy() is deferred to the end of the frame; Ref<T> reads as null afterwards.
// Lifecycle of a Behaviour: Awake (on creation, or first activation when created inactive), OnEnable,
// Start (before its first Update), Update, LateUpdate, OnDisable, OnDestroy; application pause, focus
// and quit. Activation runs these synchronously.
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/core/routine.h"

namespace eng {

class GameObject;
class Scene;
class Transform;
class Engine;

class Component : public Object {
 public:
  GameObject* gameObject() const { return game_object_; }
  Transform* transform() const;

  template <class T> T* GetComponent() const;
  template <class T> T* GetComponentInChildren(bool includeInactive = false) const;
  template <class T> T* GetComponentInParent(bool includeInactive = false) const;
  template <class T> std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;

  // Lifecycle. Components that are not behaviours get Awake and OnDestroy only.
  virtual void Awake() {}
  virtual void OnDestroy() {}

  bool awoken() const { return awoken_; }

 protected:
  friend class GameObject;
  friend class Engine;
  GameObject* game_object_ = nullptr;
  bool awoken_ = false;
};

class Behaviour : public Component {
 public:
  ~Behaviour() override;

  bool enabled() const { return enabled_; }
  void SetEnabled(bool enabled);
  bool isActiveAndEnabled() const;

  virtual void OnEnable() {}
  virtual void Start() {}
  virtual void Update() {}
  virtual void LateUpdate() {}
  virtual void OnDisable() {}
  virtual void OnApplicationPause(bool /*paused*/) {}
  virtual void OnApplicationFocus(bool /*focused*/) {}
  virtual void OnApplicationQuit() {}

  // Routines owned by this behaviour: they stop when its object is deactivated or destroyed.
  // The first step runs inside this call. Starting on an inactive object logs a warning and gives null.
  RoutineHandle StartCoroutine(Routine routine);
  void StopCoroutine(const RoutineHandle& handle);
  void StopAllCoroutines();

  bool started() const { return started_; }

 private:
  friend class GameObject;
  friend class Engine;
  bool enabled_ = true;
  bool started_ = false;
  bool on_ = false;          // between OnEnable and OnDisable
  bool start_queued_ = false;
  int update_slot_ = -1;     // index in the engine's update list
};

// Position, rotation (degrees about z) and scale relative to the parent. Every GameObject has one
// (a RectTransform under a canvas).
class Transform : public Component {
 public:
  Transform* parent() const;
  // Moves the object under another parent (nullptr: the scene root). worldPositionStays keeps its
  // world position, rotation and scale.
  void SetParent(Transform* parent, bool worldPositionStays = true);
  int childCount() const;
  Transform* GetChild(int index) const;
  int GetSiblingIndex() const;
  void SetSiblingIndex(int index);
  void SetAsLastSibling();
  void SetAsFirstSibling();
  Transform* Find(const std::string& childName) const;  // a direct child by name
  Transform* root() const;
  bool IsChildOf(const Transform* other) const;

  Vec3 localPosition() const { return local_position_; }
  virtual void SetLocalPosition(Vec3 p) { local_position_ = p; }
  Vec3 localScale() const { return local_scale_; }
  void SetLocalScale(Vec3 s) { local_scale_ = s; }
  Vec3 localEulerAngles() const { return local_euler_; }
  void SetLocalEulerAngles(Vec3 e) { local_euler_ = e; }
  float localRotationZ() const { return local_euler_.z; }

  Vec3 position() const;
  void SetPosition(Vec3 world);
  Vec3 eulerAngles() const;   // z accumulated through the parents
  void SetEulerAngles(Vec3 world);
  Vec3 lossyScale() const;

  Affine2D localMatrix() const;
  Affine2D localToWorldMatrix() const;
  Affine2D worldToLocalMatrix() const { return localToWorldMatrix().Inverse(); }
  Vec3 TransformPoint(Vec3 local) const { return localToWorldMatrix().Apply(local); }
  Vec3 InverseTransformPoint(Vec3 world) const { return worldToLocalMatrix().Apply(world); }
  Vec3 TransformDirection(Vec3 v) const;

  // Called after the parent changed (RectTransform recomputes its place).
  virtual void OnTransformParentChanged() {}
  // Copies the local placement of another transform (used when a transform is replaced by a subclass).
  virtual void CopyFrom(const Transform& other);

 protected:
  Vec3 local_position_{};
  Vec3 local_scale_{1, 1, 1};
  Vec3 local_euler_{};
};

class GameObject : public Object {
 public:
  // Creates an object under `parent` (nullptr: a root of the scene being built, or of the active scene).
  static GameObject* Create(std::string name = "New Game Object", Transform* parent = nullptr, bool active = true);
  ~GameObject() override;

  Transform* transform() const { return transform_; }
  Scene* scene() const { return scene_; }
  GameObject* parentObject() const { return parent_; }
  const std::vector<std::unique_ptr<GameObject>>& children() const { return children_; }
  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

  bool activeSelf() const { return active_self_; }
  bool activeInHierarchy() const { return active_in_hierarchy_; }
  void SetActive(bool active);

  const std::string& tag() const { return tag_; }
  void SetTag(std::string tag) { tag_ = std::move(tag); }
  int layer() const { return layer_; }
  void SetLayer(int layer) { layer_ = layer; }

  // Adds a component. A Transform subclass replaces the object's transform (keeping its placement).
  template <class T, class... Args>
  T* AddComponent(Args&&... args);
  template <class T> T* GetComponent() const;
  template <class T> std::vector<T*> GetComponents() const;
  template <class T> T* GetComponentInChildren(bool includeInactive = false) const;
  template <class T> std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
  template <class T> T* GetComponentInParent(bool includeInactive = false) const;

  // Calls `fn(component)` for every component of the subtree (pre-order).
  template <class Fn> void ForEachInTree(Fn&& fn, bool includeInactive) const;

 private:
  friend class Transform;
  friend class Scene;
  friend class Engine;
  friend class Behaviour;
  GameObject() = default;
  Component* AttachComponent(std::unique_ptr<Component> c, bool isTransform);
  void RefreshActiveInHierarchy(bool parentActive);

  Transform* transform_ = nullptr;
  Scene* scene_ = nullptr;
  GameObject* parent_ = nullptr;
  std::vector<std::unique_ptr<GameObject>> children_;
  std::vector<std::unique_ptr<Component>> components_;
  std::string tag_ = "Untagged";
  int layer_ = 0;
  bool active_self_ = true;
  bool active_in_hierarchy_ = false;
};

// Destroys an object or component at the end of the frame.
void Destroy(Object* object);
// Destroys at once (tests and tools; game code uses Destroy).
void DestroyImmediate(Object* object);
// Keeps an object (its root) across single scene loads by moving it to the persistent scene.
void DontDestroyOnLoad(GameObject* object);

// ---- templates ----

template <class T, class... Args>
T* GameObject::AddComponent(Args&&... args) {
  static_assert(std::is_base_of_v<Component, T>, "AddComponent needs a Component");
  auto owned = std::make_unique<T>(std::forward<Args>(args)...);
  T* raw = owned.get();
  AttachComponent(std::move(owned), std::is_base_of_v<Transform, T>);
  return raw;
}

template <class T>
T* GameObject::GetComponent() const {
  for (auto& c : components_)
    if (auto* t = dynamic_cast<T*>(c.get()); t && !c->destroyPending()) return t;
  return nullptr;
}

template <class T>
std::vector<T*> GameObject::GetComponents() const {
  std::vector<T*> out;
  for (auto& c : components_)
    if (auto* t = dynamic_cast<T*>(c.get()); t && !c->destroyPending()) out.push_back(t);
  return out;
}

template <class Fn>
void GameObject::ForEachInTree(Fn&& fn, bool includeInactive) const {
  if (!includeInactive && !active_in_hierarchy_) return;
  for (auto& c : components_) fn(c.get());
  for (auto& child : children_) child->ForEachInTree(fn, includeInactive);
}

template <class T>
T* GameObject::GetComponentInChildren(bool includeInactive) const {
  if (includeInactive || active_in_hierarchy_) {
    if (auto* t = GetComponent<T>()) return t;
  }
  for (auto& child : children_)
    if (auto* t = child->GetComponentInChildren<T>(includeInactive)) return t;
  return nullptr;
}

template <class T>
std::vector<T*> GameObject::GetComponentsInChildren(bool includeInactive) const {
  std::vector<T*> out;
  ForEachInTree(
      [&](Component* c) {
        if (auto* t = dynamic_cast<T*>(c); t && !c->destroyPending()) out.push_back(t);
      },
      includeInactive);
  return out;
}

template <class T>
T* GameObject::GetComponentInParent(bool includeInactive) const {
  for (const GameObject* g = this; g; g = g->parent_) {
    if (!includeInactive && !g->active_in_hierarchy_) continue;
    if (auto* t = g->GetComponent<T>()) return t;
  }
  return nullptr;
}

inline Transform* Component::transform() const { return game_object_ ? game_object_->transform() : nullptr; }
template <class T> T* Component::GetComponent() const { return game_object_->GetComponent<T>(); }
template <class T> T* Component::GetComponentInChildren(bool inc) const { return game_object_->GetComponentInChildren<T>(inc); }
template <class T> T* Component::GetComponentInParent(bool inc) const { return game_object_->GetComponentInParent<T>(inc); }
template <class T> std::vector<T*> Component::GetComponentsInChildren(bool inc) const { return game_object_->GetComponentsInChildren<T>(inc); }

}  // namespace eng
