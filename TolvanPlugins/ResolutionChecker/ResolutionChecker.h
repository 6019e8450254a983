#pragma once
// The screen watcher: checks the screen size once a frame and, when it changes, tells the size
// listeners, works out the orientation and tells the orientation listeners before and after every
// canvas has rebuilt its layout.
//
//   ResolutionChecker::OnScreenResolutionChanged.Add([] { Refit(); });
//
// Module "ResolutionChecker" (after "GameFlow: Data Load") decides which orientations the screen may
// take: the game's default one, or, when the device's auto-rotation is on, every allowed one. It keeps
// one watcher on the start-up object for the whole run; scenes may add their own (only the first
// watcher notifies).
#include "TolvanPlugins/BasicTools/Utils/GEventTypes.h"
#include "engine/core/game_object.h"
#include "engine/core/math.h"
#include "engine/core/signal.h"

class ResolutionChecker : public eng::Behaviour {
 public:
  static Orientation defaultOrientation;
  bool AvoidFirstCheck = false;
  static eng::Ref<ResolutionChecker> _instance;
  static ResolutionChecker* instance();
  static ResolutionChecker* i() { return instance(); }
  static Orientation ScreenOrientation;
  static eng::Signal<Orientation> OnOrientationChanged;
  static eng::Signal<Orientation> OnAfterScreenModeChanged;
  static eng::Signal<> OnScreenResolutionChanged;
  eng::Vec2 resCheck;
  eng::RoutineHandle ScreenCheckerRoutine;
  static bool DeviceAutoRotate;
  static bool initial_autorotateToPortrait, initial_autorotateToPortraitUpsideDown, initial_autorotateToLandscapeLeft,
      initial_autorotateToLandscapeRight;

  static void InitializeResChecker(Orientation defaultOrientation);
  // The device's auto-rotate switch; true when it cannot be read.
  static bool DeviceAutoRotationIsOn();
  static void UnlockScreenRotation();
  static void LockScreenRotation();
  // One check (only the first watcher notifies).
  void Fire();
  static void UpdateScreenMode(bool);
  void StopChecker();

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  eng::Routine Watch();
};
