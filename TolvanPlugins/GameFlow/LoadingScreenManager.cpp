/*
 * Runs one scene change at a time as a chain of coroutines. A static LoadScene call stores the
 * target in shared statics, Init checks it and starts LoadAsync, and that routine polls the
 * background operation until it is ready to activate. FinishOperation then starts waitForFinish,
 * which activates the scene and hands over to AfterStart, where the derived class waits for ads
 * and other modules before hiding the screen. The Continua callback passed along that chain clears
 * the operation, and until it runs new requests are refused. The static flags are the meeting
 * point with code elsewhere, so the order in which they are cleared and read matters.
 */
#include "TolvanPlugins/GameFlow/LoadingScreenManager.h"

#include <algorithm>
#include <cmath>

#include "TolvanPlugins/BasicTools/Trace/Trace.h"
#include "TolvanPlugins/ValkoLocalization/Localization.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/reset.h"
#include "engine/core/utf8.h"
#include "engine/ui/canvas.h"
#include "engine/ui/text.h"

eng::Ref<LoadingScreenManager_Template> LoadingScreenManager_Template::instance;
bool LoadingScreenManager_Template::isActive = false;
bool LoadingScreenManager_Template::byIndex = false;
int LoadingScreenManager_Template::sceneToLoad = -1;
std::string LoadingScreenManager_Template::SceneToLoadName;
std::function<void()> LoadingScreenManager_Template::_staticCallback;

bool LoadingScreenManager::_waitInt = false;
bool LoadingScreenManager::wasAd = false;
bool LoadingScreenManager::WaitingOthers = false;
bool LoadingScreenManager::InitInterstitial = false;
std::vector<std::function<void()>> LoadingScreenManager::WaitForOthers_Starter;
std::function<void()> LoadingScreenManager::WaitForOthers_Finisher;

namespace {
// Statics outlive an engine instance, so this hook puts every static data member of both classes
// back to its starting value, including the two hooks defined inline in the header. A new static
// needs a line here, or its value leaks into the next run.
const bool kReset = eng::OnReset([] {
  LoadingScreenManager_Template::instance.Reset();
  LoadingScreenManager_Template::isActive = false;
  LoadingScreenManager_Template::byIndex = false;
  LoadingScreenManager_Template::sceneToLoad = -1;
  LoadingScreenManager_Template::SceneToLoadName.clear();
  LoadingScreenManager_Template::_staticCallback = nullptr;
  LoadingScreenManager::_waitInt = false;
  LoadingScreenManager::wasAd = false;
  LoadingScreenManager::WaitingOthers = false;
  LoadingScreenManager::InitInterstitial = false;
  LoadingScreenManager::WaitForOthers_Starter.clear();
  LoadingScreenManager::WaitForOthers_Finisher = nullptr;
  LoadingScreenManager::SkipEnterAnim = nullptr;
  LoadingScreenManager::ShowInitialDynamicAd = nullptr;
});
}  // namespace

// ---- the load ----

void LoadingScreenManager_Template::Awake() {
  eng::DontDestroyOnLoad(gameObject());
  if (SceneThings) SceneThings->SetActive(false);
  isActive = true;
  // The first screen to wake keeps the singleton; a later one leaves it alone, and OnDestroy
  // clears it only when the destroyed object is the holder.
  if (!instance) instance.Reset(this);
}

void LoadingScreenManager_Template::OnDestroy() {
  // The unload listener captures this, so it has to go before the object does. The engine test
  // covers destruction when no engine is current.
  if (unloaded_id_ >= 0 && eng::Engine::Current()) eng::SceneManager::sceneUnloaded().Remove(unloaded_id_);
  unloaded_id_ = -1;
  if (instance.get() == this) instance.Reset();
}

bool LoadingScreenManager_Template::isLoading() const {
  // The second test covers the frames between Init and StartOperation, when the screen is already
  // up but no operation exists yet.
  return operation != nullptr || (SceneThings && SceneThings->activeSelf());
}

float LoadingScreenManager_Template::operationProgress() const {
  if (!operation) return 0.0f;
  // Progress stops at 0.9 while activation is held back, so that value is scaled to mean full:
  // 0.45 gives 0.5, and 0.9 gives 1.
  return std::clamp(operation->progress() / 0.9f, 0.0f, 1.0f);
}

bool LoadingScreenManager_Template::LoadScene(const std::string&, const std::string& sceneToLoadName,
                                              std::function<void()> callback) {
  auto* screen = instance.get();
  // The refusal comes before the statics are written. A running load reads them again in
  // StartOperation, some frames after Init, so an ignored request must not change its target or
  // its callback.
  if (!screen || screen->isLoading()) return false;
  SceneToLoadName = sceneToLoadName;
  byIndex = false;
  _staticCallback = std::move(callback);
  return screen->Init();
}

bool LoadingScreenManager_Template::LoadScene(const std::string&, int sceneToLoadIndex, std::function<void()> callback) {
  auto* screen = instance.get();
  if (!screen || screen->isLoading()) return false;
  sceneToLoad = sceneToLoadIndex;
  byIndex = true;
  _staticCallback = std::move(callback);
  return screen->Init();
}

bool LoadingScreenManager_Template::LoadScene(int, int sceneToLoadIndex, std::function<void()> callback) {
  // The empty string selects the overload taking a string first; passing the int on would make
  // this function call itself.
  return LoadScene(std::string(), sceneToLoadIndex, std::move(callback));
}

bool LoadingScreenManager_Template::LoadScene(int, const std::string& sceneToLoadName, std::function<void()> callback) {
  return LoadScene(std::string(), sceneToLoadName, std::move(callback));
}

bool LoadingScreenManager_Template::Init() {
  // Only the field chosen by byIndex is checked, since the other may still hold the target of an
  // earlier request.
  if (byIndex ? sceneToLoad < 0 : SceneToLoadName.empty()) return false;
  const std::string name = byIndex ? eng::SceneManager::NameOfBuildIndex(sceneToLoad) : SceneToLoadName;
  if (!eng::SceneManager::IsRegistered(name)) {
    eng::Log::Warning("LoadingScreen: unknown scene " + name);
    _staticCallback = nullptr;
    return false;
  }
  // From here the callback belongs to this instance. The static is set to null explicitly because
  // a moved-from std::function has an unspecified state.
  localCallback = std::move(_staticCallback);
  _staticCallback = nullptr;
  // A listener that is still registered is reused, so the callback is never hooked up twice.
  if (unloaded_id_ < 0)
    unloaded_id_ = eng::SceneManager::sceneUnloaded().Add([this](const std::string& s) { Firecallback(s); });
  if (SceneThings) SceneThings->SetActive(true);
  isActive = true;
  StartCoroutine(LoadAsync());
  return true;
}

eng::Routine LoadingScreenManager_Template::LoadAsync() {
  Trace::Log("LoadingScreen: InitiateLoading");
  ShowLoadingVisuals();
  // Three frames pass before the load starts, giving the screen a chance to be drawn first.
  co_await eng::NextFrame{};
  co_await eng::NextFrame{};
  co_await eng::NextFrame{};
  StartOperation();
  // Starting at -1 makes the first pass report even a progress of 0; after that only a real change
  // calls LoadingVisualsUpdate.
  float last = -1.0f;
  while (!DoneLoading()) {
    if (std::fabs(operation->progress() - last) > 1e-6f) {
      last = operation->progress();
      LoadingVisualsUpdate(operationProgress());
    }
    co_await eng::NextFrame{};
  }
  ShowCompletionVisuals([this] { FinishOperation(); });
}

void LoadingScreenManager_Template::StartOperation() {
  const std::string name = byIndex ? eng::SceneManager::NameOfBuildIndex(sceneToLoad) : SceneToLoadName;
  // Single mode replaces the loaded scenes; this object survives because Awake marked it
  // DontDestroyOnLoad.
  operation = eng::SceneManager::LoadSceneAsync(name, eng::LoadSceneMode::Single);
  if (operation) {
    operation->SetPriority(-1);  // background priority: low
    operation->SetAllowSceneActivation(false);
  }
}

// A missing operation counts as done, which keeps the loop in LoadAsync from dereferencing null.
bool LoadingScreenManager_Template::DoneLoading() const { return !operation || operation->progress() >= 0.9f; }

void LoadingScreenManager_Template::FinishOperation() {
  if (!operation) return;
  StartCoroutine(waitForFinish());
}

eng::Routine LoadingScreenManager_Template::waitForFinish() {
  co_await eng::WaitForSeconds{delay};
  // The flags are cleared before activation, so whatever the new scene raises while it starts up
  // is still there when AfterStart looks one frame later.
  BeforeStart();
  if (operation) operation->SetAllowSceneActivation(true);
  co_await eng::NextFrame{};
  AfterStart([this] {
    if (SceneThings) SceneThings->SetActive(false);
    isActive = false;
    operation = nullptr;
  });
}

// Runs at the first scene unload after Init, whichever scene that is, and so before the screen has
// gone. The callback is moved out and the listener removed before the call, so it fires at most
// once per load.
void LoadingScreenManager_Template::Firecallback(const std::string&) {
  auto cb = std::move(localCallback);
  localCallback = nullptr;
  if (unloaded_id_ >= 0) eng::SceneManager::sceneUnloaded().Remove(unloaded_id_);
  unloaded_id_ = -1;
  if (cb) cb();
}

// ---- the game's screen ----

void LoadingScreenManager::WaitForOthers_AddStarter(std::function<void()> starter) {
  WaitForOthers_Starter.push_back(std::move(starter));
}

void LoadingScreenManager::ShowLoadingVisuals() {
  if (myCG) myCG->SetAlpha(1.0f);
  ResetLoadingScreen();
  if (iconLoading) spinLoading = StartCoroutine(_sunlightRotator());
  if (loadingText) textLoading = StartCoroutine(LoadingText());
}

// Both animation routines loop forever, so this is what ends them. ShowLoadingVisuals also calls
// it first, so a second pair never runs beside the old one.
void LoadingScreenManager::ResetLoadingScreen() {
  if (spinLoading) StopCoroutine(spinLoading);
  if (textLoading) StopCoroutine(textLoading);
  spinLoading = {};
  textLoading = {};
}

void LoadingScreenManager::BeforeStart() {
  wasAd = false;
  _waitInt = false;
  WaitingOthers = false;
}

void LoadingScreenManager::AfterStart(std::function<void()> Continua) {
  StartCoroutine(_waitInterstitial([this, Continua](bool adShown) {
    // After an ad the screen is cut away at once; otherwise it fades over half a second, with the
    // icon and text still moving until the fade ends.
    if (adShown) {
      if (myCG) myCG->SetAlpha(0.0f);
      ResetLoadingScreen();
      Continua();
    } else {
      StartCoroutine(Fade(1.0f, 0.0f, 0.5f, [this, Continua] {
        ResetLoadingScreen();
        Continua();
      }));
    }
  }));
}

// Alpha follows elapsed time: from 1 to 0 over 0.5 seconds, 0.125 seconds in gives 0.75. The final
// SetAlpha lands exactly on the target, and a duration of 0 skips the loop and its division.
eng::Routine LoadingScreenManager::Fade(float from, float to, float seconds, std::function<void()> then) {
  float t = 0;
  if (myCG) myCG->SetAlpha(from);
  while (t < seconds) {
    co_await eng::NextFrame{};
    t += eng::Time::deltaTime();
    if (myCG) myCG->SetAlpha(from + (to - from) * std::clamp(t / seconds, 0.0f, 1.0f));
  }
  if (myCG) myCG->SetAlpha(to);
  if (then) then();
}

eng::Routine LoadingScreenManager::_sunlightRotator() {
  eng::Vec3 e = iconLoading->localEulerAngles();
  float z = std::fmod(e.z, 360.0f);
  // std::fmod keeps the sign of its input, so -30 stays negative and becomes 330 here.
  if (z < 0) z += 360.0f;
  while (true) {
    z += 50.0f * eng::Time::deltaTime();
    if (z > 360.0f) z -= 360.0f;
    if (iconLoading) iconLoading->SetLocalEulerAngles({e.x, e.y, z});
    co_await eng::NextFrame{};
  }
}

// Counts code points rather than bytes, so a multi-byte character is never cut in half.
// "Loading..." with n = 2 keeps 8 of 10 and gives "Loading."; an n at or above the length gives an
// empty string.
std::string LoadingScreenManager::LoadingTextFrame(const std::string& translated, int n) {
  const std::u32string cps = eng::utf8::CodePoints(translated);
  const size_t keep = cps.size() > static_cast<size_t>(n) ? cps.size() - static_cast<size_t>(n) : 0;
  return eng::utf8::ToUtf8(std::u32string_view(cps).substr(0, keep));
}

eng::Routine LoadingScreenManager::LoadingText() {
  const std::string translated = Localization::Translate("<LOADING>");
  int n = 2;
  while (true) {
    if (loadingText) loadingText->SetText(LoadingTextFrame(translated, n));
    co_await eng::WaitForSeconds{0.6f};
    // n runs 2, 1, 0 and back to 2, so the end of the text grows by one character every 0.6
    // seconds and then starts over.
    n = n - 1 < 0 ? 2 : n - 1;
  }
}

eng::Routine LoadingScreenManager::_waitInterstitial(std::function<void(bool)> completion) {
  // The counter is shared with the finisher, which may still be called after this routine has
  // timed out and ended.
  auto others = std::make_shared<int>(0);
  float timer = 0;
  WaitingOthers = true;
  if (!WaitForOthers_Starter.empty()) {
    *others = static_cast<int>(WaitForOthers_Starter.size());
    // The count and the finisher are in place before any starter runs, so one that finishes
    // immediately is counted properly.
    WaitForOthers_Finisher = [others] { --*others; };
    // Iterating over a copy lets a starter register another one without invalidating the loop. The
    // newcomer is not part of this wait.
    auto starters = WaitForOthers_Starter;
    for (auto& s : starters)
      if (s) s();
  }
  if (InitInterstitial) {
    if (SkipEnterAnim) SkipEnterAnim();
    SetWaitInterstitial(true);
    // With no ad hook set, done begins as true and the wait is skipped. With one, there is no time
    // limit here, so the hook must call its done callback for the load to end.
    auto done = std::make_shared<bool>(!ShowInitialDynamicAd);
    if (ShowInitialDynamicAd) ShowInitialDynamicAd([done] { *done = true; });
    while (!*done) co_await eng::NextFrame{};
    InitInterstitial = false;
  }
  // Waits up to 4 seconds for the flag to be lowered elsewhere; the modules then get their own 5
  // seconds, as the timer restarts.
  while (_waitInt && timer < 4.0f) {
    wasAd = true;
    timer += eng::Time::deltaTime();
    co_await eng::NextFrame{};
    Trace::Log("Waiting Interstitial");
  }
  timer = 0;
  while (*others > 0 && timer < 5.0f) {
    timer += eng::Time::deltaTime();
    co_await eng::NextFrame{};
    Trace::Log("Waiting Interstitial - Waiting for others");
  }
  // A flag still raised after the waits means the interstitial never reported back, so the load
  // ends as if no ad had been shown and the screen fades out normally.
  if (_waitInt) wasAd = false;
  WaitingOthers = false;
  _waitInt = false;
  completion(wasAd);
}
