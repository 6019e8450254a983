#pragma once
// Base of every engine object (game objects and components) and the weak reference to one.
#include <memory>
#include <string>
#include <type_traits>

namespace eng {

class Object;

// Shared between an object and the references to it; `alive` drops when the object is destroyed.
struct ObjectLife {
  Object* object;
  bool alive = true;
};

class Object {
 public:
  Object() : life_(std::make_shared<ObjectLife>(ObjectLife{this})) {}
  virtual ~Object() { life_->alive = false; }
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;

  const std::string& name() const { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }

  // True once Destroy was called on it (it goes away at the end of the frame).
  bool destroyPending() const { return destroy_pending_; }

  const std::shared_ptr<ObjectLife>& life() const { return life_; }

 protected:
  friend class Engine;
  friend class GameObject;
  bool destroy_pending_ = false;

 private:
  std::string name_;
  std::shared_ptr<ObjectLife> life_;
};

// A weak reference that reads as null once its target is destroyed (as "a destroyed instance counts as none").
template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* target) { Reset(target); }
  template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
  Ref(const Ref<U>& other) {
    Reset(other.get());
  }

  void Reset(T* target = nullptr) {
    target_ = target;
    if (target) {
      life_ = static_cast<const Object*>(target)->life();
    } else {
      life_.reset();
    }
  }

  T* get() const {
    auto life = life_.lock();
    return life && life->alive ? target_ : nullptr;
  }
  T* operator->() const { return get(); }
  T& operator*() const { return *get(); }
  explicit operator bool() const { return get() != nullptr; }
  bool operator==(const Ref& other) const { return get() == other.get(); }
  bool operator==(const T* other) const { return get() == other; }

 private:
  T* target_ = nullptr;
  std::weak_ptr<ObjectLife> life_;
};

}  // namespace eng
