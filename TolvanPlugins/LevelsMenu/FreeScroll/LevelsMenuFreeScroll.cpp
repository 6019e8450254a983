#include "TolvanPlugins/LevelsMenu/FreeScroll/LevelsMenuFreeScroll.h"

#include <algorithm>
#include <cmath>

#include "TolvanPlugins/BasicTools/Trace/Trace.h"
#include "TolvanPlugins/ResolutionChecker/ResolutionChecker.h"
#include "engine/core/engine.h"
#include "engine/input/input.h"
#include "engine/screen/screen.h"

namespace {
constexpr float kWallMargin = 0.01f;

float Sign(float v) { return v < 0 ? -1.0f : 1.0f; }
}  // namespace

bool LevelsMenuFreeScroll::ResolutionChecker_Landscape() {
  return ResolutionChecker::ScreenOrientation == Orientation::Landscape;
}

void LevelsMenuFreeScroll::Awake() {
  if (!camera) camera.Reset(GetComponent<MapViewport>());
}

MapViewport* LevelsMenuFreeScroll::Cam() {
  if (!camera) camera.Reset(GetComponent<MapViewport>());
  return camera.get();
}

// ---- camera size ----

float LevelsMenuFreeScroll::CameraSize() {
  if (ScrollOrientation == ScrollAxis::Vertical) {
    auto* cam = Cam();
    return cam ? cam->orthographicSize() : 0;
  }
  if (!ortInit) {
    ortInit = true;
    realOrt = Max_Zoom();
  }
  return realOrt;
}

void LevelsMenuFreeScroll::SetCameraSize(float value) {
  auto* cam = Cam();
  if (ScrollOrientation == ScrollAxis::Vertical) {
    if (cam) cam->SetOrthographicSize(value);
    return;
  }
  ortInit = true;
  realOrt = value;
  const float w = static_cast<float>(eng::Screen::width());
  const float h = static_cast<float>(eng::Screen::height());
  if (cam) cam->SetOrthographicSize(Landscape() ? value / h * w : value / w * h);
}

eng::Vec2 LevelsMenuFreeScroll::HalfCamera() const {
  return camera ? camera->HalfView() : eng::Vec2{};
}

eng::Vec3 LevelsMenuFreeScroll::mousepos() const {
  if (!camera) return {};
  const int n = eng::Input::touchCount();
  if (n < 2) return camera->ScreenToWorldPoint(eng::Input::mousePosition());
  eng::Vec2 sum;
  for (const auto& t : eng::Input::touches()) sum += t.position;
  const eng::Vec2 avg = sum / static_cast<float>(n);
  return camera->ScreenToWorldPoint({avg.x, avg.y, 0});
}

// ---- per frame ----

void LevelsMenuFreeScroll::Update() {
  if (!FixedMode) {
    Pinch();
    Touch();
  }
  FollowTargetPosition();
  FollowTargetZoom();
}

void LevelsMenuFreeScroll::StopAnimation() {
  eng::Input::ResetInputAxes();
  Animating = false;
  AnimatingZoom = false;
  if (auto* cam = Cam()) LerpPosition = cam->position().xy();
  LerpZoom = CameraSize();
}

void LevelsMenuFreeScroll::StopInertia() {
  if (inertiaCo.state()) StopCoroutine(inertiaCo);
  inertiaCo = {};
}

void LevelsMenuFreeScroll::Touch() {
  if (FixedMode) return;
  const eng::Vec3 pointer = mousepos();
  if (eng::Input::GetMouseButtonUp(0)) {
    if (Animating) return;
    draggin = false;
    EndDrag(pointer);
  }
  if (eng::Input::GetMouseButtonDown(0)) {
    if (Animating) {
      if (!PlayerCanSkipAnimation) return;
      StopAnimation();
    }
    draggin = true;
    BeginDrag(pointer);
  }
  if (eng::Input::GetMouseButton(0) && draggin) {
    if (Animating) {
      if (!PlayerCanSkipAnimation) return;
      StopAnimation();
    }
    Drag(pointer);
  }
}

void LevelsMenuFreeScroll::BeginDrag(eng::Vec3 pointer) {
  if (Animating) {
    if (!PlayerCanSkipAnimation) return;
    StopAnimation();
  }
  isDragging = true;
  StopInertia();
  LastMousePos = OriginalMousePos = pointer;
}

void LevelsMenuFreeScroll::Drag(eng::Vec3 pointer) {
  if (!isDragging) return;
  if (Animating) {
    if (!PlayerCanSkipAnimation) return;
    StopAnimation();
  }
  // The world point first pressed comes back under the finger.
  LerpPosition += (OriginalMousePos - pointer).xy();
  CheckCameraPosition();
  LastMousePos = pointer;
}

void LevelsMenuFreeScroll::EndDrag(eng::Vec3 pointer) {
  if (!isDragging || Animating) return;
  isDragging = false;
  if (!Inertia) return;
  const eng::Vec2 away = (OriginalMousePos - pointer).xy();
  const float length = away.magnitude();
  const eng::Vec2 direction = length > 1e-5f ? away / length : eng::Vec2{};
  const float speed = (pointer - LastMousePos).xy().magnitude();
  if (speed <= InertiaThreshold) return;
  StopInertia();
  inertiaCo = StartCoroutine(InertiaRoutine(direction * std::min(speed, MaximunInertia)));
}

float LevelsMenuFreeScroll::InertiaDecay() {
  const float decay = InertiaLifetime * 0.4f + 0.5f;
  if ((decay > kMaxInertiaDecay || decay < 0) && !warnedDecay_) {
    warnedDecay_ = true;
    Trace::LogWarning("ScrollManager: InertiaLifetime " + std::to_string(InertiaLifetime) +
                      " would not let a fling come to rest; its decay is kept within 0 and " +
                      std::to_string(kMaxInertiaDecay));
  }
  return std::clamp(decay, 0.0f, kMaxInertiaDecay);
}

eng::Routine LevelsMenuFreeScroll::InertiaRoutine(eng::Vec2 potency) {
  if (countDownFromPinch >= 0) co_return;  // a pinch happened less than a second ago
  const float decay = InertiaDecay();
  InertiaCurrentPotency = potency;
  while (InertiaCurrentPotency.magnitude() > 0.01f) {
    co_await eng::NextFrame{};
    LerpPosition += InertiaCurrentPotency;
    CheckCameraPosition();
    ResolveCurrentPage();
    InertiaCurrentPotency *= decay;
  }
}

void LevelsMenuFreeScroll::ZoomStep(float pixelsCloser) {
  float size = CameraSize() + pixelsCloser * Zoom_Speed() * 0.05f;
  size = std::max(size, 0.1f);
  size = std::max(std::min(size, Max_Zoom()), Min_Zoom());  // the minimum wins when the two cross
  SetCameraSize(size);
  countDownFromPinch = 1;
}

void LevelsMenuFreeScroll::Pinch() {
  if (FixedMode) return;
  if (Animating && !PlayerCanSkipAnimation) return;
  const int touches = eng::Input::touchCount();
  const float wheel = eng::Input::mouseScrollDelta().y;
  if (touches == 2) {
    if (Animating) StopAnimation();
    const eng::Touch a = eng::Input::GetTouch(0);
    const eng::Touch b = eng::Input::GetTouch(1);
    const float before = eng::Vec2::Distance(a.position - a.deltaPosition, b.position - b.deltaPosition);
    const float now = eng::Vec2::Distance(a.position, b.position);
    ZoomStep(before - now);  // spreading the fingers makes the size smaller
  } else if (touches < 2 && wheel != 0) {
    // A desktop has no pinch: each notch up zooms in as a spread of kWheelNotchPixels would.
    if (Animating) StopAnimation();
    ZoomStep(-wheel * kWheelNotchPixels);
  }
  CheckZoom();
  if (countDownFromPinch >= 0) countDownFromPinch -= eng::Time::deltaTime();
}

// ---- following the targets ----

void LevelsMenuFreeScroll::FollowTargetPosition() {
  if (FixedMode) return;
  auto* cam = Cam();
  if (!cam) return;
  const eng::Vec3 at = cam->position();
  const eng::Vec2 toTarget = LerpPosition - at.xy();
  if (Animating) {
    const float d = toTarget.magnitude();
    if (d <= 0.1f) {
      cam->SetPosition({LerpPosition.x, LerpPosition.y, at.z});
      eng::Input::ResetInputAxes();
      Animating = false;
      return;
    }
    const float speed = Animating_Current_Speed * (d < 0.5f ? 3.0f : 1.0f);
    const float t = std::clamp(2 * speed * eng::Time::deltaTime(), 0.0f, 1.0f);
    cam->SetPosition({at.x + toTarget.x * t, at.y + toTarget.y * t, at.z});
  } else if (!UseLerp) {
    cam->SetPosition({LerpPosition.x, LerpPosition.y, at.z});
  } else {
    if (eng::mathf::Approximately(at.x, LerpPosition.x) && eng::mathf::Approximately(at.y, LerpPosition.y)) return;
    const float t = std::clamp(eng::Time::deltaTime() * LerpSpeed * 10, 0.0f, 1.0f);
    cam->SetPosition({at.x + toTarget.x * t, at.y + toTarget.y * t, at.z});
  }
  CheckCameraPosition();
  ResolveCurrentPage();
}

void LevelsMenuFreeScroll::FollowTargetZoom() {
  if (!AnimatingZoom) return;
  const float size = CameraSize();
  const bool before = AnimatingZoomSign > 0 ? LerpZoom > size : LerpZoom < size;
  if (!before || eng::mathf::Approximately(size, LerpZoom)) {
    if (before) SetCameraSize(LerpZoom);  // close enough: land on the target
    AnimatingZoom = false;
    return;
  }
  const float t = std::clamp(eng::Time::deltaTime() * Animating_Current_Speed * 3, 0.0f, 1.0f);
  SetCameraSize(size + (LerpZoom - size) * t);
}

// ---- bounds ----

void LevelsMenuFreeScroll::CheckCameraPosition() {
  if (FixedMode) return;
  auto* cam = Cam();
  if (!cam) return;
  eng::Vec2 bl, tr;
  cam->ViewCorners(bl, tr);  // read once: the corrections below use these corners
  const eng::Vec2 half = cam->HalfView();
  const eng::Rect b = bounds();
  auto& p = InertiaCurrentPotency;
  // A fling that meets a side wall keeps its energy and turns along the wall.
  auto turnAlongSideWall = [&p] {
    if (p.sqrMagnitude() < 1e-10f) return;
    if (p.magnitude() > 0.5f && std::fabs(p.y) > 0.2f) p.y = Sign(p.y) * (std::fabs(p.x) + std::fabs(p.y));
    p.x = 0;
  };
  auto turnAlongFloor = [&p] {
    if (p.sqrMagnitude() < 1e-10f) return;
    if (p.magnitude() > 0.5f && std::fabs(p.x) > 0.2f) p.x = Sign(p.x) * (std::fabs(p.x) + std::fabs(p.y));
    p.y = 0;
  };
  eng::Vec3 at = cam->position();
  if (bl.x < b.xMin() - kWallMargin) {
    at.x = b.xMin() + std::fabs(half.x);
    cam->SetPosition(at);
    LerpPosition.x = at.x;
    turnAlongSideWall();
  }
  if (bl.y < b.yMin() - kWallMargin) {
    at.y = b.yMin() + std::fabs(half.y);
    cam->SetPosition(at);
    LerpPosition.y = at.y;
    turnAlongFloor();
  }
  if (tr.x > b.xMax() + kWallMargin) {
    at.x = b.xMax() - std::fabs(half.x);
    cam->SetPosition(at);
    LerpPosition.x = at.x;
    turnAlongSideWall();
  }
  if (tr.y > b.yMax() + kWallMargin) {
    at.y = b.yMax() - std::fabs(half.y);
    cam->SetPosition(at);
    LerpPosition.y = at.y;
    turnAlongFloor();
  }
}

bool LevelsMenuFreeScroll::CheckZoom() {
  if (FixedMode) return false;
  auto* cam = Cam();
  if (!cam) return false;
  const float before = CameraSize();
  eng::Vec2 bl, tr;
  cam->ViewCorners(bl, tr);
  const eng::Rect b = bounds();
  if (tr.x - bl.x > b.width) SetCameraSize(Max_Zoom());
  if (tr.y - bl.y > b.height) SetCameraSize(Max_Zoom());
  return CameraSize() != before;
}

void LevelsMenuFreeScroll::ReBound() {
  auto* cam = Cam();
  if (!cam) return;
  auto worldOf = [cam](const eng::Ref<eng::RectTransform>& r) { return cam->WorldPositionOf(r.get()); };
  std::stable_sort(Pages_Portrait.begin(), Pages_Portrait.end(),
                   [&](const auto& a, const auto& b) { return worldOf(a).y > worldOf(b).y; });
  std::stable_sort(Pages_Landscape.begin(), Pages_Landscape.end(),
                   [&](const auto& a, const auto& b) { return worldOf(a).x < worldOf(b).x; });
  auto& pages = Pages();
  if (pages.empty()) {
    Trace::LogWarning("ScrollManager: no pages to bound the free scrolling");
    return;
  }
  CalculateBounds(pages.front().get(), pages.back().get());
  CheckZoom();
  CheckCameraPosition();
}

void LevelsMenuFreeScroll::CalculateBounds(const eng::RectTransform* firstPage, const eng::RectTransform* lastPage) {
  if (FixedMode) return;
  auto* cam = Cam();
  if (!cam || !firstPage || !lastPage) return;
  const eng::Rect F = cam->WorldRectOf(firstPage);
  const eng::Rect E = cam->WorldRectOf(lastPage);
  eng::Rect b;
  if (ScrollOrientation == ScrollAxis::Vertical) {
    const float w = F.xMax() - E.x;
    b = {Landscape() ? -w / 2 : E.x, E.y, w, F.yMax() - E.y};
  } else {
    const float h = E.yMax() - F.y;
    b = {F.x, Landscape() ? F.y : -h / 2, E.xMax() - F.x, h};
  }
  const bool fitZoom = Landscape() ? Bounds_To_Landscape_Zoom : Bounds_To_Portrait_Zoom;
  if (fitZoom) {
    // Widen the cross axis so that the whole view fits in it at the largest zoom.
    const float remembered = CameraSize();
    SetCameraSize(Landscape() ? Max_Landscape_Zoom : Max_Portrait_Zoom);
    eng::Vec2 bl, tr;
    cam->ViewCorners(bl, tr);
    if (ScrollOrientation == ScrollAxis::Vertical) {
      if (bl.x < b.xMin()) {
        const float right = b.xMax();
        b.x = bl.x;
        b.width = right - b.x;
      }
      if (tr.x > b.xMax()) b.width = tr.x - b.x;
    } else {
      if (bl.y < b.yMin()) {
        const float top = b.yMax();
        b.y = bl.y;
        b.height = top - b.y;
      }
      if (tr.y > b.yMax()) b.height = tr.y - b.y;
    }
    SetCameraSize(remembered);
  }
  bounds() = b;
}

void LevelsMenuFreeScroll::SetDefaultPosition() {
  if (UseLerp)
    if (auto* cam = Cam()) LerpPosition = cam->position().xy();
}

// ---- pages ----

void LevelsMenuFreeScroll::ResolveCurrentPage() {
  if (FixedMode) return;
  auto* cam = Cam();
  auto& pages = Pages();
  if (!cam || pages.empty()) return;
  const eng::Vec2 at = cam->position().xy();
  int nearest = -1;
  float best = 0;
  for (int i = 0; i < static_cast<int>(pages.size()); ++i) {
    if (!pages[i]) continue;
    const float d = eng::Vec2::Distance(cam->WorldPositionOf(pages[i].get()).xy(), at);
    if (nearest < 0 || d < best) {
      nearest = i;
      best = d;
    }
  }
  if (nearest < 0) return;
  const bool changed = nearest != currentPageIndex;
  currentPageIndex = nearest;
  for (int i = 0; i < static_cast<int>(pages.size()); ++i) {
    if (!pages[i]) continue;
    const bool show = std::abs(i - currentPageIndex) <= 1;
    auto* go = pages[i]->gameObject();
    if (go->activeSelf() != show) go->SetActive(show);
  }
  if (changed) OnCurrentPageChanged.Invoke(currentPageIndex);
}

// ---- camera moves ----

float LevelsMenuFreeScroll::ZoomFromCode(float code) const {
  if (eng::mathf::Approximately(code, -1)) return Max_Zoom();
  if (eng::mathf::Approximately(code, -2)) return Min_Zoom();
  return code > 0 ? code : 0;
}

void LevelsMenuFreeScroll::GoTo_Instant(eng::Vec3 point, float customZoom) {
  if (FixedMode) {
    Trace::LogWarning(
        "ScrollManager: Has llamado a la versión de Vector3 de 'GoTo_Instant', Esto no es posible en el Modo 'Fixed'");
    return;
  }
  auto* cam = Cam();
  if (!cam) return;
  cam->SetPosition(point);
  LerpPosition = point.xy();
  Animating = false;
  AnimatingZoom = false;
  const float size = ZoomFromCode(customZoom);
  if (size > 0) SetCameraSize(size);
}

void LevelsMenuFreeScroll::GoTo_Instant(int pageIndex, float customZoom) {
  auto& pages = Pages();
  if (FixedMode || pageIndex < 0 || pageIndex >= static_cast<int>(pages.size()) || !pages[pageIndex]) return;
  GoTo_Instant(Cam()->WorldPositionOf(pages[pageIndex].get()), customZoom);
}

void LevelsMenuFreeScroll::GoTo_Animated(eng::Vec3 point, float customZoom, float customSpeed, PlayerCanSkipEnum skip) {
  if (FixedMode) {
    Trace::LogWarning(
        "ScrolManager: Fixed Mode cannot use GoTo_Animated(Vector3 CustomPoint), Use GoTo_Animated(int PageIndex)");
    return;
  }
  PlayerCanSkipAnimation = skip == PlayerCanSkipEnum::No    ? false
                           : skip == PlayerCanSkipEnum::Yes ? true
                                                            : Can_Skip_Animation_Default;
  // A speed of 0 would never arrive and would hold the map's input for good: it takes the default too.
  Animating_Current_Speed = customSpeed <= 0 ? Animating_Default_Speed : customSpeed;
  LerpPosition = point.xy();
  Animating = true;
  const float size = ZoomFromCode(customZoom);
  if (size > 0) {
    LerpZoom = size;
    AnimatingZoomSign = size >= CameraSize() ? 1 : -1;
    AnimatingZoom = true;
  }
  Trace::Log("Animating");
}

void LevelsMenuFreeScroll::GoTo_Animated(int pageIndex, float customZoom, float customSpeed, PlayerCanSkipEnum skip) {
  auto& pages = Pages();
  if (FixedMode || pageIndex < 0 || pageIndex >= static_cast<int>(pages.size()) || !pages[pageIndex]) return;
  GoTo_Animated(Cam()->WorldPositionOf(pages[pageIndex].get()), customZoom, customSpeed, skip);
}

eng::Vec3 LevelsMenuFreeScroll::PageEdgePosition(int pageIndex, float zoom, eng::Vec2 side) {
  auto* cam = Cam();
  if (!cam) return {};
  auto& pages = Pages();
  if (pageIndex < 0 || pageIndex >= static_cast<int>(pages.size()) || !pages[pageIndex]) return cam->position();
  const eng::Vec3 p = cam->WorldPositionOf(pages[pageIndex].get());
  const eng::Rect r = cam->WorldRectOf(pages[pageIndex].get());  // own size times scale
  const float dx = r.width * (1 - zoom / (PAGE_WORLD_WIDTH / 2)) / 2;
  const float dy = (1 - zoom / 5) * r.height / 2;
  return {p.x + side.x * dx, p.y + side.y * dy, cam->position().z};
}

eng::Vec3 LevelsMenuFreeScroll::TopPositionOfCanvasForCamera(int pageIndex, float zoom) {
  return PageEdgePosition(pageIndex, zoom, {0, 1});
}
eng::Vec3 LevelsMenuFreeScroll::BottomPositionOfCanvasForCamera(int pageIndex, float zoom) {
  return PageEdgePosition(pageIndex, zoom, {0, -1});
}
eng::Vec3 LevelsMenuFreeScroll::LeftPositionOfCanvasForCamera(int pageIndex, float zoom) {
  return PageEdgePosition(pageIndex, zoom, {-1, 0});
}
eng::Vec3 LevelsMenuFreeScroll::RightPositionOfCanvasForCamera(int pageIndex, float zoom) {
  return PageEdgePosition(pageIndex, zoom, {1, 0});
}
