#pragma once
// Scene components with one shared instance, reached through the static accessors `i` / `instance`
// (which find an active instance in the loaded scenes when none is stored). An instance whose object
// has been destroyed counts as none.
//
//   Singleton<T>              persistence chosen per object (isPersistent)
//   SingletonPersistant<T>    always kept across scene changes; later duplicates are destroyed
//   SingletonNonPersistant<T> never kept; the first instance wins
//
// A derived class that overrides Awake calls the base's Awake first.
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/object.h"

namespace singleton_detail {

template <class T>
struct Slot {
  static inline eng::Ref<T> instance;

  static T* Get() {
    if (!instance && eng::Engine::Current()) instance.Reset(eng::FindObjectOfType<T>());
    return instance.get();
  }
  static void Set(T* value) { instance.Reset(value); }

  // The persistent creation rule: keep the first, destroy later duplicates' objects, and keep the
  // object across scene loads in both cases.
  static void CreatePersistent(T* self) {
    T* current = Get();
    if (!current) {
      Set(self);
    } else if (current != self) {
      eng::Destroy(self->gameObject());
    }
    eng::DontDestroyOnLoad(self->gameObject());
  }
};

}  // namespace singleton_detail

template <class T>
class Singleton : public eng::Behaviour {
 public:
  // Authored per object: keep it across scene changes and remove later duplicates.
  bool isPersistent = false;

  static T* instance() { return singleton_detail::Slot<T>::Get(); }
  static void SetInstance(T* value) { singleton_detail::Slot<T>::Set(value); }
  static T* i() { return instance(); }
  static void SetI(T* value) { SetInstance(value); }

  // The creation hook.
  void Awake() override {
    if (!isPersistent) {
      singleton_detail::Slot<T>::Set(static_cast<T*>(this));
      return;
    }
    singleton_detail::Slot<T>::CreatePersistent(static_cast<T*>(this));
  }
};

template <class T>
class SingletonPersistant : public eng::Behaviour {
 public:
  static T* instance() { return singleton_detail::Slot<T>::Get(); }
  static void SetInstance(T* value) { singleton_detail::Slot<T>::Set(value); }
  static T* i() { return instance(); }
  static void SetI(T* value) { SetInstance(value); }

 protected:
  void Awake() override { singleton_detail::Slot<T>::CreatePersistent(static_cast<T*>(this)); }
};

template <class T>
class SingletonNonPersistant : public eng::Behaviour {
 public:
  static T* instance() { return singleton_detail::Slot<T>::Get(); }
  static void SetInstance(T* value) { singleton_detail::Slot<T>::Set(value); }
  static T* i() { return instance(); }
  static void SetI(T* value) { SetInstance(value); }

 protected:
  void Awake() override {
    if (!singleton_detail::Slot<T>::instance) singleton_detail::Slot<T>::Set(static_cast<T*>(this));
  }
};
