#pragma once
// A background view: shows the current theme's picture and cross-fades to a new one.
//
// Every view re-checks its picture when it is enabled; a view marked dontDestroyOnLoad lives across
// scene loads and checks again each time the "Game" scene is entered. A cross-fade waits until the
// loading screen is gone, except the game's first one (DoFirstTransition), which is quicker and
// starts at once. Changes that arrive while a fade runs towards another picture queue up.
#include <string>
#include <vector>

#include "TolvanPlugins/BasicTools/Utils/GEvents.h"
#include "engine/core/game_object.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"

class BackgroundCanvas : public eng::Behaviour {
 public:
  bool dontDestroyOnLoad = false;
  bool InstantChange = false;
  bool CopiesLastSprite = false;
  eng::Ref<eng::Image> background;
  eng::Ref<eng::Image> backgroundTransition;
  eng::Ref<eng::CanvasGroup> canvasGroupTransition;
  float transitionDuration = 2;
  bool DoFirstTransition = false;
  float firstTransitionDuration = 0.5f;

  static bool IsFirstTransitionDone;
  static std::string LastPickedSprite;  // empty: none picked yet

  eng::RoutineHandle transitionCor;
  std::string transitionTo;
  std::vector<std::string> Queue;  // pictures of pending cross-fade starts

  // A full-size view under `parent` (a background image and the cross-fade image over it), showing at
  // first the picture shown last (or the current theme's), so a scene opens on the theme the player
  // saw and fades to a new one after a rank-up.
  static BackgroundCanvas* Create(eng::Transform* parent);

  void Check();
  void ChangeBG() { Change_BG(); }
  void Change_BG();
  bool isInTransition() const { return fading_; }

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  void StartFade(const std::string& picture);
  eng::Routine CrossFade(std::string picture);
  eng::Routine WaitForProfile();
  void OnSceneChange(GEvent_GF_SceneChange& e);
  bool fading_ = false;
  bool listening_ = false;
};

// Holder of one scene object that can be shown or hidden.
class BG_Controller : public eng::Behaviour {
 public:
  static eng::Ref<BG_Controller> _instance;
  eng::Ref<eng::GameObject> BG;

  static BG_Controller* i();
  static BG_Controller* instance() { return i(); }
  void SetActive(bool active) {
    if (auto* g = BG.get()) g->SetActive(active);
  }
  void Awake() override {
    if (!_instance) _instance.Reset(this);
  }
};
