/*
 * Drives the level map from the menu manager's numbered start steps: step 1 activates the pages of
 * both lists, step 4 settles orientation, size, input listeners and the current page, and step 5
 * jumps to the page the player should see first. Page lookups go through TileCanvases(), so
 * currentPageIndex counts within whichever list matches the current screen orientation. Swipes and
 * next or previous requests become a GoTo call, which in Fixed mode swaps pages at once or runs a
 * turn coroutine, and in the other mode is handed to FreeScroll. A turn changes currentPageIndex
 * only when it ends, and listeners hear OnPageChanged after that.
 */
#include "TolvanPlugins/LevelsMenu/LevelsMenuScrollManager.h"

#include <algorithm>
#include <cmath>

#include "TolvanPlugins/BasicTools/Trace/Trace.h"
#include "TolvanPlugins/GameFlow/GameFlow_Template.h"
#include "TolvanPlugins/LevelsMenu/LevelsMenuManager.h"
#include "TolvanPlugins/LevelsMenu/PopUpPanel_MenuLevel.h"
#include "TolvanPlugins/PopUps/PopUp_Template.h"
#include "TolvanPlugins/ResolutionChecker/ResolutionChecker.h"
#include "TolvanPlugins/ScriptableBBDD/NO_DBREADER.h"
#include "engine/core/engine.h"
#include "engine/core/reset.h"
#include "engine/screen/screen.h"

eng::Ref<LevelsMenuScrollManager_Template> LevelsMenuScrollManager_Template::_instance;

namespace {
[[maybe_unused]] const bool kReset = eng::OnReset([] {
  LevelsMenuScrollManager_Template::_instance.Reset();
});

// Tolerates empty list entries, and skips SetActive when the page already has the wanted state, so
// repeated passes over a list cost little.
void SetActiveIfChanged(TileCanvas* page, bool on) {
  if (page && page->gameObject()->activeSelf() != on) page->gameObject()->SetActive(on);
}

float ScreenRatio() {
  // A height of zero would divide by zero below, so the ratio falls back to a square screen.
  const float h = static_cast<float>(eng::Screen::height());
  return h > 0 ? static_cast<float>(eng::Screen::width()) / h : 1.0f;
}
}  // namespace

// ---- page ----

void TileCanvas::OnEnable() { CacheParts(); }

// Fills only the references that are still empty, so parts assigned beforehand are kept and
// repeated calls are cheap. The background is found through a child named "Image"; renaming that
// child leaves both background references null.
void TileCanvas::CacheParts() {
  if (!myRT) myRT = GetComponent<eng::RectTransform>();
  if (!myMainCanvas) myMainCanvas = GetComponent<eng::Canvas>();
  if (!myBackgroundImage || !myBackgroundImageCanvas) {
    if (auto* child = transform()->Find("Image")) {
      if (!myBackgroundImage) myBackgroundImage = child->gameObject()->GetComponent<eng::Image>();
      if (!myBackgroundImageCanvas) myBackgroundImageCanvas = child->gameObject()->GetComponent<eng::Canvas>();
    }
  }
  if (!myTileButtonsPanel) myTileButtonsPanel = GetComponentInChildren<TileButtonsPanel>(true);
  if (!myTileButtonsPanel_EditorHelper)
    myTileButtonsPanel_EditorHelper = GetComponentInChildren<TileButtonsPanel_EditorHelper>(true);
  if (!myMapLine) myMapLine = GetComponentInChildren<MapLine>(true);
}

void TileCanvas::ResetTheLine() {
  CacheParts();
  if (auto* line = myMapLine.get()) line->ResetTheLineOnEnable();
}

// Tests a half-open range: with StartNumber 21 and NumberOfTiles 20 the page holds tiles 21 to 40,
// and 41 belongs elsewhere.
bool TileCanvas::HasThisTile(int tile) {
  if (!myTileButtonsPanel_EditorHelper)
    myTileButtonsPanel_EditorHelper = GetComponentInChildren<TileButtonsPanel_EditorHelper>(true);
  auto* helper = myTileButtonsPanel_EditorHelper.get();
  if (!helper) {
    Trace::LogError("TileCanvas: Error, EditorHelper not found!");
    return false;
  }
  if (helper->NumberOfTiles <= 0) return false;
  return helper->StartNumber <= tile && tile < helper->StartNumber + helper->NumberOfTiles;
}

// Both canvases move together, the page staying two above its own background. The front pair 52
// and 50 lies above the resting pair 6 and 4, so a turning page covers the other one completely,
// background included.
void TileCanvas::UpFrontThisCanvas() {
  CacheParts();
  if (auto* c = myMainCanvas.get()) c->SetSortingOrder(52);
  if (auto* c = myBackgroundImageCanvas.get()) c->SetSortingOrder(50);
}

void TileCanvas::PutBackThisCanvas() {
  CacheParts();
  if (auto* c = myMainCanvas.get()) c->SetSortingOrder(6);
  if (auto* c = myBackgroundImageCanvas.get()) c->SetSortingOrder(4);
}

// ---- scroll manager ----

LevelsMenuScrollManager_Template* LevelsMenuScrollManager_Template::i() {
  if (!_instance) _instance = eng::FindObjectOfType<LevelsMenuScrollManager_Template>();
  return _instance.get();
}

// The list is chosen afresh on each call. A reference or index kept across a change of orientation
// may therefore belong to the other list.
std::vector<eng::Ref<TileCanvas>>& LevelsMenuScrollManager_Template::TileCanvases() {
  return ResolutionChecker::ScreenOrientation == Orientation::Landscape ? TileCanvases_Landscape
                                                                        : TileCanvases_Portrait;
}

TileCanvas* LevelsMenuScrollManager_Template::currentPage() {
  auto& pages = TileCanvases();
  // An index of -1 is a real state, left by ResolveCurrentPage when no page is active, so callers
  // must be ready for null.
  if (currentPageIndex < 0 || currentPageIndex >= static_cast<int>(pages.size())) return nullptr;
  return pages[static_cast<size_t>(currentPageIndex)].get();
}

// The first matching page wins. The -1 for an unknown tile can be passed to GoTo_Instant in Fixed
// mode, where it is clamped to the first page.
int LevelsMenuScrollManager_Template::WhereIsThisTile(int tile) {
  auto& pages = TileCanvases();
  for (size_t i = 0; i < pages.size(); ++i)
    if (auto* page = pages[i].get(); page && page->HasThisTile(tile)) return static_cast<int>(i);
  return -1;
}

bool LevelsMenuScrollManager_Template::PageHasThisTile(int tile, int pageIndex) {
  auto& pages = TileCanvases();
  if (pageIndex < 0 || pageIndex >= static_cast<int>(pages.size())) return false;
  auto* page = pages[static_cast<size_t>(pageIndex)].get();
  return page && page->HasThisTile(tile);
}

// Prefers the shared watcher, then one on this object, and adds a new component only when both are
// missing. The result is kept for later calls.
ResolutionChecker* LevelsMenuScrollManager_Template::GetResolutionChecker() {
  if (!resolutionChecker) resolutionChecker = ResolutionChecker::i();
  if (!resolutionChecker) resolutionChecker = GetComponent<ResolutionChecker>();
  if (!resolutionChecker) resolutionChecker = gameObject()->AddComponent<ResolutionChecker>();
  return resolutionChecker.get();
}

void LevelsMenuScrollManager_Template::Awake() {
  if (!_instance) _instance = this;
  // The pages' path lines redraw when the pages are stretched.
  MapLine::StretchFinishedSource = []() -> eng::Signal<>* {
    auto* manager = LevelsMenuScrollManager_Template::i();
    return manager ? &manager->OnStretchFinished : nullptr;
  };
  if (auto* manager = LevelsMenuManager_Template::i()) {
    step1_ = manager->OnStartLevelsMenu_1_Orientation.Add([this] { LevelsMenu_1_Orientation_Listener(); });
    step4_ = manager->OnStartLevelsMenu_4_ScrollManagerShouldStartNow.Add([this] { LevelsMenu_4_ScrollManagerStart(); });
  }
}

void LevelsMenuScrollManager_Template::OnDestroy() {
  if (auto* manager = LevelsMenuManager_Template::i()) {
    manager->OnStartLevelsMenu_1_Orientation.Remove(step1_);
    manager->OnStartLevelsMenu_4_ScrollManagerShouldStartNow.Remove(step4_);
  }
  // Only the registered manager clears the shared reference; a second one being destroyed must not
  // unregister the first.
  if (_instance.get() == this) _instance.Reset();
}

// Activates both lists whatever the orientation; step 4 narrows this down to what should be
// visible.
void LevelsMenuScrollManager_Template::LevelsMenu_1_Orientation_Listener() {
  for (auto& page : TileCanvases_Landscape) SetActiveIfChanged(page.get(), true);
  for (auto& page : TileCanvases_Portrait) SetActiveIfChanged(page.get(), true);
}

// The order matters: the orientation picks the list, the forced canvas update settles the layout
// before StretchCanvases reads sizes, and the current page is resolved last from what is left
// active. A listener token of 0 means not subscribed, so running this step twice does not add a
// listener twice.
void LevelsMenuScrollManager_Template::LevelsMenu_4_ScrollManagerStart() {
  GetResolutionChecker();
  if (orientation_listener_ == 0)
    orientation_listener_ = ResolutionChecker::OnOrientationChanged.Add([this](Orientation o) { OnOrientationChanged(o); });
  // Called directly rather than through OnOrientationChanged, so the first layout happens even
  // when NoOrientationChange is set.
  OrientationChangedListener(ResolutionChecker::ScreenOrientation);
  eng::Canvas::ForceUpdateCanvases();
  if (StretchCanvasToScreen) {
    StretchCanvases();
    if (stretch_listener_ == 0)
      stretch_listener_ = ResolutionChecker::OnAfterScreenModeChanged.Add([this](Orientation) { StretchCanvases(); });
  }
  if (Mode == ScrollManagerScrollModeEnum::Fixed && Fixed_UseSwipe && TouchManager::i() && swipe_listener_ == 0)
    swipe_listener_ =
        TouchManager::OnSwipeDetected.Add([this](Swipe direction, eng::Vec2 velocity) { OnSwipeDetected(direction, velocity); });
  auto* free = FreeScroll.get();
  if (free) free->FixedMode = Mode == ScrollManagerScrollModeEnum::Fixed;
  if (Mode == ScrollManagerScrollModeEnum::FreeScrollBETA && free) {
    free->ReBound();
    free->SetDefaultPosition();
    free->SetDefaultZoom(ResolutionChecker::ScreenOrientation);
    if (free_page_listener_ == 0)
      free_page_listener_ = free->OnCurrentPageChanged.Add([this](int page) { currentPageIndex = page; });
  } else if (Mode == ScrollManagerScrollModeEnum::Fixed) {
    InitializeFixedMode();
  }
  ResolveCurrentPage();
}

void LevelsMenuScrollManager_Template::OnDisable() {
  // The watcher's notifications are class-level: leaving them needs no watcher (none is added while
  // the map goes away).
  if (orientation_listener_ != 0) ResolutionChecker::OnOrientationChanged.Remove(orientation_listener_);
  if (stretch_listener_ != 0) ResolutionChecker::OnAfterScreenModeChanged.Remove(stretch_listener_);
  // Zeroed tokens are what allow step 4 to subscribe again later.
  orientation_listener_ = stretch_listener_ = 0;
  if (swipe_listener_ != 0) TouchManager::OnSwipeDetected.Remove(swipe_listener_);
  swipe_listener_ = 0;
  if (free_page_listener_ != 0)
    if (auto* free = FreeScroll.get()) free->OnCurrentPageChanged.Remove(free_page_listener_);
  free_page_listener_ = 0;
}

// NoOrientationChange holds back only the watcher's notifications; ForceOrientationChanged goes
// past it.
void LevelsMenuScrollManager_Template::OnOrientationChanged(Orientation orientation) {
  if (NoOrientationChange) return;
  OrientationChangedListener(orientation);
}

void LevelsMenuScrollManager_Template::ForceOrientationChanged() {
  OrientationChangedListener(ResolutionChecker::ScreenOrientation);
}

// Hides the other list, activates the whole new one, then trims it around the current page. The
// orientation passed in must equal ResolutionChecker::ScreenOrientation, because CheckButtons and
// DisableEnableCanvases pick their list from that value and not from the parameter.
void LevelsMenuScrollManager_Template::OrientationChangedListener(Orientation orientation) {
  if (!Auto_Orientate) return;
  const bool landscape = orientation == Orientation::Landscape;
  for (auto& page : landscape ? TileCanvases_Portrait : TileCanvases_Landscape) SetActiveIfChanged(page.get(), false);
  auto& pages = landscape ? TileCanvases_Landscape : TileCanvases_Portrait;
  for (auto& page : pages) SetActiveIfChanged(page.get(), true);
  // The other orientation may have fewer pages: a page past its last would leave the map blank.
  if (Mode == ScrollManagerScrollModeEnum::Fixed && !pages.empty() && currentPageIndex >= static_cast<int>(pages.size())) {
    // Page index 5 carried into a list of 4 pages becomes 3, its last page.
    currentPageIndex = static_cast<int>(pages.size()) - 1;
    if (Fixed_UsePageButtons) CheckButtons();
  }
  // Fixed mode keeps the current page alone; free scrolling also keeps one neighbour on each side,
  // since the camera can show parts of them.
  DisableEnableCanvases(Mode == ScrollManagerScrollModeEnum::Fixed ? 0 : 1);
  if (auto* overlay = OverlayCanvas_Landscape.get()) overlay->SetActive(landscape);
  if (auto* overlay = OverlayCanvas_Portrait.get()) overlay->SetActive(!landscape);
}

// Keeps each page's height and derives its width from the screen ratio, rounded down: on a 1080 by
// 1920 screen a page 1000 high becomes 562 wide, from 562.5. Only the current orientation's list
// is resized, which is why it runs again after a screen mode change.
void LevelsMenuScrollManager_Template::StretchCanvases() {
  const float ratio = ScreenRatio();
  for (auto& ref : TileCanvases()) {
    auto* page = ref.get();
    if (!page) continue;
    auto* rt = page->GetComponent<eng::RectTransform>();
    if (!rt) continue;
    const eng::Vec2 size = rt->sizeDelta();
    rt->SetSizeDelta({std::floor(ratio * size.y), size.y});
  }
  // Sent after the whole list has its new size, so path lines that redraw on it measure final
  // rectangles.
  OnStretchFinished.Invoke();
}

// With page 3 current and a distance of 1, pages 2 to 4 are active and the rest are not. With an
// index of -1 and a distance of 0 no page matches and the list is hidden.
void LevelsMenuScrollManager_Template::DisableEnableCanvases(int distance) {
  auto& pages = TileCanvases();
  for (size_t i = 0; i < pages.size(); ++i) {
    const int at = static_cast<int>(i);
    SetActiveIfChanged(pages[i].get(), currentPageIndex - distance <= at && at <= currentPageIndex + distance);
  }
}

void LevelsMenuScrollManager_Template::ResolveCurrentPage() {
  if (Mode != ScrollManagerScrollModeEnum::Fixed) {
    // The free-scrolling camera resolves the page nearest to it and shows its neighbours.
    if (auto* free = FreeScroll.get()) {
      free->ResolveCurrentPage();
      currentPageIndex = free->currentPageIndex;
    }
    return;
  }
  auto& pages = TileCanvases();
  // In Fixed mode the index is derived from the pages themselves: the first active one becomes
  // current, and the others are then switched off.
  currentPageIndex = -1;
  for (size_t i = 0; i < pages.size(); ++i)
    if (auto* page = pages[i].get(); page && page->gameObject()->activeSelf()) {
      currentPageIndex = static_cast<int>(i);
      break;
    }
  DisableEnableCanvases(0);
}

// Keeps its own depth and clears only x and y. Pages of both lists go to the origin, so a later
// change of orientation needs no repositioning, and the turns can take a page's position as its
// resting place.
void LevelsMenuScrollManager_Template::InitializeFixedMode() {
  const eng::Vec3 at = transform()->position();
  transform()->SetPosition({0, 0, at.z});
  for (auto* list : {&TileCanvases_Portrait, &TileCanvases_Landscape})
    for (auto& page : *list)
      if (auto* p = page.get()) p->transform()->SetPosition({0, 0, 0});
  if (Fixed_UsePageButtons) CheckButtons();
}

// Updates the buttons of both orientations, so the hidden pair is already right when the screen
// rotates. Must run after currentPageIndex has changed, as it reads nothing else about the page.
void LevelsMenuScrollManager_Template::CheckButtons() {
  const int last = static_cast<int>(TileCanvases().size()) - 1;
  for (auto* b : {PreviousPageButton_Portrait.get(), PreviousPageButton_Landscape.get()})
    if (b) b->SetInteractable(currentPageIndex != 0);
  for (auto* b : {NextPageButton_Portrait.get(), NextPageButton_Landscape.get()})
    if (b) b->SetInteractable(currentPageIndex < last);
}

void LevelsMenuScrollManager_Template::GoTo_Instant(int pageIndex, float customZoom) {
  if (Mode != ScrollManagerScrollModeEnum::Fixed) {
    if (auto* free = FreeScroll.get()) {
      free->GoTo_Instant(pageIndex, customZoom);
      // Brings currentPageIndex in line with where the free camera ended up.
      ResolveCurrentPage();
    }
    return;
  }
  GoTo_Instant_Fixed(pageIndex, [this] { CheckButtons(); });
}

void LevelsMenuScrollManager_Template::GoTo_Animated(int pageIndex, float customZoom, float customSpeed,
                                                     PlayerCanSkipEnum skip) {
  if (Mode != ScrollManagerScrollModeEnum::Fixed) {
    // The skip option is converted by number, so the two PlayerCanSkipEnum types must keep the
    // same values. In Fixed mode the zoom, speed and skip arguments have no effect.
    if (auto* free = FreeScroll.get())
      free->GoTo_Animated(pageIndex, customZoom, customSpeed, static_cast<LevelsMenuFreeScroll::PlayerCanSkipEnum>(skip));
    return;
  }
  GoTo_Animated_Fixed(pageIndex);
}

// Out-of-range targets are clamped: with 4 pages, 9 leads to page 3 and -1 to page 0. A request
// for the current page returns early, without the callback or OnPageChanged.
void LevelsMenuScrollManager_Template::GoTo_Instant_Fixed(int p, std::function<void()> callback) {
  auto& pages = TileCanvases();
  if (pages.empty()) return;
  p = std::clamp(p, 0, static_cast<int>(pages.size()) - 1);
  if (p == currentPageIndex) return;
  // The old page must be hidden before currentPageIndex changes, because currentPage() follows
  // that index.
  if (auto* current = currentPage()) current->gameObject()->SetActive(false);
  SetActiveIfChanged(pages[static_cast<size_t>(p)].get(), true);
  currentPageIndex = p;
  if (callback) callback();
  OnPageChanged.Invoke(p);
}

void LevelsMenuScrollManager_Template::GoTo_Animated_Fixed(int p) {
  std::function<void()> callback;
  if (Fixed_UsePageButtons) callback = [this] { CheckButtons(); };
  if (FixedAnimation == ScrollManagerFixedAnimations::PageTurns_Right) {
    PageTurns_Right(p, std::move(callback));
  } else {
    GoTo_Instant_Fixed(p, std::move(callback));
  }
}

// For a page 1080 high on a 1920 by 1080 screen this gives about 8.89, doubled to 17.78 in
// landscape. Without a current page or its rectangle the distance is 0 and the turn happens in
// place.
float LevelsMenuScrollManager_Template::TurnOffset() {
  auto* page = currentPage();
  auto* rt = page ? page->GetComponent<eng::RectTransform>() : nullptr;
  const float height = rt ? rt->sizeDelta().y : 0;
  float offset = ScreenRatio() * height * 10.0f / 2160.0f;
  if (ResolutionChecker::ScreenOrientation == Orientation::Landscape) offset *= 2;
  return offset;
}

// Unlike the instant change, a target outside the list is refused, not clamped. Both pages are
// checked here because the coroutines use them at once without testing them.
bool LevelsMenuScrollManager_Template::PageTurns_Right(int p, std::function<void()> callback) {
  auto& pages = TileCanvases();
  if (p < 0 || p >= static_cast<int>(pages.size()) || p == currentPageIndex || Animating) return false;
  if (!pages[static_cast<size_t>(p)].get() || !currentPage()) return false;
  // Runs at the end of the turn, after the index has moved, so the callback and the listeners see
  // the new page as current.
  std::function<void()> done = [this, p, callback = std::move(callback)] {
    if (callback) callback();
    OnPageChanged.Invoke(p);
  };
  if (p > currentPageIndex) {
    StartCoroutine(TurnForward(p, std::move(done)));
  } else {
    StartCoroutine(TurnBackward(p, std::move(done)));
  }
  return true;
}

namespace {
// The share of a turn one frame adds; a turn of no length ends at once.
float TurnStep(float speed) { return speed > 0 ? eng::Time::deltaTime() / speed : 1.0f; }
// Clamping t keeps a long last frame from overshooting: 0.9 plus a step of 0.3 is treated as 1.
eng::Vec3 Lerp(eng::Vec3 a, eng::Vec3 b, float t) {
  t = std::clamp(t, 0.0f, 1.0f);
  return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t};
}
}  // namespace

// The old page stays still while the new one slides over it. The pages are held as references that
// are tested each frame, so a page destroyed during the turn ends the loop.
eng::Routine LevelsMenuScrollManager_Template::TurnForward(int p, std::function<void()> done) {
  eng::Ref<TileCanvas> oldPage(currentPage());
  eng::Ref<TileCanvas> newPage(TileCanvases()[static_cast<size_t>(p)].get());
  Animating = true;
  newPage->gameObject()->SetActive(true);
  newPage->UpFrontThisCanvas();
  // TurnOffset measures the current page, still the old one here, because the index changes only
  // at the end.
  const eng::Vec3 start = newPage->transform()->position() + eng::Vec3{TurnOffset(), 0, 0};
  newPage->transform()->SetPosition(start);
  newPage->ResetTheLine();
  float t = 0;
  // Waiting one frame first leaves the new page at its starting position before any time is added.
  co_await eng::NextFrame{};
  while (newPage && oldPage) {
    // With a turn of 2 seconds and frames of 0.1 second each step adds 0.05, so the slide takes
    // about 20 frames.
    t += TurnStep(Fixed_PageTurnSpeed);
    newPage->transform()->SetPosition(Lerp(start, oldPage->transform()->position(), t));
    newPage->ResetTheLine();
    if (t >= 1) break;
    co_await eng::NextFrame{};
  }
  if (newPage && oldPage) {
    newPage->ResetTheLine();
    newPage->transform()->SetPosition(oldPage->transform()->position());
    // The new page returns to the resting sort order, so the next page brought to the front can
    // cover it.
    newPage->PutBackThisCanvas();
    oldPage->gameObject()->SetActive(false);
  }
  // Reached even when a page vanished; otherwise Animating would stay set and PageTurns_Right
  // would refuse every later turn. It is cleared, and the index moved, before done() runs.
  Animating = false;
  currentPageIndex = p;
  done();
}

// The mirror of TurnForward: the new page waits underneath at rest while the old one, brought to
// the front, slides off to the right.
eng::Routine LevelsMenuScrollManager_Template::TurnBackward(int p, std::function<void()> done) {
  eng::Ref<TileCanvas> oldPage(currentPage());
  eng::Ref<TileCanvas> newPage(TileCanvases()[static_cast<size_t>(p)].get());
  Animating = true;
  oldPage->UpFrontThisCanvas();
  newPage->gameObject()->SetActive(true);
  const eng::Vec3 end = newPage->transform()->position() + eng::Vec3{TurnOffset(), 0, 0};
  oldPage->ResetTheLine();
  float t = 0;
  co_await eng::NextFrame{};
  while (newPage && oldPage) {
    t += TurnStep(Fixed_PageTurnSpeed);
    oldPage->transform()->SetPosition(Lerp(newPage->transform()->position(), end, t));
    oldPage->ResetTheLine();
    if (t >= 1) break;
    co_await eng::NextFrame{};
  }
  if (newPage && oldPage) {
    newPage->ResetTheLine();
    // The old page was left off to the side by the slide. It goes back to the origin before being
    // hidden, so it appears in the right place when next shown.
    oldPage->transform()->SetPosition({0, 0, 0});
    oldPage->PutBackThisCanvas();
    oldPage->gameObject()->SetActive(false);
  }
  Animating = false;
  currentPageIndex = p;
  done();
}

void LevelsMenuScrollManager_Template::GoToNextPage() {
  if (currentPageIndex + 1 < static_cast<int>(TileCanvases().size()))
    GoTo_Animated(currentPageIndex + 1, -3, -1, PlayerCanSkipEnum::Default);
}

void LevelsMenuScrollManager_Template::GoToPreviousPage() {
  if (currentPageIndex - 1 >= 0) GoTo_Animated(currentPageIndex - 1, -3, -1, PlayerCanSkipEnum::Default);
}

void LevelsMenuScrollManager_Template::OnSwipeDetected(Swipe direction, eng::Vec2) {
  if (Mode != ScrollManagerScrollModeEnum::Fixed || !Fixed_UseSwipe) return;
  // Goes through the virtual methods, so the locks and pop-up checks of a derived manager apply to
  // swipes too.
  if (direction == Swipe::Left) {
    GoToNextPage();
  } else if (direction == Swipe::Right) {
    GoToPreviousPage();
  }
}

// ---- the game's scroll manager ----

bool LevelsMenuScrollManager::PopUpOpen() {
  auto* tilePopUp = PopUpPanel_MenuLevel_Template::i();
  return (tilePopUp && tilePopUp->isActive()) || PopUp_Template::IsAdvancedPopUpActive();
}

void LevelsMenuScrollManager::Awake() {
  // The base registers its instance and steps 1 and 4; this class only adds the choice of the
  // first page.
  LevelsMenuScrollManager_Template::Awake();
  if (auto* manager = LevelsMenuManager_Template::i())
    step5_ = manager->OnStartLevelsMenu_5_InitialPage.Add([this] { CambiaDePaginaINICIAL(); });
}

void LevelsMenuScrollManager::OnDisable() {
  if (step5_ != 0)
    if (auto* manager = LevelsMenuManager_Template::i()) manager->OnStartLevelsMenu_5_InitialPage.Remove(step5_);
  step5_ = 0;
  LevelsMenuScrollManager_Template::OnDisable();
}

void LevelsMenuScrollManager::GoToNextPage() {
  // While NoOrientationChange is set, page turns are locked as well. forceNextPage lets a single
  // forward request through and is cleared as it is used; going back has no such exception.
  if (NoOrientationChange) {
    if (!forceNextPage) return;
    forceNextPage = false;
  }
  if (PopUpOpen()) return;
  LevelsMenuScrollManager_Template::GoToNextPage();
}

void LevelsMenuScrollManager::GoToPreviousPage() {
  if (NoOrientationChange || PopUpOpen()) return;
  if (currentPageIndex - 1 >= 0) GoTo_Animated(currentPageIndex - 1, -3, -1, PlayerCanSkipEnum::Default);
}

void LevelsMenuScrollManager::CambiaDePaginaINICIAL() {
  if (Mode != ScrollManagerScrollModeEnum::Fixed) return;
  int a = -1;
  if (!GameFlow_Template::isInstanceNull())
    if (auto* flow = GameFlow_Template::i(); flow && flow->Profile()) a = flow->Profile()->UnlockTileAnimation();
  auto* manager = LevelsMenuManager_Template::i();
  const int lastOpen = manager ? manager->LastTileUnlocked() : 0;
  // A profile value of 8 selects tile 7. Values below 2, including the -1 used when there is no
  // profile, and values above the highest tile fall back to the last unlocked tile.
  const int tile = a < 2 || a > NO_DBREADER::GetMaxTile() ? lastOpen : a - 1;
  GoTo_Instant(WhereIsThisTile(tile), -3);
}

// Takes the first active page that has a money position. During a turn two pages are active, so
// the one earlier in the list is preferred; with no match the result is the zero vector.
eng::Vec3 LevelsMenuScrollManager::MoneyPosition() {
  for (auto& ref : TileCanvases())
    if (auto* page = ref.get(); page && page->gameObject()->activeSelf())
      if (auto* rt = page->MoneyPositionRT.get()) return rt->position();
  return {};
}
