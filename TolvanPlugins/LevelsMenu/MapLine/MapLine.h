#pragma once
// The path line of a map page: the path on which the page's tiles sit, authored once as 2D points in
// the page's design resolution and redrawn at the page's current size through an interface line
// renderer; and an optional animator that moves the marks drawn along the path.
//
// One object holds a CatmullRomSpline (the authored points), an eng::UILineRenderer and a MapLine;
// add a MapLineAnimated to make the marks (the renderer resampled with clampOverDistance, usually in
// separate-segments mode for dashes) travel along the path.
//
// A MapLine redraws when it is enabled, when the screen resolution changes, when the map's scroll
// manager finishes stretching its pages (through StretchFinishedSource) and whenever the page calls
// ResetTheLineOnEnable (every frame of a page turn).
//
// Scaling: each point is scaled by (rectangle size / OriginalResolution). A design resolution of
// (0, 0) lets the screen decide on the first redraw: 1920 x 1080 on a screen wider than tall, else
// 1080 x 1920, kept from then on. On a root canvas that renders through a camera the points are
// further multiplied by the rectangle's height / 10.
#include <functional>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/core/routine.h"
#include "engine/core/signal.h"
#include "engine/ui/canvas.h"
#include "engine/ui/line_renderer.h"
#include "engine/ui/rect_transform.h"

// The authored path. Only `points` is read at run time; the rest is authoring data.
class CatmullRomSpline : public eng::Behaviour {
 public:
  std::vector<eng::Vec2> points;  // in the page's design resolution
  bool UseHandles = false;
  int resolution = 5;
  bool WorldPosition = false;
  float HandleSize = 0;
  std::vector<eng::Vec3> positions;
  bool seePoints = false;
  int SelectedHandle = 0;
  float myDistance = 0;

  // The length of a polyline (0 for fewer than two points).
  static float GetDistance(const std::vector<eng::Vec2>& points) { return eng::UILineRenderer::PathLength(points); }
};

class MapLine : public eng::Behaviour {
 public:
  float CustomZPointForLine = 0;
  float NumberOfLines = 1;
  eng::Vec2 OriginalResolution{1080, 1920};

  eng::Ref<eng::RectTransform> myRT;
  eng::Ref<eng::UILineRenderer> _myRend;
  eng::Ref<CatmullRomSpline> myLine;
  eng::Ref<eng::Canvas> rootCanvas;
  eng::Ref<eng::RectTransform> rootRT;
  float minX = 0, maxX = 0, orMinX = 0, orMaxX = 0;
  bool resSet = false;

  // Where the map's scroll manager announces that it stretched its pages; unset (or answering null)
  // while there is no scroll manager, and the line then redraws on its other occasions only.
  static inline std::function<eng::Signal<>*()> StretchFinishedSource;

  // The line renderer on this object (looked up when missing).
  eng::UILineRenderer* myRend();
  eng::Material* myLineMaterial();

  void ResetTheLineOnEnable();
  // Gives the renderer as many points as the list has, then draws the list. `distance` is unused.
  void AddPointsLineRenderer(const std::vector<eng::Vec2>& points, float distance = 0);
  void ResetLineRenderer();
  std::vector<eng::Vec3> Vector2ToVector3ListArray(const std::vector<eng::Vec2>& points) const;
  void SetResolution() {}
  void FillMeOriginalRes() {}
  // Scales the points to the rectangle and hands them to the renderer.
  void FeedMyRenderr(const std::vector<eng::Vec2>& points);

  void OnEnable() override;
  void OnDisable() override;

 private:
  void CacheParts();
  int resolution_listener_ = 0;
  int stretch_listener_ = 0;
  eng::Signal<>* stretch_signal_ = nullptr;
};

enum class AnimateLine2DDirection { Forward = 0, Backwards = 1 };

// Moves the renderer's sample offset along the path every frame, in real time (a paused or slowed
// game does not slow the marks); the offset wraps within one spacing (two in separate-segments mode).
class MapLineAnimated : public eng::Behaviour {
 public:
  eng::Ref<eng::UILineRenderer> line;
  bool Animate = false;
  float speed = 1;  // offset units per second
  AnimateLine2DDirection direction = AnimateLine2DDirection::Forward;
  eng::RoutineHandle AnimRoutine;

  float offset() const { return line ? line->distanceCounterOffset() : 0; }
  void SetOffset(float value) {
    if (line) line->SetDistanceCounterOffset(value);
  }

  void StartAnimating();
  void StopAnimating();

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  eng::Routine Animation(float length, float rate);
};
