#pragma once
// Typed events. Every event class derives from GEvent<itself>, so each class has its own listener list;
// its public fields are the payload.
//
//   struct GEvent_GF_SceneChange : GEvent<GEvent_GF_SceneChange> { std::string sceneName; };
//
//   // a component, when enabled / disabled:
//   GEvent_GF_SceneChange::RegisterListener({this, &Menu::OnSceneChange});
//   GEvent_GF_SceneChange::UnregisterListener({this, &Menu::OnSceneChange});
//
//   GEvent_GF_SceneChange e;
//   e.sceneName = "Menu";
//   e.FireEvent();  // every listener runs now, in registration order
//
// An event object fires once: a second FireEvent throws GEventAlreadyFired and no listener runs.
// Listener lists are never changed in place: a change builds a new list and publishes it with an
// atomic compare-and-swap, so a firing always works on one complete list. A listener added during a
// firing is not called by it; one removed during a firing is still called by it if it had not run.
// An exception of a listener ends the firing and reaches the firer.
#include <algorithm>
#include <array>
#include <atomic>
#include <cstring>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <typeinfo>
#include <vector>

#include "engine/core/reset.h"

class GEventAlreadyFired : public std::logic_error {
 public:
  GEventAlreadyFired()
      : std::logic_error("This event has already fired, to prevent infinite loops you can't refire an event") {}
};

// One listener of event class T. Two listeners are the same when they are the same method of the same
// object, the same free function, or were made with the same key.
template <class T>
class GEventListener {
 public:
  GEventListener() = default;

  template <class C>
  GEventListener(C* target, void (C::*method)(T&)) : fn_([target, method](T& e) { (target->*method)(e); }) {
    Identify(target, method);
  }
  template <class C>
  GEventListener(C* target, void (C::*method)(const T&)) : fn_([target, method](T& e) { (target->*method)(e); }) {
    Identify(target, method);
  }
  GEventListener(void (*function)(T&)) : fn_(function) { Identify(nullptr, function); }
  GEventListener(void (*function)(const T&)) : fn_([function](T& e) { function(e); }) { Identify(nullptr, function); }
  // Any callable, known by a key that the caller keeps to remove it again.
  GEventListener(const void* key, std::function<void(T&)> fn) : fn_(std::move(fn)) { Identify(key, 0); }

  void operator()(T& event) const {
    if (fn_) fn_(event);
  }
  bool operator==(const GEventListener& other) const {
    return target_ == other.target_ && kind_ == other.kind_ && method_ == other.method_;
  }
  explicit operator bool() const { return static_cast<bool>(fn_); }

 private:
  template <class M>
  void Identify(const void* target, M method) {
    static_assert(sizeof(M) <= sizeof(method_), "listener method pointer too large");
    target_ = target;
    kind_ = &typeid(M);
    method_.fill(0);
    std::memcpy(method_.data(), &method, sizeof(M));
  }

  std::function<void(T&)> fn_;
  const void* target_ = nullptr;
  const std::type_info* kind_ = nullptr;
  std::array<unsigned char, 2 * sizeof(void*)> method_{};
};

template <class T>
class GEvent {
 public:
  using EventListener = GEventListener<T>;
  using ListenerList = std::vector<EventListener>;

  std::string Description;  // free diagnostic text
  bool UserEvent = true;    // set by the firer; follow-up events copy it

  GEvent() = default;
  GEvent(const GEvent&) = default;
  GEvent& operator=(const GEvent&) = default;

  // Adds a listener at the end of the class's list.
  static void RegisterListener(EventListener listener) {
    Change([&](const ListenerList* current) {
      auto next = std::make_shared<ListenerList>(current ? *current : ListenerList{});
      next->push_back(listener);
      return next;
    });
  }

  // Removes the last occurrence of the listener; one that is not there changes nothing.
  static void UnregisterListener(const EventListener& listener) {
    Change([&](const ListenerList* current) -> std::shared_ptr<ListenerList> {
      if (!current) return nullptr;
      auto next = std::make_shared<ListenerList>(*current);
      auto it = std::find(next->rbegin(), next->rend(), listener);
      if (it != next->rend()) next->erase(std::next(it).base());
      if (next->empty()) return nullptr;
      return next;
    });
  }

  // Drops the class's whole list.
  static void ClearEvent() { Slot().store(nullptr); }

  // The number of listeners now registered (tests and diagnostics).
  static size_t ListenerCount() {
    auto list = Slot().load();
    return list ? list->size() : 0;
  }

  // Delivers this object to every listener registered now, in registration order.
  void FireEvent() {
    if (hasFired) throw GEventAlreadyFired();
    hasFired = true;
    std::shared_ptr<const ListenerList> list = Slot().load();
    if (!list) return;
    for (const auto& listener : *list) listener(static_cast<T&>(*this));
  }

  bool HasFired() const { return hasFired; }

 protected:
  bool hasFired = false;

 private:
  using Shared = std::shared_ptr<const ListenerList>;

  static std::atomic<Shared>& Slot() {
    static std::atomic<Shared> listeners{nullptr};
    [[maybe_unused]] static const bool reset = eng::OnReset([] { Slot().store(nullptr); });
    return listeners;
  }

  template <class Build>
  static void Change(Build build) {
    auto& slot = Slot();
    Shared current = slot.load();
    while (true) {
      Shared next = build(current.get());
      if (slot.compare_exchange_weak(current, next)) return;
      // another change came in between: `current` now holds it; start again from there
    }
  }
};
