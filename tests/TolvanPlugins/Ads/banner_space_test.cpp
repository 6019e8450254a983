// The room a screen keeps for the banner: kept only while a banner is due (gone for a player without
// ads and below the banner's level), sized to the banner's height (also one that loaded before the
// screen opened) within the room a banner may take, the backdrop visible only while a banner is meant
// to be on screen, and the layout written only when the height changes.
#include "TolvanPlugins/Ads/Modules/Banner/BannerSpace_Changer.h"

#include <algorithm>

#include "TolvanPlugins/GameFlow/GameFlow.h"
#include "engine/screen/screen.h"
#include "engine/ui/canvas.h"
#include "engine/ui/layout.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/widgets.h"
#include "tests/TolvanPlugins/Ads/ads_fixture.h"

namespace ads_test {
namespace {

using Manager = AdManager_Template;

class BannerSpace : public AdsWorld {
 protected:
  BannerSpace() {
    eng::Screen::SetSize(720, 1280);  // canvas units are 1.5 screen pixels
    flow = eng::GameObject::Create("Flow")->AddComponent<GameFlow>();
    flow->SetProfile(std::make_shared<Profile>(47));
    SetRemote("THRLVL_BANNER", 0);
  }

  // A screen as the game lays it out: the content over the banner's space, in one column.
  void BuildScreen() {
    auto construction = std::make_unique<eng::ConstructionScope>();
    auto* canvas = eng::ui::CreateUIObject("Canvas");
    canvas->AddComponent<eng::Canvas>();
    auto* scaler = canvas->AddComponent<eng::CanvasScaler>();
    scaler->SetUiScaleMode(eng::CanvasScaler::ScaleMode::ScaleWithScreenSize);
    scaler->SetReferenceResolution({1080, 1920});
    scaler->SetMatchWidthOrHeight(0.5f);
    auto* column = eng::ui::StretchedRect("Column", canvas->transform());
    auto* group = column->AddComponent<eng::VerticalLayoutGroup>();
    group->SetChildForceExpandHeight(false);
    content = eng::ui::RectOf(eng::ui::CreateUIObject("Content", column->transform()));
    content->gameObject()->AddComponent<eng::LayoutElement>()->SetFlexibleHeight(1);
    space = eng::ui::CreateUIObject("Space", column->transform());
    room = space->AddComponent<eng::LayoutElement>();
    backdrop = space->AddComponent<eng::CanvasGroup>();
    backdrop->SetAlpha(0);
    changer = column->AddComponent<BannerSpace_Changer>();
    changer->deactivateWhenNoAds = true;
    changer->resizeWithBanner = true;
    changer->BannersGO.emplace_back(space);
    changer->BannersLE.emplace_back(room);
    changer->CanvasRT = eng::ui::RectOf(canvas);
    changer->alphaCG = backdrop;
    construction.reset();
    Step(2);
  }
  // The room the space keeps, in screen pixels.
  float RoomPixels() const { return room->preferredHeight() / 1.5f; }
  float ContentPixels() const { return content->rect().height / 1.5f; }
  void LoadBanner() {
    if (!Manager::default_banner) StartReady();
    ASSERT_TRUE(StepUntil([] { return Manager::Banner_isLoaded(); }));
  }

  GameFlow* flow = nullptr;
  eng::RectTransform* content = nullptr;
  eng::GameObject* space = nullptr;
  eng::LayoutElement* room = nullptr;
  eng::CanvasGroup* backdrop = nullptr;
  BannerSpace_Changer* changer = nullptr;
};

TEST_F(BannerSpace, APlayerWithoutAdsGetsTheWholeScreenWithinAFrameAndTheRoomComesBack) {
  StartReady();
  BuildScreen();
  EXPECT_TRUE(space->activeSelf());
  EXPECT_FLOAT_EQ(RoomPixels(), 60 + 15) << "the room before any banner has loaded";
  EXPECT_FLOAT_EQ(ContentPixels(), 1280 - 75);
  flow->Profile()->SetNoAds(true);
  Step();
  EXPECT_FALSE(space->activeSelf());
  Step();
  EXPECT_FLOAT_EQ(ContentPixels(), 1280);
  flow->Profile()->SetNoAds(false);
  Step(2);
  EXPECT_TRUE(space->activeSelf());
  EXPECT_FLOAT_EQ(ContentPixels(), 1280 - 75);
}

TEST_F(BannerSpace, TheRoomFollowsTheBannerAndTheBackdropShowsOnlyWhileItIsMeantToBeSeen) {
  BuildScreen();
  Manager::OnBannerShowCalled.Invoke(nullptr);
  EXPECT_EQ(backdrop->alpha(), 0) << "no banner has loaded in this run yet";
  LoadBanner();
  const float banner = network->BannerUnitsToPixels(Manager::Banner_Height());
  EXPECT_FLOAT_EQ(RoomPixels(), banner + 15);
  EXPECT_EQ(backdrop->alpha(), 0) << "a loaded banner that is not shown leaves the backdrop hidden";
  Manager::default_banner->Show();
  Step();
  EXPECT_GE(RoomPixels(), network->BannerPixelHeight()) << "the strip drawn fits in the room";
  Manager::Banner_Hide();
  EXPECT_EQ(backdrop->alpha(), 0);
  Manager::default_banner->Show();
  EXPECT_EQ(backdrop->alpha(), 1);
  Manager::OnBannerFailedToLoad.Invoke(Manager::default_banner, TolvanAds::ErrorInfo{});
  Step();
  EXPECT_EQ(backdrop->alpha(), 0) << "a failed load hides the backdrop";
  EXPECT_FLOAT_EQ(RoomPixels(), banner + 15) << "and keeps the room";
}

// The backdrop after the banner's loads (one every refresh), as the banner stands.
struct BackdropCase {
  const char* name;
  int bannerLevel;  // THRLVL_BANNER (no level won yet)
  bool show;        // the screen asks for the banner
  bool hideAfter;   // a pop-up covers the board afterwards
  float alpha;
};
class BannerBackdrop : public BannerSpace, public ::testing::WithParamInterface<BackdropCase> {};

TEST_P(BannerBackdrop, ShowsOnlyWhileABannerIsShownWhateverTheRefreshes) {
  const auto& c = GetParam();
  SetRemote("THRLVL_BANNER", c.bannerLevel);
  BuildScreen();
  LoadBanner();
  if (c.show) Manager::Banner_Show(true);
  if (c.hideAfter) Manager::Banner_Hide();
  Step();
  for (int refresh = 0; refresh < 2; ++refresh) {
    Manager::OnBannerLoaded.Invoke(Manager::default_banner, TolvanAds::AdInfo{});
    Step();
    EXPECT_EQ(backdrop->alpha(), c.alpha) << "after refresh " << refresh + 1;
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, BannerBackdrop,
                         ::testing::Values(BackdropCase{"BelowItsLevel", 5, true, false, 0},
                                           BackdropCase{"LoadedAndHidden", 0, true, true, 0},
                                           BackdropCase{"NeverAskedFor", 0, false, false, 0},
                                           BackdropCase{"Shown", 0, true, false, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(BannerSpace, ABannerLoadedBeforeTheScreenOpenedSetsItsRoomAndBackdropAtOnce) {
  LoadBanner();
  Manager::default_banner->Show();
  BuildScreen();
  EXPECT_FLOAT_EQ(RoomPixels(), network->BannerUnitsToPixels(Manager::Banner_Height()) + 15);
  EXPECT_EQ(backdrop->alpha(), 1);
}

TEST_F(BannerSpace, BelowTheBannersLevelTheScreenIsWholeAndTheRoomComesWithTheLevel) {
  SetRemote("THRLVL_BANNER", 3);
  StartReady();
  BuildScreen();
  EXPECT_FALSE(space->activeSelf()) << "no banner is due in the first levels";
  EXPECT_FLOAT_EQ(ContentPixels(), 1280);
  SetRemote("THRLVL_BANNER", 1);
  Step(2);
  EXPECT_TRUE(space->activeSelf());
  EXPECT_FLOAT_EQ(ContentPixels(), 1280 - 75);
}

// Whatever height the service reports for its banner, the room stays within the part of the screen
// the level's layout is made for, and a banner taller than that is not shown (it would cover the
// wheel), with a warning, and gets no room.
struct HeightCase {
  const char* name;
  float dp;        // the banner's height in the service's units
  bool shown;      // whether the banner appears
};
class BannerHeight : public BannerSpace, public ::testing::WithParamInterface<HeightCase> {};

TEST_P(BannerHeight, TheRoomStaysWithinItsShareOfTheScreen) {
  const auto& c = GetParam();
  script.banner.bannerHeight = c.dp;
  BuildScreen();
  LoadBanner();
  Manager::Banner_Show(true);
  Step();
  const float bound = Manager::BannerMaxScreenFraction * 1280;
  EXPECT_EQ(space->activeSelf(), c.shown) << "room only for a banner that can be shown";
  if (c.shown) {
    EXPECT_FLOAT_EQ(RoomPixels(), network->BannerUnitsToPixels(c.dp) + 15);
  }
  EXPECT_LE(RoomPixels(), bound + 15);
  EXPECT_GE(ContentPixels(), 1280 - bound - 15) << "the board, wheel and helps keep their room";
  EXPECT_EQ(Manager::Banner_Shown(), c.shown);
  if (c.shown) {
    EXPECT_GE(RoomPixels(), network->BannerPixelHeight()) << "the strip drawn fits in the room";
  }
  const auto warnings = AdsWarnings();
  const bool warned = std::any_of(warnings.begin(), warnings.end(),
                                  [](const std::string& w) { return w.find("; it is not shown") != std::string::npos; });
  EXPECT_EQ(warned, !c.shown);
}

INSTANTIATE_TEST_SUITE_P(Cases, BannerHeight,
                         ::testing::Values(HeightCase{"None", 0, true}, HeightCase{"Tall", 150, false},
                                           HeightCase{"HalfTheScreen", 400, false},
                                           HeightCase{"Huge", 10000, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(BannerSpace, ARefreshThatMakesTheBannerTooTallHidesIt) {
  BuildScreen();
  LoadBanner();
  Manager::Banner_Show(true);
  ASSERT_TRUE(Manager::Banner_Shown());
  network->script().banner.bannerHeight = 400;  // what the next refresh reports
  Manager::default_banner->OnBannerLoaded.Invoke(Manager::default_banner, TolvanAds::AdInfo{});
  Step(2);
  EXPECT_FALSE(Manager::Banner_Shown());
  EXPECT_LE(RoomPixels(), Manager::BannerMaxScreenFraction * 1280 + 15);
  EXPECT_FALSE(space->activeSelf()) << "and its room is given back";
  EXPECT_FLOAT_EQ(ContentPixels(), 1280);
}

TEST_F(BannerSpace, TheLayoutIsWrittenOnlyWhenTheHeightChanges) {
  BuildScreen();
  room->SetPreferredHeight(1);  // a write would put the room back
  Step(3);
  EXPECT_EQ(room->preferredHeight(), 1) << "the same height is not written again";
  BannerSpace_Changer::currentBannerHeight = 100;
  Step();
  EXPECT_FLOAT_EQ(RoomPixels(), 115);
  EXPECT_FLOAT_EQ(room->minHeight(), room->preferredHeight());
}

}  // namespace
}  // namespace ads_test
