/*
 * Sends a page's authored path to its line renderer and moves the marks along it. Each redraw
 * starts in ResetTheLineOnEnable and passes the spline's points through AddPointsLineRenderer to
 * FeedMyRenderr, which scales them. The animator works separately: its coroutine changes only the
 * renderer's offset, so redraws and animation meet nowhere but in the renderer.
 */
#include "TolvanPlugins/LevelsMenu/MapLine/MapLine.h"

#include "TolvanPlugins/ResolutionChecker/ResolutionChecker.h"
#include "engine/core/engine.h"
#include "engine/core/reset.h"
#include "engine/screen/screen.h"

namespace {
const bool kReset = eng::OnReset([] { MapLine::StretchFinishedSource = nullptr; });

// Asked anew each time, since the manager behind the source can appear or go away between calls.
eng::Signal<>* StretchSignal() {
  (void)kReset;
  return MapLine::StretchFinishedSource ? MapLine::StretchFinishedSource() : nullptr;
}
}  // namespace

// ---- MapLine ----

eng::UILineRenderer* MapLine::myRend() {
  if (!_myRend) _myRend.Reset(GetComponent<eng::UILineRenderer>());
  return _myRend.get();
}

eng::Material* MapLine::myLineMaterial() {
  auto* r = myRend();
  return r ? r->material() : nullptr;
}

void MapLine::CacheParts() {
  myRend();
  if (!myLine) myLine.Reset(GetComponent<CatmullRomSpline>());
  // The cast gives null on an object without an interface rectangle, and FeedMyRenderr then draws
  // nothing.
  if (!myRT) myRT.Reset(dynamic_cast<eng::RectTransform*>(transform()));
}

void MapLine::OnEnable() {
  CacheParts();
  ResetTheLineOnEnable();
  resolution_listener_ = ResolutionChecker::OnScreenResolutionChanged.Add([this] { ResetTheLineOnEnable(); });
  // The signal is remembered so that OnDisable can compare it with the one offered then.
  stretch_signal_ = StretchSignal();
  if (stretch_signal_) stretch_listener_ = stretch_signal_->Add([this] { ResetTheLineOnEnable(); });
}

void MapLine::OnDisable() {
  ResolutionChecker::OnScreenResolutionChanged.Remove(resolution_listener_);
  // Only the signal subscribed to, and only while the scroll manager still offers it (a manager that
  // went away took its listeners with it).
  if (stretch_signal_ && StretchSignal() == stretch_signal_) stretch_signal_->Remove(stretch_listener_);
  stretch_signal_ = nullptr;
  resolution_listener_ = stretch_listener_ = 0;
}

void MapLine::ResetTheLineOnEnable() {
  CacheParts();
  if (!myLine) return;
  AddPointsLineRenderer(myLine->points);
}

void MapLine::AddPointsLineRenderer(const std::vector<eng::Vec2>& points, float /*distance*/) {
  // Placeholder points at zero, which FeedMyRenderr replaces with the scaled ones when a rectangle
  // is available.
  if (auto* r = myRend()) r->SetPoints(std::vector<eng::Vec2>(points.size()));
  FeedMyRenderr(points);
}

void MapLine::ResetLineRenderer() {
  if (auto* r = myRend()) r->SetPoints({});
}

std::vector<eng::Vec3> MapLine::Vector2ToVector3ListArray(const std::vector<eng::Vec2>& points) const {
  std::vector<eng::Vec3> out;
  out.reserve(points.size());
  for (const auto& p : points) out.push_back({p.x, p.y, CustomZPointForLine});
  return out;
}

void MapLine::FeedMyRenderr(const std::vector<eng::Vec2>& points) {
  if (!rootCanvas || !rootRT) {
    auto* top = transform()->root();
    if (!rootCanvas) rootCanvas.Reset(top->GetComponent<eng::Canvas>());
    if (!rootRT) rootRT.Reset(dynamic_cast<eng::RectTransform*>(top));
  }
  if (!myRT) myRT.Reset(dynamic_cast<eng::RectTransform*>(transform()));
  // A near-zero resolution counts as unset, which also keeps the divisions below away from zero.
  if (OriginalResolution.sqrMagnitude() < 1e-10f)
    OriginalResolution = eng::Screen::width() > eng::Screen::height() ? eng::Vec2{1920, 1080} : eng::Vec2{1080, 1920};
  resSet = true;
  auto* renderer = myRend();
  if (!renderer || !myRT) return;
  const eng::Vec2 size = myRT->rect().size();
  // A 540 by 960 rectangle with a 1080 by 1920 design gives 0.5 on both axes, so point (200, 400)
  // becomes (100, 200) before the camera factor.
  const eng::Vec2 ratio{size.x / OriginalResolution.x, size.y / OriginalResolution.y};
  const float cameraFactor = rootCanvas && rootCanvas->worldCamera() ? size.y / 10 : 1;
  std::vector<eng::Vec2> scaled;
  scaled.reserve(points.size());
  for (const auto& p : points) scaled.push_back(eng::Vec2::Scale(p, ratio) * cameraFactor);
  renderer->SetPoints(std::move(scaled));
}

// ---- MapLineAnimated ----

void MapLineAnimated::Awake() {
  if (!line) line.Reset(GetComponent<eng::UILineRenderer>());
}

void MapLineAnimated::OnEnable() {
  if (!line) line.Reset(GetComponent<eng::UILineRenderer>());
  if (Animate) StartAnimating();
}

void MapLineAnimated::OnDisable() { StopAnimating(); }

void MapLineAnimated::StartAnimating() {
  if (!line) return;
  // Stopping first ensures that two routines never advance the same offset. Length and rate are
  // fixed here, so a new speed or direction needs a restart.
  StopAnimating();
  float length = line->distanceCounter();
  float rate = speed;
  if (line->lineList()) {
    // One dash and one gap make a period of two spacings.
    length *= 2;
    // Doubling both keeps the cycle time: length 20 at speed 5 takes 4 seconds, as does 40 at 10.
    rate *= 2;
  }
  if (direction == AnimateLine2DDirection::Backwards) rate = -rate;
  AnimRoutine = StartCoroutine(Animation(length, rate));
}

void MapLineAnimated::StopAnimating() {
  if (AnimRoutine.state()) StopCoroutine(AnimRoutine);
  AnimRoutine = {};
}

eng::Routine MapLineAnimated::Animation(float length, float rate) {
  while (true) {
    co_await eng::NextFrame{};
    // Tested after the wait, because things may change during it. Clearing Animate ends the
    // routine for good; StartAnimating must be called to resume.
    if (!gameObject()->activeInHierarchy() || !Animate || !line) co_return;
    float value = offset() + rate * eng::Time::unscaledDeltaTime();
    // With a length of 20, 21 wraps to 1, and -1 wraps to 19 when moving backwards.
    if (value > length) value -= length;
    if (value < 0) value += length;
    SetOffset(value);  // marks the line for rebuilding
  }
}
