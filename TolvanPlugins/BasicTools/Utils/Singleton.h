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

// The static accessors every kind of singleton shares.
template <class T>
class Accessors : public eng::Behaviour {
 public:
  static T* instance() { return Slot<T>::Get(); }
  static void SetInstance(T* value) { Slot<T>::Set(value); }
  static T* i() { return instance(); }
  static void SetI(T* value) { SetInstance(value); }
};

}  // namespace singleton_detail

template <class T>
class Singleton : public singleton_detail::Accessors<T> {
 public:
  // Authored per object: keep it across scene changes and remove later duplicates.
  bool isPersistent = false;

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
class SingletonPersistant : public singleton_detail::Accessors<T> {
 protected:
  void Awake() override { singleton_detail::Slot<T>::CreatePersistent(static_cast<T*>(this)); }
};

template <class T>
class SingletonNonPersistant : public singleton_detail::Accessors<T> {
 protected:
  void Awake() override {
    if (!singleton_detail::Slot<T>::instance) singleton_detail::Slot<T>::Set(static_cast<T*>(this));
  }
};
