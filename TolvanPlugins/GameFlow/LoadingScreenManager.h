#pragma once
// The loading screen: covers a scene change made in the loading-screen mode. It comes up over the old
// scene, loads the new one in the background with activation held back while a sun icon turns and the
// loading text animates, lets the new scene replace the old one after `delay`, waits for a showing
// interstitial, the initial ad and the modules registered as starters, then fades out. It lives in
// "LoadingScene", loaded additively at start-up and kept for the whole run.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/async_operation.h"
#include "engine/core/game_object.h"
#include "engine/core/routine.h"

namespace eng {
class CanvasGroup;
class Text;
}  // namespace eng

class LoadingScreenManager_Template : public eng::Behaviour {
 public:
  eng::GameObject* SceneThings = nullptr;
  float delay = 1.0f;
  eng::AsyncOperationPtr operation;
  std::function<void()> localCallback;

  static eng::Ref<LoadingScreenManager_Template> instance;
  static bool isActive;
  static bool byIndex;
  static int sceneToLoad;
  static std::string SceneToLoadName;
  static std::function<void()> _staticCallback;

  // Requests a load through the screen; false when it was ignored (no screen, or one already loading,
  // or nothing to load). The loading-scene argument is not used: that scene is already loaded.
  static bool LoadScene(const std::string& loadingSceneName, const std::string& sceneToLoadName,
                        std::function<void()> callback);
  static bool LoadScene(const std::string& loadingSceneName, int sceneToLoadIndex, std::function<void()> callback);
  static bool LoadScene(int loadingSceneIndex, int sceneToLoadIndex, std::function<void()> callback);
  static bool LoadScene(int loadingSceneIndex, const std::string& sceneToLoadName, std::function<void()> callback);

  bool isLoading() const;
  float operationProgress() const;

  void Awake() override;
  void OnDestroy() override;

  virtual void BeforeStart() = 0;
  virtual void AfterStart(std::function<void()> Continua) = 0;
  virtual void ShowLoadingVisuals() = 0;
  virtual void LoadingVisualsUpdate(float progress) = 0;
  virtual void ShowCompletionVisuals(std::function<void()> callback) = 0;

 protected:
  bool Init();
  eng::Routine LoadAsync();
  void StartOperation();
  bool DoneLoading() const;
  void FinishOperation();
  eng::Routine waitForFinish();
  void Firecallback(const std::string& unloadedScene);

  int unloaded_id_ = -1;
};

class LoadingScreenManager : public LoadingScreenManager_Template {
 public:
  eng::CanvasGroup* myCG = nullptr;
  eng::Transform* iconLoading = nullptr;
  eng::Text* loadingText = nullptr;
  eng::RoutineHandle spinLoading;
  eng::RoutineHandle textLoading;

  // ---- flags shared with the ad code, the level scene and other modules ----
  static bool _waitInt;
  static bool WaitInterstitial() { return _waitInt; }
  static void SetWaitInterstitial(bool v) {
    _waitInt = v;
    if (v) wasAd = true;
  }
  static bool wasAd;
  static bool WaitingOthers;
  static bool InitInterstitial;
  static std::vector<std::function<void()>> WaitForOthers_Starter;
  static std::function<void()> WaitForOthers_Finisher;
  static void WaitForOthers_AddStarter(std::function<void()> starter);

  // What the end-of-load wait asks of other subsystems (unset: nothing to do).
  static inline std::function<void()> SkipEnterAnim;                                   // the level scene
  static inline std::function<void(std::function<void()> done)> ShowInitialDynamicAd;  // the ad manager

  void ShowLoadingVisuals() override;
  void ResetLoadingScreen();
  void LoadingVisualsUpdate(float) override {}
  void ShowCompletionVisuals(std::function<void()> callback) override { callback(); }
  void BeforeStart() override;
  void AfterStart(std::function<void()> Continua) override;

  // The text shown by the loading-text routine: the translation without its last n characters.
  static std::string LoadingTextFrame(const std::string& translated, int n);

 private:
  eng::Routine _sunlightRotator();
  eng::Routine LoadingText();
  eng::Routine _waitInterstitial(std::function<void(bool)> completion);
  eng::Routine Fade(float from, float to, float seconds, std::function<void()> then);
};
