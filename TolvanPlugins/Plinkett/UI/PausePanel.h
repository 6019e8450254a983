#pragma once
// The level's pause screen: it opens when the app loses focus during play and shows the level's
// title and the words found. On continuing it may first show an interstitial or an app-open ad when
// the ad manager's pause check asks for one; the wait for that ad ends when the ad closes or fails,
// when the app regains focus, or after a real-time limit, so the panel never stays up for an ad
// that cannot come.
#include <functional>
#include <string>

#include "engine/core/game_object.h"
#include "engine/core/routine.h"

namespace eng {
class Text;
}

class PausePanel : public eng::Behaviour {
 public:
  // ---- authored ----
  eng::GameObject* MainPausePanel = nullptr;
  eng::Text* originalLevelText = nullptr;
  eng::Text* levelText = nullptr;
  eng::Text* wordsText = nullptr;

  static eng::Ref<PausePanel> i;
  bool outOfApp = false;
  // Called with true when the panel opens and false when play resumes.
  std::function<void(bool)> OnPause;

  // How long a shown ad may keep the panel waiting (seconds of real time).
  static inline float AdWaitLimit = 45.0f;
  // How long an ad due on continuing may take to load (seconds of real time).
  static inline float AdLoadLimit = 0.5f;

  // The return ad is an app-open ad.
  static bool isAppOpen();

  void Awake() override;
  void OnDestroy() override;
  void OnApplicationFocus(bool focus) override;

  void Pause();
  void UnPause();
  void UpdateUI();

 private:
  void Continue();
  eng::Routine _adWait(std::function<bool()> isLoaded, std::function<void()> show, std::string what);
  eng::RoutineHandle wait_;
};
