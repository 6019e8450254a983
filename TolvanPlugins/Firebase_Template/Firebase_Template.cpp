/*
 * Runs the dependency check and holds actions back until it succeeds. Initialize starts the check;
 * its answer is posted to the main queue and applied there, which sets the static flag that the
 * deferred coroutines poll and that lets Update raise the one-time signal. A failed check drops
 * what waits instead. The flag, the signal, the waiting count and the registered instance are
 * static, so an engine reset clears them.
 */
#include "TolvanPlugins/Firebase_Template/Firebase_Template.h"

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/main_thread_queue.h"
#include "engine/core/object.h"
#include "engine/core/reset.h"

bool Firebase_Template::DependenciesValid = false;
eng::Signal<> Firebase_Template::OnDependenciesValid;
size_t Firebase_Template::deferred_count_ = 0;
bool Firebase_Template::drop_reported_ = false;

namespace {

eng::Ref<Firebase_Template> g_instance;

[[maybe_unused]] const bool g_reset = eng::OnReset([] {
  Firebase_Template::DependenciesValid = false;
  Firebase_Template::OnDependenciesValid.Clear();
  Firebase_Template::ResetStatics();
  g_instance.Reset();
});

}  // namespace

// The scene search runs only while nothing is registered and an engine exists, so a call made
// before the bootstrap's Start can still find it. The result may be null.
Firebase_Template* Firebase_Template::instance() {
  if (!g_instance && eng::Engine::Current()) {
    if (auto* found = eng::FindObjectOfType<Firebase_Template>()) g_instance.Reset(found);
  }
  return g_instance.get();
}

void Firebase_Template::Start() {
  Firebase_Template* registered = g_instance.get();
  if (!registered) {
    g_instance.Reset(this);
    eng::DontDestroyOnLoad(gameObject());
    return;
  }
  // instance() may have registered this component before its Start ran, so it still has to be kept
  // across scene loads here.
  if (registered == this) {
    eng::DontDestroyOnLoad(gameObject());
    return;
  }
  // A second bootstrap. Its object goes, unless the registered one shares it (the shared module
  // object holds every manager): then only this component goes.
  if (registered->gameObject() == gameObject()) {
    eng::Destroy(this);
  } else {
    eng::Destroy(gameObject());
  }
}

void Firebase_Template::OnDestroy() {
  // A duplicate removed by Start also comes through here; without this test it would wipe the
  // registration and the count of the real one.
  if (g_instance.get() == this) {
    g_instance.Reset();
    deferred_count_ = 0;  // its waiting actions end with it
  }
}

void Firebase_Template::ResetStatics() {
  deferred_count_ = 0;
  drop_reported_ = false;
}

void Firebase_Template::Initialize(std::function<void()> callback) {
  validDependenciesEventFired = false;
  DependenciesValid = false;
  isInitialized = FirebaseInitEnum::Initializing;
  check_failed_ = false;
  // The answer may come after this component is gone, so the lambdas hold a Ref instead of a bare
  // pointer; in that case neither the result nor the callback is handled.
  eng::Ref<Firebase_Template> self(this);
  platform::firebase::Dependencies()->CheckAndFixDependenciesAsync(
      [self, callback = std::move(callback)](platform::firebase::DependencyStatus status) {
        // The answer comes on another thread: nothing of ours is touched before the main thread runs it.
        eng::MainQueue().Post([self, callback, status] {
          if (Firebase_Template* bootstrap = self.get()) bootstrap->ApplyCheckResult(status, callback);
        });
      });
}

void Firebase_Template::ApplyCheckResult(platform::firebase::DependencyStatus status,
                                         const std::function<void()>& callback) {
  last_status_ = status;
  if (status == platform::firebase::DependencyStatus::Available) {
    DependenciesValid = true;
    isInitialized = FirebaseInitEnum::Initialized;
  } else {
    eng::Log::Error(std::string("Could not resolve all Firebase dependencies: ") +
                    platform::firebase::DependencyStatusName(status));
    // Not retried in this run: what waits for the suite would wait for ever, so it is dropped.
    check_failed_ = true;
    if (deferred_count_ > 0)
      eng::Log::Warning("Firebase: " + std::to_string(deferred_count_) +
                        " deferred actions dropped: the suite is not available in this run");
    // Ends the DeferredAction routines, which would go on polling a flag that stays false. They
    // never reach their own decrement, so the count is zeroed by hand.
    StopAllCoroutines();
    deferred_count_ = 0;
  }
  if (callback) callback();
}

void Firebase_Template::Update() {
  if (isInitialized != FirebaseInitEnum::Initialized || validDependenciesEventFired) return;
  // With no listener the event is not marked as fired, so one that subscribes some frames after
  // the check is still called by a later Update.
  if (OnDependenciesValid.empty()) return;
  validDependenciesEventFired = true;
  // The listeners run from a copy because the signal is emptied first; one that subscribes during
  // the call does not join the list being run.
  auto listeners = OnDependenciesValid;
  OnDependenciesValid.Clear();
  listeners.Invoke();
}

void Firebase_Template::DoFirebaseAction(std::function<void()> action) {
  if (!action) return;
  Firebase_Template* bootstrap = instance();
  if (!bootstrap) {
    // The flag is static and OnDestroy leaves it set, so after a successful check actions still
    // run when the bootstrap is gone.
    if (DependenciesValid) {
      action();
    } else {
      eng::Log::Error(
          "Firebase: Intentando hacer Acción de Firebase sin dependencias resueltas y sin instancia de "
          "Firebase_Template");
    }
    return;
  }
  if (DependenciesValid) {
    action();
    return;
  }
  bootstrap->WaitDependencies(std::move(action));
}

void Firebase_Template::WaitDependencies(std::function<void()> action) {
  if (!action) return;
  // With the cap at 1024, an action that arrives while 1024 are waiting is dropped. Both causes
  // share one warning until the statics are reset.
  if (check_failed_ || deferred_count_ >= MaxDeferredActions) {
    if (!drop_reported_) {
      drop_reported_ = true;
      eng::Log::Warning(check_failed_ ? "Firebase: the suite is not available in this run; its actions are dropped"
                                      : "Firebase: too many actions wait for the suite; later ones are dropped");
    }
    return;
  }
  if (!gameObject() || !gameObject()->activeInHierarchy()) return;  // nowhere to wait: dropped
  ++deferred_count_;
  StartCoroutine(DeferredAction(std::move(action)));
}

eng::Routine Firebase_Template::DeferredAction(std::function<void()> action) {
  co_await eng::WaitUntil{[] { return Firebase_Template::DependenciesValid; }};
  co_await eng::NextFrame{};
  // Lowered before the action runs, so an action that looks at the count no longer finds itself in
  // it. The test keeps the unsigned count from wrapping below zero if it was reset during the
  // wait.
  if (deferred_count_ > 0) --deferred_count_;
  action();
}

std::shared_ptr<TolvanLinker> Firebase_TemplateInitializer::Link() {
  return std::make_shared<TolvanLinker>(Name, true, isRequiredTolvan, ScriptingSymbol, Dependencies, true);
}

// The check starts at once, without waiting for the component's Start; ApplyCheckResult later
// calls the module's callback.
void Firebase_TemplateInitializer::Initialize(TolvanInitParameters parameters) {
  auto* bootstrap = parameters.gameObject->AddComponent<Firebase_Template>();
  bootstrap->Initialize(parameters.Callback);
}
