// Fixed paging of the levels map: page buttons at both ends, page turns by buttons and swipes, a
// turn refused while another runs or while a pop-up is open, and the turn's slide distance.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TolvanPlugins/LevelsMenu/FreeScroll/MapViewport.h"
#include "TolvanPlugins/LevelsMenu/LevelsMenuScrollManager.h"
#include "TolvanPlugins/LevelsMenu/PopUpPanel_MenuLevel.h"
#include "TolvanPlugins/ResolutionChecker/ResolutionChecker.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/screen/screen.h"
#include "engine/ui/ui_system.h"

namespace {

class Paging : public ::testing::Test {
 protected:
  Paging() {
    eng::Log::SetConsole(false);
    ResolutionChecker::ScreenOrientation = Orientation::Portrait;
    eng::GameObject::Create("Touch")->AddComponent<TouchManager>();  // the gesture detector
    scroll = eng::GameObject::Create("MapCamera")->AddComponent<LevelsMenuScrollManager>();
    for (auto* list : {&scroll->TileCanvases_Portrait, &scroll->TileCanvases_Landscape})
      for (int i = 0; i < 3; ++i) {
        auto* page = eng::ui::CreateUIObject("Page" + std::to_string(i));
        static_cast<eng::RectTransform*>(page->transform())->SetSizeDelta({1215, 2160});
        list->emplace_back(page->AddComponent<TileCanvas>());
      }
    for (auto* b : {&scroll->PreviousPageButton_Portrait, &scroll->NextPageButton_Portrait})
      *b = eng::ui::CreateUIObject("Button")->AddComponent<TButton>();
    scroll->OnPageChanged.Add([this](int page) { changes.push_back(page); });
    scroll->LevelsMenu_4_ScrollManagerStart();
  }
  void Step(double seconds) {
    for (int i = 0; i < static_cast<int>(seconds * 60 + 0.5); ++i) engine.Step(1.0 / 60);
  }
  std::vector<int> ActivePages() {
    std::vector<int> out;
    for (size_t i = 0; i < scroll->TileCanvases_Portrait.size(); ++i)
      if (scroll->TileCanvases_Portrait[i]->gameObject()->activeSelf()) out.push_back(static_cast<int>(i));
    return out;
  }
  bool PreviousOn() { return scroll->PreviousPageButton_Portrait->Interactable(); }
  bool NextOn() { return scroll->NextPageButton_Portrait->Interactable(); }

  eng::Engine engine;
  LevelsMenuScrollManager* scroll = nullptr;
  static void swipe(Swipe direction, eng::Vec2 velocity) { TouchManager::OnSwipeDetected.Invoke(direction, velocity); }
  std::vector<int> changes;
};

enum class Move { Next, Previous, SwipeLeft, SwipeRight, SwipeUp, SwipeDown };

struct MoveCase {
  const char* name;
  int from;
  Move move;
  int to;
};
void PrintTo(const MoveCase& c, std::ostream* os) { *os << c.name; }

class PageMoves : public Paging, public ::testing::WithParamInterface<MoveCase> {};

TEST_P(PageMoves, TurnWhereTheButtonOrSwipeSays) {
  const auto& c = GetParam();
  scroll->GoTo_Instant(c.from, -3);
  changes.clear();
  ASSERT_FALSE(TouchManager::OnSwipeDetected.empty()) << "the pages listen to swipes";
  switch (c.move) {
    case Move::Next: scroll->GoToNextPage(); break;
    case Move::Previous: scroll->GoToPreviousPage(); break;
    case Move::SwipeLeft: swipe(Swipe::Left, {-900, 0}); break;
    case Move::SwipeRight: swipe(Swipe::Right, {900, 0}); break;
    case Move::SwipeUp: swipe(Swipe::Up, {0, 900}); break;
    case Move::SwipeDown: swipe(Swipe::Down, {0, -900}); break;
  }
  Step(1.5);
  EXPECT_FALSE(scroll->Animating);
  EXPECT_EQ(scroll->currentPageIndex, c.to);
  EXPECT_EQ(ActivePages(), std::vector<int>{c.to});
  EXPECT_EQ(changes, c.to == c.from ? std::vector<int>{} : std::vector<int>{c.to});
  const eng::Vec3 at = scroll->currentPage()->transform()->position();
  EXPECT_NEAR(at.x, 0, 1e-4) << "the page ends at the origin";
  EXPECT_EQ(PreviousOn(), c.to != 0);
  EXPECT_EQ(NextOn(), c.to != 2);
}

INSTANTIATE_TEST_SUITE_P(LevelsMenu, PageMoves,
                         ::testing::Values(MoveCase{"NextFromTheFirst", 0, Move::Next, 1},
                                           MoveCase{"NextOnTheLastDoesNothing", 2, Move::Next, 2},
                                           MoveCase{"PreviousOnTheFirstDoesNothing", 0, Move::Previous, 0},
                                           MoveCase{"PreviousFromTheLast", 2, Move::Previous, 1},
                                           MoveCase{"SwipeLeftGoesForward", 0, Move::SwipeLeft, 1},
                                           MoveCase{"SwipeRightGoesBack", 1, Move::SwipeRight, 0},
                                           MoveCase{"SwipeUpDoesNothing", 1, Move::SwipeUp, 1},
                                           MoveCase{"SwipeDownDoesNothing", 1, Move::SwipeDown, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Paging, TheFirstPageHasNoPreviousAndTheCurrentPageIsNoDestination) {
  EXPECT_EQ(scroll->currentPageIndex, 0);
  EXPECT_FALSE(PreviousOn());
  EXPECT_TRUE(NextOn());
  scroll->GoTo_Instant(0, -3);
  EXPECT_FALSE(scroll->PageTurns_Right(0, nullptr));
  EXPECT_TRUE(changes.empty());
}

TEST_F(Paging, ASecondTurnWhileOneRunsIsRefused) {
  scroll->GoToNextPage();
  Step(0.5);
  EXPECT_TRUE(scroll->Animating);
  const float halfway = scroll->TileCanvases_Portrait[1]->transform()->position().x;
  EXPECT_GT(halfway, 0.5f) << "the new page slides in from the right";
  EXPECT_LT(halfway, scroll->TurnOffset() - 0.5f);
  scroll->GoToNextPage();
  EXPECT_FALSE(scroll->PageTurns_Right(2, nullptr));
  Step(1.0);
  EXPECT_EQ(scroll->currentPageIndex, 1);
  EXPECT_EQ(changes, std::vector<int>{1});
}

TEST_F(Paging, AnOpenTilePopUpHoldsThePages) {
  auto* popUpRoot = eng::GameObject::Create("TilePopUp");
  auto* popUp = popUpRoot->AddComponent<PopUpPanel_MenuLevel>();
  popUp->MainPopUpPanel = eng::GameObject::Create("Main", popUpRoot->transform());
  scroll->GoToNextPage();
  swipe(Swipe::Left, {});
  Step(1.5);
  EXPECT_EQ(scroll->currentPageIndex, 0);
  popUp->MainPopUpPanel->SetActive(false);
  swipe(Swipe::Left, {});
  Step(1.5);
  EXPECT_EQ(scroll->currentPageIndex, 1);
}

TEST_F(Paging, ALandscapeTurnSlidesTwiceAsFar) {
  eng::Screen::SetSize(1080, 1920);
  const float portrait = scroll->TurnOffset();
  EXPECT_NEAR(portrait, 1080.0f / 1920 * 2160 * 10 / 2160, 1e-4);
  ResolutionChecker::ScreenOrientation = Orientation::Landscape;
  EXPECT_NEAR(scroll->TurnOffset(), 2 * portrait, 1e-4);
  ResolutionChecker::ScreenOrientation = Orientation::Portrait;
}

TEST_F(Paging, TurningTheScreenToFewerPagesShowsTheirLast) {
  scroll->GoTo_Instant(2, -3);
  scroll->TileCanvases_Landscape.resize(2);
  scroll->NextPageButton_Landscape = eng::ui::CreateUIObject("Next")->AddComponent<TButton>();
  ResolutionChecker::ScreenOrientation = Orientation::Landscape;
  scroll->OnOrientationChanged(Orientation::Landscape);
  EXPECT_EQ(scroll->currentPageIndex, 1);
  EXPECT_TRUE(scroll->TileCanvases_Landscape[1]->gameObject()->activeSelf());
  EXPECT_FALSE(scroll->TileCanvases_Landscape[0]->gameObject()->activeSelf());
  EXPECT_FALSE(scroll->TileCanvases_Portrait[2]->gameObject()->activeSelf());
  EXPECT_FALSE(scroll->NextPageButton_Landscape->Interactable());
  ResolutionChecker::ScreenOrientation = Orientation::Portrait;
}

TEST_F(Paging, LeavingTheMapDropsTheSwipeListener) {
  scroll->gameObject()->SetActive(false);
  EXPECT_TRUE(TouchManager::OnSwipeDetected.empty());
}

}  // namespace

namespace {

// In the free-scrolling mode the scroll manager hands the camera to the free scroller: its start-up
// step sets it going, page moves become camera moves and the page nearest the camera is current.
TEST(FreeScrollMode, TheScrollManagerHandsPagesAndCameraMovesToTheFreeScroller) {
  eng::Engine engine;
  eng::Log::SetConsole(false);
  eng::Screen::SetSize(1080, 1920);
  ResolutionChecker::ScreenOrientation = Orientation::Portrait;
  LevelsMenuFreeScroll* free = nullptr;
  MapViewport* view = nullptr;
  LevelsMenuScrollManager* scroll = nullptr;
  {
    eng::ConstructionScope build;
    auto* root = eng::GameObject::Create("Canvas");
    root->AddComponent<eng::RectTransform>();
    root->AddComponent<eng::Canvas>();
    auto* viewport = eng::GameObject::Create("Viewport", root->transform())->AddComponent<eng::RectTransform>();
    viewport->SetAnchors({0, 0}, {1, 1});
    viewport->SetSizeDelta({0, 0});
    auto* content = eng::GameObject::Create("Content", viewport)->AddComponent<eng::RectTransform>();
    view = viewport->gameObject()->AddComponent<MapViewport>();
    view->content.Reset(content);
    free = viewport->gameObject()->AddComponent<LevelsMenuFreeScroll>();
    scroll = eng::GameObject::Create("MapCamera")->AddComponent<LevelsMenuScrollManager>();
    scroll->Mode = ScrollManagerScrollModeEnum::FreeScrollBETA;
    scroll->FreeScroll = free;
    for (int i = 0; i < 3; ++i) {
      auto* page = eng::GameObject::Create("Page", content)->AddComponent<eng::RectTransform>();
      page->SetSizeDelta({1080, 1920});
      page->SetAnchoredPosition({0, -1920.0f * i});
      free->Pages_Portrait.emplace_back(page);
      scroll->TileCanvases_Portrait.emplace_back(page->gameObject()->AddComponent<TileCanvas>());
    }
  }
  scroll->LevelsMenu_4_ScrollManagerStart();
  EXPECT_FALSE(free->FixedMode);
  scroll->GoTo_Instant(2, -3);
  for (int i = 0; i < 5; ++i) engine.Step(1.0 / 60);
  EXPECT_NEAR(view->position().y, view->WorldPositionOf(free->Pages_Portrait[2].get()).y, 0.05);
  EXPECT_EQ(scroll->currentPageIndex, 2);
}

}  // namespace
