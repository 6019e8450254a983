#include "TolvanPlugins/ResolutionChecker/SafeAreaHelper.h"

#include <algorithm>

#include "TolvanPlugins/BasicTools/Utils/Extensions.h"
#include "TolvanPlugins/ResolutionChecker/ResolutionChecker.h"
#include "engine/core/engine.h"
#include "engine/core/reset.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"

eng::Signal<> SafeAreaHelper::onOrientationChange;
eng::Signal<> SafeAreaHelper::onResolutionChange;
bool SafeAreaHelper::isLandscape = false;
std::vector<eng::Ref<SafeAreaHelper>> SafeAreaHelper::helpers;
bool SafeAreaHelper::screenChangeVarsInitialized = false;
eng::ScreenOrientation SafeAreaHelper::lastOrientation = eng::ScreenOrientation::Portrait;
eng::Vec2 SafeAreaHelper::lastResolution{0, 0};
eng::Rect SafeAreaHelper::lastSafeArea{0, 0, 0, 0};

namespace {
const bool kReset = eng::OnReset([] {
  SafeAreaHelper::onOrientationChange.Clear();
  SafeAreaHelper::onResolutionChange.Clear();
  SafeAreaHelper::isLandscape = false;
  SafeAreaHelper::helpers.clear();
  SafeAreaHelper::screenChangeVarsInitialized = false;
  SafeAreaHelper::lastOrientation = eng::ScreenOrientation::Portrait;
  SafeAreaHelper::lastResolution = {0, 0};
  SafeAreaHelper::lastSafeArea = {0, 0, 0, 0};
});

bool SameRect(const eng::Rect& a, const eng::Rect& b) {
  return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
}
}  // namespace

// ---- the safe area ----

bool SafeAreaHelper::IsSafeArea() {
  const eng::Rect a = GetSafeArea();
  using eng::mathf::Approximately;
  return !(Approximately(a.x, 0) && Approximately(a.y, 0) && Approximately(a.width, 1) && Approximately(a.height, 1));
}
bool SafeAreaHelper::IsBottomSafeArea() { return IsSafeArea() && GetSafeArea().y > 0; }
bool SafeAreaHelper::IsTopSafeArea() {
  const eng::Rect a = GetSafeArea();
  return IsSafeArea() && a.y + a.height < eng::Screen::height();
}
bool SafeAreaHelper::IsLeftSafeArea() { return IsSafeArea() && GetSafeArea().x > 0; }
bool SafeAreaHelper::IsRightSafeArea() {
  const eng::Rect a = GetSafeArea();
  return IsSafeArea() && a.x + a.width < eng::Screen::width();
}

eng::Vec2 SafeAreaHelper::GetCanvasSize() {
  for (auto& h : helpers)
    if (h && h->rectTransform) return h->rectTransform->sizeDelta();
  return {0, 0};
}

eng::Vec2 SafeAreaHelper::GetSafeAreaSize() {
  for (auto& h : helpers)
    if (h && h->safeAreaTransform) return h->safeAreaTransform->sizeDelta();
  return GetCanvasSize();
}

// ---- life cycle ----

void SafeAreaHelper::Awake() {
  if (std::find(helpers.begin(), helpers.end(), eng::Ref<SafeAreaHelper>(this)) == helpers.end()) helpers.emplace_back(this);
  canvas.Reset(GetComponent<eng::Canvas>());
  rectTransform.Reset(dynamic_cast<eng::RectTransform*>(transform()));
  if (!safeAreaTransform)
    if (auto* child = transform()->Find("SafeArea")) safeAreaTransform.Reset(dynamic_cast<eng::RectTransform*>(child));
  if (!screenChangeVarsInitialized) {
    lastOrientation = eng::Screen::orientation();
    lastResolution = eng::Screen::size();
    lastSafeArea = GetSafeArea();
    screenChangeVarsInitialized = true;
  }
}

void SafeAreaHelper::Start() { ApplySafeArea(); }

void SafeAreaHelper::OnEnable() {
  if (!UpdateOnResolutionChange || listener_ >= 0) return;
  eng::Ref<SafeAreaHelper> self(this);
  listener_ = ResolutionChecker::OnScreenResolutionChanged.Add([self] {
    if (self) self->resChanged_listener();
  });
}

void SafeAreaHelper::OnDisable() {
  if (listener_ >= 0) ResolutionChecker::OnScreenResolutionChanged.Remove(listener_);
  listener_ = -1;
}

void SafeAreaHelper::OnDestroy() {
  OnDisable();
  std::erase_if(helpers, [this](auto& h) { return !h || h.get() == this; });
}

void SafeAreaHelper::resChanged_listener() {
  if (UpdateOnResolutionChange) ApplySafeArea();
}

void SafeAreaHelper::Update() {
  std::erase_if(helpers, [](auto& h) { return !h; });
  if (helpers.empty() || helpers.front().get() != this) return;
  if (!eng::Application::isMobilePlatform()) {
    const eng::Vec2 size = eng::Screen::size();
    if (size.x != lastResolution.x || size.y != lastResolution.y) ResolutionChanged();
    return;
  }
  if (eng::Screen::orientation() != lastOrientation) OrientationChanged();
  if (!SameRect(GetSafeArea(), lastSafeArea)) SafeAreaChanged();
}

void SafeAreaHelper::OrientationChanged() {
  lastOrientation = eng::Screen::orientation();
  lastResolution = eng::Screen::size();
  isLandscape = lastOrientation == eng::ScreenOrientation::LandscapeLeft ||
                lastOrientation == eng::ScreenOrientation::LandscapeRight;
  onOrientationChange.Invoke();
}

void SafeAreaHelper::SafeAreaChanged() {
  lastSafeArea = GetSafeArea();
  auto all = helpers;
  for (auto& h : all)
    if (h) h->ApplySafeArea();
}

void SafeAreaHelper::ResolutionChanged() {
  lastResolution = eng::Screen::size();
  isLandscape = eng::Screen::height() < eng::Screen::width();
  onResolutionChange.Invoke();
}

// ---- fitting ----

eng::Vec2 SafeAreaHelper::CanvasPixels() const {
  if (canvas) {
    const eng::Rect r = canvas->pixelRect();
    return {r.width, r.height};
  }
  return eng::Screen::size();
}

void SafeAreaHelper::RememberAuthored() {
  if (authored_ || !safeAreaTransform) return;
  auto* c = safeAreaTransform.get();
  authored_ = Authored{c->anchorMin(), c->anchorMax(), c->offsetMin(), c->offsetMax(), c->localPosition(), c->localScale()};
}

void SafeAreaHelper::RestoreAuthored() {
  if (!authored_ || !safeAreaTransform) return;
  auto* c = safeAreaTransform.get();
  c->SetAnchors(authored_->anchorMin, authored_->anchorMax);
  c->SetOffsetMin(authored_->offsetMin);
  c->SetOffsetMax(authored_->offsetMax);
  c->SetLocalScale(authored_->scale);
}

void SafeAreaHelper::ApplySafeArea() {
  if (!IsSafeArea()) return;
  if (safeAreaTransform) {
    RememberAuthored();
    RestoreAuthored();
    if (useScale) {
      ApplyMainSafeArea_Scale();
    } else {
      ApplyMainSafeArea();
    }
  }
  ApplyTopSafeArea();
  ApplyBottomSafeArea();
  ApplyLeftSafeArea();
  ApplyRightSafeArea();
}

void SafeAreaHelper::ApplyMainSafeArea() {
  if (!safeAreaTransform) return;
  const eng::Rect a = GetSafeArea();
  const eng::Vec2 s = CanvasPixels();
  if (s.x <= 0 || s.y <= 0) return;
  safeAreaTransform->SetAnchors({a.x / s.x, a.y / s.y}, {(a.x + a.width) / s.x, (a.y + a.height) / s.y});
}

void SafeAreaHelper::ApplyMainSafeArea_Scale() {
  if (!safeAreaTransform) return;
  auto* c = safeAreaTransform.get();
  const eng::Vec2 min = c->anchorMin(), max = c->anchorMax();
  ApplyMainSafeArea();
  eng::Canvas::ForceUpdateCanvases();
  const eng::Vec3 p = c->localPosition();
  c->SetAnchors(min, max);
  if (authored_) {
    c->SetOffsetMin(authored_->offsetMin);
    c->SetOffsetMax(authored_->offsetMax);
  }
  eng::Canvas::ForceUpdateCanvases();
  const eng::Rect a = GetSafeArea();
  const eng::Vec2 s = CanvasPixels();
  if (s.x <= 0 || s.y <= 0) return;
  const float f = std::min(a.width / s.x, a.height / s.y);
  const eng::Vec3 scale = c->localScale();
  c->SetLocalScale({scale.x * f, scale.y * f, 1});
  c->SetLocalPosition({p.x * f, p.y * f, p.z * f});
}

void SafeAreaHelper::Zone(eng::RectTransform* zone, eng::Vec2 min, eng::Vec2 max) {
  if (zone) zone->SetAnchors(min, max);
}

void SafeAreaHelper::ApplyTopSafeArea() {
  const eng::Rect a = GetSafeArea();
  const eng::Vec2 s = CanvasPixels();
  Zone(TopSafeZoneRT.get(), {a.x / s.x, (a.y + a.height) / s.y}, {(a.x + a.width) / s.x, 1});
}
void SafeAreaHelper::ApplyBottomSafeArea() {
  const eng::Rect a = GetSafeArea();
  const eng::Vec2 s = CanvasPixels();
  Zone(BottomSafeZoneRT.get(), {a.x / s.x, 0}, {(a.x + a.width) / s.x, a.y / s.y});
}
void SafeAreaHelper::ApplyLeftSafeArea() {
  const eng::Rect a = GetSafeArea();
  const eng::Vec2 s = CanvasPixels();
  Zone(LeftSafeZoneRT.get(), {0, a.y / s.y}, {a.x / s.x, (a.y + a.height) / s.y});
}
void SafeAreaHelper::ApplyRightSafeArea() {
  const eng::Rect a = GetSafeArea();
  const eng::Vec2 s = CanvasPixels();
  Zone(RightSafeZoneRT.get(), {(a.x + a.width) / s.x, a.y / s.y}, {1, (a.y + a.height) / s.y});
}

// ---- canvas fitting ----

eng::CanvasScaler* CanvasRescaler::MyCanvasScaler() {
  if (!_CS) _CS.Reset(GetComponent<eng::CanvasScaler>());
  return _CS.get();
}

void CanvasRescaler::OnEnable() {
  eng::CanvasScaler* scaler = MyCanvasScaler();
  if (!scaler || scaler->uiScaleMode() != eng::CanvasScaler::ScaleMode::ConstantPixelSize) return;
  const float w = static_cast<float>(eng::Screen::width()), h = static_cast<float>(eng::Screen::height());
  if (isVertical) {
    scaler->SetScaleFactor(h / (w > h ? 1080.0f : 1920.0f));
  } else {
    scaler->SetScaleFactor(w / (h > w ? 1080.0f : 1920.0f));
  }
}

void CanvasChecker::OnEnable() {
  if (!myRT) myRT.Reset(dynamic_cast<eng::RectTransform*>(transform()));
  if (!myRT) return;
  const float width = Extensions::GetWidth(myRT.get()), height = Extensions::GetHeight(myRT.get());
  if (width <= 0) return;
  const float screenRatio = static_cast<float>(eng::Screen::height()) / static_cast<float>(eng::Screen::width());
  if (height / width < screenRatio) Extensions::SetWidth(myRT.get(), height / screenRatio);
}
