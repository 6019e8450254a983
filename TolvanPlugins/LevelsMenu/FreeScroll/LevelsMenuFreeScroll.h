#pragma once
// Free scrolling of the levels map: the pages lie side by side in the world and the player moves the
// map camera (a MapViewport) over them. A one-finger drag (or the mouse) moves the map under the
// finger, a fling goes on with decaying inertia, two fingers pinch to zoom (the mouse wheel zooms on
// a desktop), and the camera stays inside a bounds rectangle worked out from the first and last page.
// Scripted camera moves (instant or animated, with an optional target zoom) share the machinery.
//
// Wiring (the map's scroll manager does this in its free-scrolling mode):
//   auto* view   = viewportObject->AddComponent<MapViewport>();  view->content = pagesParent;
//   auto* scroll = viewportObject->AddComponent<LevelsMenuFreeScroll>();
//   scroll->camera = view;  scroll->Pages_Portrait = {...};  scroll->Pages_Landscape = {...};
//   at start-up: scroll->ReBound(); scroll->SetDefaultPosition(); scroll->SetDefaultZoom(orientation);
//   read scroll->currentPageIndex (or listen to OnCurrentPageChanged) for the page nearest the camera.
// While FixedMode is set the component leaves the camera and pages alone (the pages are turned one at
// a time then) and the point versions of the camera moves only log a warning.
//
// All positions are world units of the map camera. Zoom values are camera sizes (half the visible
// height): a larger size shows more of the map. Custom zoom codes of the camera moves: -1 is
// Max_Zoom, -2 is Min_Zoom, a value above 0 is a size, anything else keeps the current size. An
// animated move's speed of 0 or less means Animating_Default_Speed.
#include <cstdint>
#include <vector>

#include "TolvanPlugins/BasicTools/Utils/GEventTypes.h"
#include "TolvanPlugins/LevelsMenu/FreeScroll/MapViewport.h"
#include "engine/core/game_object.h"
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/core/routine.h"
#include "engine/core/signal.h"
#include "engine/ui/rect_transform.h"

// A scripted camera move described as data (kept for authoring; the moves take their arguments
// directly).
struct ScrollManager_CustomAnimationParameters {
  bool MoveToPage = true;
  eng::Vec3 MoveToPosition;
  float TargetZoom = 0;
  std::vector<eng::Rect> ListOfPages;
  int IndexToGoTo = 0, IndexToGoFrom = 0;

  ScrollManager_CustomAnimationParameters() = default;
  ScrollManager_CustomAnimationParameters(std::vector<eng::Rect> pages, int to, int from)
      : MoveToPage(true), ListOfPages(std::move(pages)), IndexToGoTo(to), IndexToGoFrom(from) {}
  ScrollManager_CustomAnimationParameters(std::vector<eng::Rect> pages, eng::Vec3 position, float targetZoom)
      : MoveToPage(false), MoveToPosition(position), TargetZoom(targetZoom), ListOfPages(std::move(pages)) {}
};

class LevelsMenuFreeScroll : public eng::Behaviour {
 public:
  // Numbered as the scroll manager's orientation and skip enumerations.
  enum class ScrollAxis : int32_t { Vertical = 0, Horizontal = 1 };
  enum class PlayerCanSkipEnum : int32_t { No = 0, Yes = 1, Default = 2 };

  // Width of a page in world units (160/9), used by the page-edge positions.
  static constexpr float PAGE_WORLD_WIDTH = 17.777779f;
  // The inertia step shrinks by at most this factor per frame, so a fling always comes to rest.
  static constexpr float kMaxInertiaDecay = 0.95f;
  // Pixels of finger spread one notch of the mouse wheel stands for.
  static constexpr float kWheelNotchPixels = 40;

  // ---- the camera and the pages (call ReBound once the pages are in place, before the first frame) ----
  eng::Ref<MapViewport> camera;  // found on this object when unset
  ScrollAxis ScrollOrientation = ScrollAxis::Vertical;
  bool FixedMode = false;
  std::vector<eng::Ref<eng::RectTransform>> Pages_Portrait;   // sorted by ReBound: highest first
  std::vector<eng::Ref<eng::RectTransform>> Pages_Landscape;  // sorted by ReBound: leftmost first
  int currentPageIndex = 0;
  eng::Signal<int> OnCurrentPageChanged;

  // ---- zoom, one set per screen orientation ----
  float Max_Portrait_Zoom = 5;
  bool Bounds_To_Portrait_Zoom = false;
  float Min_Portrait_Zoom = 2;
  float Zoom_Speed_Portrait = 0.5f;
  float Max_Landscape_Zoom = 5;
  bool Bounds_To_Landscape_Zoom = false;
  float Min_Landscape_Zoom = 2;
  float Zoom_Speed_Landscape = 0.5f;

  // ---- inertia ----
  bool Inertia = true;
  float InertiaLifetime = 0.5f;  // decay per frame = InertiaLifetime x 0.4 + 0.5, at most kMaxInertiaDecay
  float InertiaThreshold = 1;    // last-frame movement a release must exceed to fling
  float MaximunInertia = 2;      // largest inertia step per frame
  eng::Vec2 InertiaCurrentPotency;

  // ---- following ----
  bool UseLerp = true;
  float LerpSpeed = 1;
  eng::Vec2 LerpPosition;

  // ---- animation ----
  bool Animating = false;
  float Animating_Default_Speed = 5;
  float Animating_Current_Speed = 5;
  bool Can_Skip_Animation_Default = false;
  bool PlayerCanSkipAnimation = false;
  bool AnimatingZoom = false;
  float LerpZoom = 5;
  int AnimatingZoomSign = 1;

  // ---- pointer ----
  eng::Vec3 LastMousePos, OriginalMousePos;
  bool isDragging = false, draggin = false;
  float countDownFromPinch = 0;

  // ---- bounds (x minimum, y minimum, width, height) ----
  eng::Rect bounds_Portrait, bounds_Landscape;
  bool ortInit = false;
  float realOrt = 0;

  bool Landscape() const { return ResolutionChecker_Landscape(); }
  float Min_Zoom() const { return Landscape() ? Min_Landscape_Zoom : Min_Portrait_Zoom; }
  float Max_Zoom() const { return Landscape() ? Max_Landscape_Zoom : Max_Portrait_Zoom; }
  float Zoom_Speed() const { return Landscape() ? Zoom_Speed_Landscape : Zoom_Speed_Portrait; }
  eng::Rect& bounds() { return Landscape() ? bounds_Landscape : bounds_Portrait; }
  std::vector<eng::Ref<eng::RectTransform>>& Pages() { return Landscape() ? Pages_Landscape : Pages_Portrait; }

  // The camera size. Vertical scrolling reads and writes the camera's size; horizontal scrolling
  // keeps a logical size (first read: Max_Zoom) and gives the camera that size stretched by the
  // screen's shape.
  float CameraSize();
  void SetCameraSize(float value);
  // Half the visible width and height.
  eng::Vec2 HalfCamera() const;

  // The pointer in world units: the mouse (or first finger), or the average of two or more touches.
  eng::Vec3 mousepos() const;

  void BeginDrag(eng::Vec3 pointer);
  void Drag(eng::Vec3 pointer);
  // Ends a drag; a fast enough release starts the inertia.
  void EndDrag(eng::Vec3 pointer);
  void Pinch();
  void Touch();
  // Puts the camera back inside the bounds; a running fling that meets a side wall turns along it.
  void CheckCameraPosition();
  // Puts an oversize view back to Max_Zoom; true when it changed the size.
  bool CheckZoom();
  // Sorts the pages along the scroll axis and works out the bounds from the first and last.
  void ReBound();
  void CalculateBounds(const eng::RectTransform* firstPage, const eng::RectTransform* lastPage);
  void SetDefaultPosition();
  void SetDefaultZoom(Orientation) {}
  void DrawBounds() {}

  void GoTo_Instant(eng::Vec3 point, float customZoom);
  void GoTo_Instant(int pageIndex, float customZoom);
  void GoTo_Animated(eng::Vec3 point, float customZoom, float customSpeed, PlayerCanSkipEnum skip);
  void GoTo_Animated(int pageIndex, float customZoom, float customSpeed, PlayerCanSkipEnum skip);

  // Camera positions that frame one edge of a page at a zoom.
  eng::Vec3 TopPositionOfCanvasForCamera(int pageIndex, float zoom);
  eng::Vec3 BottomPositionOfCanvasForCamera(int pageIndex, float zoom);
  eng::Vec3 LeftPositionOfCanvasForCamera(int pageIndex, float zoom);
  eng::Vec3 RightPositionOfCanvasForCamera(int pageIndex, float zoom);

  // The page nearest the camera becomes current; it and its neighbours are shown, the rest hidden.
  void ResolveCurrentPage();
  // The inertia step's decay factor from InertiaLifetime, kept within [0, kMaxInertiaDecay].
  float InertiaDecay();

  void Awake() override;
  void Update() override;

 private:
  static bool ResolutionChecker_Landscape();
  MapViewport* Cam();
  void StopAnimation();
  void StopInertia();
  void FollowTargetPosition();
  void FollowTargetZoom();
  void ZoomStep(float pixelsCloser);
  // A custom zoom code as a size; 0 when it keeps the current size.
  float ZoomFromCode(float code) const;
  // The camera position framing a page edge: side (0, 1) top, (0, -1) bottom, (-1, 0) left, (1, 0) right.
  eng::Vec3 PageEdgePosition(int pageIndex, float zoom, eng::Vec2 side);
  eng::Routine InertiaRoutine(eng::Vec2 potency);

  eng::RoutineHandle inertiaCo;
  bool warnedDecay_ = false;
};
