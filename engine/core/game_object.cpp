/*
 * Implements the object tree: ownership moves, transform math and activation changes. Each linked
 * object sits in one owning list, its parent's children or its scene's roots, and reordering or
 * reparenting moves its unique_ptr within or between those lists. World placement is not cached;
 * it is computed by walking up the parents on each call. SetActive and SetParent work out the new
 * effective active state, compare it with the stored one, and call the engine only when the two
 * differ.
 */
#include "engine/core/game_object.h"

#include <algorithm>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"

namespace eng {

// ---- Behaviour ----

Behaviour::~Behaviour() {
  // Current() is tested for null, so a behaviour can also be destroyed when there is no engine.
  if (auto* e = Engine::Current()) e->ForgetBehaviour(this);
}

void Behaviour::SetEnabled(bool enabled) {
  if (enabled_ == enabled) return;
  enabled_ = enabled;
  // The flag is already stored by now, so on an inactive object or before Awake the call only
  // records the choice and runs no engine step.
  if (!game_object_ || !game_object_->activeInHierarchy() || !awoken_) return;
  if (enabled) {
    Engine::Get().EnableBehaviour(this);
  } else {
    Engine::Get().DisableBehaviour(this);
  }
}

bool Behaviour::isActiveAndEnabled() const {
  // on_ is needed as well: the flag and an active object can both hold before OnEnable has run.
  return enabled_ && game_object_ && game_object_->activeInHierarchy() && on_;
}

RoutineHandle Behaviour::StartCoroutine(Routine routine) {
  if (!game_object_ || !game_object_->activeInHierarchy() || destroyPending()) {
    Log::Warning("Coroutine couldn't be started because the game object '" +
                 (game_object_ ? game_object_->name() : std::string("?")) + "' is inactive!");
    return {};
  }
  return Engine::Get().routines().Start(std::move(routine), this);
}

void Behaviour::StopCoroutine(const RoutineHandle& handle) {
  auto state = handle.state();
  // An empty handle, or one whose routine belongs to another behaviour, is ignored.
  if (state && state->owner == this) Engine::Get().routines().Stop(state);
}

void Behaviour::StopAllCoroutines() {
  if (auto* e = Engine::Current()) e->routines().StopAll(this);
}

// ---- Transform ----

Transform* Transform::parent() const {
  auto* p = game_object_ ? game_object_->parent_ : nullptr;
  return p ? p->transform_ : nullptr;
}

int Transform::childCount() const { return static_cast<int>(game_object_->children_.size()); }

Transform* Transform::GetChild(int index) const {
  auto& ch = game_object_->children_;
  if (index < 0 || index >= static_cast<int>(ch.size())) return nullptr;
  return ch[index]->transform_;
}

namespace {
// Returns the live owning list, not a copy; the cast drops the const of the public accessors. The
// object needs a parent or a scene, which callers check first.
std::vector<std::unique_ptr<GameObject>>& SiblingList(GameObject* g) {
  return g->parentObject() ? const_cast<std::vector<std::unique_ptr<GameObject>>&>(g->parentObject()->children())
                           : const_cast<std::vector<std::unique_ptr<GameObject>>&>(g->scene()->rootObjects());
}
int IndexIn(const std::vector<std::unique_ptr<GameObject>>& list, const GameObject* g) {
  for (size_t i = 0; i < list.size(); ++i)
    if (list[i].get() == g) return static_cast<int>(i);
  return -1;
}
}  // namespace

int Transform::GetSiblingIndex() const {
  if (!game_object_->scene_ && !game_object_->parent_) return 0;
  return IndexIn(SiblingList(game_object_), game_object_);
}

void Transform::SetSiblingIndex(int index) {
  if (!game_object_->scene_ && !game_object_->parent_) return;
  auto& list = SiblingList(game_object_);
  int from = IndexIn(list, game_object_);
  if (from < 0) return;
  // The index is the final position. Moving A to 2 in [A, B, C] first erases it, giving [B, C],
  // then inserts at the end for [B, C, A]. Clamping to the old size minus one keeps the insert in
  // range after the erase.
  index = std::clamp(index, 0, static_cast<int>(list.size()) - 1);
  auto owned = std::move(list[from]);
  list.erase(list.begin() + from);
  list.insert(list.begin() + index, std::move(owned));
}

// The huge index is clamped to the last position by SetSiblingIndex.
void Transform::SetAsLastSibling() { SetSiblingIndex(1 << 30); }
void Transform::SetAsFirstSibling() { SetSiblingIndex(0); }

// Compares the whole name, inactive children included, and returns the first match in sibling
// order.
Transform* Transform::Find(const std::string& childName) const {
  for (auto& c : game_object_->children_)
    if (c->name() == childName) return c->transform_;
  return nullptr;
}

Transform* Transform::root() const {
  const Transform* t = this;
  while (t->parent()) t = t->parent();
  return const_cast<Transform*>(t);
}

// A transform counts as a child of itself; a null argument gives false.
bool Transform::IsChildOf(const Transform* other) const {
  for (const Transform* t = this; t; t = t->parent())
    if (t == other) return true;
  return false;
}

Affine2D Transform::localMatrix() const { return Affine2D::TRS(local_position_, local_euler_.z, local_scale_); }

Affine2D Transform::localToWorldMatrix() const {
  Affine2D m = localMatrix();
  // Each parent goes on the left, so the local matrix acts on a point first and the root's last.
  for (const Transform* p = parent(); p; p = p->parent()) m = p->localMatrix() * m;
  return m;
}

Vec3 Transform::position() const {
  auto* p = parent();
  // The own rotation and scale don't move the origin, so only the parent's matrix is applied.
  // Under a parent at x = 10 with scale 2, local x = 1 lands at 12.
  return p ? p->localToWorldMatrix().Apply(local_position_) : local_position_;
}

void Transform::SetPosition(Vec3 world) {
  auto* p = parent();
  // Goes through the virtual setter, so a subclass override sees world moves too.
  SetLocalPosition(p ? p->InverseTransformPoint(world) : world);
}

Vec3 Transform::eulerAngles() const {
  float z = local_euler_.z;
  // The sum is not wrapped: 270 under 180 gives 450. x and y stay local.
  for (const Transform* p = parent(); p; p = p->parent()) z += p->local_euler_.z;
  return {local_euler_.x, local_euler_.y, z};
}

void Transform::SetEulerAngles(Vec3 world) {
  float parentZ = parent() ? parent()->eulerAngles().z : 0.0f;
  // Undoes the sum in eulerAngles: world 90 under a parent at 30 stores 60.
  local_euler_ = {world.x, world.y, world.z - parentZ};
}

Vec3 Transform::lossyScale() const {
  Vec3 s = local_scale_;
  // Multiplies axis by axis and ignores rotation, unlike the full matrix.
  for (const Transform* p = parent(); p; p = p->parent()) s = Vec3::Scale(s, p->local_scale_);
  return s;
}

Vec3 Transform::TransformDirection(Vec3 v) const {
  // Only rotation is applied, so the length is kept: at 90 degrees, (1, 0) becomes (0, 1).
  float z = eulerAngles().z * mathf::Deg2Rad;
  float c = std::cos(z), s = std::sin(z);
  return {c * v.x - s * v.y, s * v.x + c * v.y, v.z};
}

void Transform::CopyFrom(const Transform& other) {
  local_position_ = other.local_position_;
  local_scale_ = other.local_scale_;
  local_euler_ = other.local_euler_;
}

void Transform::SetParent(Transform* newParent, bool worldPositionStays) {
  GameObject* g = game_object_;
  GameObject* np = newParent ? newParent->game_object_ : nullptr;
  // Nothing to do when the parent is unchanged, or when the object is already a root of some
  // scene.
  if (np == g->parent_ && (np || g->scene_)) return;
  // Walking up from the new parent and meeting this object would mean a cycle, in which the object
  // would own itself.
  for (GameObject* a = np; a; a = a->parent_) {
    if (a == g) {
      Log::Error("SetParent: cannot parent '" + g->name() + "' under its own child");
      return;
    }
  }
  // World values must be read before parent_ changes, because they are computed through it.
  Vec3 worldPos = position();
  Vec3 worldEuler = eulerAngles();
  Vec3 worldScale = lossyScale();

  // Take the object out of its current list.
  std::unique_ptr<GameObject> owned;
  if (g->parent_ || g->scene_) {
    // SiblingList chooses by parent_, so the object has to leave its old list before parent_ is
    // reassigned.
    auto& list = SiblingList(g);
    int i = IndexIn(list, g);
    if (i >= 0) {
      owned = std::move(list[i]);
      list.erase(list.begin() + i);
    }
  }
  if (!owned) return;
  // An object moved to the root level stays in its own scene if it has one.
  Scene* newScene = np ? np->scene_ : (g->scene_ ? g->scene_ : Engine::Get().TargetSceneForNewObjects());
  g->parent_ = np;
  if (np) {
    np->children_.push_back(std::move(owned));
  } else {
    newScene->roots_.push_back(std::move(owned));
  }
  if (g->scene_ != newScene) {
    // Every descendant holds its own scene pointer, so the whole subtree is updated.
    std::vector<GameObject*> stack{g};
    while (!stack.empty()) {
      auto* x = stack.back();
      stack.pop_back();
      x->scene_ = newScene;
      for (auto& c : x->children_) stack.push_back(c.get());
    }
  }
  if (worldPositionStays) {
    Transform* p = parent();
    Vec3 ps = p ? p->lossyScale() : Vec3::one();
    // parent() is now the new one. World scale 6 under parent scale 2 stores 3; a zero parent
    // scale stores 0 instead of dividing.
    local_scale_ = {ps.x != 0 ? worldScale.x / ps.x : 0, ps.y != 0 ? worldScale.y / ps.y : 0,
                    ps.z != 0 ? worldScale.z / ps.z : 0};
    SetEulerAngles(worldEuler);
    SetPosition(worldPos);
  }
  // Runs before any activation, so the hook's changes to the placement come first.
  OnTransformParentChanged();
  bool parentActive = np ? np->active_in_hierarchy_ : true;
  bool nowActive = parentActive && g->active_self_;
  // The stored flag still holds the state from before the move, so going between two active
  // parents triggers nothing.
  if (nowActive != g->active_in_hierarchy_) {
    if (nowActive) {
      Engine::Get().ObjectActivated(g);
    } else {
      Engine::Get().ObjectDeactivated(g);
    }
  }
}

// ---- GameObject ----

GameObject* GameObject::Create(std::string name, Transform* parent, bool active) {
  Engine& e = Engine::Get();
  std::unique_ptr<GameObject> owned(new GameObject());
  GameObject* g = owned.get();
  g->SetName(std::move(name));
  g->active_self_ = active;
  if (parent) {
    GameObject* p = parent->gameObject();
    g->parent_ = p;
    g->scene_ = p->scene_;
    // Set directly, without an activation call: the object has no components yet.
    g->active_in_hierarchy_ = active && p->active_in_hierarchy_;
    p->children_.push_back(std::move(owned));
  } else {
    Scene* s = e.TargetSceneForNewObjects();
    g->scene_ = s;
    g->active_in_hierarchy_ = active;
    s->roots_.push_back(std::move(owned));
  }
  // The tree owns the object by now, and g stays valid because moving the unique_ptr doesn't move
  // the object.
  g->AttachComponent(std::make_unique<Transform>(), true);
  return g;
}

// Spelled out because members are otherwise destroyed in reverse order of declaration, which would
// take components before children.
GameObject::~GameObject() {
  // Children first, then components (their destructors may still look at the object).
  children_.clear();
  components_.clear();
}

void GameObject::SetActive(bool active) {
  if (active_self_ == active) return;
  active_self_ = active;
  // A root in a scene counts as having an active parent; an object with neither parent nor scene
  // counts as inactive.
  bool parentActive = parent_ ? parent_->active_in_hierarchy_ : (scene_ != nullptr);
  bool now = parentActive && active;
  if (now == active_in_hierarchy_) return;
  if (now) {
    Engine::Get().ObjectActivated(this);
  } else {
    Engine::Get().ObjectDeactivated(this);
  }
}

Component* GameObject::AttachComponent(std::unique_ptr<Component> c, bool isTransform) {
  Component* raw = c.get();
  raw->game_object_ = this;
  if (isTransform) {
    if (transform_) {
      // The placement is copied before the slot assignment below destroys the old transform.
      // Pointers to the old one are invalid afterwards.
      static_cast<Transform*>(raw)->CopyFrom(*transform_);
      for (auto& slot : components_) {
        if (slot.get() == transform_) {
          slot = std::move(c);
          break;
        }
      }
    } else {
      components_.insert(components_.begin(), std::move(c));
    }
    transform_ = static_cast<Transform*>(raw);
    // Transforms are marked awake here and return without ComponentAdded being called.
    raw->awoken_ = true;
    return raw;
  }
  components_.push_back(std::move(c));
  Engine::Get().ComponentAdded(this, raw);
  return raw;
}

// Passes the effective state down without touching active_self_, so a child that is itself active
// reads inactive under an inactive parent and recovers later. Runs no callbacks.
void GameObject::RefreshActiveInHierarchy(bool parentActive) {
  active_in_hierarchy_ = parentActive && active_self_;
  for (auto& c : children_) c->RefreshActiveInHierarchy(active_in_hierarchy_);
}

// ---- free functions ----

void Destroy(Object* object) {
  if (object) Engine::Get().QueueDestroy(object);
}

void DestroyImmediate(Object* object) {
  if (object) Engine::Get().DestroyNow(object);
}

void DontDestroyOnLoad(GameObject* object) {
  if (!object) return;
  Engine& e = Engine::Get();
  e.MoveRootToScene(object->transform()->root()->gameObject(), e.persistentScene());
}

}  // namespace eng
