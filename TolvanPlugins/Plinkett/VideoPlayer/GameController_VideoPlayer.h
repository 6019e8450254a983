#pragma once
// The level scene's capture variant, for recording videos of play: the level starts with only the
// fade-in (no gift, review, streak, bees, tutorial, banner or notification check), and the level end
// stops after finishing the session. Reachable only through the developer option `--video-capture`.
// `Dedo_VideoPlayer` is a finger sprite that follows the pointer during drags, so they show in the
// recording. The capture's wheel tiles (SingleLetter_VideoPlayer.h) and its sound
// (MusicStarter_VideoPlayer.h) have their own files.
#include <functional>

#include "TolvanPlugins/BasicTools/Utils/GEvents.h"
#include "TolvanPlugins/GameFlow/GameController.h"
#include "engine/core/math.h"

class BackgroundCanvas;
namespace eng {
class Camera;
class RectTransform;
}  // namespace eng

class GameController_VideoPlayer : public GameController {
 public:
  bool Hidden = false;
  BackgroundCanvas* backgroundManager = nullptr;
  int Fondo = 1;  // the background theme to record
  // Recolours the selection line from the theme (the line sets it).
  static inline std::function<void()> UpdateLineColor;

  // The developer option that makes the level scene this variant.
  static bool CaptureMode();
  static void SetCaptureMode(bool on);

  void Awake() override;
  void StartMe() override;
  void FireHiddenCoinAnimation(int amount) override;
  void _AfterAnimationCoins() override;

 protected:
  eng::Routine BannerCloser() override;
};

class Dedo_VideoPlayer : public eng::Behaviour {
 public:
  eng::Camera* cam = nullptr;
  eng::RectTransform* Anchor = nullptr;
  eng::RectTransform* Dedo = nullptr;
  float followTime_First = 0.01f;
  float followTime = 0.2f;
  eng::Vec3 Target;

  void Start() override;
  void OnDisable() override;

  void OnDown(GEvent_Letter_OnDown& e);
  void OnUpdate(GEvent_Letter_OnUpdate& e);
  void OnUp(GEvent_Letter_OnUp& e);

 private:
  eng::Routine Follow();
  eng::Vec3 PointerToWorld(eng::Vec3 screen) const;
  bool listening_ = false;
};
