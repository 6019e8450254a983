#include "TolvanPlugins/ResolutionChecker/ResolutionChecker.h"

#include "TolvanPlugins/BasicTools/Utils/GEvents.h"
#include "engine/core/engine.h"
#include "engine/core/math.h"
#include "engine/core/reset.h"
#include "engine/screen/screen.h"
#include "engine/ui/canvas.h"
#include "platform/android/android_utils.h"

Orientation ResolutionChecker::defaultOrientation = Orientation::Portrait;
eng::Ref<ResolutionChecker> ResolutionChecker::_instance;
Orientation ResolutionChecker::ScreenOrientation = Orientation::Portrait;
eng::Signal<Orientation> ResolutionChecker::OnOrientationChanged;
eng::Signal<Orientation> ResolutionChecker::OnAfterScreenModeChanged;
eng::Signal<> ResolutionChecker::OnScreenResolutionChanged;
bool ResolutionChecker::DeviceAutoRotate = false;
bool ResolutionChecker::initial_autorotateToPortrait = true;
bool ResolutionChecker::initial_autorotateToPortraitUpsideDown = true;
bool ResolutionChecker::initial_autorotateToLandscapeLeft = true;
bool ResolutionChecker::initial_autorotateToLandscapeRight = true;

namespace {
const bool kReset = eng::OnReset([] {
  ResolutionChecker::defaultOrientation = Orientation::Portrait;
  ResolutionChecker::_instance.Reset();
  ResolutionChecker::ScreenOrientation = Orientation::Portrait;
  ResolutionChecker::OnOrientationChanged.Clear();
  ResolutionChecker::OnAfterScreenModeChanged.Clear();
  ResolutionChecker::OnScreenResolutionChanged.Clear();
  ResolutionChecker::DeviceAutoRotate = false;
  ResolutionChecker::initial_autorotateToPortrait = ResolutionChecker::initial_autorotateToPortraitUpsideDown =
      ResolutionChecker::initial_autorotateToLandscapeLeft = ResolutionChecker::initial_autorotateToLandscapeRight = true;
});

const char* Name(Orientation o) { return o == Orientation::Landscape ? "Landscape" : "Portrait"; }

void AllowOnly(Orientation o) {
  const bool portrait = o == Orientation::Portrait;
  eng::Screen::SetAutorotateToPortrait(portrait);
  eng::Screen::SetAutorotateToPortraitUpsideDown(portrait);
  eng::Screen::SetAutorotateToLandscapeLeft(!portrait);
  eng::Screen::SetAutorotateToLandscapeRight(!portrait);
}
}  // namespace

ResolutionChecker* ResolutionChecker::instance() {
  if (!_instance && eng::Engine::Current()) _instance.Reset(eng::FindObjectOfType<ResolutionChecker>());
  return _instance.get();
}

void ResolutionChecker::InitializeResChecker(Orientation defaultOrientation_) {
  initial_autorotateToPortrait = eng::Screen::autorotateToPortrait();
  initial_autorotateToPortraitUpsideDown = eng::Screen::autorotateToPortraitUpsideDown();
  initial_autorotateToLandscapeLeft = eng::Screen::autorotateToLandscapeLeft();
  initial_autorotateToLandscapeRight = eng::Screen::autorotateToLandscapeRight();
  defaultOrientation = defaultOrientation_;
  DeviceAutoRotate = DeviceAutoRotationIsOn();
  UnlockScreenRotation();
  eng::Screen::SetOrientation(eng::ScreenOrientation::AutoRotation);
}

bool ResolutionChecker::DeviceAutoRotationIsOn() {
  try {
    return platform::android::Helper()->GetSystemSettingInt("accelerometer_rotation") == 1;
  } catch (...) {
    return true;
  }
}

void ResolutionChecker::UnlockScreenRotation() {
  if (DeviceAutoRotate) {
    eng::Screen::SetAutorotateToPortrait(initial_autorotateToPortrait);
    eng::Screen::SetAutorotateToPortraitUpsideDown(initial_autorotateToPortraitUpsideDown);
    eng::Screen::SetAutorotateToLandscapeLeft(initial_autorotateToLandscapeLeft);
    eng::Screen::SetAutorotateToLandscapeRight(initial_autorotateToLandscapeRight);
    return;
  }
  AllowOnly(defaultOrientation);
}

void ResolutionChecker::LockScreenRotation() {
  if (eng::Screen::height() > eng::Screen::width() && DeviceAutoRotate) {
    AllowOnly(defaultOrientation);
    return;
  }
  eng::Screen::SetAutorotateToPortrait(!DeviceAutoRotate);
  eng::Screen::SetAutorotateToPortraitUpsideDown(!DeviceAutoRotate);
  eng::Screen::SetAutorotateToLandscapeLeft(DeviceAutoRotate);
  eng::Screen::SetAutorotateToLandscapeRight(DeviceAutoRotate);
}

void ResolutionChecker::Awake() {
  if (!_instance) _instance.Reset(this);
  if (!AvoidFirstCheck) Fire();
  StopChecker();
  ScreenCheckerRoutine = StartCoroutine(Watch());
}

void ResolutionChecker::OnEnable() {
  if (!ScreenCheckerRoutine.isRunning()) ScreenCheckerRoutine = StartCoroutine(Watch());
}

void ResolutionChecker::OnDisable() { StopChecker(); }

void ResolutionChecker::StopChecker() {
  StopCoroutine(ScreenCheckerRoutine);
  ScreenCheckerRoutine = {};
}

eng::Routine ResolutionChecker::Watch() {
  while (true) {
    resCheck = eng::Screen::size();
    auto changed = [this] {
      const eng::Vec2 now = eng::Screen::size();
      return !eng::mathf::Approximately(now.x, resCheck.x) || !eng::mathf::Approximately(now.y, resCheck.y);
    };
    co_await eng::WaitUntil(changed);
    resCheck = eng::Screen::size();
    Fire();
  }
}

void ResolutionChecker::Fire() {
  if (instance() != this) return;
  OnScreenResolutionChanged.Invoke();
  GEvent_Resolution_ScreenResolutionChanged e;
  e.Description = "ResolutionChecker: Screen Resolution Changed ";
  e.FireEvent();
  UpdateScreenMode(true);
}

void ResolutionChecker::UpdateScreenMode(bool) {
  Orientation now = defaultOrientation;
  if (DeviceAutoRotate) now = eng::Screen::width() >= eng::Screen::height() ? Orientation::Landscape : Orientation::Portrait;
  if (now == ScreenOrientation) return;
  ScreenOrientation = now;
  GEvent_Resolution_OrientationChanged before;
  before.NewOrientation = now;
  before.Description = std::string("ResolutionChecker: Screen Orientation Changed to ") + Name(now);
  before.FireEvent();
  OnOrientationChanged.Invoke(now);
  eng::Canvas::ForceUpdateCanvases();
  GEvent_Resolution_OrientationChanged_After after;
  after.NewOrientation = now;
  after.Description = std::string("ResolutionChecker: (after) Screen Orientation Changed to ") + Name(now);
  after.FireEvent();
  OnAfterScreenModeChanged.Invoke(now);
}
