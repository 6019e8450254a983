#pragma once
// Keeps a full-screen canvas's content inside the screen's safe area: anchors the child "SafeArea"
// (or another content rect) to it, or scales the content down to fit, and stretches optional zone
// panels over the strips between the safe area and the screen edges. Re-fits at start, on the screen
// watcher's size notices and when the safe area changes.
//
// Every fit starts from the content's authored anchors, offsets, position and scale, so repeated
// fits never drift or shrink it.
#include <optional>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/math.h"
#include "engine/core/signal.h"
#include "engine/screen/screen.h"

namespace eng {
class Canvas;
class RectTransform;
class CanvasScaler;
}  // namespace eng

class SafeAreaHelper : public eng::Behaviour {
 public:
  static eng::Signal<> onOrientationChange;
  static eng::Signal<> onResolutionChange;
  static bool isLandscape;
  static std::vector<eng::Ref<SafeAreaHelper>> helpers;
  static bool screenChangeVarsInitialized;
  static eng::ScreenOrientation lastOrientation;
  static eng::Vec2 lastResolution;
  static eng::Rect lastSafeArea;

  eng::Ref<eng::Canvas> canvas;
  eng::Ref<eng::RectTransform> rectTransform;
  eng::Ref<eng::RectTransform> safeAreaTransform;
  bool useScale = false;
  eng::Ref<eng::RectTransform> TopSafeZoneRT, BottomSafeZoneRT, LeftSafeZoneRT, RightSafeZoneRT;
  bool UpdateOnResolutionChange = true;

  static eng::Rect GetSafeArea() { return eng::Screen::safeArea(); }
  static bool IsSafeArea();
  static bool IsBottomSafeArea();
  static bool IsTopSafeArea();
  static bool IsLeftSafeArea();
  static bool IsRightSafeArea();
  static eng::Vec2 GetCanvasSize();
  static eng::Vec2 GetSafeAreaSize();

  void ApplySafeArea();
  void ApplyMainSafeArea();
  void ApplyMainSafeArea_Scale();
  void ApplyTopSafeArea();
  void ApplyBottomSafeArea();
  void ApplyLeftSafeArea();
  void ApplyRightSafeArea();
  void resChanged_listener();

  static void OrientationChanged();
  static void SafeAreaChanged();
  static void ResolutionChanged();

  void Awake() override;
  void Start() override;
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;
  void OnDestroy() override;

 private:
  struct Authored {
    eng::Vec2 anchorMin, anchorMax, offsetMin, offsetMax;
    eng::Vec3 position, scale;
  };
  void RememberAuthored();
  void RestoreAuthored();
  eng::Vec2 CanvasPixels() const;
  void Zone(eng::RectTransform* zone, eng::Vec2 min, eng::Vec2 max);
  std::optional<Authored> authored_;
  int listener_ = -1;
};

// Sets a constant-pixel canvas's scale factor from the 1080 x 1920 reference, each time it is enabled.
class CanvasRescaler : public eng::Behaviour {
 public:
  bool isVertical = true;
  eng::Ref<eng::CanvasScaler> _CS;
  eng::CanvasScaler* MyCanvasScaler();
  void OnEnable() override;
};

// Narrows a panel that is relatively wider than the screen, each time it is enabled.
class CanvasChecker : public eng::Behaviour {
 public:
  eng::Ref<eng::RectTransform> myRT;
  void OnEnable() override;
};
