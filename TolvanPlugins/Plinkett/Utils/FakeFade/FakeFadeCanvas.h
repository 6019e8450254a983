#pragma once
// A fade that leaves the canvas underneath alone: a full-screen cover image whose alpha is the
// complement of the fade value (value 1: no cover; 0: fully opaque). While the cover is fully
// opaque, `objetsToDisable` (the scene behind it) are inactive.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "TolvanPlugins/Plinkett/Utils/FadeRun.h"
#include "engine/core/game_object.h"

namespace eng {
class Image;
class RawImage;
}  // namespace eng

class FakeFadeCanvas : public eng::Behaviour {
 public:
  static eng::Ref<FakeFadeCanvas> _instance;
  static FakeFadeCanvas* i();
  static FakeFadeCanvas* instance() { return i(); }
  static void SetInstance(FakeFadeCanvas* c) { _instance.Reset(c); }

  bool isSingleton = false;
  bool DoDontDestroyOnLoad = false;
  eng::Ref<eng::Image> RealBackground;
  eng::Ref<eng::RawImage> FakeBackground;
  std::optional<std::vector<eng::Ref<eng::GameObject>>> objetsToDisable;

  void Awake() override;
  void OnEnable() override;

  // `After` receives the cover's final alpha.
  void FadeTo(float from, float to, float timeToFade, std::function<void(float)> After = nullptr, bool soft = false);
  void SetAlpha(float alpha);
  float GetAlpha() const;
  float alpha() const;           // the cover's own alpha
  void SetCoverAlpha(float a);   // keeps the cover's colour
  void SetActiveAllObjs(bool active);
  static std::string BackgroundSprite();

  // The fake fade routine as the fade canvas and the pop-ups use it.
  eng::RoutineHandle StartFade(float from, float to, float time, std::function<void(float)> After);

 protected:
  virtual eng::Routine fadeTo(float from, float to, float time, std::shared_ptr<FadeRun> run);

 private:
  FadeSlot slot_;
};

// Approximate float equality of the fades.
bool FadeApproximately(float x, float y);
