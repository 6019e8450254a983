#pragma once
// The pages of the levels map and the scroll manager that shows them. Each page is a canvas with a
// background, a path and a run of tile buttons; there is one list of pages for a portrait screen and
// one for a landscape screen, and only the list of the current orientation is shown. In the Fixed
// mode exactly one page is shown at a time, at the world origin, and the player turns pages with the
// page buttons or by swiping; a turn slides the new page in from the right (forward) or the current
// one out to the right (backward) over Fixed_PageTurnSpeed seconds. The scroll manager sits on the
// map's camera.
#include <functional>
#include <string>
#include <vector>

#include "TolvanPlugins/BasicTools/TouchManager/TouchManager.h"
#include "TolvanPlugins/BasicTools/UI/TButton.h"
#include "TolvanPlugins/BasicTools/Utils/GEventTypes.h"
#include "TolvanPlugins/LevelsMenu/FreeScroll/LevelsMenuFreeScroll.h"
#include "TolvanPlugins/LevelsMenu/MapLine/MapLine.h"
#include "TolvanPlugins/LevelsMenu/TileButtonSlate.h"
#include "engine/core/game_object.h"
#include "engine/core/routine.h"
#include "engine/core/signal.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"

class ResolutionChecker;

enum class ScrollManagerScrollModeEnum : int32_t { Fixed = 0, FreeScrollBETA = 1 };
enum class ScrollManagerFixedAnimations : int32_t { Instant = 0, PageTurns_Right = 1 };
enum class LevelsMenuScrollOrientation : int32_t { Vertical = 0, Horizontal = 1 };

// One page of the map.
class TileCanvas : public eng::Behaviour {
 public:
  eng::Ref<eng::RectTransform> MoneyPositionRT;
  eng::Ref<eng::GameObject> BackButton;
  eng::Ref<eng::GameObject> NextButton;

  eng::Ref<eng::RectTransform> myRT;
  eng::Ref<eng::Canvas> myMainCanvas;
  eng::Ref<eng::Image> myBackgroundImage;
  eng::Ref<eng::Canvas> myBackgroundImageCanvas;
  eng::Ref<TileButtonsPanel> myTileButtonsPanel;
  eng::Ref<TileButtonsPanel_EditorHelper> myTileButtonsPanel_EditorHelper;
  eng::Ref<MapLine> myMapLine;  // the first path line among the page's children

  // Whether the page holds the tile (from its authoring data); false, with an error logged, when
  // the page has none.
  bool HasThisTile(int tile);
  void UpFrontThisCanvas();
  void PutBackThisCanvas();
  // Redraws the page's path line (when it has one).
  void ResetTheLine();

 protected:
  void OnEnable() override;

 private:
  void CacheParts();
};

class LevelsMenuScrollManager_Template : public eng::Behaviour {
 public:
  enum class PlayerCanSkipEnum : int32_t { No = 0, Yes = 1, Default = 2 };

  ScrollManagerScrollModeEnum Mode = ScrollManagerScrollModeEnum::Fixed;
  ScrollManagerFixedAnimations FixedAnimation = ScrollManagerFixedAnimations::PageTurns_Right;
  float Fixed_PageTurnSpeed = 1;  // seconds of one page turn
  bool Fixed_UseSwipe = true;
  bool Fixed_UsePageButtons = true;
  eng::Ref<TButton> PreviousPageButton_Portrait, NextPageButton_Portrait;
  eng::Ref<TButton> PreviousPageButton_Landscape, NextPageButton_Landscape;
  bool Auto_Orientate = true;
  bool StretchCanvasToScreen = true;
  std::vector<eng::Ref<TileCanvas>> TileCanvases_Portrait;
  std::vector<eng::Ref<TileCanvas>> TileCanvases_Landscape;
  eng::Ref<eng::GameObject> OverlayCanvas_Portrait;
  eng::Ref<eng::GameObject> OverlayCanvas_Landscape;
  LevelsMenuScrollOrientation ScrollOrientation = LevelsMenuScrollOrientation::Vertical;
  eng::Ref<ResolutionChecker> resolutionChecker;
  bool NoOrientationChange = false;
  int currentPageIndex = 0;
  eng::Signal<int> OnPageChanged;
  eng::Signal<> OnStretchFinished;
  bool Animating = false;

  // The free-scrolling camera over the pages (FreeScrollBETA mode); unused in the Fixed mode.
  eng::Ref<LevelsMenuFreeScroll> FreeScroll;

  static eng::Ref<LevelsMenuScrollManager_Template> _instance;
  static LevelsMenuScrollManager_Template* i();

  // The page list of the current orientation, and the page shown.
  std::vector<eng::Ref<TileCanvas>>& TileCanvases();
  TileCanvas* currentPage();
  int WhereIsThisTile(int tile);
  bool PageHasThisTile(int tile, int pageIndex);
  ResolutionChecker* GetResolutionChecker();

  virtual void LevelsMenu_1_Orientation_Listener();
  virtual void LevelsMenu_4_ScrollManagerStart();
  virtual void OnOrientationChanged(Orientation orientation);
  virtual void ForceOrientationChanged();
  virtual void OrientationChangedListener(Orientation orientation);
  virtual void GoToNextPage();
  virtual void GoToPreviousPage();

  void GoTo_Instant(int pageIndex, float customZoom);
  void GoTo_Animated(int pageIndex, float customZoom, float customSpeed, PlayerCanSkipEnum skip);
  void StretchCanvases();
  void DisableEnableCanvases(int distance);
  void ResolveCurrentPage();
  void InitializeFixedMode();
  void CheckButtons();
  void GoTo_Instant_Fixed(int p, std::function<void()> callback);
  void GoTo_Animated_Fixed(int p);
  // Starts a page turn to page p; false when it is refused (outside the list, the current page, or
  // while a turn runs).
  bool PageTurns_Right(int p, std::function<void()> callback);
  // The world distance a page slides in a turn.
  float TurnOffset();
  // A swipe Left turns forward, Right backward (Fixed mode with Fixed_UseSwipe only).
  void OnSwipeDetected(Swipe direction, eng::Vec2 velocity);

 protected:
  void Awake() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  eng::Routine TurnForward(int p, std::function<void()> done);
  eng::Routine TurnBackward(int p, std::function<void()> done);
  int orientation_listener_ = 0;
  int stretch_listener_ = 0;
  int swipe_listener_ = 0;
  int step1_ = 0, step4_ = 0;
  int free_page_listener_ = 0;
};

class LevelsMenuScrollManager : public LevelsMenuScrollManager_Template {
 public:
  bool forceNextPage = false;
  static constexpr float PAGE_WORLD_WIDTH = 17.777779f;
  static constexpr float PAGE_HEIGHT_WIDTH = 10;

  void GoToNextPage() override;
  void GoToPreviousPage() override;
  // Step 5: the page of the tile just unlocked, else of the last open tile.
  void CambiaDePaginaINICIAL();
  eng::Vec3 MoneyPosition();
  // Whether the tile pop-up or any named pop-up is open (page turns wait for them to close).
  static bool PopUpOpen();

 protected:
  void Awake() override;
  void OnDisable() override;

 private:
  int step5_ = 0;
};
